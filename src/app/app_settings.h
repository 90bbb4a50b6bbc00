#pragma once

#include <QSettings>

namespace tolvane::app {

// The window's settings between sessions, in the user's configuration folder
// (~/.config/tolvane/tolvane.conf). Every reader and writer opens them here.
QSettings AppSettings();

// The keys of the settings file.
inline constexpr char kSourceDirKey[] = "sourceFolder";
inline constexpr char kModeKey[] = "mode";
inline constexpr char kPrefixKey[] = "prefix";
inline constexpr char kStartNoKey[] = "startNumber";
inline constexpr char kRenameVideoKey[] = "renameVideo";
// "media": videos are named by the recording time their container stores;
// "file" (or nothing): by their last-write time.
inline constexpr char kVideoTimeKey[] = "videoTime";
// true: runs also collect HEIC, camera raw and the like, and name them (and
// PNG files) by their EXIF shot date.
inline constexpr char kMorePhotoFormatsKey[] = "morePhotoFormats";
// true: a file whose content gives no shot date takes one from XMP, a
// Takeout JSON or its name before its last-write time.
inline constexpr char kMoreDatesKey[] = "moreDates";
// true: moments known only in UTC are shown in the offset of the nearest
// photo that states its own.
inline constexpr char kZoneAutoKey[] = "zoneAuto";
// true: counters and numbers follow the order the files were shot in.
inline constexpr char kShotOrderKey[] = "shotOrder";
// The clock shift as typed ("+1:00"); empty: none.
inline constexpr char kClockShiftKey[] = "clockShift";
// Copying: true puts each copy into a folder of its shot date, by the
// pattern kept under kFolderPatternKey ("YYYY/MM/DD"), a day's folder
// beginning at the hour kept under kDayBeginsKey (0-23).
inline constexpr char kDateFoldersKey[] = "dateFolders";
inline constexpr char kFolderPatternKey[] = "folderPattern";
inline constexpr char kDayBeginsKey[] = "dayBegins";
// Copying: true leaves out the files copied into the save folder before.
inline constexpr char kSkipCopiedKey[] = "skipCopied";
// Whether the files of a folder that share a name stem are named as one.
inline constexpr char kKeepTogetherKey[] = "keepTogether";
// The save folder of the last copy run: where the save folder's picker
// opens while no save folder is chosen. No run takes it.
inline constexpr char kLastSaveDirKey[] = "lastSaveFolder";
// When the last run that changed files kept no journal: its start in UTC
// (ISO 8601 with milliseconds). Journals that began no later are older
// runs. Gone once a later run or an undo has kept one.
inline constexpr char kUnrecordedRunKey[] = "lastRunUnrecorded";

}  // namespace tolvane::app
