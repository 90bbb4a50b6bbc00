#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tolvane {

// The zone a moment known only as a UTC instant (a video container's time,
// a UTC name, a Takeout JSON) is shown in: the offset of the nearest photo
// of the run that states its own (auto), a fixed offset ("+09:00"), or a
// named zone of the system's zone files ("Asia/Tokyo") with its
// daylight-saving rules at the instant.
class UtcZone {
public:
    // The nearest photo's offset, else the computer's zone.
    static UtcZone Auto();
    // "auto", "+HH:MM" / "-HH:MM" (up to 14 hours), or the name of a zone
    // file under $TZDIR or /usr/share/zoneinfo; nothing when the text is
    // none of these or the zone file cannot be read.
    static std::optional<UtcZone> Parse(std::string_view text);

    bool IsAuto() const { return m_auto; }
    // The text it was read from ("auto", "+09:00", "Asia/Tokyo").
    const std::string& Text() const { return m_text; }
    // The zone's offset from UTC at an instant, in minutes (auto has none).
    std::optional<int> OffsetMinutesAt(std::int64_t utcSeconds) const;

private:
    // A change of the offset: from this instant on, offsetSeconds.
    struct Change {
        std::int64_t at = 0;
        std::int32_t offsetSeconds = 0;
    };

    bool m_auto = false;
    std::string m_text;
    // The offset before the first change (a fixed zone: always).
    std::int32_t m_firstOffsetSeconds = 0;
    std::vector<Change> m_changes;  // ascending

    friend std::optional<UtcZone> ReadZoneFile(std::string_view name);
};

// An offset as "UTC+09:00", "UTC-04:30".
std::string UtcOffsetText(int offsetMinutes);

// The offsets of a zone file's data (version 2 or later, 64-bit part):
// nothing when the bytes are no such file.
std::optional<UtcZone> ReadZoneFile(std::string_view name);

}  // namespace tolvane
