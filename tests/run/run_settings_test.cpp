#include "run/settings/run_settings.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

TEST(ParseStartNumber, ReadsLikeTheDialogsStartNumber) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"1", 1u},           {"", 0u},
        {"abc", 0u},         {" 12ab", 12u},
        {"\t+7", 7u},        {"-3", 4294967293u},
        {"-1", 4294967295u}, {"4294967295", 4294967295u},
        {"- 3", 0u},         {"0012", 12u},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(ParseStartNumber(text), number) << text;
}

TEST(PrefixProblem, RefusesOnlyAPathSeparator) {
    EXPECT_FALSE(PrefixProblem(""));
    EXPECT_FALSE(PrefixProblem("Trip 2023 .. 旅行"));
    EXPECT_TRUE(PrefixProblem("a/b"));
    EXPECT_TRUE(PrefixProblem("/"));
}

}  // namespace
}  // namespace tolvane
