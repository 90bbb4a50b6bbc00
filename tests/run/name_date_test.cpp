#include "run/moment/name_date.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace tolvane {
namespace {

// 2024-06-01 12:00:00 UTC: the names below may be no later than a day after.
constexpr FileTime kNow{1717243200};

// "YYYY-MM-DD hh:mm:ss", then ".digits" for sub-seconds and " +mmm" for an
// offset in minutes, when the moment has them.
std::string Text(const Moment& m) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", m.wall.year, m.wall.month,
                  m.wall.day, m.wall.hour, m.wall.minute, m.wall.second);
    std::string result = text;
    if (!m.SubSeconds().empty()) result += "." + std::string(m.SubSeconds());
    if (m.utcOffsetMinutes) result += " " + std::to_string(*m.utcOffsetMinutes);
    return result;
}

std::string Read(const std::string& name) {
    const std::optional<NameMoment> found = NameShotMoment(name, kNow);
    if (!found) return "none";
    return Text(found->moment) + (found->utc ? " utc" : "");
}

TEST(NameDateTest, NamesOfPhonesMessengersAndThisProgramGiveTheirLocalMoment) {
    struct Case {
        const char* name;
        const char* moment;
    };
    const Case cases[] = {
        // Android, Samsung, Xiaomi, Huawei cameras, with what follows the time.
        {"IMG_20230815_143005.jpg", "2023-08-15 14:30:05"},
        {"img_20230815_143005.JPG", "2023-08-15 14:30:05"},
        {"VID_20230815_143005.mp4", "2023-08-15 14:30:05"},
        {"20230815_143005.jpg", "2023-08-15 14:30:05"},
        {"IMG_20230815_143005_1.jpg", "2023-08-15 14:30:05"},
        {"IMG_20230815_143005_HDR.jpg", "2023-08-15 14:30:05"},
        {"IMG_20230815_143005-123.jpg", "2023-08-15 14:30:05"},
        {"IMG_20230815_143005~2.jpg", "2023-08-15 14:30:05"},
        {"20230815_143005(0).jpg", "2023-08-15 14:30:05"},
        {"IMG_20240229_235959.heic", "2024-02-29 23:59:59"},
        {"IMG_19900101_000000.jpg", "1990-01-01 00:00:00"},
        // Android screenshots; MIUI's milliseconds become sub-seconds.
        {"Screenshot_20230815-143005.png", "2023-08-15 14:30:05"},
        {"Screenshot_20230815-143005_Chrome.jpg", "2023-08-15 14:30:05"},
        {"screenshot_20230815-143005.PNG", "2023-08-15 14:30:05"},
        {"Screenshot_2023-08-15-14-30-05-123_com.tencent.mm.jpg", "2023-08-15 14:30:05.123"},
        {"Screenshot_2023-08-15-14-30-05.png", "2023-08-15 14:30:05"},
        // macOS screenshots, 24- and 12-hour.
        {"Screenshot 2023-08-15 at 14.30.05.png", "2023-08-15 14:30:05"},
        {"Screenshot 2023-08-15 at 09.05.00 (2).png", "2023-08-15 09:05:00"},
        {"Screen Shot 2019-02-01 at 9.25.30 PM.png", "2019-02-01 21:25:30"},
        {"Screen Shot 2019-02-01 at 9.25.30 am.png", "2019-02-01 09:25:30"},
        {"Screen Shot 2019-02-01 at 12.05.00 AM.png", "2019-02-01 00:05:00"},
        {"Screen Shot 2019-02-01 at 12.05.00 PM.png", "2019-02-01 12:05:00"},
        {"Screenshot 2023-08-15 at 2.30.05\u202FPM.png", "2023-08-15 14:30:05"},
        // WhatsApp: the day only.
        {"IMG-20230815-WA0007.jpg", "2023-08-15 00:00:00"},
        {"VID-20230815-WA0001.mp4", "2023-08-15 00:00:00"},
        {"IMG-20230815-WA0007 (1).jpg", "2023-08-15 00:00:00"},
        // Telegram and Signal.
        {"photo_2023-08-15_14-30-05.jpg", "2023-08-15 14:30:05"},
        {"photo_2023-08-15_14-30-05 (2).jpg", "2023-08-15 14:30:05"},
        {"video_2023-08-15_14-30-05.mp4", "2023-08-15 14:30:05"},
        {"signal-2023-08-15-143005.jpg", "2023-08-15 14:30:05"},
        {"signal-2023-08-15-14-30-05-123.jpg", "2023-08-15 14:30:05.123"},
        {"Signal-2023-08-15-14-30-05.jpg", "2023-08-15 14:30:05"},
        // This program's names: the counter after the seconds is no fraction.
        {"20230815_143005001.jpg", "2023-08-15 14:30:05"},
        {"VID_20230815_143005001.mp4", "2023-08-15 14:30:05"},
        {"IMG_20230815_143005001.jpg", "2023-08-15 14:30:05"},
        {"IMG_VID_20230815_143005001.mp4", "2023-08-15 14:30:05"},
        {"Trip 2023_20230815_143005012.JPG", "2023-08-15 14:30:05"},
        {"_20230815_143005001.jpg", "2023-08-15 14:30:05"},
        {"20230815_1430051000.jpg", "2023-08-15 14:30:05"},
        {"20230815_143005001.jpg.supplemental-metadata.json", "2023-08-15 14:30:05"},
        // Up to a day after now.
        {"IMG_20240602_115959.jpg", "2024-06-02 11:59:59"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.moment) << c.name;
}

TEST(NameDateTest, NamesThatAreNotPlainlyADateGiveNone) {
    const char* const names[] = {
        // Runs of digits: a phone number, serials, a bare date.
        "13800138000.jpg",
        "DSC00001.jpg",
        "P1000123.JPG",
        "IMG_1234.jpg",
        "20230815.jpg",
        "1692081005.jpg",
        "IMG_20230815.jpg",
        // A field out of range.
        "IMG_20231315_143005.jpg",
        "IMG_20230015_143005.jpg",
        "IMG_20230230_143005.jpg",
        "IMG_20230229_143005.jpg",
        "IMG_20230431_143005.jpg",
        "IMG_20230815_243005.jpg",
        "IMG_20230815_146005.jpg",
        "IMG_20230815_143060.jpg",
        "IMG_20230800_143005.jpg",
        "Screen Shot 2019-02-01 at 13.25.30 PM.png",
        "Screen Shot 2019-02-01 at 0.25.30 AM.png",
        "signal-2023-08-15-14-30-65.jpg",
        "IMG-20231301-WA0007.jpg",
        // Too early, or later than a day after now.
        "IMG_19891231_235959.jpg",
        "IMG_20240602_120001.jpg",
        "IMG_20990101_000000.jpg",
        "mmexport0000000000001.jpg",
        "PXL_19891231_205959000.jpg",
        // A date inside a longer run of digits, or digits of the wrong count.
        "120230815_143005.jpg",
        "IMG_120230815_143005.jpg",
        "IMG_20230815_1430051.jpg",
        "IMG_20230815_14300512.jpg",
        "PXL_20230815_06300512.jpg",
        "mmexport169208100512.jpg",
        "mmexport16920810051234.jpg",
        "Screenshot_20230815-1430059.png",
        "signal-2023-08-15-1430051.jpg",
        "IMG-202308150-WA0007.jpg",
        // Forms not in the table, or broken ones.
        "x20230815_143005.jpg",
        "IMG_2023-08-15_143005.jpg",
        "IMG-20230815-WA.jpg",
        "signal-2023-08-15-1430.jpg",
        "photo_2023-08-15_14-30.jpg",
        "Screenshot 2023-08-15 at 9.30.05.png",
        "Screenshot 2023-08-15 14.30.05.png",
        "",
        "IMG_",
    };
    for (const char* name : names) EXPECT_EQ(Read(name), "none") << name;
    EXPECT_EQ(Read("IMG_20230815_143005" + std::string(300, 'x') + ".jpg"), "none");
}

// Sets the time zone for one test and restores the one before it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_old)
            setenv("TZ", m_old->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(NameDateTest, UtcNamesTakeTheLocalClockWithTheZoneRulesOfThatInstant) {
    struct Case {
        const char* name;
        const char* central;  // Central European, with daylight saving time
        const char* japan;    // no daylight saving time
    };
    const Case cases[] = {
        {"PXL_20230815_063005123.jpg", "2023-08-15 08:30:05.123 120 utc",
         "2023-08-15 15:30:05.123 540 utc"},
        {"PXL_20230115_063005123.PORTRAIT.jpg", "2023-01-15 07:30:05.123 60 utc",
         "2023-01-15 15:30:05.123 540 utc"},
        {"pxl_20231231_233000000~2.jpg", "2024-01-01 00:30:00.000 60 utc",
         "2024-01-01 08:30:00.000 540 utc"},
        // The second before and the second of the change to summer time.
        {"PXL_20230326_005959000.jpg", "2023-03-26 01:59:59.000 60 utc",
         "2023-03-26 09:59:59.000 540 utc"},
        {"PXL_20230326_010000000.jpg", "2023-03-26 03:00:00.000 120 utc",
         "2023-03-26 10:00:00.000 540 utc"},
        {"mmexport1692081005123.jpg", "2023-08-15 08:30:05.123 120 utc",
         "2023-08-15 15:30:05.123 540 utc"},
        {"wx_camera_1679792399000.jpg", "2023-03-26 01:59:59.000 60 utc",
         "2023-03-26 09:59:59.000 540 utc"},
        {"WX_CAMERA_1692081005123.JPG", "2023-08-15 08:30:05.123 120 utc",
         "2023-08-15 15:30:05.123 540 utc"},
    };
    {
        const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
        for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.central) << c.name;
        // A local name is read as written, whatever the zone.
        EXPECT_EQ(Read("IMG_20230326_023000.jpg"), "2023-03-26 02:30:00");
    }
    {
        const TimeZone zone("JST-9");
        for (const Case& c : cases) EXPECT_EQ(Read(c.name), c.japan) << c.name;
        EXPECT_EQ(Read("IMG_20230326_023000.jpg"), "2023-03-26 02:30:00");
    }
}

// With the run's own prefix, the names this program gives with it are read
// as its own before any phone's: mode 2's wall clock (the prefix PXL makes
// no Pixel name of it) and mode 4's day. Without that prefix, a Pixel's
// name stays UTC, and mode 4's form is no date. Own names say so: their
// moment was shifted when they were given.
TEST(NameDateTest, TheRunsOwnNamesComeBeforeThePhonesWhateverThePrefix) {
    const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    struct Case {
        const char* name;
        std::optional<std::string> prefix;
        const char* moment;
        bool own;
    };
    const Case cases[] = {
        {"PXL_20230815_143005001.jpg", "PXL", "2023-08-15 14:30:05", true},
        {"PXL_VID_20230815_143005001.mp4", "PXL", "2023-08-15 14:30:05", true},
        {"PXL_20230815_143005001.jpg", "IMG", "2023-08-15 16:30:05.001 120 utc", false},
        {"PXL_20230815_143005001.jpg", std::nullopt, "2023-08-15 16:30:05.001 120 utc", false},
        {"IMG_20230815_01.jpg", "IMG", "2023-08-15 00:00:00", true},
        {"IMG_VID_20230815_123.mp4", "IMG", "2023-08-15 00:00:00", true},
        {"Trip_20230815_4294967295.JPG", "Trip", "2023-08-15 00:00:00", true},
        {"_20230815_07.jpg", "", "2023-08-15 00:00:00", true},
        {"IMG_20230815_999999999.jpg", "IMG", "2023-08-15 00:00:00", true},
        {"IMG_20230815_01.jpg", "Trip", "none", false},
        {"IMG_20230815_01.jpg", std::nullopt, "none", false},
        {"IMG_20231315_01.jpg", "IMG", "none", false},
        // A phone's name keeps its time under the same prefix: six digits
        // after the day are its time, not mode 4's number.
        {"IMG_20230815_143005.jpg", "IMG", "2023-08-15 14:30:05", false},
        {"IMG-20230815-WA0007.jpg", "IMG", "2023-08-15 00:00:00", false},
        {"20230815_143005001.jpg", "IMG", "2023-08-15 14:30:05", true},
        {"IMG_20230815_143005001.jpg", std::nullopt, "2023-08-15 14:30:05", true},
        {"Screenshot_20230815-143005.png", "IMG", "2023-08-15 14:30:05", false},
    };
    for (const Case& c : cases) {
        const std::optional<std::string_view> prefix =
            c.prefix ? std::optional<std::string_view>(*c.prefix) : std::nullopt;
        const std::optional<NameMoment> found = NameShotMoment(c.name, kNow, prefix);
        const std::string read =
            found ? Text(found->moment) + (found->utc ? " utc" : "") : std::string("none");
        EXPECT_EQ(read, c.moment) << c.name << " with " << c.prefix.value_or("no prefix");
        EXPECT_EQ(found && found->own, c.own) << c.name;
    }
}

// WeChat writes ten digits of seconds since 1970, the first never 0; a
// leading zero is no such name.
TEST(NameDateTest, AWeChatEpochWithALeadingZeroIsNoDate) {
    EXPECT_EQ(Read("mmexport0692081005123.jpg"), "none");
    EXPECT_EQ(Read("wx_camera_0692081005123.jpg"), "none");
    EXPECT_NE(Read("mmexport1092081005123.jpg"), "none");
}

}  // namespace
}  // namespace tolvane
