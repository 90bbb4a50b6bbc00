#include "run/journal/run_journal.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "platform/file_ops.h"
#include "platform/file_time.h"
#include "platform/path_parts.h"

namespace tolvane {

// A journal is a text of lines ending in "\n", fields separated by tabs:
//   tolvane journal 3
//   started <UTC time>  mode <1-4>  source <folder>  save <folder>  [start <number>]
//   [undo-of <name>  depth <undos back to the run>]
//   rename    <old path> <new path> <device> <inode> <size> <seconds>.<nanoseconds>
//   copy      <source> <copy> 0 0 <size> <seconds>.<nanoseconds>
//   uncopy    <source> <copy> <device> <inode> <size> <seconds>.<nanoseconds>
//   refused   <target of a listed act that did not happen>
//   published <copy> <device> <inode> <size> <seconds>.<nanoseconds>
//   scratch   <target of a listed act> <name>
//   scratch   <target of a listed act> <name> <device> <inode> <size> <seconds>.<nanoseconds>
//   group     <number of acts>
//   stopped
//   end
//   settled
// (one header field per line). The folders are absolute; every path of an
// act is relative to the folder it lies below: the save folder for a copy's
// target, else the source. A scratch line names a file a fallback of the
// act creates in its target's folder, before it is created, and again with
// its identity once it is. A published line is written just before the copy
// gets its name (in version 2: once it had it). A group line comes before
// the acts planned for a group of files named as one. stopped: the user
// stopped an undo before its last act. settled: a later run or undo took back
// the groups a run that did not end left half done; it goes after the lines
// of the acts that took them back. Version 2 has no group, stopped or
// settled lines; version 1
// has no published, scratch, end or start lines, and holds paths as the run
// was given them. Paths are byte-exact: every
// byte outside printable ASCII, the space and "%" are written as "%" and two
// hex digits.

namespace {

constexpr std::string_view kFirstLine = "tolvane journal 3";
constexpr std::string_view kFirstLineVersion2 = "tolvane journal 2";
constexpr std::string_view kFirstLineVersion1 = "tolvane journal 1";
constexpr std::string_view kExtension = ".journal";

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

template <typename Number>
void AppendNumber(std::string& text, Number value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

// <seconds>.<nanoseconds>, the nanoseconds (below a billion) in nine digits.
void AppendTime(std::string& text, std::int64_t seconds, std::int64_t nanoseconds) {
    AppendNumber(text, seconds);
    char fraction[10] = {'.'};
    for (int i = 9; i >= 1; --i, nanoseconds /= 10)
        fraction[i] = static_cast<char>('0' + nanoseconds % 10);
    text.append(fraction, sizeof fraction);
}

const char* KindName(ActKind kind) {
    switch (kind) {
    case ActKind::Rename: return "rename";
    case ActKind::Copy: return "copy";
    case ActKind::Uncopy: return "uncopy";
    }
    return "";
}

// The identity's fields, each after a tab, and the line's end.
void AppendIdentity(std::string& text, std::uint64_t device, std::uint64_t inode,
                    std::uint64_t size, std::int64_t seconds, std::int64_t nanoseconds) {
    text += '\t';
    AppendNumber(text, device);
    text += '\t';
    AppendNumber(text, inode);
    text += '\t';
    AppendNumber(text, size);
    text += '\t';
    AppendTime(text, seconds, nanoseconds);
    text += '\n';
}

bool ParseIdentity(const std::vector<std::string_view>& fields, std::size_t first,
                   JournalAct& act) {
    return ParseNumber(fields[first], act.device) && ParseNumber(fields[first + 1], act.inode) &&
           ParseNumber(fields[first + 2], act.size) &&
           ParseTime(fields[first + 3], act.mtimeSeconds, act.mtimeNanoseconds);
}

// The path below the folder root. A path the writer found below no folder
// of its header is written whole, as an absolute path (or as given when
// the header has no folders).
std::string Joined(const std::string& root, const std::string& relative) {
    if (root.empty() || (!relative.empty() && relative.front() == '/')) return relative;
    return root.back() == '/' ? root + relative : root + '/' + relative;
}

// The folder's spelling without final slashes, then "/"; empty for none.
std::string PrefixOf(const std::string& folder) {
    if (folder.empty()) return {};
    const std::size_t end = folder.find_last_not_of('/');
    return (end == std::string::npos ? std::string() : folder.substr(0, end + 1)) + '/';
}

// The folder as an absolute path: a relative one is taken from the current
// folder (which it is below, as the kernel resolves it).
std::string AbsoluteFolder(const std::string& folder) {
    if (folder.empty() || folder[0] == '/') return folder;
    std::error_code error;
    const std::string current = std::filesystem::current_path(error).string();
    if (error) return folder;
    const std::size_t end = folder.find_last_not_of('/');
    return Joined(current, folder.substr(0, end + 1));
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
    } else {
        return std::nullopt;
    }
    if (!ParseIdentity(fields, 3, act)) return std::nullopt;
    auto from = Decode(fields[1]);
    auto to = Decode(fields[2]);
    if (!from || !to || from->empty() || to->empty()) return std::nullopt;
    act.from = Joined(header.sourceDir, *from);
    act.to = Joined(act.kind == ActKind::Rename ? header.sourceDir : header.saveDir, *to);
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
    std::string* target = key == "source"    ? &header.sourceDir
                          : key == "save"    ? &header.saveDir
                          : key == "undo-of" ? &header.undoOf
                                             : nullptr;
    if (!target) return false;
    auto value = Decode(fields[1]);
    if (!value) return false;
    *target = std::move(*value);
    return true;
}

std::string HeaderText(const JournalHeader& header) {
    std::string text = std::string(kFirstLine) + '\n';
    text += "started\t" + header.started + '\n';
    text += "mode\t" + std::to_string(header.mode) + '\n';
    text += "source\t" + Encode(header.sourceDir) + '\n';
    text += "save\t" + Encode(header.saveDir) + '\n';
    if (header.startNumber != 0) text += "start\t" + std::to_string(header.startNumber) + '\n';
    if (!header.undoOf.empty()) text += "undo-of\t" + Encode(header.undoOf) + '\n';
    if (header.undoDepth > 0) text += "depth\t" + std::to_string(header.undoDepth) + '\n';
    return text;
}

std::string StartedNow() {
    const auto now = std::chrono::system_clock::now();
    FileTime time;
    time.seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    CalendarTime calendar;
    ToUtcCalendar(time, calendar);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", calendar.year,
                  calendar.month, calendar.day, calendar.hour, calendar.minute, calendar.second);
    return text;
}

// The file name of a journal started at that moment: 20261215T173005Z, and
// "-2", "-3", ... after it when a journal of the same second exists.
std::string JournalName(const std::string& started, int attempt) {
    std::string name;
    for (const char c : started)
        if (c != '-' && c != ':') name += c;
    if (attempt > 1) name += '-' + std::to_string(attempt);
    return name + std::string(kExtension);
}

// Orders journal names by their moment, then by their number within it.
std::tuple<std::string, int> SortKey(const std::string& name) {
    const std::string stem = name.substr(0, name.size() - kExtension.size());
    const std::size_t dash = stem.rfind('-');
    int attempt = 1;
    if (dash != std::string::npos && ParseNumber(std::string_view(stem).substr(dash + 1), attempt))
        return {stem.substr(0, dash), attempt};
    return {stem, 1};
}

}  // namespace

