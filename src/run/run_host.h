#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "run/collect/file_list.h"

#include "run/moment/shot_moment.h"

namespace tolvane {

// What a rename run needs from whoever drives it: the window, the command
// line or a test. The run calls these on its own thread; a host that owns a
// user interface forwards them to its interface thread.
class RunHost {
public:
    virtual ~RunHost() = default;

    // What the progress bar shows: position of range files. The run keeps
    // the position; the host only draws it.
    virtual void Progress(std::uint32_t position, std::uint32_t range) = 0;

    // The stop question (OK and Cancel); true for OK, which stops the run.
    virtual bool AskStop(const std::string& question) = 0;
    // The box shown when nothing was found.
    virtual void ShowNoFiles(const std::string& text) = 0;
    // The box shown when a file could not be renamed or copied: the text,
    // the file and the system's reason.
    virtual void ShowFailure(const std::string& text, const std::string& path,
                             const std::string& reason) = 0;
    // One file was given its new name (to equals from when it kept its name);
    // source tells what its shot moment was taken from. For listings and
    // tests: a host that shows nothing per file leaves it.
    virtual void FileDone(const std::string& from, const std::string& to, MomentSource source) {
        (void)from;
        (void)to;
        (void)source;
    }

    // The content of a file, where its shot moment is first sought, could
    // not be read (reason says why): the file is named by its last-write
    // time. Said before the file is renamed; a host that shows nothing per
    // file leaves it.
    virtual void ContentUnreadable(const std::string& path, const std::string& reason) {
        (void)path;
        (void)reason;
    }

    // The run's journal cannot be written: the run goes on, but cannot be
    // undone. Said at most once in a run; a host that has nowhere else to say
    // it leaves it.
    virtual void JournalUnavailable(const std::string& text) { (void)text; }

    // The end of the run, in this order: the worker is over, the summary, the
    // next start number, the emptied save folder box, the idle caption, and
    // the save folder opened when one was set. A host without such a box, a
    // caption or a desktop leaves those calls as they are.
    virtual void RunEnding() {}
    virtual void SetSummary(const std::string& text) = 0;
    virtual void SetStartNumber(const std::string& text) = 0;
    // Right after the summary, when the collection left anything out: the
    // number of links to files it did not collect, and the folders it could
    // not read with the reason of each.
    virtual void ShowLeftOut(std::uint32_t links, const std::vector<UnreadableFolder>& folders) {
        (void)links;
        (void)folders;
    }
    // Right after the summary, when files that were given new names left
    // sidecar files behind (a run that does not keep files together).
    virtual void ShowSidecarsLeftBehind(std::uint32_t sidecars) { (void)sidecars; }
    virtual void ClearSaveFolder() {}
    virtual void RestoreStartCaption() {}
    virtual void OpenFolder(const std::string& folder) { (void)folder; }
};

}  // namespace tolvane
