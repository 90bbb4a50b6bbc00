/*
 * Brings the calls of a run or an undo from the worker's thread to the window's. Named files
 * gather in a queue under its lock, and Take hands them over as one batch, either from a posted
 * call or at the start of a blocking one. That keeps the order: the window receives the queued
 * files before a question or failure that came after them.
 */
#include "app/worker_host.h"

#include <QMetaObject>
#include <QThread>
#include <utility>

namespace tolvane::app {

InterfaceThreadHost::InterfaceThreadHost(QObject* context, WorkerSide& side, Files files)
    : m_context(context), m_side(side), m_files(files) {}

template <typename Call>
void InterfaceThreadHost::Wait(Call&& call) {
    const auto onContext = [&] {
        m_side.BeforeCall();
        Take(*m_queue, m_side);
        call();
    };
    // A blocking call queued to the caller's own thread would wait for itself without end, so
    // there it runs directly.
    if (QThread::currentThread() == m_context->thread()) {
        onContext();
    } else {
        QMetaObject::invokeMethod(m_context, onContext, Qt::BlockingQueuedConnection);
    }
}

void InterfaceThreadHost::Take(Queue& queue, WorkerSide& side) {
    std::vector<NamedFile> files;
    {
        const std::lock_guard lock(queue.lock);
        files.swap(queue.files);
        // Cleared under the same lock as the swap: a file queued afterwards finds it false and
        // posts a new take, so none is left behind.
        queue.takePosted = false;
    }
    // A posted take may find the queue already emptied by a Wait. The lock is released by now, so
    // the worker can queue more while the window handles these.
    if (!files.empty()) side.FilesNamed(std::move(files));
}

void InterfaceThreadHost::Progress(std::uint32_t position, std::uint32_t range) {
    if (m_side.WaitsForEachStep()) {
        Wait([&] { m_side.Progress(position, range); });
        return;
    }
    // Only drawn: the worker goes on, and the calls that follow it in the
    // queue see the bar already moved.
    QMetaObject::invokeMethod(
        m_context,
        [&side = m_side, position, range] {
            side.BeforeCall();
            side.Progress(position, range);
        },
        Qt::QueuedConnection);
}

bool InterfaceThreadHost::AskStop() {
    bool stop = true;
    Wait([&] { stop = m_side.AskStop(); });
    return stop;
}

void InterfaceThreadHost::ShowNoFiles() {
    Wait([&] { m_side.ShowNoFiles(); });
}

void InterfaceThreadHost::ShowFailure(const std::string& path, const Error& error) {
    Wait([&] { m_side.ShowFailure(path, error); });
}

void InterfaceThreadHost::FileDone(const std::string& from, const std::string& to,
                                   MomentSource source) {
    Named(NamedFile{from, to, source, {}});
}

void InterfaceThreadHost::CopiedBefore(const std::string& path, const std::string& copy) {
    Named(NamedFile{path, copy, MomentSource::File, {}, true});
}

void InterfaceThreadHost::Named(NamedFile file) {
    const bool each = m_side.WaitsForEachStep();
    if (m_files == Files::None && !each) return;
    // The file as it is now, right after its moment was read.
    if (m_files == Files::Stamped) IdentityOf(file.from, file.stamp);
    bool post = false;
    {
        const std::lock_guard lock(m_queue->lock);
        m_queue->files.push_back(std::move(file));
        // Three files named before the window gets to them cost one post: the first finds false
        // and posts, the other two find true, and one take delivers all three.
        post = !std::exchange(m_queue->takePosted, true);
    }
    if (each) {
        // The empty call is enough, since Wait takes the queue before it.
        Wait([] {});
    } else if (post) {
        QMetaObject::invokeMethod(
            m_context,
            [queue = m_queue, &side = m_side] {
                side.BeforeCall();
                Take(*queue, side);
            },
            Qt::QueuedConnection);
    }
}

void InterfaceThreadHost::JournalUnavailable(const std::string& path, const Error& error) {
    Wait([&] { m_side.JournalUnavailable(path, error); });
}

void InterfaceThreadHost::RunEnded(const RunReport& report) { (void)report; }

}  // namespace tolvane::app
