/*
 * Turns the callbacks of a run into output: listed files and, as a rule, the summary go to m_out,
 * the progress bar and messages to m_err. Both streams may share one terminal, so what is printed
 * first wipes the bar, and the listing methods draw it again from the last position stored by
 * Progress. Writes to m_out are followed by NoteOutputResult, which keeps the first error until
 * FinishOutput hands it back. RunEnded closes the bar's line before it reports, so it comes after
 * the last Progress and FileDone.
 */
#include "cli_host.h"

#include <cerrno>
#include <string>
#include <utility>

#include "platform/file_ops.h"
#include "run/settings/utc_zone.h"
#include "run/texts/run_texts.h"

namespace tolvane {

// The interrupted flag is held by reference and must outlive the host. outputClosed may be empty,
// as it is tested before the call.
CliHost::CliHost(std::FILE* out, std::FILE* err, bool listFiles, bool listSources,
                 bool drawProgress, const std::atomic<bool>& interrupted,
                 std::function<void()> outputClosed)
    : m_out(out), m_err(err), m_listFiles(listFiles), m_listSources(listSources),
      m_drawProgress(drawProgress), m_interrupted(interrupted),
      m_outputClosed(std::move(outputClosed)), m_outStyle(PathStyle::For(out)),
      m_errStyle(PathStyle::For(err)) {}

// A write error stays set on the stream; its errno is taken the first time.
void CliHost::NoteOutputResult() {
    // The stream's error flag is sticky, so without the first test each later write would record
    // again and call m_outputClosed again.
    if (m_outputError != 0 || !std::ferror(m_out)) return;
    // Zero stands for success in FinishOutput, so a failure that left errno at 0 is recorded as
    // EIO.
    m_outputError = errno != 0 ? errno : EIO;
    // EPIPE gets this far only when SIGPIPE does not end the process. Other errors are just kept
    // for FinishOutput.
    if (m_outputError == EPIPE && m_outputClosed) m_outputClosed();
}

int CliHost::FinishOutput() {
    // Buffered bytes may fail only when they are flushed, on a full disk for instance, so the
    // flush has to come before the check.
    std::fflush(m_out);
    NoteOutputResult();
    return m_outputError;
}

void CliHost::Progress(std::uint32_t position, std::uint32_t range) {
    // Stored even when no bar is drawn now, because FileDone and CopiedBefore redraw from these
    // two fields.
    m_position = position;
    m_range = range;
    DrawProgress();
}

void CliHost::DrawProgress() {
    // A range of 0, as before the first Progress, would be a division by zero below.
    if (!m_drawProgress || m_range == 0) return;
    constexpr int kWidth = 40;
    // Widened to 64 bits because position times 40 can pass 32 bits: 200,000,000 gives
    // 8,000,000,000. Position 3 of 8 fills 120 / 8 = 15 cells and leaves 25 blank. The position
    // must not exceed the range, or the count of blanks goes negative.
    const int filled = static_cast<int>(static_cast<std::uint64_t>(m_position) * kWidth / m_range);
    std::fprintf(m_err, "\r[%s%s] %u/%u", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), m_position, m_range);
    std::fflush(m_err);
    m_progressShown = true;
}

void CliHost::EraseProgress() {
    if (!m_progressShown) return;
    // Back to the first column, then clear to the end of the line. Where no bar was drawn the
    // early return keeps these control bytes out of a redirected stream.
    std::fputs("\r\033[K", m_err);
    m_progressShown = false;
}

const PathStyle& CliHost::StyleOf(std::FILE* stream) const {
    return stream == m_out ? m_outStyle : m_errStyle;
}

void CliHost::PrintText(std::FILE* stream, const std::string& text) {
    PrintLine(stream, StyleOf(stream).Text(text));
}

// Does not draw the bar again; it returns with the next Progress or listed file.
void CliHost::PrintLine(std::FILE* stream, const std::string& line) {
    EraseProgress();
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
    if (stream == m_out) NoteOutputResult();
}

bool CliHost::AskStop() {
    // The cancel event is set only by Ctrl+C, which is the answer OK.
    return m_interrupted.load();
}

void CliHost::ShowNoFiles() { PrintText(m_err, std::string(kNoFilesText)); }

void CliHost::ShowFailure(const std::string& path, const Error& error) {
    // Text and path are styled apart and then joined, so the result goes through PrintLine;
    // PrintText would style it a second time.
    PrintLine(m_err, m_errStyle.Text(std::string(kFailureText)) + "\n" + m_errStyle.Path(path) +
                         ": " + ErrorText(error));
}

// The reason under the text, after the journal's path or its folder's when there is one.
void CliHost::JournalUnavailable(const std::string& path, const Error& error) {
    const std::string reason =
        path.empty() ? ErrorText(error) : m_errStyle.Path(path) + ": " + ErrorText(error);
    PrintLine(m_err, m_errStyle.Text(std::string(kJournalFailedText)) + "\n" + reason);
}

