#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace tolvane::app {

// The one worker thread of a window: a job runs on a thread of its own, and
// once it has returned and its thread has ended, a continuation runs on the
// interface thread. One job at a time.
class WorkerThread {
public:
    WorkerThread() = default;
    // The owner waits for the job first (WaitServing).
    ~WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs job on a new thread; then is called on context's thread once the
    // job has ended, when the worker is no longer active. False when no
    // thread could be started: nothing runs and then is never called.
    bool Start(QObject* context, std::function<void()> job, std::function<void()> then);
    // From a start until its continuation begins.
    bool Active() const { return m_thread != nullptr; }
    // For the owner's destructor: drops the continuation and waits until the
    // job has ended, delivering meanwhile the calls it posts to receiver.
    // They are delivered directly, since a destructor may run inside another
    // event's delivery, where a nested event loop does not always see newly
    // posted events.
    void WaitServing(QObject* receiver);

private:
    std::unique_ptr<QThread> m_thread;
    QMetaObject::Connection m_ended;
};

}  // namespace tolvane::app
