#include "run/journal/journal_lines.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <vector>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

constexpr std::string_view kFirstLineVersion3 = "tolvane journal 3";
constexpr std::string_view kFirstLineVersion2 = "tolvane journal 2";
constexpr std::string_view kFirstLineVersion1 = "tolvane journal 1";

std::string Encode(std::string_view bytes) {
    std::string text;
    AppendEncoded(text, bytes);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> Decode(std::string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte <= 0x20 || byte >= 0x7F) return std::nullopt;
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes += static_cast<char>(high << 4 | low);
        i += 2;
    }
    return bytes;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (;;) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

// <seconds>.<nanoseconds>, the nanoseconds in nine digits.
bool ParseTime(std::string_view text, std::int64_t& seconds, std::int64_t& nanoseconds) {
    const std::size_t dot = text.find('.');
    return dot != std::string_view::npos && text.size() - dot - 1 == 9 &&
           ParseNumber(text.substr(0, dot), seconds) &&
           ParseNumber(text.substr(dot + 1), nanoseconds);
}

// The four fields from first on. The file is taken for a regular one: only
// a rename lists another kind, and it is told by its device and inode.
bool ParseIdentity(const std::vector<std::string_view>& fields, std::size_t first,
                   FileIdentity& identity) {
    identity.regular = true;
    return ParseNumber(fields[first], identity.device) &&
           ParseNumber(fields[first + 1], identity.inode) &&
           ParseNumber(fields[first + 2], identity.size) &&
           ParseTime(fields[first + 3], identity.mtimeSeconds, identity.mtimeNanoseconds);
}

// An act's line, its paths joined to the header's folders.
std::optional<JournalAct> ParseAct(const std::vector<std::string_view>& fields,
                                   const JournalHeader& header) {
    if (fields.size() != 7) return std::nullopt;
    JournalAct act;
    if (fields[0] == "rename") {
        act.kind = ActKind::Rename;
    } else if (fields[0] == "copy") {
        act.kind = ActKind::Copy;
    } else if (fields[0] == "uncopy") {
        act.kind = ActKind::Uncopy;
    } else if (fields[0] == "folder") {
        act.kind = ActKind::MakeFolder;
    } else if (fields[0] == "unfolder") {
        act.kind = ActKind::RemoveFolder;
    } else {
        return std::nullopt;
    }
    if (!ParseIdentity(fields, 3, act.identity)) return std::nullopt;
    auto from = Decode(fields[1]);
    auto to = Decode(fields[2]);
    if (!from || !to || from->empty() || to->empty()) return std::nullopt;
    act.from = JoinedPath(IsFolderAct(act.kind) ? header.saveDir : header.sourceDir, *from);
    act.to = JoinedPath(act.kind == ActKind::Rename ? header.sourceDir : header.saveDir, *to);
    return act;
}

// Reads one header field into the header; false for anything else.
bool ParseHeaderField(const std::vector<std::string_view>& fields, JournalHeader& header) {
    if (fields.size() != 2) return false;
    const std::string_view key = fields[0];
    if (key == "started") {
        header.started = std::string(fields[1]);
        return true;
    }
    if (key == "mode") return ParseNumber(fields[1], header.mode);
    if (key == "start") return ParseNumber(fields[1], header.startNumber);
    if (key == "depth") return ParseNumber(fields[1], header.undoDepth) && header.undoDepth > 0;
    if (key == "shift")
        return ParseNumber(fields[1], header.shiftSeconds) && header.shiftSeconds != 0;
    std::string* target = key == "source"         ? &header.sourceDir
                          : key == "save"         ? &header.saveDir
                          : key == "undo-of"      ? &header.undoOf
                          : key == "shift-camera" ? &header.shiftCamera
                                                  : nullptr;
    if (!target) return false;
    auto value = Decode(fields[1]);
    if (!value) return false;
    *target = std::move(*value);
    return true;
}

// The latest act listed with this target (relative to its folder in a
// journal of version 2): acts are listed in batches before any of them
// happens, so a refused or published line is about the latest one.
JournalAct* LatestWithTarget(Journal& journal, std::string_view relative) {
    const JournalHeader& header = journal.header;
    const bool whole = journal.version == 1;
    for (auto act = journal.acts.rbegin(); act != journal.acts.rend(); ++act) {
        const std::string& root = act->kind == ActKind::Rename ? header.sourceDir : header.saveDir;
        if (act->to == (whole ? std::string(relative) : JoinedPath(root, std::string(relative))))
            return &*act;
    }
    return nullptr;
}

