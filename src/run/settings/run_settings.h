#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/naming/date_folders.h"
#include "run/settings/naming_mode.h"
#include "run/settings/utc_zone.h"

namespace tolvane {

// Where a video's shot moment comes from: the file's last-write time, or
// the recording moment its container stores (the last-write time when it
// stores none).
enum class VideoTime { File, Media };

// Which photos are read for an EXIF date: JPEG files only, or also the
// formats of today's phones and cameras (HEIC, AVIF, camera raw, WebP,
// TIFF) and PNG.
enum class PhotoFormats { Common, More };

// The settings of one run, taken when it starts; the run never sees later
// changes in its driver.
struct RunSettings {
    std::string sourceDir;
    std::string saveDir;  // empty: rename in place
    std::string prefix;
    NamingMode mode = NamingMode::ShotTime;
    std::uint32_t sequence = 0;  // the first run sequence number
    bool renameVideo = false;
    VideoTime videoTime = VideoTime::File;
    PhotoFormats photoFormats = PhotoFormats::Common;
    bool dryRun = false;  // work out every name, change nothing on disk
    // The files of a folder that share a name stem (RAW and JPEG, a photo and
    // its video) are named as one, and their sidecar files follow them.
    bool keepTogether = false;
    // A file whose content gives no shot moment takes one from an XMP
    // packet, an XMP sidecar, a Takeout JSON file or its name before its
    // last-write time.
    bool moreDates = false;
    // Seconds added to every shot moment before it names a file: a camera
    // clock put right. The wall-clock reading moves; no zone is applied.
    std::int64_t shiftSeconds = 0;
    // The camera the shift is for, by its EXIF Model (letter case and the
    // spaces around it aside); empty: every file.
    std::string shiftCamera;
    // The zone moments known only as a UTC instant are shown in (before the
    // shift); none: the computer's.
    std::optional<UtcZone> zone;
    // Within each target folder, files are numbered in the order they were
    // shot (sub-seconds included), not in the order they were collected.
    bool shotOrder = false;
    // Copying: each copy goes to the folder below the save folder that its
    // shot date gives; a moment before dayBeginsHour counts for the day
    // before (for the folder only).
    std::optional<DateFolders> dateFolders;
    int dayBeginsHour = 0;
    // Copying: a file an earlier run copied into the save folder, whose copy
    // is still there unchanged with the same bytes, or whose bytes already lie
    // under the name this run would give it, is not copied again.
    bool skipCopied = false;
    // The collection walks the folders that hold a system's or a NAS's own
    // files too (IsSystemFolderName), which it skips otherwise.
    bool allFolders = false;
    // Threads that work out shot moments ahead of the run; none: as many as
    // fit the machine. Small runs use none.
    std::optional<unsigned> jobs;
};

// The start number as typed: leading white space skipped, then an optional
// sign and the decimal digits that follow; the rest is ignored, and a text
// without leading digits gives 0. Negative numbers keep their 32-bit pattern.
std::uint32_t ParseStartNumber(std::string_view text);

// A clock shift as typed: "[+|-]H:MM[:SS]" (hours may pass 24) or
// "[+|-]D H:MM[:SS]" with a number of days, in seconds; nothing when the
// text is neither, or a field is out of range (minutes and seconds 0-59,
// hours 0-23 after days).
std::optional<std::int64_t> ParseClockShift(std::string_view text);

// A clock shift, for every file or, written "SHIFT@MODEL", only for the
// photos whose EXIF Model is MODEL.
struct ClockShift {
    std::int64_t seconds = 0;
    std::string camera;  // empty: every file
};
// Nothing when the shift cannot be read, or "@" is followed by no model.
std::optional<ClockShift> ParseCameraClockShift(std::string_view text);

// Whether the EXIF Model names the camera a shift is for: equal but for
// letter case and the spaces around either.
bool SameCamera(std::string_view model, std::string_view camera);

// Why a run cannot be started with its settings.
enum class SettingsProblem {
    PrefixWithSlash,       // the names would reach into other folders
    PrefixWithLeadingDot,  // the names would be hidden, and every later run would skip them
    DateFoldersInPlace,    // date folders are made below a save folder only
    SkipCopiedInPlace,     // only a copy run copies, and skips what it copied before
    DayBeginsOutOfRange,   // the hour a day begins at is 0 to 23
};

// Why a prefix cannot be used in a naming mode, or nothing when it can.
// Mode 1 uses no prefix, so any prefix will do there.
std::optional<SettingsProblem> PrefixProblem(NamingMode mode, std::string_view prefix);

// Whether a prefix holds a character that the file systems of memory cards
// and other disks (FAT, exFAT, NTFS) refuse in a name: \ : * ? " < > | or a
// control character (below 0x20). In mode 1, which uses no prefix, never.
bool PrefixRefusedByCardFileSystems(int mode, std::string_view prefix);

// Why a run cannot be started with these settings, or nothing when it can;
// both front ends ask before a run. The folders are checked by the front
// ends, each with its own words.
std::optional<SettingsProblem> SettingsProblemOf(const RunSettings& settings);

}  // namespace tolvane
