#include "run/journal/journal_lines.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "platform/path_parts.h"

namespace tolvane {

namespace {

constexpr std::string_view kFirstLineVersion4 = "tolvane journal 4";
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
                          : key == "zone"         ? &header.zone
                                                  : nullptr;
    if (!target) return false;
    auto value = Decode(fields[1]);
    if (!value) return false;
    *target = std::move(*value);
    return true;
}

// The lines of a file, each found by where it starts, read in large
// blocks: an undo reads its acts, and an index the acts it refers back to.
class LinesAt {
public:
    explicit LinesAt(const std::string& path) : m_in(path, std::ios::binary) {}

    // The line that starts at offset, without its end; nothing when the file
    // holds no whole line there.
    std::optional<std::string_view> Line(std::uint64_t offset) {
        if (!Ends(offset)) {
            // Lines looked for last first take a block that ends with the
            // line; else it begins with it.
            m_start = offset < m_start ? offset - std::min<std::uint64_t>(offset, kBlock - kLine)
                                       : offset;
            m_block.clear();
            m_in.clear();
            m_in.seekg(static_cast<std::streamoff>(m_start));
        }
        while (!Ends(offset)) {
            const std::size_t size = m_block.size();
            m_block.resize(size + kBlock);
            m_in.read(m_block.data() + size, kBlock);
            m_block.resize(size + static_cast<std::size_t>(m_in.gcount()));
            if (m_block.size() == size) return std::nullopt;
        }
        const std::size_t from = offset - m_start;
        return std::string_view(m_block).substr(from, m_block.find('\n', from) - from);
    }

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    static constexpr std::size_t kLine = 4096;  // room for a line read last first

    bool Ends(std::uint64_t offset) const {
        return offset >= m_start && offset - m_start <= m_block.size() &&
               m_block.find('\n', offset - m_start) != std::string::npos;
    }

    std::ifstream m_in;
    std::string m_block;
    std::uint64_t m_start = 0;
};

// The folders an act's paths are joined to: none in a journal of version 1,
// which holds them whole.
const JournalHeader& RootsOf(const Journal& journal) {
    static const JournalHeader kWhole;
    return journal.version == 1 ? kWhole : journal.header;
}

// An act that a refused, published or scratch line refers back to.
struct ListedAct {
    ActKind kind = ActKind::Rename;
    std::string to;        // in full
    std::uint64_t at = 0;  // where the store keeps it
};

// Where a reading keeps the acts it has read: whole, or only where their
// lines start.
class ActStore {
public:
    virtual ~ActStore() = default;
    virtual void Add(JournalAct act, std::uint64_t line) = 0;
    // The latest act listed with the target as a rename's target
    // (renamed) or another act's (other), in full: acts are listed in
    // batches before any of them happens, so a refused or published line is
    // about the latest one.
    virtual std::optional<ListedAct> Latest(const std::string& renamed,
                                            const std::string& other) = 0;
    // The act did not happen.
    virtual void Refuse(const ListedAct& act) = 0;
    // The copy got this identity, on the line at line.
    virtual void Publish(const ListedAct& copy, const FileIdentity& identity,
                         std::uint64_t line) = 0;
    // The copy, named, got this change time, on the line at line.
    virtual void Named(const ListedAct& copy, std::int64_t seconds, std::int64_t nanoseconds,
                       std::uint64_t line) = 0;
};

bool HasTarget(const JournalAct& act, const std::string& renamed, const std::string& other) {
    return act.to == (act.kind == ActKind::Rename ? renamed : other);
}

// Every act in the journal.
class HeldActs : public ActStore {
public:
    explicit HeldActs(Journal& journal) : m_journal(journal) {}

    void Add(JournalAct act, std::uint64_t) override { m_journal.acts.push_back(std::move(act)); }

    std::optional<ListedAct> Latest(const std::string& renamed, const std::string& other) override {
        const std::vector<JournalAct>& acts = m_journal.acts;
        for (std::size_t k = acts.size(); k-- > 0;)
            if (HasTarget(acts[k], renamed, other)) return ListedAct{acts[k].kind, acts[k].to, k};
        return std::nullopt;
    }

