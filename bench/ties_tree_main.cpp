// Makes a tree of small photos whose shot moments tie: a moment is shared
// by a run of consecutive photos (a burst, a card copied with plain cp, or
// one moment for all), and the same photos may sit in several folders.
//
//   tolvane-bench-ties [--files N] [--tie MIN-MAX] [--folders N] [--copies N]
//                      [--by exif|mtime] [--seed N] TREE

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#include <string>

#include "exif/exif_tags.h"
#include "support/jpeg_file.h"

namespace {

using namespace tolvane::fixture;

// Defaults for a run that names only TREE: 1000 photos, each with a moment of its own, in one
// folder of one set.
struct Options {
    long files = 1000;
    long tieMin = 1, tieMax = 1;  // photos per moment
    long folders = 1;
    long copies = 1;     // each photo in this many folders
    bool byExif = true;  // else: no EXIF block, the last-write time is the moment
    unsigned long seed = 1;
    std::string tree;
};

const char* const kUsage =
    "usage: tolvane-bench-ties [--files N] [--tie MIN-MAX] [--folders N] [--copies N]\n"
    "                          [--by exif|mtime] [--seed N] TREE\n"
    "  --files N      photos (default 1000), spread in order over the folders\n"
    "  --tie MIN-MAX  photos per shot moment, drawn for each moment (default 1-1)\n"
    "  --folders N    folders (default 1)\n"
    "  --copies N     every folder written N times, in N sets (default 1)\n"
    "  --by exif      the moment is the EXIF date (default)\n"
    "  --by mtime     no EXIF block: the moment is the last-write time\n";

// Reads the arguments in pairs: each option consumes the next argument as its value, so an option
// at the very end fails. An argument without a leading dash is the tree, and the last one given
// wins. Text that atol cannot read becomes 0, which the closing range check refuses for the
// counts.
bool Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option[0] != '-') {
            o.tree = option;
            continue;
        }
        if (i + 1 >= argc) return false;
        const std::string value = argv[++i];
        if (option == "--files") {
            o.files = std::atol(value.c_str());
        } else if (option == "--tie") {
            // Both numbers are needed: "3-5" sets 3 and 5, while a plain "3" converts only one and
            // is refused.
            if (std::sscanf(value.c_str(), "%ld-%ld", &o.tieMin, &o.tieMax) != 2) return false;
        } else if (option == "--folders") {
            o.folders = std::atol(value.c_str());
        } else if (option == "--copies") {
            o.copies = std::atol(value.c_str());
        } else if (option == "--by") {
            if (value != "exif" && value != "mtime") return false;
            o.byExif = value == "exif";
        } else if (option == "--seed") {
            o.seed = std::strtoul(value.c_str(), nullptr, 10);
        } else {
            return false;
        }
    }
    // main divides by folders and by the width of the tie range, so these bounds also keep both
    // divisors above zero.
    return !o.tree.empty() && o.files > 0 && o.tieMin > 0 && o.tieMax >= o.tieMin &&
           o.folders > 0 && o.copies > 0;
}

// Builds the whole file in memory. Directory 0 only points to a second directory, which holds the
// date. The bytes depend on nothing but the arguments, so photos of one moment are identical;
// without EXIF the date goes unused and all photos are.
std::string Photo(bool withExif, const char* date) {
    JpegFile file;
    file.StartOfImage();
    if (withExif) {
        ExifBlock block(Order::Little);
        const int exif = block.AddDirectory();
        block.Pointer(0, tolvane::kTagExifPointer, exif)
            .Ascii(exif, tolvane::kTagDateTimeOriginal, date);
        file.Exif(block);
    }
    const Bytes bytes = file.Frame(0xC0, 8, 8, 3).StartOfScan().bytes();
    return std::string(bytes.begin(), bytes.end());
}

// O_EXCL makes an existing file an error, so a run into a tree that already holds these names
// stops instead of overwriting.
bool Write(const std::string& path, const std::string& content, std::time_t mtime) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written =
        write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
    // Sets access and modification time alike. This has to follow the write, which would itself
    // move the modification time to now.
    const struct timespec times[2] = {{mtime, 0}, {mtime, 0}};
    const bool timed = futimens(fd, times) == 0;
    // close comes first in the condition, so the descriptor is released even when the write or the
    // time change failed.
    return close(fd) == 0 && written && timed;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::mt19937_64 random(o.seed);
    std::time_t moment = 1692102605;  // 2023-08-15
    long leftInMoment = 0;
    // Rounded up, so that i / perFolder stays below the folder count. 1000 photos over 3 folders
    // give 334, 334 and 332; 4 photos over 3 folders give 2 and 2, and the third folder is not
    // made.
    const long perFolder = (o.files + o.folders - 1) / o.folders;
    for (long i = 0; i < o.files; ++i) {
        // A new moment is one second after the last. With --tie 2-4 the remainder is 0 to 2, so
        // the run has 2 to 4 photos. The count carries over folder borders, so one run can end in
        // the next folder.
        if (leftInMoment == 0) {
            ++moment;
            leftInMoment = o.tieMin + static_cast<long>(random() % (o.tieMax - o.tieMin + 1));
        }
        --leftInMoment;
        std::tm tm{};
        gmtime_r(&moment, &tm);
        char date[32];
        std::strftime(date, sizeof date, "%Y:%m:%d %H:%M:%S", &tm);
        const std::string content = Photo(o.byExif, date);
        // The copies share content, name and time and differ only in the set. With 334 photos per
        // folder, photo 334 in copy 1 becomes /set01/event0001/IMG_000334.JPG.
        for (long copy = 0; copy < o.copies; ++copy) {
            char folder[64], name[32];
            std::snprintf(folder, sizeof folder, "/set%02ld/event%04ld", copy, i / perFolder);
            std::snprintf(name, sizeof name, "/IMG_%06ld.JPG", i);
            const std::string dir = o.tree + folder;
            std::filesystem::create_directories(dir);
            if (!Write(dir + name, content, moment)) {
                std::perror((dir + name).c_str());
                return 1;
            }
        }
    }
    return 0;
}
