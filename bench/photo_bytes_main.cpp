// Bytes the photo readers take per file, counted at their positioned reads,
// by format: every file of a tree, each opened and read the way a run with
// more photo formats reads it. -v lists every file with the date it gave.
//
//   tolvane-bench-photos [-v] TREE
//
// Prints the figures and whether they keep within the readers' budget;
// exits 1 when one does not.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "exif/photo_date.h"
#include "platform/file_for_reading.h"
#include "support/counting_source.h"

using namespace tolvane;
using tolvane::test::CountingSource;

namespace {

struct Figures {
    std::uint64_t files = 0, dated = 0, bytes = 0, most = 0, reads = 0;
};

std::string LowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension.empty() ? "(none)" : extension;
}

}  // namespace

int main(int argc, char** argv) {
    const bool verbose = argc == 3 && std::strcmp(argv[1], "-v") == 0;
    if (argc != 2 && !verbose) {
        std::fprintf(stderr, "usage: %s [-v] TREE\n", argv[0]);
        return 2;
    }
    std::map<std::string, Figures> byFormat;
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(argv[argc - 1], error)) {
        if (!entry.is_regular_file()) continue;
        const FileForReading file = OpenForReading(entry.path().string());
        if (!file.fd.IsOpen()) continue;
        FileSource source(file.fd.Get(), file.identity.size);
        CountingSource counting(source);
        const bool date = ReadPhotoMoment(counting).value.has_value();
        Figures& figures = byFormat[LowerExtension(entry.path())];
        ++figures.files;
        figures.dated += date ? 1 : 0;
        figures.bytes += counting.Bytes();
        figures.reads += counting.Reads();
        figures.most = std::max(figures.most, counting.Bytes());
        if (verbose) {
            std::printf("%s\t%s\t%llu bytes in %llu reads\n", entry.path().c_str(),
                        date ? "dated" : "-", static_cast<unsigned long long>(counting.Bytes()),
                        static_cast<unsigned long long>(counting.Reads()));
        }
    }
    bool met = true;
    std::printf("bytes read per photo (budget %llu), by format:\n",
                static_cast<unsigned long long>(kPhotoReadBudget));
    for (const auto& [format, figures] : byFormat) {
        const bool within = figures.most <= kPhotoReadBudget;
        met = met && within;
        std::printf(
            "- %-5s %5llu file%s, %llu with a date: %.0f bytes in %.1f reads on average, "
            "%llu at most (%s)\n",
            format.c_str(), static_cast<unsigned long long>(figures.files),
            figures.files == 1 ? " " : "s", static_cast<unsigned long long>(figures.dated),
            static_cast<double>(figures.bytes) / static_cast<double>(figures.files),
            static_cast<double>(figures.reads) / static_cast<double>(figures.files),
            static_cast<unsigned long long>(figures.most), within ? "met" : "MISSED");
    }
    return met ? 0 : 1;
}
