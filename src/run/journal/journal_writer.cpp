/*
 * Builds a journal's lines in one pending text and decides when they reach the file. Listed acts,
 * groups, refusals and change times only join that text, and Write appends it whole, so lines keep
 * the order they were added in. A step that needs its line in the file before it goes on writes it
 * without a flush, while Sync, Settled and Finish also force it to the disk. The first failure is
 * final: with no file open the run goes on without a journal, otherwise further acts are turned
 * down.
 */
#include "run/journal/journal_writer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/file_time.h"
#include "run/journal/journal_folder.h"
#include "run/journal/journal_lines.h"

namespace tolvane {

namespace {

// The folder's spelling without final slashes, then "/"; empty for none.
std::string PrefixOf(const std::string& folder) {
    // The slash at the end keeps a sibling from matching: "photos/" does not start
    // "photos2/a.jpg". "photos//" gives "photos/", and "/" stays "/".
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
    return JoinedPath(current, folder.substr(0, end + 1));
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

}  // namespace

JournalWriter::JournalWriter(JournalHeader header, std::string folder, JournalProblemCall onProblem)
    : m_header(std::move(header)), m_folder(std::move(folder)), m_onProblem(std::move(onProblem)) {
    m_header.started = StartedNow();
    // Taken before the folders are made absolute, since AppendRelative compares them with the
    // acts' paths, which spell the folders as they were given.
    m_sourcePrefix = PrefixOf(m_header.sourceDir);
    m_savePrefix = PrefixOf(m_header.saveDir);
    m_header.sourceDir = AbsoluteFolder(m_header.sourceDir);
    m_header.saveDir = AbsoluteFolder(m_header.saveDir);
}

void JournalWriter::AppendRelative(const std::string& path, bool belowSave) {
    const std::string& prefix = belowSave ? m_savePrefix : m_sourcePrefix;
    if (prefix.empty() || path.compare(0, prefix.size(), prefix) != 0)
        return AppendEncoded(m_pending, path);
    // Skips doubled slashes, so that with the prefix "photos/" the path "photos//a.jpg" is written
    // as "a.jpg"; a path equal to the prefix gives an empty field.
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
            // The header goes in front of anything pending, to be the first text in the file; it
            // is written with the next Write.
            m_pending = JournalHeaderText(m_header) + m_pending;
            return true;
        }
        // Only a name already taken leads to another attempt; any other error ends the loop.
        if (m_file.Error() != EEXIST) {
            Fail(path, Error::System(m_file.Error()));
            return false;
        }
    }
}

bool JournalWriter::Intend(const JournalAct& act) {
    // A failure with no file open means the run keeps no journal, and the act may happen; a
    // failure with one open forbids it.
    if (m_failed) return !Broken();
    if (!m_file.IsOpen() && !Open()) return true;  // the run goes on without a journal
    // True for folder acts too: their target lies below the save folder, and so does their from,
    // unlike a copy's.
    const bool copy = act.kind != ActKind::Rename;
    m_pending += ActKindName(act.kind);
    m_pending += '\t';
    AppendRelative(act.from, IsFolderAct(act.kind));
    m_pending += '\t';
    AppendRelative(act.to, copy);
    AppendIdentity(m_pending, act.identity);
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
    // Both are tested because Write(false) empties m_pending while the acts it wrote still wait
    // for a flush.
    if (!m_file.IsOpen() || (m_unsynced == 0 && m_pending.empty())) return true;
    return Write(true);
}

void JournalWriter::Refused(const std::string& to) {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "refused\t";
    // No kind is given here, so the target's own spelling tells its root; without a save folder it
    // is the source.
    AppendRelative(to,
                   !m_savePrefix.empty() && to.compare(0, m_savePrefix.size(), m_savePrefix) == 0);
    m_pending += '\n';
}

bool JournalWriter::Naming(const std::string& target, const FileIdentity& copy) {
    if (m_failed || !m_file.IsOpen()) return !Broken();
    m_pending += "published\t";
    AppendRelative(target, true);
    AppendIdentity(m_pending, copy);
    return Write(false);
}

void JournalWriter::Named(const std::string& target, const FileIdentity& copy) {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "named\t";
    AppendRelative(target, true);
    m_pending += '\t';
    AppendTime(m_pending, copy.ctimeSeconds, copy.ctimeNanoseconds);
    m_pending += '\n';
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
    AppendIdentity(m_pending, identity);
    return Write(false);
}

void JournalWriter::Stopped() {
    if (m_failed || !m_file.IsOpen()) return;
    m_pending += "stopped\n";
}

bool JournalWriter::Resume(const std::string& path, std::uint64_t keep) {
    // With the file open, Intend and Group do not call Open, so no second header is written.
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
        // Counted only after the flush: three acts listed, then written by Naming, stay in
        // m_unsynced until the next forced write adds 3 here.
        m_syncedActs += m_unsynced;
        m_unsynced = 0;
    }
    return true;
}

void JournalWriter::Fail(const std::string& path, const Error& error) {
    // The methods that can lead here test m_failed first, so onProblem is called at most once.
    m_failed = true;
    m_error = error;
    if (m_onProblem) m_onProblem(path, error);
}

}  // namespace tolvane
