#pragma once

#include <optional>
#include <string_view>

#include "platform/file_time.h"
#include "platform/moment.h"

namespace tolvane {

// A shot moment read from a file's name.
struct NameMoment {
    Moment moment;
    // The name holds a UTC time (a Pixel's, or WeChat's milliseconds since
    // 1970): the moment is that instant on the local clock, with the zone's
    // offset then; otherwise the wall clock as the name writes it, no offset.
    bool utc = false;
    // The name is one this program gives (modes 1, 2 and 4): its moment was
    // moved by the shift of the run that gave it, if any.
    bool own = false;
};

// The shot moment a file's name (without its folder) holds, when it is one of
// the names phones, cameras, messengers and this program write (the prefix
// and the extension in any letter case):
//   IMG_20230815_143005.jpg, VID_20230815_143005.mp4, 20230815_143005.jpg   local
//   PXL_20230815_063005123.jpg                          UTC, milliseconds 123
//   Screenshot_20230815-143005.png                      local
//   Screenshot_2023-08-15-14-30-05-123_com.tencent.mm.jpg   local, milliseconds optional
//   Screenshot 2023-08-15 at 14.30.05.png               local, 24-hour
//   Screen Shot 2019-02-01 at 9.25.30 PM.png            local, 12-hour
//   IMG-20230815-WA0007.jpg, VID-20230815-WA0001.mp4    the day, at 00:00:00
//   mmexport1692081005123.jpg, wx_camera_1692081005123.jpg   UTC milliseconds since 1970
//       (ten digits of seconds, the first not 0)
//   photo_2023-08-15_14-30-05.jpg, video_2023-08-15_14-30-05.mp4   local
//   signal-2023-08-15-143005.jpg, signal-2023-08-15-14-30-05-123.jpg   local
//   20230815_143005001.jpg, VID_20230815_143005001.mp4,
//   PREFIX_20230815_143005001.jpg, PREFIX_VID_20230815_143005001.mp4   local; the
//       digits after the seconds are this program's counter, not a fraction
// With ownPrefix, the run's prefix of modes 2 and 4, the names this program
// gives with it come first, whatever the prefix (PXL_20230815_143005001.jpg
// of mode 2 with the prefix PXL is a local wall clock, not a Pixel's UTC):
//   PREFIX_20230815_143005001.jpg, PREFIX_VID_20230815_143005001.mp4   local
//   PREFIX_20230815_07.jpg, PREFIX_VID_20230815_07.mp4   the day, at 00:00:00; tried
//       last, after the forms whose digits the number may look like
// Anything may follow the date but a digit (IMG_20230815_143005_HDR.jpg,
// IMG_20230815_143005-123.jpg, IMG_20230815_143005(1).jpg). Milliseconds
// become the moment's sub-second digits.
//
// Nothing unless the name is plainly a date: every field in range, the year
// 1990 or later, and the moment no later than a day after now (which leaves
// room for any zone's offset). A run of digits alone is no date (a phone
// number 13800138000.jpg, a serial DSC00001.jpg or P1000123.JPG, and also
// 20230815.jpg, which may as well be a number), nor is a date inside a
// longer run of digits.
// Whether a wall clock is a plausible shot moment of a name or a Takeout
// JSON: from the year 1990 on, and no later than a day after now.
bool IsPlausibleShotWall(const CalendarTime& wall, FileTime now);

std::optional<NameMoment> NameShotMoment(std::string_view name, FileTime now,
                                         std::optional<std::string_view> ownPrefix = {});

}  // namespace tolvane
