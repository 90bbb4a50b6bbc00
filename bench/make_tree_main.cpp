// Writes a deterministic photo tree for the benchmark, and a manifest that
// lists every file with its kind, size and the size of its head (for a JPEG,
// every byte up to the end of its start-of-scan segment).

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

#include "file_image.h"
#include "jpeg_file.h"
#include "png_file.h"
#include "random_source.h"
#include "tree_plan.h"
#include "video_file.h"

namespace {

using namespace tolvane::bench;

// Settings for one run. The zero in `folders` is a placeholder that Parse replaces, so Run
// receives a count of at least 1.
struct Options {
    std::size_t files = 10000;
    std::size_t folders = 0;  // 0: one folder for every 100 files
    std::uint64_t seed = 1;
    BodyFill fill = BodyFill::Hole;
    std::string tree;
    std::string manifest;
};

const char kUsage[] =
    "usage: tolvane-bench-tree [--files N] [--folders N] [--seed N] [--fill hole|data] TREE "
    "MANIFEST\n"
    "  --files N     number of files (default 10000)\n"
    "  --folders N   number of event folders (default: files / 100)\n"
    "  --seed N      seed of the tree (default 1)\n"
    "  --fill hole   image and video data is a hole in a sparse file (default):\n"
    "                full logical sizes, reads as zeros, takes no disk space\n"
    "  --fill data   image and video data written out in full\n"
    "TREE must not exist yet.\n";

// Parses a decimal count or seed and throws invalid_argument, which main answers with the usage
// text. Text without digits leaves `end` at the start, and trailing characters such as the x in
// "12x" leave it short of the terminator.
std::uint64_t Number(const char* text) {
    char* end = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so a stale value would
    // reject a good number.
    errno = 0;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0')
        throw std::invalid_argument(std::string("not a number: ") + text);
    return value;
}

// Options come first: the loop stops at the first argument without a leading dash, and exactly two
// arguments must remain from there.
Options Parse(int argc, char** argv) {
    Options options;
    int i = 1;
    for (; i < argc && argv[i][0] == '-'; ++i) {
        const std::string option = argv[i];
        if (i + 1 >= argc) throw std::invalid_argument("missing value for " + option);
        // Steps onto the value here; the loop's own increment then moves past it.
        const char* value = argv[++i];
        if (option == "--files")
            options.files = Number(value);
        else if (option == "--folders")
            options.folders = Number(value);
        else if (option == "--seed")
            options.seed = Number(value);
        else if (option == "--fill" && std::string(value) == "hole")
            options.fill = BodyFill::Hole;
        else if (option == "--fill" && std::string(value) == "data")
            options.fill = BodyFill::Data;
        else
            throw std::invalid_argument("unknown option " + option + " " + value);
    }
    if (argc - i != 2) throw std::invalid_argument("need TREE and MANIFEST");
    options.tree = argv[i];
    options.manifest = argv[i + 1];
    // 10000 files give 100 folders; 50 files give 0 by integer division, raised to 1. An explicit
    // `--folders 0` ends up here too.
    if (options.folders == 0) options.folders = options.files / 100 > 0 ? options.files / 100 : 1;
    return options;
}

// mkdir fails on a path that already exists, which is what enforces a fresh TREE. It creates no
// missing parents, so a parent has to be made before its children.
void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot create folder " + path + ": " + std::strerror(errno));
}

// The seed of a file's body bytes, apart from the one that drew its head.
std::uint64_t BodySeed(const PlannedFile& file) { return file.seed ^ 0x5A5A5A5Aull; }

// Draws a file's varying properties from `random`, which Run seeds from that file alone. Adding,
// removing or reordering draws changes the files generated for a given seed.
FileImage Build(const PlannedFile& file, BodyFill fill, RandomSource& random) {
    const Device& device = Devices()[file.device];
    switch (file.kind) {
    case FileKind::CameraJpeg: {
        CameraShot shot;
        shot.make = device.make;
        shot.model = device.model;
        shot.software = device.software;
        shot.bigEndian = device.bigEndian;
        shot.dateTime = ExifDateTime(file.shotTime);
        shot.width = device.width;
        shot.height = device.height;
        // The short circuit means a phone uses no draw here, so later draws sit at different
        // positions in the sequence for phones and cameras.
        shot.withGps = device.phone || random.Percent(30);
        shot.makerNoteSize = device.phone ? random.Between(200, 1500) : random.Between(1000, 9000);
        shot.thumbnailSize = random.Between(8 * 1024, 20 * 1024);
        JpegStyle style;
        style.jfif = device.phone;
        // Byte order also selects the JPEG style: big-endian devices get a restart interval, the
        // others get shared table segments and 4:2:0.
        style.tablesInOneSegment = !device.bigEndian;
        style.restartInterval = device.bigEndian;
        style.subsample420 = !device.bigEndian;
        return CameraJpeg(shot, style, random.Between(1'000'000, 3'000'000), random);
    }
    case FileKind::PlainJpeg:
        return PlainJpeg(2048, 1536, random.Between(200'000, 1'500'000), random);
    case FileKind::Png: {
        const auto size = static_cast<std::uint32_t>(random.Between(100'000, 2'000'000));
        return PngFile(2400, 1080, size, fill, BodySeed(file));
    }
    case FileKind::Video:
        return VideoFile(file.shotTime, random.Between(5'000'000, 40'000'000), !device.phone);
    }
    // Reached when `kind` holds a value that no case handles.
    throw std::logic_error("unknown file kind");
}

// Creates the folders before the files inside them, and opens the manifest after that, so an
// existing TREE stops the run before any manifest is touched.
void Run(const Options& options) {
    const TreePlan plan = PlanTree(options.files, options.folders, options.seed);
    MakeFolder(options.tree);
    for (const std::string& folder : plan.folders) MakeFolder(options.tree + "/" + folder);

    // Rows go to a temporary name, so a run that fails midway leaves no half-written list under
    // the final name.
    const std::string partial = options.manifest + ".partial";
    std::ofstream manifest(partial, std::ios::trunc);
    manifest << "path\tkind\tsize\thead\n";
    for (const PlannedFile& file : plan.files) {
        // A fresh generator per file keeps one file's draws from shifting those of the next.
        RandomSource random(file.seed);
        const FileImage image = Build(file, options.fill, random);
        WriteFileImage(options.tree + "/" + file.relativePath, image, options.fill, BodySeed(file),
                       file.writeTime);
        // Other kinds get 0 in the head column.
        const bool jpeg = file.kind == FileKind::CameraJpeg || file.kind == FileKind::PlainJpeg;
        manifest << file.relativePath << '\t' << KindName(file.kind) << '\t'
                 << image.head.size() + image.bodySize + image.tail.size() << '\t'
                 << (jpeg ? image.head.size() : 0) << '\n';
    }
    // Closing flushes the buffered rows, so the stream test below also catches late write errors,
    // and the rename publishes a fully written file.
    manifest.close();
    if (!manifest || std::rename(partial.c_str(), options.manifest.c_str()) != 0)
        throw std::runtime_error("cannot write the manifest " + options.manifest);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        Run(Parse(argc, argv));
        return 0;
    } catch (const std::invalid_argument& e) {
        // invalid_argument derives from std::exception, so this handler must stay first for bad
        // arguments to exit with 2 and the usage text rather than 1.
        std::fprintf(stderr, "tolvane-bench-tree: %s\n%s", e.what(), kUsage);
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tolvane-bench-tree: %s\n", e.what());
        return 1;
    }
}
