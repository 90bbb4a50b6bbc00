#pragma once

#include <cstdint>
#include <string>

namespace tolvane {

// What a rename run needs from whoever drives it: the window, the command
// line or a test. The run calls these on its own thread; a host that owns a
// user interface forwards them to its interface thread and waits.
class RunHost {
public:
    virtual ~RunHost() = default;

    // The progress bar, from 0 to the number of files.
    virtual void SetProgressRange(std::uint32_t high) = 0;
    virtual void SetProgressStep(std::uint32_t step) = 0;
    virtual void SetProgressPos(std::uint32_t pos) = 0;
    virtual std::uint32_t GetProgressPos() = 0;
    virtual void StepProgress() = 0;

    // The stop question (OK and Cancel); true for OK, which stops the run.
    virtual bool AskStop(const std::string& question) = 0;
    // The box shown when nothing was found.
    virtual void ShowNoFiles(const std::string& text) = 0;
    // The box shown when a file could not be renamed or copied: the text,
    // the file and the system's reason.
    virtual void ShowFailure(const std::string& text, const std::string& path,
                             const std::string& reason) = 0;
    // One file was given its new name (to equals from when it kept its name).
    virtual void FileDone(const std::string& from, const std::string& to) {
        (void)from;
        (void)to;
    }

    // The end of the run, in this order: the worker is over, the summary, the
    // next start number, the emptied save folder box, the idle caption, and
    // the save folder opened when one was set.
    virtual void RunEnding() = 0;
    virtual void SetSummary(const std::string& text) = 0;
    virtual void SetStartNumber(const std::string& text) = 0;
    virtual void ClearSaveFolder() = 0;
    virtual void RestoreStartCaption() = 0;
    virtual void OpenFolder(const std::string& folder) = 0;
};

}  // namespace tolvane
