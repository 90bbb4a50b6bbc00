// Bytes the video reader takes per video, counted at its positioned reads:
// from a 2 GiB MP4 whose movie box sits behind the media data (given as a
// hole), and from every video of a tree, each opened and read the way a run
// reads it.
//
//   tolvane-bench-media WORK_FOLDER [TREE]
//
// Prints the figures and whether they keep within the reader's budget;
// exits 1 when one does not, or the large video gives no moment.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bytes/byte_source.h"
#include "media/media_moment.h"
#include "platform/file_for_reading.h"
#include "run/formats/file_formats.h"
#include "support/container_writer.h"
#include "support/counting_source.h"

using namespace tolvane;
using namespace tolvane::media_fixture;
using tolvane::test::CountingSource;

namespace {

struct VideoRead {
    bool opened = false;
    bool found = false;
    std::uint64_t size = 0;
    std::uint64_t bytes = 0;
    std::uint64_t reads = 0;
};

VideoRead ReadVideo(const std::string& path) {
    VideoRead result;
    const FileForReading file = OpenForReading(path);
    if (!file.fd.IsOpen()) return result;
    FileSource source(file.fd.Get(), file.identity.size);
    CountingSource counting(source);
    result.opened = true;
    result.found = ReadMediaMoment(counting).value.has_value();
    result.size = file.identity.size;
    result.bytes = counting.Bytes();
    result.reads = counting.Reads();
    return result;
}

constexpr std::uint64_t kMediaSize = std::uint64_t{2} << 30;

// ftyp, an mdat of 2 GiB with a 64-bit size, then a phone's movie box:
// header, one track, Apple's metadata.
bool WriteLongVideo(const std::string& path) {
    Bytes head = FileType();
    PutBigEndian(head, 1, 4);
    PutText(head, "mdat");
    PutBigEndian(head, kMediaSize + 16, 8);
    const Bytes moov =
        Movie({MovieHeader(0, Since1904(1692109805)), Track(0, Since1904(1692109805)),
               AppleMeta("2023-08-15T22:30:05+0800")});
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const off_t moovAt = static_cast<off_t>(head.size() + kMediaSize);
    const bool ok =
        pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
        ftruncate(fd, moovAt) == 0 &&
        pwrite(fd, moov.data(), moov.size(), moovAt) == static_cast<ssize_t>(moov.size());
    return close(fd) == 0 && ok;
}

const char* Verdict(bool met) { return met ? "met" : "MISSED"; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s WORK_FOLDER [TREE]\n", argv[0]);
        return 2;
    }
    const auto budget = static_cast<unsigned long long>(kMediaReadBudget);
    const std::string path = std::string(argv[1]) + "/long-video.mp4";
    if (!WriteLongVideo(path)) {
        std::perror(path.c_str());
        return 1;
    }
    const VideoRead large = ReadVideo(path);
    unlink(path.c_str());
    const bool largeMet = large.found && large.bytes <= kMediaReadBudget;
    std::printf(
        "- bytes read per video ≤ %llu, %.1f GiB MP4 with the movie box at the end: %llu in "
        "%llu reads (%s%s)\n",
        budget, static_cast<double>(large.size) / (1 << 30),
        static_cast<unsigned long long>(large.bytes), static_cast<unsigned long long>(large.reads),
        Verdict(largeMet), large.found ? "" : ", no moment found");
    if (argc == 2) return largeMet ? 0 : 1;

    std::uint64_t videos = 0, found = 0, total = 0, most = 0, totalSize = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[2], error)) {
        const std::string file = entry.path().string();
        if (!entry.is_regular_file() || !IsVideoFile(file)) continue;
        const VideoRead read = ReadVideo(file);
        if (!read.opened) continue;
        ++videos;
        found += read.found ? 1 : 0;
        total += read.bytes;
        most = std::max(most, read.bytes);
        totalSize += read.size;
    }
    const bool treeMet = most <= kMediaReadBudget;
    if (videos > 0) {
        std::printf(
            "- bytes read per video ≤ %llu, %llu video%s of a tree (%.1f MB each on "
            "average, %llu with a moment): %.0f on average, %llu at most (%s)\n",
            budget, static_cast<unsigned long long>(videos), videos == 1 ? "" : "s",
            static_cast<double>(totalSize) / static_cast<double>(videos) / 1e6,
            static_cast<unsigned long long>(found),
            static_cast<double>(total) / static_cast<double>(videos),
            static_cast<unsigned long long>(most), Verdict(treeMet));
    } else {
        std::printf("- bytes read per video of a tree: no video found\n");
    }
    return largeMet && treeMet ? 0 : 1;
}
