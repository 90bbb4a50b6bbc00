// Writes a mixed tree of photo files for the photo readers' benchmark: COUNT
// files in folders of 100, taking turns through the formats the readers know
// (HEIC, AVIF, CR3, RAF, TIFF-based raw files, ORF, RW2, PNG in its two EXIF
// forms, WebP, TIFF), each with its own EXIF date, written by the tests'
// photo writer; and, when a folder of real files is given, copies of those
// in the turn as well.
//
//   tolvane-bench-photo-tree FOLDER COUNT [REAL_FOLDER]

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/photo_writer.h"

using namespace tolvane::photo_fixture;

namespace {

struct Maker {
    const char* extension;
    std::function<Bytes(const std::string& date)> make;
};

std::string DateOf(unsigned index) {
    char text[24];
    std::snprintf(text, sizeof text, "2022:%02u:%02u %02u:%02u:%02u", 1 + index % 12,
                  1 + index / 12 % 28, index / 336 % 24, index / 7 % 60, index % 60);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s FOLDER COUNT [REAL_FOLDER]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    const unsigned count = static_cast<unsigned>(std::stoul(argv[2]));
    const std::vector<Maker> makers = {
        {"heic", [](const std::string& d) { return HeifFile(DatedTiff(d)); }},
        {"avif",
         [](const std::string& d) {
             return HeifFile(DatedTiff(d), {.brand = "avif", .metaAfterMdat = true});
         }},
        {"cr3", [](const std::string& d) { return Cr3File(d); }},
        {"raf", [](const std::string& d) { return RafFile(DatedJpeg(d)); }},
        {"nef", [](const std::string& d) { return DatedTiff(d); }},
        {"dng", [](const std::string& d) { return DatedTiff(d, Order::Big); }},
        {"orf", [](const std::string& d) { return WithMagic(DatedTiff(d), 0x4F52); }},
        {"rw2", [](const std::string& d) { return WithMagic(DatedTiff(d), 0x55); }},
        {"png", [](const std::string& d) { return PngFile(DatedTiff(d), PngExif::EXIf, true); }},
        {"png",
         [](const std::string& d) {
             return PngFile(DatedTiff(d), PngExif::CompressedProfile, true);
         }},
        {"webp", [](const std::string& d) { return WebpFile(DatedTiff(d)); }},
        {"tif", [](const std::string& d) { return DatedTiff(d); }},
    };
    std::vector<std::filesystem::path> real;
    if (argc == 4) {
        for (const auto& entry : std::filesystem::directory_iterator(argv[3])) {
            if (entry.is_regular_file() && entry.path().extension() != ".md")
                real.push_back(entry.path());
        }
    }
    const std::size_t turn = makers.size() + real.size();
    for (unsigned i = 0; i < count; ++i) {
        const std::filesystem::path sub = folder / ("d" + std::to_string(i / 100));
        std::filesystem::create_directories(sub);
        const std::size_t which = i % turn;
        const std::string stem = "f" + std::to_string(i) + ".";
        if (which < makers.size()) {
            const Bytes bytes = makers[which].make(DateOf(i));
            std::ofstream(sub / (stem + makers[which].extension), std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        } else {
            const std::filesystem::path& from = real[which - makers.size()];
            std::filesystem::copy_file(from, sub / (stem + from.extension().string().substr(1)));
        }
    }
    return 0;
}