// A scratch line, naming or identifying a file of the act with the target.
bool ReadScratch(const std::vector<std::string_view>& fields, Journal& journal) {
    const auto to = Decode(fields[1]);
    const auto name = Decode(fields[2]);
    const JournalAct* act = to ? LatestWithTarget(journal, *to) : nullptr;
    if (!act || !name || name->empty() || *name == "." || *name == ".." ||
        name->find('/') != std::string::npos)
        return false;
    ScratchFile file;
    file.path = FolderOf(act->to) + '/' + *name;
    file.belowSave = act->kind != ActKind::Rename;
    file.claim = *name == NameOf(act->to);
    if (fields.size() == 3) {
        journal.scratch.push_back(std::move(file));
        return true;
    }
    if (!ParseIdentity(fields, 3, file.identity)) return false;
    file.identified = true;
    // The identity of the file last named so, else a file named no earlier.
    for (auto named = journal.scratch.rbegin(); named != journal.scratch.rend(); ++named) {
        if (named->path == file.path && !named->identified) {
            *named = std::move(file);
            return true;
        }
    }
    journal.scratch.push_back(std::move(file));
    return true;
}

// The group the acts read next belong to, and how many of them.
struct GroupReading {
    std::uint32_t group = 0;
    std::size_t actsLeft = 0;
};

// Reads one line after the header into the journal; false for a line that
// cannot be read.
bool ReadLine(const std::vector<std::string_view>& fields, Journal& journal, GroupReading& groups) {
    if (journal.version >= 2 && (fields.size() == 3 || fields.size() == 7) &&
        fields[0] == "scratch")
        return ReadScratch(fields, journal);
    if (fields.size() == 2 && fields[0] == "refused") {
        const auto to = Decode(fields[1]);
        JournalAct* refused = to ? LatestWithTarget(journal, *to) : nullptr;
        if (!refused) return false;
        if (refused->group != 0) journal.refusedInGroups.push_back(*refused);
        journal.acts.erase(journal.acts.begin() + (refused - journal.acts.data()));
        return true;
    }
    if (journal.version >= 2 && fields.size() == 6 && fields[0] == "published") {
        const auto to = Decode(fields[1]);
        JournalAct* copy = to ? LatestWithTarget(journal, *to) : nullptr;
        if (!copy || copy->kind != ActKind::Copy || !ParseIdentity(fields, 2, copy->identity))
            return false;
        copy->published = true;
        return true;
    }
    if (journal.version >= 2 && fields.size() == 1 && fields[0] == "end") {
        journal.complete = true;
        return true;
    }
    if (journal.version >= 3 && fields.size() == 1 && fields[0] == "stopped") {
        journal.stopped = true;
        return true;
    }
    if (journal.version >= 3 && fields.size() == 1 && fields[0] == "settled") {
        journal.settled = true;
        return true;
    }
    if (journal.version >= 3 && fields.size() == 2 && fields[0] == "group") {
        ++groups.group;
        return ParseNumber(fields[1], groups.actsLeft) && groups.actsLeft > 0;
    }
    auto act = ParseAct(fields, journal.version == 1 ? JournalHeader() : journal.header);
    if (act && IsFolderAct(act->kind) && journal.version < 4) act.reset();
    if (!act) return false;
    if (groups.actsLeft > 0) {
        act->group = groups.group;
        --groups.actsLeft;
    }
    journal.acts.push_back(std::move(*act));
    return true;
}

// <seconds>.<nanoseconds>, the nanoseconds (below a billion) in nine digits.
void AppendTime(std::string& text, std::int64_t seconds, std::int64_t nanoseconds) {
    AppendNumber(text, seconds);
    char fraction[10] = {'.'};
    for (int i = 9; i >= 1; --i, nanoseconds /= 10)
        fraction[i] = static_cast<char>('0' + nanoseconds % 10);
    text.append(fraction, sizeof fraction);
}

}  // namespace

void AppendEncoded(std::string& text, std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (;;) {
        const auto plain = std::find_if(bytes.begin(), bytes.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte >= 0x7F || byte == '%';
        });
        text.append(bytes.begin(), plain);
        if (plain == bytes.end()) return;
        const auto byte = static_cast<unsigned char>(*plain);
        const char escaped[] = {'%', kHex[byte >> 4], kHex[byte & 0xF]};
        text.append(escaped, sizeof escaped);
        bytes.remove_prefix(static_cast<std::size_t>(plain - bytes.begin()) + 1);
    }
}

void AppendIdentity(std::string& text, const FileIdentity& identity) {
    text += '\t';
    AppendNumber(text, identity.device);
    text += '\t';
    AppendNumber(text, identity.inode);
    text += '\t';
    AppendNumber(text, identity.size);
    text += '\t';
    AppendTime(text, identity.mtimeSeconds, identity.mtimeNanoseconds);
    text += '\n';
}

