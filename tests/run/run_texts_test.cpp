/*
 * Checks that WithPlainLineBreaks turns each CR LF pair into one line feed, on small texts and on
 * a formatted run summary.
 */
#include "run/texts/run_texts.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// The views own nothing; the cases below give them string literals, which outlive the stored
// parameters.
struct LineBreakCase {
    std::string_view text;
    std::string_view plain;
};

class PlainLineBreaks : public testing::TestWithParam<LineBreakCase> {};

TEST_P(PlainLineBreaks, OnlyCarriageReturnLineFeedPairsChange) {
    EXPECT_EQ(WithPlainLineBreaks(GetParam().text), GetParam().plain);
}

// In "\r\r\n" only the second carriage return goes, so the result still holds a pair and another
// pass would change it again.
INSTANTIATE_TEST_SUITE_P(Texts, PlainLineBreaks,
                         testing::Values(LineBreakCase{"a\r\nb\r\n\r\nc", "a\nb\n\nc"},
                                         LineBreakCase{"a\nb", "a\nb"},
                                         // a lone carriage return, also at the very end, is kept
                                         LineBreakCase{"a\rb\r", "a\rb\r"},
                                         LineBreakCase{"\r\r\n", "\r\n"}, LineBreakCase{"", ""}));

TEST(RunTexts, SummaryShowsPlainLinesWithTheFolder) {
    // The whole text is compared, so new summary wording must be matched here.
    EXPECT_EQ(WithPlainLineBreaks(FormatSummary(3, NamingMode::PrefixShotTime, "/p")),
              "共3个相片、图片或视频文件完成\"前缀+拍摄时间\"方式重命名\n\n"
              "详细重命名结果请查看目录:\"/p\"");
}

}  // namespace
}  // namespace tolvane
