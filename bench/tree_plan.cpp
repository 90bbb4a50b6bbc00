/*
 * Works out a synthetic photo tree in memory, without touching the disk. One seeded generator
 * draws a weight for each folder, the file count is split by those weights, and each folder then
 * gets a forked generator for its day, event, device and files. Inside a folder a running shot
 * time and a running number advance from file to file and feed the file names. The order of the
 * draws is part of the result: adding, removing or moving one changes what the later draws of that
 * generator yield for the same seed.
 */
#include "tree_plan.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

#include "random_source.h"

namespace tolvane::bench {

namespace {

// Seconds in a day; the plan counts in whole days since 1970 and multiplies by this to get
// wall-clock seconds.
constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kFirstDay = 15340;  // 2012-01-01
// Thirteen years without their leap days, 4745 days.
constexpr std::int64_t kSpanDays = 13 * 365;

const char* const kEvents[] = {
    "Beach",       "Birthday", "Hiking",   "Family dinner", "Garden",    "Concert",
    "国庆 旅行",   "春节",     "毕业典礼", "Zoo",           "Snow trip", "Wedding",
    "School play", "Market",   "Old town", "City walk",
};

// Wall-clock seconds are read as if they were UTC, so the fields come out unshifted whatever the
// machine's time zone.
std::tm Calendar(std::int64_t wallClock) {
    const std::time_t t = static_cast<std::time_t>(wallClock);
    std::tm tm{};
    gmtime_r(&t, &tm);
    return tm;
}

// The pattern may mix plain text with date fields, but the result must fit in 64 bytes with its
// terminator, as strftime otherwise leaves the buffer's content unspecified.
std::string Format(const char* pattern, std::int64_t wallClock) {
    const std::tm tm = Calendar(wallClock);
    char text[64];
    std::strftime(text, sizeof text, pattern, &tm);
    return text;
}

// The pattern must hold exactly one conversion, for an unsigned number.
std::string Numbered(const char* pattern, unsigned number) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, number);
    return text;
}

// The file name a device gives to a file of a kind, before making it unique.
std::string BaseName(const Device& device, FileKind kind, unsigned number, std::int64_t shot) {
    switch (kind) {
    case FileKind::PlainJpeg: return Numbered("export_%04u.jpg", number);
    case FileKind::Png: return Format("Screenshot_%Y%m%d-%H%M%S.png", shot);
    case FileKind::Video:
        return device.phone ? Format("VID_%Y%m%d_%H%M%S.mp4", shot)
                            : Numbered("MVI_%04u.MOV", number);
    case FileKind::CameraJpeg: break;
    }
    // The phone test comes before the byte order. Phone names go down to the second only, so shots
    // of a burst get equal names here and rely on Unique to tell them apart.
    if (device.phone) return Format("IMG_%Y%m%d_%H%M%S.jpg", shot);
    if (device.bigEndian) return Numbered("DSC_%04u.JPG", number);
    return Numbered("IMG_%04u.JPG", number);
}

// Inserts "_k" before the extension until the name is not yet taken.
std::string Unique(std::set<std::string>& taken, const std::string& name) {
    std::string candidate = name;
    const auto dot = name.rfind('.');
    // insert both tests and reserves the name. Each try starts from the original name, so a third
    // "a.jpg" becomes "a_2.jpg", not "a_1_2.jpg". The name must contain a dot, or substr throws.
    for (unsigned k = 1; !taken.insert(candidate).second; ++k)
        candidate = name.substr(0, dot) + "_" + std::to_string(k) + name.substr(dot);
    return candidate;
}

// The limits are cumulative over one draw: 82 percent camera JPEGs, 8 plain JPEGs, 8 PNGs and 2
// videos.
FileKind DrawKind(RandomSource& random) {
    const auto roll = random.Between(0, 99);
    if (roll < 82) return FileKind::CameraJpeg;
    if (roll < 90) return FileKind::PlainJpeg;
    if (roll < 98) return FileKind::Png;
    return FileKind::Video;
}

// Splits total into parts by weights, every part its floor share, the
// remainder one by one from the first part on.
std::vector<std::size_t> Split(std::size_t total, const std::vector<std::uint64_t>& weights) {
    // The sum must not be zero. Splitting 10 by weights 50, 100 and 150 gives floors 1, 3 and 5,
    // and the one left over makes it 2, 3 and 5.
    std::uint64_t sum = 0;
    for (auto w : weights) sum += w;
    std::vector<std::size_t> parts;
    std::size_t given = 0;
    for (auto w : weights) {
        parts.push_back(static_cast<std::size_t>(total * w / sum));
        given += parts.back();
    }
    for (std::size_t i = 0; given < total; i = (i + 1) % parts.size(), ++given) ++parts[i];
    return parts;
}

}  // namespace

