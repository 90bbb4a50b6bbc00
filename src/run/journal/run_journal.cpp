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

namespace tolvane {

// A journal is a text of lines ending in "\n", fields separated by tabs:
//   tolvane journal 1
//   started <UTC time>  mode <1-4>  source <path>  save <path>  [undo-of <name>]
//   rename  <old path> <new path> <device> <inode> <size> <seconds>.<nanoseconds>
//   copy    <source> <copy> 0 0 <size> <seconds>.<nanoseconds>
//   uncopy  <source> <copy> 0 0 <size> <seconds>.<nanoseconds>
//   refused <target of a listed act that did not happen>
// (one header field per line). Paths are byte-exact: every byte outside
// printable ASCII, the space and "%" are written as "%" and two hex digits.

namespace {

constexpr std::string_view kFirstLine = "tolvane journal 1";
constexpr std::string_view kExtension = ".journal";

std::string Encode(std::string_view bytes) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || byte == '%') {
            text += '%';
            text += kHex[byte >> 4];
            text += kHex[byte & 0xF];
        } else {
            text += c;
        }
    }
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

std::string TimeText(std::int64_t seconds, std::int64_t nanoseconds) {
    char text[48];
    std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(seconds),
                  static_cast<long long>(nanoseconds));
    return text;
}

const char* KindName(ActKind kind) {
    switch (kind) {
    case ActKind::Rename: return "rename";
    case ActKind::Copy: return "copy";
    case ActKind::Uncopy: return "uncopy";
    }
    return "";
}

std::string ActLine(const JournalAct& act) {
    return std::string(KindName(act.kind)) + '\t' + Encode(act.from) + '\t' + Encode(act.to) +
           '\t' + std::to_string(act.device) + '\t' + std::to_string(act.inode) + '\t' +
           std::to_string(act.size) + '\t' + TimeText(act.mtimeSeconds, act.mtimeNanoseconds) +
           '\n';
}

std::optional<JournalAct> ParseAct(const std::vector<std::string_view>& fields) {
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
    if (!ParseNumber(fields[3], act.device) || !ParseNumber(fields[4], act.inode) ||
        !ParseNumber(fields[5], act.size) ||
        !ParseTime(fields[6], act.mtimeSeconds, act.mtimeNanoseconds))
        return std::nullopt;
    auto from = Decode(fields[1]);
    auto to = Decode(fields[2]);
    if (!from || !to || from->empty() || to->empty()) return std::nullopt;
    act.from = std::move(*from);
    act.to = std::move(*to);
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
    if (!header.undoOf.empty()) text += "undo-of\t" + Encode(header.undoOf) + '\n';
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

std::string LastJournalPath(const std::string& folder) {
    const std::vector<std::string> paths = JournalPaths(folder);
    return paths.empty() ? std::string() : paths.back();
}

std::optional<Journal> ReadJournal(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = ErrorText(errno);
        return std::nullopt;
    }
    Journal journal;
    journal.path = path;
    std::string line;
    if (!std::getline(in, line) || in.eof() || line != kFirstLine) {
        error = "not a journal";
        return std::nullopt;
    }
    std::size_t number = 1;
    bool inHeader = true;
    while (std::getline(in, line)) {
        ++number;
        // A last line without its line end was cut off while being written.
        if (in.eof()) break;
        const std::vector<std::string_view> fields = Fields(line);
        if (inHeader && ParseHeaderField(fields, journal.header)) continue;
        inHeader = false;
        if (fields.size() == 2 && fields[0] == "refused") {
            const auto to = Decode(fields[1]);
            // Acts are listed in batches before any of them happens, so the
            // act refused is the latest one listed with this target.
            const auto refused =
                to ? std::find_if(journal.acts.rbegin(), journal.acts.rend(),
                                  [&](const JournalAct& act) { return act.to == *to; })
                   : journal.acts.rend();
            if (refused != journal.acts.rend()) {
                journal.acts.erase(std::next(refused).base());
                continue;
            }
        } else if (auto act = ParseAct(fields)) {
            journal.acts.push_back(std::move(*act));
            continue;
        }
        journal.damagedLine = number;
        break;
    }
    return journal;
}

JournalWriter::JournalWriter(JournalHeader header, std::string folder,
                             std::function<void(const std::string&)> onProblem)
    : m_header(std::move(header)), m_folder(std::move(folder)), m_onProblem(std::move(onProblem)) {
    m_header.started = StartedNow();
}

void JournalWriter::Finish() { Sync(); }

void JournalWriter::Sync() {
    if (m_file.IsOpen() && !m_failed && m_unsynced > 0) Write(std::string(), true);
}

bool JournalWriter::Open() {
    if (m_folder.empty()) {
        Fail("neither XDG_STATE_HOME nor HOME is set");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error) {
        Fail(m_folder + ": " + error.message());
        return false;
    }
    for (int attempt = 1;; ++attempt) {
        const std::string path = m_folder + '/' + JournalName(m_header.started, attempt);
        if (m_file.Create(path)) {
            m_path = path;
            return true;
        }
        if (m_file.Error() != EEXIST) {
            Fail(path + ": " + ErrorText(m_file.Error()));
            return false;
        }
    }
}

void JournalWriter::Intend(const JournalAct& act) {
    if (m_failed) return;
    std::string text;
    if (!m_file.IsOpen()) {
        if (!Open()) return;
        text = HeaderText(m_header);
    }
    text += ActLine(act);
    ++m_unsynced;
    Write(text, false);
}

void JournalWriter::Refused(const std::string& to) {
    if (m_failed || !m_file.IsOpen()) return;
    Write("refused\t" + Encode(to) + '\n', true);
}

void JournalWriter::Write(const std::string& text, bool sync) {
    if (!m_file.Append(text) || (sync && !m_file.Sync())) {
        Fail(m_path + ": " + ErrorText(m_file.Error()));
        return;
    }
    if (sync) {
        m_syncedActs += m_unsynced;
        m_unsynced = 0;
    }
}

void JournalWriter::Fail(const std::string& reason) {
    m_failed = true;
    if (m_onProblem) m_onProblem(reason);
}

}  // namespace tolvane
