#pragma once

#include <cstdint>
#include <string>

#include "platform/error.h"
#include "run/moment/shot_moment.h"
#include "run/run_report.h"

namespace tolvane {

// What a rename run needs from whoever drives it: the window, the command
// line or a test. The run calls these on its own thread; a host that owns a
// user interface forwards them to its interface thread. The run hands over
// values; the host makes the texts it shows.
class RunHost {
public:
    virtual ~RunHost() = default;

    // What the progress bar shows: position of range files. The run keeps
    // the position; the host only draws it.
    virtual void Progress(std::uint32_t position, std::uint32_t range) = 0;

    // Whether to stop the run, asked when the cancel event is set; true stops it.
    virtual bool AskStop() = 0;
    // Nothing was found below the source folder.
    virtual void ShowNoFiles() = 0;
    // A file could not be renamed or copied, and why; the run ends failed.
    virtual void ShowFailure(const std::string& path, const Error& error) = 0;
    // One file was given its new name (to equals from when it kept its name);
    // source tells what its shot moment was taken from. For listings and
    // tests: a host that shows nothing per file leaves it.
    virtual void FileDone(const std::string& from, const std::string& to, MomentSource source) {
        (void)from;
        (void)to;
        (void)source;
    }
    // Told just before FileDone when the run shows moments known only as a
    // UTC instant in a chosen zone and the file's moment is one: the offset
    // it was shown in, in minutes. A host that shows nothing per file leaves it.
    virtual void ShownInZone(int offsetMinutes) { (void)offsetMinutes; }

    // A file was not copied: copy, in the save folder, holds its bytes
    // already. A host that shows nothing per file leaves it.
    virtual void CopiedBefore(const std::string& path, const std::string& copy) {
        (void)path;
        (void)copy;
    }

    // The content of a file, where its shot moment is first sought, could
    // not be read (error says why): the file is named by its last-write
    // time. Said before the file is renamed; a host that shows nothing per
    // file leaves it.
    virtual void ContentUnreadable(const std::string& path, const Error& error) {
        (void)path;
        (void)error;
    }

    // The run's journal cannot be created at path (the journal, or the
    // folder it belongs in): the run goes on, but cannot be undone. Said at
    // most once in a run; a host that has nowhere else to say it leaves it.
    virtual void JournalUnavailable(const std::string& path, const Error& error) {
        (void)path;
        (void)error;
    }

    // The run is over, and this is the last call of it.
    virtual void RunEnded(const RunReport& report) = 0;
};

}  // namespace tolvane
