/*
 * Builds the table of a run's options, pairing what the help shows with a function that stores the
 * option's value in the caller's RunOptions. Those functions hold a reference to that object, so
 * it must outlive the table and its copies. A value that cannot be used comes back as a message,
 * and an empty result means it was stored. Each function sees its own value alone, so combinations
 * of options are not judged here; dayBeginsGiven is recorded to make such a check possible.
 */
#include "cli/run_options.h"

#include <string>

#include "run/settings/start_number.h"

namespace tolvane {

namespace {

// Up to 256 threads: more could only be a typing slip.
constexpr unsigned kMaxJobs = 256;

// Takes decimal digits only: a sign, a space or an empty text gives nothing. Zero is a valid
// answer, so a caller must ask whether there is a value, not whether it is non-zero.
std::optional<unsigned> ParseJobs(std::string_view text) {
    // Three characters are enough for 256 and keep the sum at 999 or less, so it cannot overflow
    // however long the argument is. Leading zeros use up the length too: "008" gives 8, "0008"
    // nothing.
    if (text.empty() || text.size() > 3) return std::nullopt;
    unsigned jobs = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "256" this goes 2, then 2 * 10 + 5 = 25, then 25 * 10 + 6 = 256.
        jobs = jobs * 10 + static_cast<unsigned>(c - '0');
    }
    // The length limit lets 257 to 999 through; they stop here.
    if (jobs > kMaxJobs) return std::nullopt;
    return jobs;
}

// Works as ParseJobs does with two characters at most, so the sum stays at 99 or less: "7" and
// "07" both give 7, while "24" passes the digit test and fails the range test.
std::optional<int> ParseHour(std::string_view text) {
    if (text.empty() || text.size() > 2) return std::nullopt;
    int hour = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        hour = hour * 10 + (c - '0');
    }
    if (hour > 23) return std::nullopt;
    return hour;
}

std::optional<NamingMode> ParseMode(std::string_view text) {
    if (text.size() != 1) return std::nullopt;
    // There is no digit test here: "x" reaches NamingModeOf as 72 and "/" as -1, and its answer is
    // passed on as it is.
    return NamingModeOf(text[0] - '0');
}

// The words must match exactly, letter case included: "Media" gives nothing.
std::optional<VideoTime> ParseVideoTime(std::string_view text) {
    if (text == "file") return VideoTime::File;
    if (text == "media") return VideoTime::Media;
    return std::nullopt;
}

}  // namespace

