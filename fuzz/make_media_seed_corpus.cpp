// Writes a small seed corpus of video container files for
// fuzz_media_moment into the folder given as the only argument, with the
// tests' own container writer: one file for each way a container stores its
// moment.

#include <cstdio>
#include <string>
#include <utility>

#include "support/container_writer.h"

using namespace tolvane::media_fixture;

namespace {

// Replaces an existing file but does not create the folder. The file is closed before the result
// is judged, so a short write leaks no handle and an error in flushing the last buffered bytes
// counts as failure.
bool WriteFile(const std::string& path, const Bytes& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    constexpr std::int64_t kShot = 1692109805;  // 2023-08-15 14:30:05 UTC
    const std::string folder = argv[1];
    // All contents are built before the first write. Each entry puts the date in a different
    // place: mdhd.mov has 0 in the movie header, so only its track carries the moment, while
    // mvhd_v0.mp4 is the reverse. The Apple text, 22:30:05 at +0800, is the same instant as kShot.
    const std::pair<const char*, Bytes> files[] = {
        {"mvhd_v0.mp4", IsoFile(Movie({MovieHeader(0, Since1904(kShot)), Track(0, 0)}))},
        {"mvhd_v1_last.mp4", IsoFile(Movie({MovieHeader(1, Since1904(kShot))}), false)},
        {"mdhd.mov", IsoFile(Movie({MovieHeader(0, 0), Track(1, Since1904(kShot))}))},
        {"apple.mov",
         IsoFile(Movie({MovieHeader(0, Since1904(kShot)), AppleMeta("2023-08-15T22:30:05+0800")}))},
        {"large.mp4",
         Join({FileType(), LargeBox("mdat", Bytes(16, 0)),
               LargeBox("moov", LargeBox("mvhd", TimeHeader(1, Since1904(kShot), 80)))})},
        {"date.mkv", MatroskaFile(Since2001Nanoseconds(kShot))},
        {"unknown_size.webm", MatroskaFile(Since2001Nanoseconds(kShot), true, "webm")},
        {"file.wmv", AsfFile(Since1601Ticks(kShot))},
        {"header_list.avi", AviFile("Tue Aug 15 14:30:05 2023\n", IditPlace::InHeaderList)},
        {"beside.avi", AviFile("2023:08:15 14:30:05", IditPlace::AfterHeaderList)},
    };
    // Stops at the first failure and leaves the files already written in place.
    for (const auto& [name, bytes] : files) {
        if (!WriteFile(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