const char* ActKindName(ActKind kind) {
    switch (kind) {
    case ActKind::Rename: return "rename";
    case ActKind::Copy: return "copy";
    case ActKind::Uncopy: return "uncopy";
    case ActKind::MakeFolder: return "folder";
    case ActKind::RemoveFolder: return "unfolder";
    }
    return "";
}

std::string JoinedPath(const std::string& root, const std::string& relative) {
    if (root.empty() || (!relative.empty() && relative.front() == '/')) return relative;
    // Made at its size: an undo holds two of them for each act.
    std::string joined;
    joined.reserve(root.size() + 1 + relative.size());
    joined.append(root);
    if (root.back() != '/') joined += '/';
    joined.append(relative);
    return joined;
}

std::string JournalHeaderText(const JournalHeader& header) {
    std::string text = std::string(kJournalFirstLine) + '\n';
    text += "started\t" + header.started + '\n';
    text += "mode\t" + std::to_string(header.mode) + '\n';
    text += "source\t" + Encode(header.sourceDir) + '\n';
    text += "save\t" + Encode(header.saveDir) + '\n';
    if (header.startNumber != 0) text += "start\t" + std::to_string(header.startNumber) + '\n';
    if (header.shiftSeconds != 0) text += "shift\t" + std::to_string(header.shiftSeconds) + '\n';
    if (header.shiftSeconds != 0 && !header.shiftCamera.empty())
        text += "shift-camera\t" + Encode(header.shiftCamera) + '\n';
    if (!header.undoOf.empty()) text += "undo-of\t" + Encode(header.undoOf) + '\n';
    if (header.undoDepth > 0) text += "depth\t" + std::to_string(header.undoDepth) + '\n';
    return text;
}

namespace {

// The lines of a journal that list an act, counted ahead of its reading, so
// that its list of acts is made once at its size: grown as it was read, it
// took twice the room of the acts, and more while it moved them.
std::size_t ActLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::size_t count = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("rename\t") || line.starts_with("copy\t") ||
            line.starts_with("uncopy\t") || line.starts_with("folder\t") ||
            line.starts_with("unfolder\t"))
            ++count;
    }
    return count;
}

// The journal at path, or only its header when headerOnly.
std::optional<Journal> ReadJournalLines(const std::string& path, Error& error, bool headerOnly) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Error::System(errno);
        return std::nullopt;
    }
    Journal journal;
    journal.path = path;
    if (!headerOnly) journal.acts.reserve(ActLines(path));
    std::string line;
    const bool read = static_cast<bool>(std::getline(in, line));
    if (!read || in.eof()) {
        // Nothing, or a first line cut off: the run died before it was whole.
        const bool cut = !read || kJournalFirstLine.substr(0, line.size()) == line;
        error = Error::Of(cut ? Error::Kind::EmptyJournal : Error::Kind::NotAJournal);
        return std::nullopt;
    }
    if (line == kJournalFirstLine) {
        journal.version = 4;
    } else if (line == kFirstLineVersion3) {
        journal.version = 3;
    } else if (line == kFirstLineVersion2) {
        journal.version = 2;
    } else if (line == kFirstLineVersion1) {
        journal.version = 1;
    } else {
        error = Error::Of(Error::Kind::NotAJournal);
        return std::nullopt;
    }
    // A journal of version 1 says nothing of its end.
    journal.complete = journal.version == 1;
    std::size_t number = 1;
    bool inHeader = true;
    bool named = false;  // the last line read named a file without identity
    GroupReading groups;
    while (std::getline(in, line)) {
        ++number;
        // A last line without its line end was cut off while being written.
        if (in.eof()) break;
        const std::vector<std::string_view> fields = Fields(line);
        if (inHeader && ParseHeaderField(fields, journal.header)) continue;
        inHeader = false;
        if (headerOnly) break;
        // Nothing follows the end, or the settling.
        if ((!journal.complete || journal.version == 1) && !journal.settled) {
            named = fields.size() == 3 && fields[0] == "scratch";
            if (ReadLine(fields, journal, groups)) continue;
        }
        journal.damagedLine = number;
        journal.complete = false;
        break;
    }
    if (named && journal.damagedLine == 0) journal.scratch.back().lastWord = true;
    // Journals without the depth knew only the undo of a run.
    if (!journal.header.undoOf.empty() && journal.header.undoDepth == 0)
        journal.header.undoDepth = 1;
    return journal;
}

}  // namespace

std::optional<Journal> ReadJournal(const std::string& path, Error& error) {
    return ReadJournalLines(path, error, false);
}

std::optional<JournalHeader> ReadJournalHeader(const std::string& path) {
    Error error;
    std::optional<Journal> journal = ReadJournalLines(path, error, true);
    if (!journal) return std::nullopt;
    return std::move(journal->header);
}

}  // namespace tolvane