    void Refuse(const ListedAct& act) override {
        auto refused = m_journal.acts.begin() + static_cast<std::ptrdiff_t>(act.at);
        if (refused->group != 0) m_journal.refusedInGroups.push_back(*refused);
        m_journal.acts.erase(refused);
    }

    void Publish(const ListedAct& copy, const FileIdentity& identity, std::uint64_t) override {
        JournalAct& published = m_journal.acts[copy.at];
        published.identity = identity;
        published.published = true;
    }

    void Named(const ListedAct& copy, std::int64_t seconds, std::int64_t nanoseconds,
               std::uint64_t) override {
        JournalAct& named = m_journal.acts[copy.at];
        named.identity.ctimeSeconds = seconds;
        named.identity.ctimeNanoseconds = nanoseconds;
        named.changeKnown = true;
    }

private:
    Journal& m_journal;
};

// Only where each act's line starts, and the latest acts whole enough to be
// referred back to; an act named by a line after those is looked for in the
// file again.
class IndexedActs : public ActStore {
public:
    explicit IndexedActs(Journal& journal) : m_journal(journal), m_lines(journal.path) {}

    void Add(JournalAct act, std::uint64_t line) override {
        m_journal.indexed.push_back({line, 0});
        if (!IsFolderAct(act.kind)) ++m_journal.indexedFileActs;
        std::string key = Key(act.kind, act.to);
        m_latest[key] = line;
        m_recent.push_back({std::move(key), act.kind, line});
        if (m_recent.size() <= kRecentActs) return;
        const Recent& oldest = m_recent.front();
        if (const auto latest = m_latest.find(oldest.key);
            latest != m_latest.end() && latest->second == oldest.line)
            m_latest.erase(latest);
        m_recent.pop_front();
    }

    std::optional<ListedAct> Latest(const std::string& renamed, const std::string& other) override {
        std::optional<ListedAct> found;
        for (const ActKind kind : {ActKind::Rename, ActKind::Copy}) {
            const std::string& to = kind == ActKind::Rename ? renamed : other;
            const auto latest = m_latest.find(Key(kind, to));
            if (latest == m_latest.end() || (found && found->at > latest->second)) continue;
            found = ListedAct{RecentAt(latest->second)->kind, to, latest->second};
        }
        if (found) return found;
        // Before the latest acts: looked for in the file, the latest first.
        for (std::size_t k = m_journal.indexed.size() - m_recent.size(); k-- > 0;) {
            const std::uint64_t line = m_journal.indexed[k].line;
            const std::optional<JournalAct> act = ActAt(line);
            if (act && HasTarget(*act, renamed, other)) return ListedAct{act->kind, act->to, line};
        }
        return std::nullopt;
    }

    void Refuse(const ListedAct& act) override {
        std::vector<IndexedAct>& indexed = m_journal.indexed;
        indexed.erase(Indexed(act.at));
        if (!IsFolderAct(act.kind)) --m_journal.indexedFileActs;
        const auto recent = RecentAt(act.at);
        if (recent == m_recent.end()) return;
        const std::string key = recent->key;
        m_recent.erase(recent);
        // The act before it with the target, if one is recent, is the latest now.
        m_latest.erase(key);
        for (auto earlier = m_recent.rbegin(); earlier != m_recent.rend(); ++earlier) {
            if (earlier->key == key) {
                m_latest[key] = earlier->line;
                break;
            }
        }
    }

    void Publish(const ListedAct& copy, const FileIdentity&, std::uint64_t line) override {
        Indexed(copy.at)->published = line;
    }

    void Named(const ListedAct& copy, std::int64_t, std::int64_t, std::uint64_t line) override {
        Indexed(copy.at)->named = line;
    }

private:
    // The acts referred back to are those of the batch listed last: a run
    // lists at most a couple of thousand files (or groups) a batch.
    static constexpr std::size_t kRecentActs = 16384;

    struct Recent {
        std::string key;
        ActKind kind = ActKind::Rename;
        std::uint64_t line = 0;
    };

    // A rename's target and another act's lie below different folders.
    static std::string Key(ActKind kind, const std::string& to) {
        return (kind == ActKind::Rename ? 'r' : 'o') + to;
    }

    std::deque<Recent>::iterator RecentAt(std::uint64_t line) {
        const auto found = std::lower_bound(
            m_recent.begin(), m_recent.end(), line,
            [](const Recent& recent, std::uint64_t at) { return recent.line < at; });
        return found != m_recent.end() && found->line == line ? found : m_recent.end();
    }

