#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tolvane::bench {

enum class FileKind {
    CameraJpeg,  // a JPEG with an Exif block holding DateTimeOriginal
    PlainJpeg,   // a JPEG without Exif
    Png,
    Video,
};

const char* KindName(FileKind kind);

// A device that took the pictures of one folder.
struct Device {
    const char* make;
    const char* model;
    const char* software;
    bool bigEndian;  // byte order of its Exif blocks
    std::uint16_t width, height;
    bool phone;  // names files by time, writes JFIF and GPS
};

const std::vector<Device>& Devices();

struct PlannedFile {
    std::string relativePath;  // folder/name, with "/" between them
    FileKind kind = FileKind::CameraJpeg;
    std::size_t device = 0;
    std::int64_t shotTime = 0;   // the wall-clock time of the shot, as seconds since 1970
    std::int64_t writeTime = 0;  // the file's last-write time, seconds since 1970 UTC
    std::uint64_t seed = 0;      // for the file's own bytes
};

struct TreePlan {
    std::vector<std::string> folders;  // every folder, parents before children
    std::vector<PlannedFile> files;
};

// Spreads fileCount files unevenly over folderCount event folders, grouped in
// year folders. The same arguments always give the same plan.
TreePlan PlanTree(std::size_t fileCount, std::size_t folderCount, std::uint64_t seed);

// "YYYY:MM:DD hh:mm:ss" for a wall-clock time.
std::string ExifDateTime(std::int64_t wallClock);

}  // namespace tolvane::bench
