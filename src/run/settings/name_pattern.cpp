/*
 * Turns a naming mode or a spelled-out text into a list of pieces, and that list into text for one
 * moment. Both ways end in the NamePattern constructor, which finds the number that Render splits
 * the text at. The number itself is not written here: Render returns the halves on either side of
 * it.
 */
#include "run/settings/name_pattern.h"

#include <cstdio>

namespace tolvane {

namespace {

bool IsNumber(PieceKind kind) { return kind == PieceKind::Counter || kind == PieceKind::Sequence; }

// digits is a minimum: 7 with 2 gives "07", while 123 with 2 stays "123".
void AppendDigits(std::string& text, int value, int digits) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*d", digits, value);
    text += buffer;
}

void AppendPiece(std::string& text, const PatternPiece& piece, const CalendarTime& wall,
                 bool video) {
    switch (piece.kind) {
    case PieceKind::Text: text += piece.text; break;
    case PieceKind::Video:
        if (video) text += "VID_";
        break;
    case PieceKind::Year: AppendDigits(text, wall.year, 4); break;
    case PieceKind::ShortYear: AppendDigits(text, wall.year % 100, 2); break;
    case PieceKind::Month: AppendDigits(text, wall.month, 2); break;
    case PieceKind::Day: AppendDigits(text, wall.day, 2); break;
    case PieceKind::Hour: AppendDigits(text, wall.hour, 2); break;
    case PieceKind::Minute: AppendDigits(text, wall.minute, 2); break;
    case PieceKind::Second: AppendDigits(text, wall.second, 2); break;
    // Adds nothing: the number belongs between the two halves, yet Render passes its piece here
    // too.
    case PieceKind::Counter:
    case PieceKind::Sequence: break;
    }
}

PatternPiece Text(std::string text) { return {PieceKind::Text, std::move(text), 0}; }
PatternPiece Piece(PieceKind kind, int width = 0) { return {kind, {}, width}; }

}  // namespace

NamePattern::NamePattern(std::vector<PatternPiece> pieces) : m_pieces(std::move(pieces)) {
    // The size stands for no number, and the loop keeps the first one found: a text, the video
    // piece and a counter give 2.
    m_number = m_pieces.size();
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        if (IsNumber(m_pieces[i].kind) && m_number == m_pieces.size()) m_number = i;
}

const PatternPiece* NamePattern::Number() const {
    return m_number < m_pieces.size() ? &m_pieces[m_number] : nullptr;
}

bool NamePattern::NamesFiles() const {
    std::size_t numbers = 0;
    for (const PatternPiece& piece : m_pieces) {
        if (IsNumber(piece.kind)) ++numbers;
        if (piece.kind == PieceKind::Text && piece.text.find('/') != std::string::npos)
            return false;
    }
    const bool hidden = !m_pieces.empty() && m_pieces.front().kind == PieceKind::Text &&
                        !m_pieces.front().text.empty() && m_pieces.front().text.front() == '.';
    return numbers == 1 && !hidden;
}

RenderedPattern NamePattern::Render(const Moment& moment, bool video) const {
    RenderedPattern rendered;
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        AppendPiece(i < m_number ? rendered.before : rendered.after, m_pieces[i], moment.wall,
                    video);
    return rendered;
}

NamePattern ParseNamePattern(std::string_view text, std::span<const PieceSpelling> spellings) {
    std::vector<PatternPiece> pieces;
    // Each pass moves on by the matched spelling or by one character, so a spelling needs at least
    // one letter or the loop would not end. With kDateSpellings, "YYYY/MM" gives a year, the text
    // "/" and a month; "YYY" gives a short year and the text "Y".
    for (std::size_t i = 0; i < text.size();) {
        const PieceSpelling* spelled = nullptr;
        for (const PieceSpelling& spelling : spellings) {
            if (text.substr(i, spelling.letters.size()) == spelling.letters) {
                spelled = &spelling;
                break;
            }
        }
        if (spelled) {
            pieces.push_back(Piece(spelled->kind));
            i += spelled->letters.size();
            continue;
        }
        if (pieces.empty() || pieces.back().kind != PieceKind::Text) pieces.push_back(Text({}));
        pieces.back().text += text[i++];
    }
    return NamePattern(std::move(pieces));
}

NamePattern PresetPattern(NamingMode mode, std::string_view prefix) {
    // A number outside the modes gives no pieces, so NamesFiles counts no number and returns
    // false.
    if (!NamingModeOf(NumberOf(mode))) return {};
    using K = PieceKind;
    const bool numbered = IsNumbered(mode);
    std::vector<PatternPiece> pieces;
    // The prefix becomes a text piece without being parsed, so "YYYY" in it stays as it is; an
    // empty prefix still gives the underscore.
    if (mode != NamingMode::ShotTime) pieces.push_back(Text(std::string(prefix) + '_'));
    pieces.push_back(Piece(K::Video));
    if (mode != NamingMode::PrefixNumber) {
        for (const K kind : {K::Year, K::Month, K::Day}) pieces.push_back(Piece(kind));
        pieces.push_back(Text("_"));
    }
    if (!numbered)
        for (const K kind : {K::Hour, K::Minute, K::Second}) pieces.push_back(Piece(kind));
    // For a photo of 9 March 2024, 14:05:07, ShotTime renders "20240309_140507" before the counter
    // and nothing after it.
    pieces.push_back(numbered ? Piece(K::Sequence, 2) : Piece(K::Counter, 3));
    return NamePattern(std::move(pieces));
}

}  // namespace tolvane
