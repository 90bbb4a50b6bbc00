#include "bytes/head_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tolvane {
namespace {

bool EndsInZ(ByteView head) { return head.size() > 0 && head.data()[head.size() - 1] == 'Z'; }

// The formats of the table below, each read by its own number.
constexpr HeadFormat<int> kFormats[] = {
    {.mark = {0, "AB"}, .read = 1},
    {.mark = {0, "A"}, .also = {4, "CD"}, .read = 2},
    {.mark = {2, std::string_view("\0X", 2)}, .read = 3},
    {.mark = {0, "Q"}, .test = EndsInZ, .read = 4},
    {.mark = {0, "A"}, .read = 5},
};

struct HeadCase {
    const char* title;
    std::string head;
    int read;  // 0: no format
};

class ReaderOfHead : public testing::TestWithParam<HeadCase> {};

// The first format whose marks are all in the head, at their offsets, and
// whose test the head passes, reads it; a mark running past the head's end
// is not in it.
TEST_P(ReaderOfHead, IsTheFirstFormatTheHeadTells) {
    const HeadCase& c = GetParam();
    std::vector<std::uint8_t> bytes(c.head.begin(), c.head.end());
    const int* read =
        ReaderOf(ByteView{bytes.data(), bytes.size()}, std::span<const HeadFormat<int>>(kFormats));
    if (c.read == 0) {
        EXPECT_EQ(read, nullptr);
    } else {
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(*read, c.read);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Heads, ReaderOfHead,
    testing::Values(HeadCase{"FirstOfTwoThatMatch", "ABCD", 1},
                    HeadCase{"SecondMarkAtItsOffset", "AxxxCD", 2},
                    HeadCase{"SecondMarkElsewhereIsNot", "AxCDxx", 5},
                    HeadCase{"SecondMarkCutByTheEnd", "AxxxC", 5},
                    HeadCase{"MarkWithAZeroByte", std::string("xx\0X", 4), 3},
                    HeadCase{"MarkPastTheEnd", "xx", 0}, HeadCase{"TestPassed", "QuiZ", 4},
                    HeadCase{"TestFailed", "Quiz", 0}, HeadCase{"EmptyHead", "", 0}),
    [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.title); });

}  // namespace
}  // namespace tolvane
