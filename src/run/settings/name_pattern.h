#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/moment.h"
#include "run/settings/naming_mode.h"

namespace tolvane {

// What one piece of a name or folder pattern stands for.
enum class PieceKind : std::uint8_t {
    Text,       // its text, as it stands
    Video,      // "VID_" where the named group holds no photo
    Year,       // the shot moment's, four digits
    ShortYear,  // its last two digits
    Month,      // the others two digits each, zeros in front
    Day,
    Hour,
    Minute,
    Second,
    Counter,   // the name's counter, raised until the name is free
    Sequence,  // the run's sequence number
};

struct PatternPiece {
    PieceKind kind = PieceKind::Text;
    std::string text;  // Text: what it stands for
    int width = 0;     // Counter and Sequence: the least number of digits

    bool operator==(const PatternPiece& other) const = default;
};

// A pattern rendered for one moment, all but its number: the text before
// the number and the text after it (all of it before when it has none).
struct RenderedPattern {
    std::string before;
    std::string after;
};

// How names or folders are made from a shot moment: a list of pieces, at
// most one of them a number (the counter or the sequence number).
class NamePattern {
public:
    NamePattern() = default;
    explicit NamePattern(std::vector<PatternPiece> pieces);

    const std::vector<PatternPiece>& Pieces() const { return m_pieces; }
    // The counter or sequence piece; nullptr when the pattern has none.
    const PatternPiece* Number() const;
    // Whether files can be named by it: it has one number, and its text
    // neither reaches into another folder ("/") nor begins a hidden name.
    bool NamesFiles() const;

    // The pattern's text for the moment; video: the named group holds no photo.
    RenderedPattern Render(const Moment& moment, bool video) const;

    bool operator==(const NamePattern& other) const { return m_pieces == other.m_pieces; }

private:
    std::vector<PatternPiece> m_pieces;
    std::size_t m_number = 0;  // the number's index; the size when none
};

// How a piece is written in a pattern's text.
struct PieceSpelling {
    std::string_view letters;
    PieceKind kind;
};

// The date pieces as a folder pattern writes them ("YYYY/MM/DD"); longest
// first, so that "YYYY" is one piece, not two "YY".
inline constexpr PieceSpelling kDateSpellings[] = {{"YYYY", PieceKind::Year},
                                                   {"YY", PieceKind::ShortYear},
                                                   {"MM", PieceKind::Month},
                                                   {"DD", PieceKind::Day}};

// Reads a pattern's text: wherever one of the spellings stands (the first
// that matches, so longer ones go first), its piece; every other character
// is text.
NamePattern ParseNamePattern(std::string_view text, std::span<const PieceSpelling> spellings);

// The pattern of a naming mode and its prefix:
//   1: [VID_]YYYYMMDD_hhmmss + counter of 3
//   2: prefix_[VID_]YYYYMMDD_hhmmss + counter of 3
//   3: prefix_[VID_] + sequence number of 2
//   4: prefix_[VID_]YYYYMMDD_ + sequence number of 2
// The prefix is text as it stands. A number no mode has gives a pattern
// without pieces, which names no file.
NamePattern PresetPattern(NamingMode mode, std::string_view prefix);

}  // namespace tolvane