void CliHost::FileDone(const std::string& from, const std::string& to, MomentSource source) {
    if (!m_listFiles) return;
    EraseProgress();
    const std::string_view sourceName = MomentSourceName(source);
    // The third column, "<TAB>exif|media|file", when asked for.
    std::string sourceColumn = m_listSources ? "\t" + std::string(sourceName) : std::string();
    // An offset of 540 minutes adds the column "UTC+09:00".
    if (m_listSources && m_shownInZone) sourceColumn += "\t" + UtcOffsetText(*m_shownInZone);
    // The zone belongs to one file: ShownInZone comes before that file's FileDone, and without the
    // reset the next line would show it too.
    m_shownInZone.reset();
    switch (m_listing) {
    case Listing::Lines:
        std::fprintf(m_out, "%s\t%s%s\n", m_outStyle.Path(from).c_str(),
                     m_outStyle.Path(to).c_str(), sourceColumn.c_str());
        break;
    case Listing::NullSeparated:
        // size() + 1 takes in the string's closing zero byte, which is the separator. Paths go out
        // raw and the source columns are left off, so a reader can count on two fields per file.
        std::fwrite(from.c_str(), 1, from.size() + 1, m_out);
        std::fwrite(to.c_str(), 1, to.size() + 1, m_out);
        break;
    }
    NoteOutputResult();
    DrawProgress();
}

void CliHost::ShownInZone(int offsetMinutes) { m_shownInZone = offsetMinutes; }

void CliHost::CopiedBefore(const std::string& path, const std::string& copy) {
    // A zero-separated listing is read in pairs, so a third field "copied" would shift all that
    // follows.
    if (!m_listFiles || m_listing != Listing::Lines) return;
    EraseProgress();
    std::fprintf(m_out, "%s\t%s\tcopied\n", m_outStyle.Path(path).c_str(),
                 m_outStyle.Path(copy).c_str());
    NoteOutputResult();
    DrawProgress();
}

// On standard error, so that a listing on standard output stays clean.
void CliHost::ContentUnreadable(const std::string& path, const Error& error) {
    PrintLine(m_err, "tolvane-cli: " + m_errStyle.Path(path) + ": " +
                         std::string(kUnreadableContentText) + "（" + ErrorText(error) + "）");
}

void CliHost::EndProgress() {
    // Unlike EraseProgress this leaves the bar visible and moves below it. With the flag cleared,
    // later EraseProgress calls write nothing.
    if (m_progressShown) {
        std::fputc('\n', m_err);
        m_progressShown = false;
    }
}

// A zero-separated listing is all that standard output carries; the
// summary and the next start number then go to standard error.
std::FILE* CliHost::ReportStream() const {
    return m_listing == Listing::NullSeparated ? m_err : m_out;
}

void CliHost::RunEnded(const RunReport& report) {
    EndProgress();
    if (report.result.groupsSettled > 0) ShowGroupsSettled(m_err, report.result.groupsSettled);
    // Nothing found was said already: no summary, no next number; only what
    // the collection left out is added.
    const bool nothingFound = report.result.end == RunEnd::NothingFound;
    if (!nothingFound) PrintText(ReportStream(), SummaryText(report));
    if (report.result.linksLeftOut > 0 || !report.unreadableFolders.empty())
        ShowLeftOut(report.result.linksLeftOut, report.unreadableFolders);
    if (report.result.systemFoldersSkipped > 0) {
        EraseProgress();
        std::fprintf(m_err, "%s\n",
                     FormatSystemFoldersSkipped(report.result.systemFoldersSkipped).c_str());
        std::fflush(m_err);
    }
    if (nothingFound) return;
    if (report.result.sidecarsLeftBehind > 0) {
        EraseProgress();
        std::fprintf(m_err, "%s\n",
                     FormatSidecarsLeftBehind(report.result.sidecarsLeftBehind).c_str());
        std::fflush(m_err);
    }
    std::fprintf(ReportStream(), "next start number: %u\n", report.result.nextSequence);
    std::fflush(ReportStream());
    NoteOutputResult();
}

// On standard error, so that a listing on standard output stays clean.
void CliHost::ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders) {
    EraseProgress();
    for (const UnreadableFolder& folder : folders)
        std::fprintf(m_err, "tolvane-cli: cannot read folder %s: %s\n",
                     m_errStyle.Path(folder.path).c_str(), ErrorText(folder.error).c_str());
    if (!folders.empty())
        std::fprintf(m_err, "%s\n", FormatUnreadableFolders(folders.size()).c_str());
    if (links > 0) std::fprintf(m_err, "%s\n", FormatLinksLeftOut(links).c_str());
    std::fflush(m_err);
}

// Does not wipe a bar, so callers end the bar's line first. They also test for more than 0 groups,
// since 0 would be printed as a count.
void ShowGroupsSettled(std::FILE* err, std::uint32_t groups) {
    std::fprintf(err,
                 "tolvane-cli: %u %s of files named as one, left half done by a run that did not "
                 "come to its end, taken back first\n",
                 groups, groups == 1 ? "group" : "groups");
    std::fflush(err);
}

}  // namespace tolvane
