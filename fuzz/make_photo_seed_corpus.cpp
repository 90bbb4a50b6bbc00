// Writes a small seed corpus of photo files for fuzz_photo_date into the
// folder given as the only argument, with the tests' own photo writer: one
// file for each way a container stores its EXIF block.

#include <cstdio>
#include <string>
#include <utility>

#include "support/photo_writer.h"

using namespace tolvane::photo_fixture;

namespace {

// Success needs both a full fwrite and a clean fclose, since buffered bytes may reach the disk
// only on closing. An existing file of that name is replaced.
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
    constexpr const char* kDate = "2023:08:15 14:30:05";
    // One dated block serves most entries below, so those files differ in the container around it
    // rather than in the date.
    const Bytes tiff = DatedTiff(kDate);
    const std::string folder = argv[1];
    // The raw variants reuse the block under another magic number. be.tif and a.cr3 also get a
    // second date, 22 years before kDate, so the two cannot be confused. HEIF options that are not
    // named keep their defaults, so an entry spells out only what sets it apart, such as version 0
    // with the meta box after the data.
    const std::pair<const char*, Bytes> files[] = {
        {"le.tif", tiff},
        {"be.tif", DatedTiff(kDate, Order::Big, "2001:01:01 01:01:01")},
        {"ro.orf", WithMagic(tiff, 0x4F52)},
        {"u.rw2", WithMagic(tiff, 0x55)},
        {"big.tif", BigTiff(kDate)},
        {"a.jpg", DatedJpeg(kDate)},
        {"a.raf", RafFile(DatedJpeg(kDate))},
        {"v1.heic", HeifFile(tiff)},
        {"v0_last.heic", HeifFile(tiff, {.ilocVersion = 0, .metaAfterMdat = true})},
        {"v2_idat.heic", HeifFile(tiff, {.ilocVersion = 2, .method = 1, .infeVersion = 3})},
        {"wide.avif", HeifFile(tiff, {.brand = "avif",
                                      .offsetSize = 8,
                                      .lengthSize = 8,
                                      .baseSize = 8,
                                      .indexSize = 4,
                                      .skip = 0,
                                      .extents = 3})},
        {"a.cr3", Cr3File(kDate, "2001:01:01 01:01:01")},
        {"exif.png", PngFile(tiff, PngExif::EXIf, true)},
        {"text.png", PngFile(tiff, PngExif::TextProfile, false)},
        {"ztxt.png", PngFile(tiff, PngExif::CompressedProfile, true)},
        {"itxt.png", PngFile(tiff, PngExif::CompressedITextProfile, true)},
        {"a.webp", WebpFile(tiff)},
        {"empty-extents.heic", HeifOfEmptyExtents()},
    };
    // Files appear in table order, and the first one that cannot be written ends the run with
    // status 1, keeping those before it.
    for (const auto& [name, bytes] : files) {
        if (!WriteFile(folder + "/" + name, bytes)) {
            std::fprintf(stderr, "cannot write %s/%s\n", folder.c_str(), name);
            return 1;
        }
    }
    return 0;
}
