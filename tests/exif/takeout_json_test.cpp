/*
 * Feeds JSON texts to TakeoutTakenTime and compares what comes back. TakeoutJson builds a photo's
 * whole JSON around one timestamp, and Read folds the result into a word or a number of seconds,
 * so that a table row needs just two strings. Three outcomes are kept apart: a usable time, valid
 * JSON without one, and text refused as malformed. The last test carries a time on through
 * LocalMomentOf to the wall clock, so it depends on the time zone the tests run in.
 */
#include "exif/takeout_json.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/moment.h"

namespace tolvane {
namespace {

// The seconds read, "none" when the JSON holds no usable taken time,
// "malformed" when it is refused.
std::string Read(const std::string& json) {
    const OrError<FileTime> read = TakeoutTakenTime(json);
    // Malformed is tested before the general error, or a refusal would come out as "error".
    if (read.error == Error::Of(Error::Kind::Malformed)) return "malformed";
    if (read.error) return "error";
    if (!read) return "none";
    return std::to_string(read.value->seconds);
}

// A photo's JSON as an export writes it, with the taken time's timestamp
// given; without one, the photoTakenTime object is left out.
std::string TakeoutJson(const std::string& takenTimestamp) {
    // The creation time stays at 1700000000 whatever is passed in, so a reader that fell back on
    // it would give that number where "none" is expected.
    std::string json = R"({
  "title": "IMG_20230815_143005.jpg",
  "description": "",
  "imageViews": "12",
  "creationTime": {
    "timestamp": "1700000000",
    "formatted": "Nov 14, 2023, 10:13:20 PM UTC"
  },)";
    // The argument goes in as raw JSON text, quotes included, so a row can pass a string, a bare
    // number, null or an object. The formatted text beside it stays a good date even when the
    // timestamp is unusable.
    if (!takenTimestamp.empty()) {
        json += R"(
  "photoTakenTime": {
    "timestamp": )" +
                takenTimestamp +
                R"(,
    "formatted": "Aug 15, 2023, 6:30:05 AM UTC"
  },)";
    }
    json += R"(
  "geoData": {
    "latitude": 48.8583701,
    "longitude": 2.2944813,
    "altitude": 35.0,
    "latitudeSpan": 0.0,
    "longitudeSpan": 0.0
  },
  "geoDataExif": {
    "latitude": 0.0,
    "longitude": 0.0,
    "altitude": 0.0,
    "latitudeSpan": 0.0,
    "longitudeSpan": 0.0
  },
  "url": "https://photos.google.com/photo/AF1QipOexample",
  "googlePhotosOrigin": {
    "mobileUpload": {
      "deviceFolder": {
        "localFolderName": ""
      },
      "deviceType": "ANDROID_PHONE"
    }
  }
})";
    return json;
}

TEST(TakeoutJsonTest, TheTakenTimeIsReadAndNeverTheCreationTime) {
    struct Case {
        std::string taken;  // the timestamp's JSON text; empty: no photoTakenTime
        const char* expected;
    };
    // Strings and bare numbers are both taken if they are digits throughout; a sign, a space or a
    // fraction gives none. The usable range runs from 1 to 253402300799, and one step beyond
    // either end gives none.
    const Case cases[] = {
        {R"("1692081005")", "1692081005"},
        {"1692081005", "1692081005"},
        {R"("0001692081005")", "1692081005"},
        {R"("1")", "1"},
        {R"("253402300799")", "253402300799"},
        {"", "none"},
        {R"("0")", "none"},
        {"0", "none"},
        {R"("-5")", "none"},
        {"-5", "none"},
        {R"("253402300800")", "none"},
        {R"("99999999999999999999999")", "none"},
        {"18446744073709551615", "none"},
        {R"("1692081005.5")", "none"},
        {"1692081005.0", "none"},
        {R"(" 1692081005")", "none"},
        {R"("+1692081005")", "none"},
        {R"("")", "none"},
        {R"("Aug 15, 2023")", "none"},
        {"null", "none"},
        {"true", "none"},
        {R"({"seconds": "1692081005"})", "none"},
        {R"(["1692081005"])", "none"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(TakeoutJson(c.taken)), c.expected) << c.taken;
}

TEST(TakeoutJsonTest, OtherShapesGiveNothing) {
    EXPECT_EQ(Read(R"({"photoTakenTime": "1692081005"})"), "none");
    EXPECT_EQ(Read(R"({"PhotoTakenTime": {"timestamp": "1692081005"}})"), "none");
    EXPECT_EQ(Read(R"({"photoTakenTime": {"Timestamp": "1692081005"}})"), "none");
    EXPECT_EQ(Read(R"({"creationTime": {"timestamp": "1692081005"}})"), "none");
    EXPECT_EQ(Read(R"({"photo": {"photoTakenTime": {"timestamp": "1692081005"}}})"), "none");
    EXPECT_EQ(Read("{}"), "none");
    // A UTF-8 byte order mark before the opening brace is skipped.
    EXPECT_EQ(Read("\xEF\xBB\xBF" + TakeoutJson(R"("1692081005")")), "1692081005");
}

TEST(TakeoutJsonTest, WhatIsNoJsonObjectIsRefused) {
    const std::string whole = TakeoutJson(R"("1692081005")");
    const char* const texts[] = {"",
                                 "null",
                                 "[]",
                                 R"("1692081005")",
                                 "1692081005",
                                 "{",
                                 "}",
                                 "not json at all",
                                 R"({"photoTakenTime": {"timestamp": "1"},})"};
    for (const char* text : texts) EXPECT_EQ(Read(text), "malformed") << text;
    EXPECT_EQ(Read(whole.substr(0, whole.size() - 1)), "malformed");
    EXPECT_EQ(Read(whole + "x"), "malformed");
    // A parser that recursed once per bracket could exhaust the stack on 60000 levels; the call
    // has to return a refusal instead.
    EXPECT_EQ(Read(std::string(60000, '[') + std::string(60000, ']')), "malformed");
    // Past the budget, even whitespace makes it no export's JSON.
    EXPECT_EQ(Read(whole + std::string(kTakeoutJsonReadBudget - whole.size(), ' ')), "1692081005");
    // The text above fills the budget exactly; this one is a single space longer.
    EXPECT_EQ(Read(whole + std::string(kTakeoutJsonReadBudget - whole.size() + 1, ' ')),
              "malformed");
}

TEST(TakeoutJsonTest, TheInstantIsShownOnTheLocalClock) {
    // The tests run in Central European time: summer time in August.
    const OrError<FileTime> read = TakeoutTakenTime(TakeoutJson(R"("1692081005")"));
    ASSERT_TRUE(read);
    const std::optional<Moment> local = LocalMomentOf(*read.value);
    ASSERT_TRUE(local);
    EXPECT_EQ(local->wall.year, 2023);
    EXPECT_EQ(local->wall.month, 8);
    EXPECT_EQ(local->wall.day, 15);
    // 06:30:05 UTC plus the offset of 120 minutes gives 08:30:05.
    EXPECT_EQ(local->wall.hour, 8);
    EXPECT_EQ(local->wall.minute, 30);
    EXPECT_EQ(local->wall.second, 5);
    EXPECT_EQ(local->utcOffsetMinutes, 120);
}

}  // namespace
}  // namespace tolvane