// The functions assign outright and do not add up, so when one option is applied twice the later
// value wins.
std::vector<CliOption> RunOptionTable(RunOptions& options) {
    using Problem = std::optional<std::string>;
    // The names and help texts are views of string literals, which last as long as the program. A
    // text put together at run time must not be placed there, since its view would dangle once the
    // text is gone.
    return {
        {"--save", OptionValue::Required, "DIR",
         "copy the files into DIR under their new names; SOURCE stays untouched",
         [&options](const std::string& text) -> Problem {
             // An empty save folder would mean renaming in place: not what
             // anyone asking for copies wants.
             if (text.empty()) return "--save needs a folder name, not an empty text";
             options.settings.saveDir = text;
             return std::nullopt;
         }},
        {"--mode", OptionValue::Required, "N",
         "naming mode (default 1):\n"
         "  1 shot time                20230815_143005001.jpg\n"
         "  2 prefix + shot time       IMG_20230815_143005001.jpg\n"
         "  3 prefix + number          IMG_07.jpg\n"
         "  4 prefix + date + number   IMG_20230815_07.jpg",
         [&options](const std::string& text) -> Problem {
             // Parsed into a local first, so a refused value leaves the mode as it was.
             const auto mode = ParseMode(text);
             if (!mode) return "--mode takes 1, 2, 3 or 4, not \"" + text + "\"";
             options.settings.mode = *mode;
             return std::nullopt;
         }},
        {"--prefix", OptionValue::Required, "TEXT",
         "the prefix of modes 2 to 4 (must not contain \"/\"\n"
         "nor begin with \".\")",
         [&options](const std::string& text) -> Problem {
             options.settings.prefix = text;
             return std::nullopt;
         }},
        {"--start", OptionValue::Required, "TEXT",
         "the first number of modes 3 and 4 (default 1); full-width\n"
         "digits count as digits",
         [&options](const std::string& text) -> Problem {
             // This test is the only one that can refuse a value, as the parsed number is stored
             // without a further check. The text goes through StartNumberAscii before the parse,
             // because full-width digits are accepted too.
             if (!StartNumberHoldsDigit(text))
                 return "--start takes a number, not \"" + text + "\"";
             options.settings.sequence = ParseStartNumber(StartNumberAscii(text));
             return std::nullopt;
         }},
        {"--video",
         OptionValue::None,
         {},
         "include video files (their names get \"VID_\")",
         [&options](const std::string&) -> Problem {
             // Like the function FlagOption makes, this ignores its argument and can only switch
             // the setting on; nothing in this table switches it off again.
             options.settings.renameVideo = true;
             return std::nullopt;
         }},
        {"--video-time", OptionValue::Required, "SOURCE",
         "what a video's shot time is taken from (default file):\n"
         "  file   its last-write time\n"
         "  media  the recording time its container stores (MP4, MOV, M4V,\n"
         "         3GP, MKV, WMV, ASF, AVI); the last-write time when it\n"
         "         stores none",
         [&options](const std::string& text) -> Problem {
             const auto videoTime = ParseVideoTime(text);
             if (!videoTime) return "--video-time takes file or media, not \"" + text + "\"";
             options.settings.videoTime = *videoTime;
             return std::nullopt;
         }},
        {"--keep-together",
         OptionValue::None,
         {},
         "files of a folder that share a name stem (RAW+JPEG, a Live\n"
         "Photo's picture and video) get one new stem from one shot\n"
         "time, and their sidecars (NAME.xmp, STEM.xmp, STEM.aae,\n"
         "STEM.thm, NAME.pp3, NAME.dop) follow; a video beside a photo\n"
         "joins it even without --video; files whose stem is shared by\n"
         "a photo or video not collected are left alone",
         [&options](const std::string&) -> Problem {
             options.settings.keepTogether = true;
             return std::nullopt;
         }},
        {"--more-formats",
         OptionValue::None,
         {},
         "also collect HEIC, HEIF, HIF, AVIF, WebP, TIFF and camera raw\n"
         "photos (DNG, CR2, CR3, NEF, NRW, ARW, ORF, RW2, RAF, PEF, SRW), in\n"
         "any letter case, and with --video WebM videos; these and PNG\n"
         "photos are named by their EXIF shot date like JPEG files",
         [&options](const std::string&) -> Problem {
             options.settings.photoFormats = PhotoFormats::More;
             return std::nullopt;
         }},
        {"--more-dates",
         OptionValue::None,
         {},
         "a file whose content gives no shot time (no EXIF date, or with\n"
         "--video-time media no container time) takes it from, in turn:\n"
         "an XMP packet in it, its XMP sidecar (NAME.xmp, STEM.xmp), its\n"
         "Google Takeout JSON (photoTakenTime), or its name as phones,\n"
         "cameras and messengers write it (IMG_20230815_143005.jpg,\n"
         "PXL_..., Screenshot_..., IMG-20230815-WA0007.jpg, mmexport...);\n"
         "only then its last-write time",
         [&options](const std::string&) -> Problem {
             options.settings.moreDates = true;
             return std::nullopt;
         }},
        {"--order", OptionValue::Required, "ORDER",
         "the order files get their counters and numbers in, within each\n"
         "target folder (default list):\n"
         "  list  the order the folders list them\n"
         "  shot  the order they were shot, sub-seconds included, then by\n"
         "        name; a group kept together takes its leader's place",
         [&options](const std::string& text) -> Problem {
             // With both words checked here, the comparison below can take whatever is not "shot"
             // to be "list". It also assigns false for "list", so "list" applied after "shot"
             // restores the default order.
             if (text != "list" && text != "shot")
                 return "--order takes list or shot, not \"" + text + "\"";
             options.settings.shotOrder = text == "shot";
             return std::nullopt;
         }},
        {"--shift", OptionValue::Required, "[+|-]H:MM[:SS][@MODEL]",
         "put a camera clock right: add (or with - take) this time to\n"
         "every shot time before naming, across days, months and years\n"
         "(hours may pass 24, but not after days: \"D H:MM\"); with @MODEL only\n"
         "to the photos whose EXIF Model is MODEL (letter case aside,\n"
         "e.g. \"+1:00@Canon EOS 80D\"); the files' content and times are\n"
         "not changed",
         [&options](const std::string& text) -> Problem {
             const auto shift = ParseCameraClockShift(text);
             if (!shift)
                 return "--shift takes [+|-]H:MM[:SS] or [+|-]D H:MM[:SS], then optionally "
                        "@MODEL, not \"" +
                        text + "\"";
             // Seconds and camera come from one parse and are replaced together. If "+1:00@Canon
             // EOS 80D" is followed by a second shift without a model, the first one's camera does
             // not linger and restrict the new shift.
             options.settings.shiftSeconds = shift->seconds;
             options.settings.shiftCamera = shift->camera;
             return std::nullopt;
         }},
        {"--zone", OptionValue::Required, "ZONE",
         "show the shot times that files know only in UTC (a video's\n"
         "container time, PXL_ and WeChat names, Takeout JSON) in ZONE\n"
         "instead of the computer's zone, before --shift: auto (the\n"
         "offset of the photo stating its own, e.g. EXIF\n"
         "OffsetTimeOriginal, shot nearest within 12 hours; else the\n"
         "computer's zone), +HH:MM, -HH:MM or a zone name such as\n"
         "Asia/Tokyo (with its daylight-saving rules); other times are\n"
         "never moved",
         [&options](const std::string& text) -> Problem {
             // Stored before it is tested, unlike the mode: a refused zone has already replaced an
             // earlier one with an empty value. The settings must therefore not be used once a
             // message has been returned.
             options.settings.zone = UtcZone::Parse(text);
             if (!options.settings.zone)
                 return "--zone takes auto, +HH:MM, -HH:MM or a zone name such as Asia/Tokyo, "
                        "not \"" +
                        text + "\"";
             return std::nullopt;
         }},
        {"--folders", OptionValue::Required, "PATTERN",
         "with --save: put each copy into the folder below DIR that its\n"
         "shot date gives (after --shift), made as needed: YYYY, YY, MM\n"
         "and DD stand for the date, anything else for itself, \"/\"\n"
         "separates levels (e.g. YYYY/MM/DD, YYYY/YYYY-MM-DD,\n"
         "YYYY/YYYYMMDD, YYYY-MM); names and counters work per folder;\n"
         "--undo removes the folders the run made once they are empty",
         [&options](const std::string& text) -> Problem {
             // Not const, unlike the other parsed locals, so that the pattern can be moved into
             // the settings below.
             auto folders = DateFolders::Parse(text);
             if (!folders)
                 return "--folders takes a pattern of folders below the save folder, such as "
                        "YYYY/MM/DD: no empty level, no \"..\", no level beginning with \".\", "
                        "not \"" +
                        text + "\"";
             options.settings.dateFolders = std::move(folders);
             return std::nullopt;
         }},
        {"--day-begins", OptionValue::Required, "H",
         "with --folders: a photo taken before hour H (0-23, default 0)\n"
         "goes to the folder of the day before, so that a night stays\n"
         "with its evening; its name keeps the real time",
         [&options](const std::string& text) -> Problem {
             const auto hour = ParseHour(text);
             if (!hour) return "--day-begins takes an hour from 0 to 23, not \"" + text + "\"";
             options.settings.dayBeginsHour = *hour;
             // The hour alone cannot show that the option was used, since "--day-begins 0" stores
             // the same 0 that is the default. Without this flag, a missing --folders could not be
             // told from an option never given.
             options.dayBeginsGiven = true;
             return std::nullopt;
         }},
        {"--skip-copied",
         OptionValue::None,
         {},
         "with --save: do not copy a file again that an earlier run\n"
         "copied into DIR, while that copy is still there unchanged and\n"
         "holds the same bytes (compared in full), nor one whose bytes\n"
         "already lie under the name it would get",
         [&options](const std::string&) -> Problem {
             options.settings.skipCopied = true;
             return std::nullopt;
         }},
        {"--all-folders",
         OptionValue::None,
         {},
         "also walk the folders a NAS or a system keeps for itself, which\n"
         "are skipped and counted otherwise: @eaDir, #recycle, #snapshot,\n"
         "@Recycle, @Recently-Snapshot, $RECYCLE.BIN, System Volume\n"
         "Information, lost+found (letter case aside)",
         [&options](const std::string&) -> Problem {
             options.settings.allFolders = true;
             return std::nullopt;
         }},
        DryRunOption(options.settings.dryRun),
        FlagOption("--verbose",
                   "print one line per file: old path, a tab, new path; with\n"
                   "--dry-run a third column tells what the shot time came from\n"
                   "(exif, media, xmp, json, name or file)",
                   options.verbose),
        NullOption(options.nullSeparated),
        {"--jobs", OptionValue::Required, "N",
         "threads that read shot moments ahead of the renaming (0 = none;\n"
         "default: one per core, 2 to 16, growing to 16 while the reading falls behind; "
         "runs under 64 files use none)",
         [&options](const std::string& text) -> Problem {
             options.settings.jobs = ParseJobs(text);
             // Asks whether a number was parsed, not whether it is non-zero: "0" yields a value
             // holding 0 and passes, which is how reading ahead is turned off. As with the zone, a
             // refused text has already emptied the setting.
             if (!options.settings.jobs)
                 return "--jobs takes a number from 0 to " + std::to_string(kMaxJobs) + ", not \"" +
                        text + "\"";
             return std::nullopt;
         }},
    };
}

}  // namespace tolvane
