#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tolvane {

// Where a video's shot moment comes from: the file's last-write time, or
// the recording moment its container stores (the last-write time when it
// stores none).
enum class VideoTime { File, Media };

// The settings of one run, taken when it starts; the run never sees later
// changes in its driver.
struct RunSettings {
    std::string sourceDir;
    std::string saveDir;  // empty: rename in place
    std::string prefix;
    int mode = 1;                // 1 to 4
    std::uint32_t sequence = 0;  // the first run sequence number
    bool renameVideo = false;
    VideoTime videoTime = VideoTime::File;
    bool dryRun = false;  // work out every name, change nothing on disk
    // The files of a folder that share a name stem (RAW and JPEG, a photo and
    // its video) are named as one, and their sidecar files follow them.
    bool keepTogether = false;
    // Threads that work out shot moments ahead of the run; none: as many as
    // fit the machine. Small runs use none.
    std::optional<unsigned> jobs;
};

// The start number as typed: leading white space skipped, then an optional
// sign and the decimal digits that follow; the rest is ignored, and a text
// without leading digits gives 0. Negative numbers keep their 32-bit pattern.
std::uint32_t ParseStartNumber(std::string_view text);

// Why a prefix cannot be used, or nothing when it can.
std::optional<std::string> PrefixProblem(std::string_view prefix);

}  // namespace tolvane
