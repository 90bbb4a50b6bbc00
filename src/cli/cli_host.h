#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>

#include "cli/listing_text.h"
#include "run/run_host.h"

namespace tolvane {

// Drives a run from a terminal or a script: the system's texts go to the
// standard streams, the progress bar to standard error when it is a terminal.
class CliHost : public RunHost {
public:
    // outputClosed is called once when standard output turns out to be a
    // pipe whose reader has gone: the run should stop as if interrupted.
    // listFiles prints a line per file, "old path<TAB>new path", and
    // listSources adds a third column: what the shot moment came from.
    CliHost(std::FILE* out, std::FILE* err, bool listFiles, bool listSources, bool drawProgress,
            const std::atomic<bool>& interrupted, std::function<void()> outputClosed);

    void Progress(std::uint32_t position, std::uint32_t range) override;

    bool AskStop() override;
    void ShowNoFiles() override;
    void ShowFailure(const std::string& path, const Error& error) override;
    void FileDone(const std::string& from, const std::string& to, MomentSource source) override;
    // With sources listed, the next file's line gets a fourth column: the
    // zone its UTC moment was shown in ("UTC+09:00").
    void ShownInZone(int offsetMinutes) override;
    void ContentUnreadable(const std::string& path, const Error& error) override;
    // Listed as "path<TAB>copy<TAB>copied": nothing was done to it.
    void CopiedBefore(const std::string& path, const std::string& copy) override;
    void JournalUnavailable(const std::string& path, const Error& error) override;
    // The summary, what the collection left out, the sidecar files left
    // behind and the next start number, after the progress bar's line; when
    // nothing was found, only what the collection left out.
    void RunEnded(const RunReport& report) override;

    // Ends the progress bar's line.
    void EndProgress();

    // How the "old, new" lines of the listing are written: a tab between the
    // paths and a line feed after them (the paths escaped on a terminal, as
    // every path printed), or each path followed by a zero byte (for scripts).
    enum class Listing { Lines, NullSeparated };
    void SetListing(Listing listing) { m_listing = listing; }

    // The errno of the first failed write to out, flushed at the end of the
    // run; 0 when everything was written.
    int FinishOutput();

private:
    void NoteOutputResult();
    std::FILE* ReportStream() const;
    void ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders);
    void DrawProgress();
    void EraseProgress();
    const PathStyle& StyleOf(std::FILE* stream) const;
    // A text of the run, its paths shown in the stream's style.
    void PrintText(std::FILE* stream, const std::string& text);
    // A line already in the stream's style.
    void PrintLine(std::FILE* stream, const std::string& line);

    std::FILE* m_out;
    std::FILE* m_err;
    bool m_listFiles;
    bool m_listSources;
    std::optional<int> m_shownInZone;  // for the next FileDone
    bool m_drawProgress;
    bool m_progressShown = false;
    const std::atomic<bool>& m_interrupted;
    std::function<void()> m_outputClosed;
    int m_outputError = 0;
    PathStyle m_outStyle;
    PathStyle m_errStyle;
    Listing m_listing = Listing::Lines;
    std::uint32_t m_range = 0;
    std::uint32_t m_position = 0;
};

// Says on err how many groups that runs which did not come to their end
// left half done were taken back before a run or an undo began.
void ShowGroupsSettled(std::FILE* err, std::uint32_t groups);

}  // namespace tolvane