std::string RunsFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute folder counts, as for every such variable.
    if (state && state[0] == '/') return std::string(state) + "/tolvane/runs";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/state/tolvane/runs";
    return {};
}

std::vector<std::string> JournalPaths(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > kExtension.size() && name.ends_with(kExtension) &&
            entry.is_regular_file(error))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back(folder + '/' + name);
    return paths;
}

JournalToUndo ChooseJournalToUndo(const std::string& folder, const SkippedJournalCall& onSkipped,
                                  bool passOverUnreadable) {
    const std::vector<std::string> paths = JournalPaths(folder);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
        Error error;
        const std::optional<Journal> journal = ReadJournal(*path, error);
        if (!journal) {
            if (!passOverUnreadable && error != Error::Of(Error::Kind::EmptyJournal))
                return {*path, {}};
            if (onSkipped) onSkipped(*path, error);
            continue;
        }
        if (journal->header.undoOf.empty() || journal->Finished()) return {*path, {}};
        return {folder + '/' + NameOf(journal->header.undoOf), *path};
    }
    return {};
}

std::string LastJournalPath(const std::string& folder) {
    return ChooseJournalToUndo(folder, {}, false).path;
}

namespace {

// The latest act listed with this target (relative to its folder in a
// journal of version 2): acts are listed in batches before any of them
// happens, so a refused or published line is about the latest one.
JournalAct* LatestWithTarget(Journal& journal, std::string_view relative) {
    const JournalHeader& header = journal.header;
    const bool whole = journal.version == 1;
    for (auto act = journal.acts.rbegin(); act != journal.acts.rend(); ++act) {
        const std::string& root = act->kind == ActKind::Rename ? header.sourceDir : header.saveDir;
        if (act->to == (whole ? std::string(relative) : Joined(root, std::string(relative))))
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
    JournalAct identity;
    if (!ParseIdentity(fields, 3, identity)) return false;
    file.identified = true;
    file.identity.device = identity.device;
    file.identity.inode = identity.inode;
    file.identity.size = identity.size;
    file.identity.mtimeSeconds = identity.mtimeSeconds;
    file.identity.mtimeNanoseconds = identity.mtimeNanoseconds;
    file.identity.regular = true;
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
        if (!copy || copy->kind != ActKind::Copy || !ParseIdentity(fields, 2, *copy)) return false;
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
    if (!act) return false;
    if (groups.actsLeft > 0) {
        act->group = groups.group;
        --groups.actsLeft;
    }
    journal.acts.push_back(std::move(*act));
    return true;
}

}  // namespace

std::optional<Journal> ReadJournal(const std::string& path, Error& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = Error::System(errno);
        return std::nullopt;
    }
    Journal journal;
    journal.path = path;
    std::string line;
    const bool read = static_cast<bool>(std::getline(in, line));
    if (!read || in.eof()) {
        // Nothing, or a first line cut off: the run died before it was whole.
        const bool cut = !read || kFirstLine.substr(0, line.size()) == line;
        error = Error::Of(cut ? Error::Kind::EmptyJournal : Error::Kind::NotAJournal);
        return std::nullopt;
    }
    if (line == kFirstLine) {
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

JournalWriter::JournalWriter(JournalHeader header, std::string folder, JournalProblemCall onProblem)
    : m_header(std::move(header)), m_folder(std::move(folder)), m_onProblem(std::move(onProblem)) {
    m_header.started = StartedNow();
    m_sourcePrefix = PrefixOf(m_header.sourceDir);
    m_savePrefix = PrefixOf(m_header.saveDir);
    m_header.sourceDir = AbsoluteFolder(m_header.sourceDir);
    m_header.saveDir = AbsoluteFolder(m_header.saveDir);
}

void JournalWriter::AppendRelative(const std::string& path, bool belowSave) {
    const std::string& prefix = belowSave ? m_savePrefix : m_sourcePrefix;
    if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0)
        return AppendEncoded(m_pending, path);
    const std::size_t start = path.find_first_not_of('/', prefix.size());
    AppendEncoded(m_pending, start == std::string::npos ? std::string_view()
                                                        : std::string_view(path).substr(start));
}

bool JournalWriter::Open() {
    if (m_folder.empty()) {
        Fail(m_folder, Error::Of(Error::Kind::NoStateFolder));
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) {
        Fail(m_folder, Error::System(error.value()));
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        const std::string path = m_folder + '/' + JournalName(m_header.started, attempt);
        if (m_file.Create(path)) {
            m_path = path;
            m_pending = HeaderText(m_header) + m_pending;
            return true;
        }
        if (m_file.Error() != EEXIST) {
            Fail(path, Error::System(m_file.Error()));
            return false;
        }
    }
}

bool JournalWriter::Intend(const JournalAct& act) {
    if (m_failed) return !Broken();
    if (!m_file.IsOpen() && !Open()) return true;  // the run goes on without a journal
    const bool copy = act.kind != ActKind::Rename;
    m_pending += KindName(act.kind);
    m_pending += '\t';
    AppendRelative(act.from, false);
    m_pending += '\t';
    AppendRelative(act.to, copy);
    AppendIdentity(m_pending, act.device, act.inode, act.size, act.mtimeSeconds,
                   act.mtimeNanoseconds);
    ++m_unsynced;
    return true;
}

void JournalWriter::Group(std::size_t acts) {
    if (m_failed || acts == 0) return;
    if (!m_file.IsOpen() && !Open()) return;
    m_pending += "group\t";
    AppendNumber(m_pending, acts);
    m_pending += '\n';
}

bool JournalWriter::Sync() {
    if (m_failed) return !Broken();
    if (!m_file.IsOpen() || (m_unsynced == 0 && m_pending.empty())) return true;
    return Write(true);
}

void JournalWriter::Refused(const std::string& to) {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "refused\t";
    AppendRelative(to,
                   !m_savePrefix.empty() && to.compare(0, m_savePrefix.size(), m_savePrefix) == 0);
    m_pending += '\n';
}

bool JournalWriter::Naming(const std::string& target, const FileIdentity& copy) {
    if (m_failed || !m_file.IsOpen()) return !Broken();
    m_pending += "published\t";
    AppendRelative(target, true);
    AppendIdentity(m_pending, copy.device, copy.inode, copy.size, copy.mtimeSeconds,
                   copy.mtimeNanoseconds);
    return Write(false);
}

bool JournalWriter::Creating(const std::string& target, bool copy, const std::string& name) {
    if (m_failed || !m_file.IsOpen()) return !Broken();
    m_pending += "scratch\t";
    AppendRelative(target, copy);
    m_pending += '\t';
    AppendEncoded(m_pending, name);
    m_pending += '\n';
    return Write(false);
}

bool JournalWriter::Created(const std::string& target, bool copy, const std::string& name,
                            const FileIdentity& identity) {
    if (m_failed || !m_file.IsOpen()) return !Broken();
    m_pending += "scratch\t";
    AppendRelative(target, copy);
    m_pending += '\t';
    AppendEncoded(m_pending, name);
    AppendIdentity(m_pending, identity.device, identity.inode, identity.size, identity.mtimeSeconds,
                   identity.mtimeNanoseconds);
    return Write(false);
}

void JournalWriter::Stopped() {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "stopped\n";
}

bool JournalWriter::Resume(const std::string& path, std::uint64_t keep) {
    if (!m_file.Reopen(path, keep)) return false;
    m_path = path;
    return true;
}

void JournalWriter::Settled() {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "settled\n";
    Write(true);
}

void JournalWriter::Finish() {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "end\n";
    Write(true);
}

bool JournalWriter::Write(bool sync) {
    if (sync) ++m_syncs;
    if (!m_file.Append(m_pending) || (sync && !m_file.Sync())) {
        Fail(m_path, Error::System(m_file.Error()));
        return false;
    }
    m_pending.clear();
    if (sync) {
        m_syncedActs += m_unsynced;
        m_unsynced = 0;
    }
    return true;
}

void JournalWriter::Fail(const std::string& path, const Error& error) {
    m_failed = true;
    m_error = error;
    if (m_onProblem) m_onProblem(path, error);
}

}  // namespace tolvane
