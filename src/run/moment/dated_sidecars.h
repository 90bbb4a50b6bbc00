#pragma once

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tolvane {

// The files beside a run's photos and videos that may tell one's shot
// moment when its content does not: XMP sidecars (NAME.xmp or STEM.xmp, in
// any letter case) and Google Takeout JSON files, taken from the companions
// the collection met, so that finding them costs no look at the disk. Read
// only once made: safe to share between the look-ahead's threads.
class DatedSidecars {
public:
    explicit DatedSidecars(const std::vector<std::string>& companions);

    // The path of the file's XMP sidecar, NAME.xmp before STEM.xmp; null when
    // it has none.
    const std::string* XmpSidecarOf(const std::string& path) const;
    // The path of the file's Takeout JSON, found from the file's name
    // (FindTakeoutJson); null when it has none.
    const std::string* TakeoutJsonOf(const std::string& path) const;

private:
    // Keyed by folder, "/" and name: the XMP sidecars' names in lower case.
    std::unordered_map<std::string, std::string> m_xmp;
    std::unordered_map<std::string, std::string> m_json;
};

// The bytes at the start of a sidecar file, at most budget of them; nothing
// when it cannot be read or is no regular file.
std::optional<std::string> ReadSidecarHead(const std::string& path, std::size_t budget);

// The "title" of the Takeout JSON at path; nothing when it cannot be read
// or has none.
std::optional<std::string> TakeoutTitleOf(const std::string& path);

}  // namespace tolvane