const char* KindName(FileKind kind) {
    switch (kind) {
    case FileKind::CameraJpeg: return "camera-jpeg";
    case FileKind::PlainJpeg: return "plain-jpeg";
    case FileKind::Png: return "png";
    case FileKind::Video: return "video";
    }
    return "";
}

// Built once, on the first call. A planned file stores an index into this list, and the index is
// drawn from its length, so reordering or extending the list changes the plan of a given seed.
const std::vector<Device>& Devices() {
    static const std::vector<Device> devices = {
        {"Kestrel", "K-70 Mark II", "Firmware 1.1.0", false, 6000, 4000, false},
        {"Kestrel", "K-30", "Firmware 2.0.3", false, 5184, 3456, false},
        {"Norvik Optical", "N850", "Ver.1.20", true, 6048, 4024, false},
        {"Arden Imaging", "AX-100", "AX-100 v3.1", true, 4608, 3456, false},
        {"Lumo", "Lumo 9 Pro", "Lumo OS 14", false, 4032, 3024, true},
        {"Halden Mobile", "H20", "H20-user 12", false, 4000, 3000, true},
    };
    return devices;
}

std::string ExifDateTime(std::int64_t wallClock) { return Format("%Y:%m:%d %H:%M:%S", wallClock); }

TreePlan PlanTree(std::size_t fileCount, std::size_t folderCount, std::uint64_t seed) {
    RandomSource random(seed);
    TreePlan plan;
    // Zero folders count as one, which keeps the divisions by the folder count and by the weight
    // sum valid.
    folderCount = std::max<std::size_t>(folderCount, 1);

    std::vector<std::uint64_t> weights;
    for (std::size_t i = 0; i < folderCount; ++i) weights.push_back(random.Between(20, 180));
    const std::vector<std::size_t> counts = Split(fileCount, weights);

    std::set<std::string> folderNames;
    for (std::size_t f = 0; f < folderCount; ++f) {
        // A fork costs the main generator one draw, however many the folder makes itself.
        RandomSource folderRandom = random.Fork();
        // Spreads the folders evenly and adds up to 20 days. For folder 1 of 4 that is 4745 / 4 =
        // 1186 days after the first day, 2015-04-01, plus the drawn days.
        const std::int64_t day =
            kFirstDay +
            static_cast<std::int64_t>(f) * kSpanDays / static_cast<std::int64_t>(folderCount) +
            static_cast<std::int64_t>(folderRandom.Between(0, 20));
        const std::string year = Format("%Y", day * kDay);
        // The year is listed when first met, ahead of its event folder, which keeps parents before
        // children.
        if (folderNames.insert(year).second) plan.folders.push_back(year);
        const char* event = kEvents[folderRandom.Between(0, std::size(kEvents) - 1)];
        const std::string folder = year + "/" + Format("%Y-%m-%d ", day * kDay) + event;
        std::string unique = folder;
        // A second folder with the same day and event gets " (2)", the next " (3)".
        for (unsigned k = 2; !folderNames.insert(unique).second; ++k)
            unique = folder + " (" + std::to_string(k) + ")";
        plan.folders.push_back(unique);

        const std::size_t device = folderRandom.Between(0, Devices().size() - 1);
        // The first shots start from between 07:00 and 12:00 on the folder's day.
        std::int64_t shot =
            day * kDay + static_cast<std::int64_t>(folderRandom.Between(7 * 3600, 12 * 3600));
        // One delay for the folder, from an hour to 20 days, so its camera JPEGs keep the spacing
        // of their shots in their write times.
        const std::int64_t transfer =
            static_cast<std::int64_t>(folderRandom.Between(3600, 20 * kDay));
        unsigned number = static_cast<unsigned>(folderRandom.Between(1, 9000));
        std::set<std::string> names;
        for (std::size_t i = 0; i < counts[f]; ++i) {
            PlannedFile file;
            file.kind = DrawKind(folderRandom);
            file.device = device;
            // A burst leaves several shots in the same second.
            if (!folderRandom.Percent(6))
                shot += static_cast<std::int64_t>(folderRandom.Between(1, 600));
            file.shotTime = shot;
            file.writeTime = file.kind == FileKind::CameraJpeg
                                 ? shot + transfer
                                 : shot + static_cast<std::int64_t>(folderRandom.Between(0, 7200));
            file.seed = folderRandom.Next();
            // Wraps from 9999 to 1. It advances for files named by time too, so the numbered names
            // in a folder can have gaps.
            number = number % 9999 + 1;
            // folders.back() is still the folder added above, so nothing may be appended to the
            // list inside this loop.
            file.relativePath = plan.folders.back() + "/" +
                                Unique(names, BaseName(Devices()[device], file.kind, number, shot));
            plan.files.push_back(std::move(file));
        }
    }
    return plan;
}

}  // namespace tolvane::bench
