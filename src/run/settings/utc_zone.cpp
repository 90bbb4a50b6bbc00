/*
 * Turns a zone setting into a UtcZone and answers which offset holds at an instant. Parse picks
 * one of three forms: auto, which has no offset of its own, a fixed offset, or a zone name that
 * ReadZoneFile looks up. ReadZoneFile checks the file's counts and ranges, skips its 32-bit part,
 * and fills the first offset and the ascending list of changes from the 64-bit part.
 * OffsetMinutesAt searches that list; a fixed zone has an empty list, so its first offset always
 * holds.
 */
#include "run/settings/utc_zone.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "bytes/byte_view.h"

namespace tolvane {

namespace {

// A zone file is a few KB; anything past this is no zone file.
constexpr std::size_t kZoneFileBudget = 256 * 1024;
constexpr int kMostOffsetMinutes = 14 * 60;

std::optional<int> TwoDigits(std::string_view text) {
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return std::nullopt;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

// "+HH:MM" or "-HH:MM" in minutes.
std::optional<int> FixedOffset(std::string_view text) {
    if (text.size() != 6 || (text[0] != '+' && text[0] != '-') || text[3] != ':')
        return std::nullopt;
    const auto hours = TwoDigits(text.substr(1, 2));
    const auto minutes = TwoDigits(text.substr(4, 2));
    if (!hours || !minutes || *minutes > 59) return std::nullopt;
    const int total = *hours * 60 + *minutes;
    // "+14:00" is 840 minutes and passes; "+14:01" is 841 and does not.
    if (total > kMostOffsetMinutes) return std::nullopt;
    return text[0] == '-' ? -total : total;
}

// A zone name: parts of letters, digits, '_', '-' and '+' between single
// slashes, none beginning with a dot (no way out of the zone folder).
bool IsZoneName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // Holds the character before c, so that two slashes in a row are noticed.
    char before = '/';
    for (const char c : name) {
        const bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '+';
        // A slash is refused after a slash, and any other character unless it is a word character.
        // A dot is none, so ".." cannot occur in a name.
        if (c == '/' ? before == '/' : !word) return false;
        before = c;
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    char buffer[4096];
    // The last, short read fails the stream but still delivers bytes, so gcount decides whether
    // they are kept.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        // Checked after each 4096 bytes, so an oversized file is given up early and not read to
        // its end.
        if (bytes.size() > kZoneFileBudget) return std::nullopt;
    }
    return bytes;
}

std::optional<std::uint32_t> Read32(ByteView view, std::uint64_t at) {
    const auto part = view.Slice(at, 4);
    if (!part) return std::nullopt;
    const std::uint8_t* b = part->data();
    // Zone files store numbers with the high byte first. Each byte is widened to 32 unsigned bits
    // before the shift, since a shift by 24 could reach the sign bit of an int.
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}

std::optional<std::int64_t> Read64(ByteView view, std::uint64_t at) {
    const auto high = Read32(view, at);
    const auto low = Read32(view, at + 4);
    if (!high || !low) return std::nullopt;
    return static_cast<std::int64_t>((std::uint64_t{*high} << 32) | *low);
}

// The six counts of a zone file header at at: UT/local indicators, standard
// /wall indicators, leap seconds, transitions, types, abbreviation bytes.
struct ZoneCounts {
    std::uint32_t isUt, isStd, leaps, times, types, chars;
};

std::optional<ZoneCounts> CountsAt(ByteView view, std::uint64_t at) {
    // Five bytes: the four of the magic and the version byte, which ReadZoneFile then reads
    // directly.
    const auto head = view.Slice(at, 5);
    if (!head || std::string_view(reinterpret_cast<const char*>(head->data()), 4) != "TZif")
        return std::nullopt;
    std::uint32_t c[6];
    for (int i = 0; i < 6; ++i) {
        // The counts follow 20 bytes of magic, version and reserved space, four bytes each.
        const auto value = Read32(view, at + 20 + 4 * i);
        // A count above the size allowed for the whole file cannot be true; the cap also keeps the
        // sums of sizes far from overflowing.
        if (!value || *value > kZoneFileBudget) return std::nullopt;
        c[i] = *value;
    }
    return ZoneCounts{c[0], c[1], c[2], c[3], c[4], c[5]};
}

// The bytes after a header: each transition takes a time and a one-byte type index, each type 6
// bytes, each leap second a time and 4 bytes. With 4-byte times, 2 transitions, 1 type and 4
// abbreviation bytes make 8 + 2 + 6 + 4 = 20.
std::uint64_t DataSize(const ZoneCounts& c, std::uint64_t timeSize) {
    return c.times * timeSize + c.times + c.types * 6ULL + c.chars + c.leaps * (timeSize + 4) +
           c.isStd + c.isUt;
}

}  // namespace

std::string UtcOffsetText(int offsetMinutes) {
    // The sign is written apart from the digits, or -30 would lose it in the hours: it gives
    // "UTC-00:30".
    const int minutes = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    char text[16];
    std::snprintf(text, sizeof text, "UTC%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', minutes / 60,
                  minutes % 60);
    return text;
}

UtcZone UtcZone::Auto() {
    UtcZone zone;
    zone.m_auto = true;
    zone.m_text = "auto";
    return zone;
}

std::optional<UtcZone> UtcZone::Parse(std::string_view text) {
    // Tested first, since "auto" would also pass as a zone name. A bad offset such as "+25:00"
    // falls through to IsZoneName, which refuses its colon.
    if (text == "auto") return Auto();
    if (const auto minutes = FixedOffset(text)) {
        UtcZone zone;
        zone.m_text = std::string(text);
        zone.m_firstOffsetSeconds = *minutes * 60;
        return zone;
    }
    if (!IsZoneName(text)) return std::nullopt;
    return ReadZoneFile(text);
}

std::optional<UtcZone> ReadZoneFile(std::string_view name) {
    const char* dir = std::getenv("TZDIR");
    const std::string folder = dir && *dir ? dir : "/usr/share/zoneinfo";
    // The name is joined to the folder as it stands; Parse has checked it with IsZoneName before.
    auto bytes = ReadWhole(folder + "/" + std::string(name));
    if (!bytes) return std::nullopt;
    const ByteView view(bytes->data(), bytes->size());
    const auto first = CountsAt(view, 0);
    // Files before version 2 have no 64-bit part.
    if (!first || view.data()[4] < '2') return std::nullopt;
    // The second header lies after the first one's 44 bytes and its data, whose times are 4 bytes
    // wide.
    const std::uint64_t second = 44 + DataSize(*first, 4);
    const auto c = CountsAt(view, second);
    if (!c || c->types == 0) return std::nullopt;
    const std::uint64_t times = second + 44;
    const std::uint64_t indices = times + c->times * 8ULL;
    const std::uint64_t types = indices + c->times;
    // With the type table inside the file, the index bytes before it are too, so both can be read
    // directly below.
    if (!view.Slice(types, c->types * 6ULL)) return std::nullopt;
    const auto offsetOf = [&](std::uint32_t type) -> std::optional<std::int32_t> {
        if (type >= c->types) return std::nullopt;
        const auto value = Read32(view, types + type * 6ULL);
        if (!value) return std::nullopt;
        const auto seconds = static_cast<std::int32_t>(*value);
        // One hour of slack beyond 14 hours: up to 54000 seconds either way.
        if (seconds < -kMostOffsetMinutes * 60 - 3600 || seconds > kMostOffsetMinutes * 60 + 3600)
            return std::nullopt;
        return seconds;
    };
    UtcZone zone;
    zone.m_text = std::string(name);
    // Before the first change: the first type that is standard time, as the
    // zone files' readers take it.
    std::uint32_t firstType = 0;
    // Byte 4 of a type is its daylight-saving flag. If every type has it set, type 0 stays.
    for (std::uint32_t t = 0; t < c->types; ++t)
        if (view.data()[types + t * 6ULL + 4] == 0) {
            firstType = t;
            break;
        }
    const auto firstOffset = offsetOf(firstType);
    if (!firstOffset) return std::nullopt;
    zone.m_firstOffsetSeconds = *firstOffset;
    for (std::uint32_t i = 0; i < c->times; ++i) {
        const auto at = Read64(view, times + i * 8ULL);
        const auto offset = offsetOf(view.data()[indices + i]);
        if (!at || !offset) return std::nullopt;
        // OffsetMinutesAt searches by halves, which needs the instants in ascending order; equal
        // ones are refused too.
        if (!zone.m_changes.empty() && *at <= zone.m_changes.back().at) return std::nullopt;
        zone.m_changes.push_back({*at, *offset});
    }
    return zone;
}

std::optional<int> UtcZone::OffsetMinutesAt(std::int64_t utcSeconds) const {
    if (m_auto) return std::nullopt;
    // Finds the first change later than the instant; the one before it holds. With changes at 100
    // and 200, the instant 100 finds 200 and so takes the offset that begins at 100.
    const auto after = std::upper_bound(
        m_changes.begin(), m_changes.end(), utcSeconds,
        [](std::int64_t instant, const Change& change) { return instant < change.at; });
    const std::int32_t seconds =
        after == m_changes.begin() ? m_firstOffsetSeconds : std::prev(after)->offsetSeconds;
    // Offsets of whole minutes: the seconds of old local mean times are dropped.
    return seconds / 60;
}

}  // namespace tolvane
