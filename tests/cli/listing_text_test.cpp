#include "cli/listing_text.h"

#include <gtest/gtest.h>

namespace tolvane {
namespace {

// A name must not move the cursor, start a new line or send an escape
// sequence to the terminal that shows the listing.
TEST(ListingText, ControlBytesAreShownEscaped) {
    struct Row {
        std::string path;
        const char* shown;
    };
    const Row rows[] = {
        {"/p/a.jpg", "/p/a.jpg"},
        {"/p/a\tb.jpg", "/p/a\\tb.jpg"},
        {"/p/a\nb.jpg", "/p/a\\nb.jpg"},
        {"/p/a\rb.jpg", "/p/a\\rb.jpg"},
        {"/p/\033[2J.jpg", "/p/\\x1B[2J.jpg"},
        {"/p/\x01\x1F\x7F.jpg", "/p/\\x01\\x1F\\x7F.jpg"},
        {"/p/a\\tb.jpg", "/p/a\\\\tb.jpg"},
        {std::string("/p/a\0b", 6), "/p/a\\x00b"},
        {"/p/\xE4\xB8\xAD\xE6\x96\x87 \xFF.jpg", "/p/\xE4\xB8\xAD\xE6\x96\x87 \xFF.jpg"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shown);
        EXPECT_EQ(EscapedForTerminal(row.path), row.shown);
    }
}

}  // namespace
}  // namespace tolvane