    std::vector<IndexedAct>::iterator Indexed(std::uint64_t line) {
        return std::lower_bound(
            m_journal.indexed.begin(), m_journal.indexed.end(), line,
            [](const IndexedAct& act, std::uint64_t at) { return act.line < at; });
    }

    std::optional<JournalAct> ActAt(std::uint64_t line) {
        const std::optional<std::string_view> text = m_lines.Line(line);
        if (!text) return std::nullopt;
        return ParseAct(Fields(*text), RootsOf(m_journal));
    }

    Journal& m_journal;
    LinesAt m_lines;
    std::deque<Recent> m_recent;  // oldest first
    std::unordered_map<std::string, std::uint64_t>
        m_latest;  // by key: the latest recent act's line
};

// The latest act listed with this target (relative to its folder in a
// journal of version 2 and later).
std::optional<ListedAct> LatestWithTarget(const Journal& journal, ActStore& acts,
                                          const std::string& relative) {
    const JournalHeader& roots = RootsOf(journal);
    return acts.Latest(JoinedPath(roots.sourceDir, relative), JoinedPath(roots.saveDir, relative));
}

// A scratch line, naming or identifying a file of the act with the target.
bool ReadScratch(const std::vector<std::string_view>& fields, Journal& journal, ActStore& acts) {
    const auto to = Decode(fields[1]);
    const auto name = Decode(fields[2]);
    const std::optional<ListedAct> act = to ? LatestWithTarget(journal, acts, *to) : std::nullopt;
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

// Reads one line after the header, starting at line, into the journal and
// its acts; false for a line that cannot be read.
bool ReadLine(const std::vector<std::string_view>& fields, std::uint64_t line, Journal& journal,
              ActStore& acts, GroupReading& groups) {
    if (journal.version >= 2 && (fields.size() == 3 || fields.size() == 7) &&
        fields[0] == "scratch")
        return ReadScratch(fields, journal, acts);
    if (fields.size() == 2 && fields[0] == "refused") {
        const auto to = Decode(fields[1]);
        const std::optional<ListedAct> refused =
            to ? LatestWithTarget(journal, acts, *to) : std::nullopt;
        if (!refused) return false;
        acts.Refuse(*refused);
        return true;
    }
    if (journal.version >= 2 && fields.size() == 6 && fields[0] == "published") {
        const auto to = Decode(fields[1]);
        const std::optional<ListedAct> copy =
            to ? LatestWithTarget(journal, acts, *to) : std::nullopt;
        FileIdentity identity;
        if (!copy || copy->kind != ActKind::Copy || !ParseIdentity(fields, 2, identity))
            return false;
        acts.Publish(*copy, identity, line);
        return true;
    }
    if (journal.version >= 5 && fields.size() == 3 && fields[0] == "named") {
        const auto to = Decode(fields[1]);
        const std::optional<ListedAct> copy =
            to ? LatestWithTarget(journal, acts, *to) : std::nullopt;
        std::int64_t seconds = 0;
        std::int64_t nanoseconds = 0;
        if (!copy || copy->kind != ActKind::Copy || !ParseTime(fields[2], seconds, nanoseconds))
            return false;
        acts.Named(*copy, seconds, nanoseconds, line);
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
    auto act = ParseAct(fields, RootsOf(journal));
    if (act && IsFolderAct(act->kind) && journal.version < 4) act.reset();
    if (!act) return false;
    if (groups.actsLeft > 0) {
        act->group = groups.group;
        --groups.actsLeft;
    }
    acts.Add(std::move(*act), line);
    return true;
}

}  // namespace

void AppendTime(std::string& text, std::int64_t seconds, std::int64_t nanoseconds) {
    AppendNumber(text, seconds);
    char fraction[10] = {'.'};
    for (int i = 9; i >= 1; --i, nanoseconds /= 10)
        fraction[i] = static_cast<char>('0' + nanoseconds % 10);
    text.append(fraction, sizeof fraction);
}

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
    if (!header.zone.empty()) text += "zone\t" + Encode(header.zone) + '\n';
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

// How much of a journal is read.
enum class Reading {
    Whole,
    Indexed,  // where the acts' lines start, not the acts
    Header,
};

std::optional<Journal> ReadJournalLines(const std::string& path, Error& error, Reading reading) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Error::System(errno);
        return std::nullopt;
    }
    Journal journal;
    journal.path = path;
    const bool headerOnly = reading == Reading::Header;
    if (reading == Reading::Whole) journal.acts.reserve(ActLines(path));
    std::string line;
    const bool read = static_cast<bool>(std::getline(in, line));
    if (!read || in.eof()) {
        // Nothing, or a first line cut off: the run died before it was whole.
        const bool cut = !read || kJournalFirstLine.substr(0, line.size()) == line;
        error = Error::Of(cut ? Error::Kind::EmptyJournal : Error::Kind::NotAJournal);
        return std::nullopt;
    }
    if (line == kJournalFirstLine) {
        journal.version = 5;
    } else if (line == kFirstLineVersion4) {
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
    HeldActs held(journal);
    std::optional<IndexedActs> indexed;
    if (reading == Reading::Indexed) indexed.emplace(journal);
    ActStore& acts = indexed ? static_cast<ActStore&>(*indexed) : held;
    std::uint64_t next = line.size() + 1;  // where the next line starts
    std::size_t number = 1;
    bool inHeader = true;
    bool named = false;  // the last line read named a file without identity
    GroupReading groups;
    while (std::getline(in, line)) {
        ++number;
        const std::uint64_t start = next;
        next += line.size() + 1;
        // A last line without its line end was cut off while being written.
        if (in.eof()) break;
        const std::vector<std::string_view> fields = Fields(line);
        if (inHeader && ParseHeaderField(fields, journal.header)) continue;
        inHeader = false;
        if (headerOnly) break;
        // Nothing follows the end, or the settling.
        if ((!journal.complete || journal.version == 1) && !journal.settled) {
            named = fields.size() == 3 && fields[0] == "scratch";
            if (ReadLine(fields, start, journal, acts, groups)) continue;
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
    return ReadJournalLines(path, error, Reading::Whole);
}

std::optional<Journal> ReadJournalIndex(const std::string& path, Error& error) {
    return ReadJournalLines(path, error, Reading::Indexed);
}

bool ReadIndexedActs(const Journal& journal, std::size_t first, std::size_t last,
                     std::vector<JournalAct>& acts) {
    acts.assign(last - first, JournalAct());
    // The lines in the order they lie in the file: an act's, the line that
    // published it (slot 1) and the one that says its change time (slot 2).
    std::vector<std::pair<std::uint64_t, std::size_t>> lines;
    lines.reserve(3 * (last - first));
    for (std::size_t k = first; k < last; ++k) {
        const IndexedAct& act = journal.indexed[k];
        lines.emplace_back(act.line, 3 * (k - first));
        if (act.published != 0) lines.emplace_back(act.published, 3 * (k - first) + 1);
        if (act.named != 0) lines.emplace_back(act.named, 3 * (k - first) + 2);
    }
    std::sort(lines.begin(), lines.end());
    LinesAt file(journal.path);
    for (const auto& [start, slot] : lines) {
        const std::optional<std::string_view> text = file.Line(start);
        if (!text) return false;
        const std::vector<std::string_view> fields = Fields(*text);
        JournalAct& act = acts[slot / 3];
        if (slot % 3 == 1) {
            if (fields.size() != 6 || fields[0] != "published" ||
                !ParseIdentity(fields, 2, act.identity))
                return false;
            act.published = true;
            continue;
        }
        if (slot % 3 == 2) {
            if (fields.size() != 3 || fields[0] != "named" ||
                !ParseTime(fields[2], act.identity.ctimeSeconds, act.identity.ctimeNanoseconds))
                return false;
            act.changeKnown = true;
            continue;
        }
        std::optional<JournalAct> read = ParseAct(fields, RootsOf(journal));
        if (!read) return false;
        act = std::move(*read);
    }
    return true;
}

std::optional<JournalHeader> ReadJournalHeader(const std::string& path) {
    Error error;
    std::optional<Journal> journal = ReadJournalLines(path, error, Reading::Header);
    if (!journal) return std::nullopt;
    return std::move(journal->header);
}

}  // namespace tolvane
