#include "exif/xmp_date.h"

#include <expat.h>

#include <cerrno>
#include <memory>
#include <optional>
#include <string>

namespace tolvane {

namespace {

// Expat joins a namespace URI and a local name with this character, which no
// URI and no XML name holds.
constexpr char kNameSeparator = '\n';

constexpr std::string_view kRdfNamespace = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr std::string_view kExifNamespace = "http://ns.adobe.com/exif/1.0/";
constexpr std::string_view kPhotoshopNamespace = "http://ns.adobe.com/photoshop/1.0/";

// The properties a shot moment is taken from, in the order they are preferred.
enum Property { kDateTimeOriginal, kDateCreated, kPropertyCount, kNoProperty = kPropertyCount };

bool IsName(std::string_view expanded, std::string_view uri, std::string_view local) {
    return expanded.size() == uri.size() + 1 + local.size() && expanded.starts_with(uri) &&
           expanded[uri.size()] == kNameSeparator && expanded.ends_with(local);
}

Property PropertyNamed(std::string_view expanded) {
    if (IsName(expanded, kExifNamespace, "DateTimeOriginal")) return kDateTimeOriginal;
    if (IsName(expanded, kPhotoshopNamespace, "DateCreated")) return kDateCreated;
    return kNoProperty;
}

// Reads the fixed-width fields of an XMP date from the front of a text.
class DateText {
public:
    explicit DateText(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_text.empty(); }
    bool Take(char c) {
        if (m_text.empty() || m_text.front() != c) return false;
        m_text.remove_prefix(1);
        return true;
    }
    std::optional<int> Number(std::size_t digits) {
        if (m_text.size() < digits) return std::nullopt;
        int value = 0;
        for (std::size_t i = 0; i < digits; ++i) {
            if (!IsDigit(m_text[i])) return std::nullopt;
            value = value * 10 + (m_text[i] - '0');
        }
        m_text.remove_prefix(digits);
        return value;
    }
    std::string_view Digits() {
        std::size_t n = 0;
        while (n < m_text.size() && IsDigit(m_text[n])) ++n;
        const std::string_view digits = m_text.substr(0, n);
        m_text.remove_prefix(n);
        return digits;
    }

private:
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
    std::string_view m_text;
};

std::string_view TrimXmlSpace(std::string_view text) {
    constexpr std::string_view kSpace = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// An XMP date: YYYY-MM-DD, optionally Thh:mm, optionally :ss and .fraction,
// then optionally Z or an offset +hh:mm / -hh:mm.
std::optional<Moment> MomentOfXmpDate(std::string_view value) {
    DateText text(TrimXmlSpace(value));
    Moment moment;
    CalendarTime& wall = moment.wall;
    const auto year = text.Number(4);
    if (!year || !text.Take('-')) return std::nullopt;
    const auto month = text.Number(2);
    if (!month || !text.Take('-')) return std::nullopt;
    const auto day = text.Number(2);
    if (!day) return std::nullopt;
    wall.year = *year;
    wall.month = *month;
    wall.day = *day;
    moment.dateOnly = !text.Take('T');
    if (!moment.dateOnly) {
        const auto hour = text.Number(2);
        const auto minute = hour && text.Take(':') ? text.Number(2) : std::nullopt;
        if (!minute) return std::nullopt;
        wall.hour = *hour;
        wall.minute = *minute;
        if (text.Take(':')) {
            const auto second = text.Number(2);
            if (!second) return std::nullopt;
            wall.second = *second;
            if (text.Take('.')) {
                const std::string_view fraction = text.Digits();
                if (fraction.empty()) return std::nullopt;
                moment.SetSubSeconds(fraction);
            }
        }
        if (text.Take('Z')) {
            moment.utcOffsetMinutes = 0;
        } else if (const bool ahead = text.Take('+'); ahead || text.Take('-')) {
            const auto hours = text.Number(2);
            const auto minutes = hours && text.Take(':') ? text.Number(2) : std::nullopt;
            if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
            const int offset = *hours * 60 + *minutes;
            moment.utcOffsetMinutes = static_cast<std::int16_t>(ahead ? offset : -offset);
        }
    }
    if (!text.AtEnd() || !IsUsableWall(wall)) return std::nullopt;
    return moment;
}

// Follows the packet's elements down to the properties of its top-level
// rdf:Description elements (the children of rdf:RDF) and keeps the first
// usable date of each property sought.
class PropertyWalk {
public:
    explicit PropertyWalk(XML_Parser parser) : m_parser(parser) {}

    std::optional<Moment> Found() const {
        for (const std::optional<Moment>& found : m_found)
            if (found) return found;
        return std::nullopt;
    }
    bool Refused() const { return m_refused; }

    static void XMLCALL OnStart(void* walk, const XML_Char* name, const XML_Char** attributes) {
        static_cast<PropertyWalk*>(walk)->Start(name, attributes);
    }
    static void XMLCALL OnEnd(void* walk, const XML_Char*) {
        static_cast<PropertyWalk*>(walk)->End();
    }
    static void XMLCALL OnText(void* walk, const XML_Char* text, int length) {
        static_cast<PropertyWalk*>(walk)->Text({text, static_cast<std::size_t>(length)});
    }
    // A document type may declare entities that expand without bound: a
    // packet that has one is refused before its declarations are read.
    static void XMLCALL OnDoctype(void* walk, const XML_Char*, const XML_Char*, const XML_Char*,
                                  int) {
        auto* self = static_cast<PropertyWalk*>(walk);
        self->m_refused = true;
        XML_StopParser(self->m_parser, XML_FALSE);
    }

private:
    void Start(std::string_view name, const XML_Char** attributes) {
        ++m_depth;
        if (m_rdfDepth == 0 && IsName(name, kRdfNamespace, "RDF")) {
            m_rdfDepth = m_depth;
        } else if (m_rdfDepth != 0 && m_depth == m_rdfDepth + 1 &&
                   IsName(name, kRdfNamespace, "Description")) {
            m_descriptionDepth = m_depth;
            for (const XML_Char** a = attributes; a[0] != nullptr; a += 2)
                Keep(PropertyNamed(a[0]), a[1]);
        } else if (m_descriptionDepth != 0 && m_depth == m_descriptionDepth + 1) {
            m_property = PropertyNamed(name);
            m_text.clear();
        } else if (m_descriptionDepth != 0 && m_depth == m_descriptionDepth + 2) {
            m_property = kNoProperty;  // a structure, not a simple value
        }
    }

    void End() {
        if (m_descriptionDepth != 0 && m_depth == m_descriptionDepth + 1) {
            Keep(m_property, m_text);
            m_property = kNoProperty;
        }
        if (m_depth == m_descriptionDepth) m_descriptionDepth = 0;
        if (m_depth == m_rdfDepth) m_rdfDepth = 0;
        --m_depth;
    }

    void Text(std::string_view text) {
        if (m_property != kNoProperty && m_depth == m_descriptionDepth + 1) m_text += text;
    }

    void Keep(Property property, std::string_view value) {
        if (property == kNoProperty || m_found[property]) return;
        m_found[property] = MomentOfXmpDate(value);
    }

    XML_Parser m_parser;
    bool m_refused = false;
    int m_depth = 0;
    int m_rdfDepth = 0;          // depth of the open rdf:RDF element; 0 outside one
    int m_descriptionDepth = 0;  // depth of the open top-level rdf:Description; 0 outside one
    Property m_property = kNoProperty;  // the property element open in it, if sought
    std::string m_text;                 // that element's text so far
    std::optional<Moment> m_found[kPropertyCount];
};

struct ParserFree {
    void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

}  // namespace

OrError<Moment> XmpShotMoment(std::string_view packet) {
    packet = packet.substr(0, kXmpReadBudget);
    while (!packet.empty() && packet.back() == '\0') packet.remove_suffix(1);

    const std::unique_ptr<XML_ParserStruct, ParserFree> parser(
        XML_ParserCreateNS(nullptr, kNameSeparator));
    if (!parser) return OrError<Moment>::Failed(Error::System(ENOMEM));
    PropertyWalk walk(parser.get());
    XML_SetUserData(parser.get(), &walk);
    XML_SetElementHandler(parser.get(), PropertyWalk::OnStart, PropertyWalk::OnEnd);
    XML_SetCharacterDataHandler(parser.get(), PropertyWalk::OnText);
    XML_SetStartDoctypeDeclHandler(parser.get(), PropertyWalk::OnDoctype);

    // Everything the bytes hold is parsed first; only the closing call learns
    // whether the packet was whole. A fault before then is a malformed
    // packet; a packet merely cut off keeps what was read whole.
    const auto malformed = OrError<Moment>::Failed(Error::Of(Error::Kind::Malformed));
    if (XML_Parse(parser.get(), packet.data(), static_cast<int>(packet.size()), XML_FALSE) !=
        XML_STATUS_OK)
        return malformed;
    XML_Parse(parser.get(), nullptr, 0, XML_TRUE);
    if (walk.Refused()) return malformed;
    if (const std::optional<Moment> found = walk.Found()) return OrError<Moment>::Of(*found);
    return {};
}

}  // namespace tolvane
