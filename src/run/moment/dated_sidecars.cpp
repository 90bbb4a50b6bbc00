/*
 * Finds the sidecar that belongs to a photo or video by map lookups, and reads the start of
 * sidecar files. The constructor sorts the companions into two maps, which the lookups then only
 * read. XMP candidates are tried in turn, while for JSON the choice is left to FindTakeoutJson,
 * which asks back whether a name exists and what title it holds.
 */
#include "run/moment/dated_sidecars.h"

#include "bytes/byte_source.h"
#include "exif/takeout_json.h"
#include "platform/ascii_case.h"
#include "platform/file_for_reading.h"
#include "platform/path_parts.h"
#include "run/moment/takeout_names.h"
#include "run/moment/xmp_sidecar_names.h"

namespace tolvane {

namespace {

// The folder part of a path with its "/", as the keys begin.
std::string_view FolderKey(std::string_view path) { return path.substr(0, NameStart(path)); }

}  // namespace

DatedSidecars::DatedSidecars(const std::vector<std::string>& companions) {
    for (const std::string& path : companions) {
        const std::string_view name = std::string_view(path).substr(NameStart(path));
        // Only the name is lowered, the folder keeps its case: "a/IMG.XMP" gets the key
        // "a/img.xmp" and keeps its real path as the value. Of two paths with the same key, the
        // first one met stays.
        if (EndsWithIgnoringAsciiCase(name, ".xmp"))
            m_xmp.emplace(std::string(FolderKey(path)) + AsciiLower(name), path);
        else if (EndsWithIgnoringAsciiCase(name, ".json"))
            m_json.emplace(path, path);
    }
}

// The pointer returned points into the map, so it is valid only while this object lives.
const std::string* DatedSidecars::XmpSidecarOf(const std::string& path) const {
    if (m_xmp.empty()) return nullptr;
    const std::string folder(FolderKey(path));
    for (const std::string& name : XmpSidecarNames(std::string_view(path).substr(folder.size()))) {
        const auto found = m_xmp.find(folder + AsciiLower(name));
        if (found != m_xmp.end()) return &found->second;
    }
    return nullptr;
}

const std::string* DatedSidecars::TakeoutJsonOf(const std::string& path) const {
    if (m_json.empty()) return nullptr;
    const std::string folder(FolderKey(path));
    const std::optional<std::string> name = FindTakeoutJson(
        std::string_view(path).substr(folder.size()),
        [&](const std::string& json) { return m_json.count(folder + json) > 0; },
        [&](const std::string& json) { return TakeoutTitleOf(folder + json); });
    // The lookup is used unchecked: it relies on the name being one that the existence callback
    // confirmed.
    return name ? &m_json.find(folder + *name)->second : nullptr;
}

std::optional<std::string> TakeoutTitleOf(const std::string& path) {
    // One byte past the budget tells a file too large to read whole.
    const std::optional<std::string> bytes = ReadSidecarHead(path, kTakeoutJsonReadBudget + 1);
    return bytes ? TakeoutTitle(*bytes) : std::nullopt;
}

std::optional<std::string> ReadSidecarHead(const std::string& path, std::size_t budget) {
    const FileForReading file = OpenForReading(path);
    if (!file.fd.IsOpen()) return std::nullopt;
    FileSource source(file.fd.Get(), file.identity.size);
    // The size at opening caps the buffer: a 300-byte file with a budget of 1000 asks for 300
    // bytes.
    std::string bytes(std::min<std::uint64_t>(budget, file.identity.size), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const SourceRead read = source.ReadAt(
            have,
            std::span(reinterpret_cast<std::uint8_t*>(bytes.data()) + have, bytes.size() - have));
        if (read.error != ByteError::None) return std::nullopt;
        // A read may give fewer bytes than asked, so the loop goes on from have; a count of zero
        // means the file ended early, and the resize then cuts the unfilled tail.
        if (read.count == 0) break;
        have += read.count;
    }
    bytes.resize(have);
    return bytes;
}

}  // namespace tolvane
