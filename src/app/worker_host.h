#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/file_identity.h"
#include "run/journal/run_undo.h"
#include "run/moment/shot_moment.h"
#include "run/run_host.h"

namespace tolvane::app {

// A file a run has given its name, as a window receives it; or, copying
// with skipCopied, a file not copied, to its copy of an earlier run.
struct NamedFile {
    std::string from;
    std::string to;
    MomentSource source = MomentSource::File;
    FileIdentity stamp;  // the file right after its moment was read; with Files::Stamped only
    bool copiedBefore = false;
};

// What a window does for the run or the undo on its worker. Every call but
// WaitsForEachStep comes on the window's thread.
class WorkerSide {
public:
    virtual ~WorkerSide() = default;

    // Before each of the calls below: a window that is closing renews its
    // stop here, since a run clears the event when it begins.
    virtual void BeforeCall() {}
    virtual void Progress(std::uint32_t position, std::uint32_t range) = 0;
    // true stops the work after the step in progress.
    virtual bool AskStop() = 0;
    virtual void ShowNoFiles() {}
    virtual void ShowFailure(const std::string& path, const Error& error) {
        (void)path;
        (void)error;
    }
    // The files named since the last call, in order.
    virtual void FilesNamed(std::vector<NamedFile> files) { (void)files; }
    virtual void JournalUnavailable(const std::string& path, const Error& error) {
        (void)path;
        (void)error;
    }
    // Whether the worker waits at each step and each file until the window
    // has taken it, for a listener that acts between two of them. Asked on
    // the worker's thread.
    virtual bool WaitsForEachStep() const { return false; }
};

// Which named files reach the window.
enum class Files {
    None,     // none, unless the window waits for each step
    Listed,   // every one
    Stamped,  // every one, with its identity
};

// The one way the calls of a run or an undo reach a window: the bar's
// progress and the named files are posted, so that the worker goes on, the
// files in batches; every other call is made while the worker waits, after
// the files named before it. Made and used on the worker's thread, for one
// run or undo; the side outlives the worker.
class InterfaceThreadHost final : public RunHost, public UndoHost {
public:
    InterfaceThreadHost(QObject* context, WorkerSide& side, Files files = Files::None);

    void Progress(std::uint32_t position, std::uint32_t range) override;
    bool AskStop() override;
    void ShowNoFiles() override;
    void ShowFailure(const std::string& path, const Error& error) override;
    void FileDone(const std::string& from, const std::string& to, MomentSource source) override;
    void CopiedBefore(const std::string& path, const std::string& copy) override;
    void JournalUnavailable(const std::string& path, const Error& error) override;
    // Nothing: the window learns a run's end from its worker's result.
    void RunEnded(const RunReport& report) override;

private:
    // The named files not yet taken by the window; shared with the posted
    // take, which may come after the host has gone.
    struct Queue {
        std::mutex lock;
        std::vector<NamedFile> files;
        bool takePosted = false;
    };

    template <typename Call>
    void Wait(Call&& call);
    // Queues a file for the window, as FileDone and CopiedBefore tell of it.
    void Named(NamedFile file);
    static void Take(Queue& queue, WorkerSide& side);

    QObject* m_context;
    WorkerSide& m_side;
    const Files m_files;
    const std::shared_ptr<Queue> m_queue = std::make_shared<Queue>();
};

}  // namespace tolvane::app
