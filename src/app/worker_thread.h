#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace tolvane::app {

// The one worker thread of a window: a job runs on a thread of its own, and
// once it has returned and its thread has ended, a continuation runs on the
// interface thread. One job at a time.
class WorkerThread {
public:
    WorkerThread() = default;
    // The owner waits for the job first (StopAndWait).
    ~WorkerThread() = default;
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Runs job on a new thread; then is called on context's thread once the
    // job has ended, when the worker is no longer active. False when no
    // thread could be started: nothing runs and then is never called.
    bool Start(QObject* context, std::function<void()> job, std::function<void()> then);

    // The same for a job that gives a result: then receives it on context's
    // thread, so that nothing the worker writes is read while it runs.
    template <typename T>
    bool Start(QObject* context, std::function<T()> job, std::function<void(T)> then) {
        auto result = std::make_shared<std::optional<T>>();
        return Start(
            context, [job = std::move(job), result] { result->emplace(job()); },
            [then = std::move(then), result] { then(std::move(**result)); });
    }

    // From a start until its continuation begins.
    bool Active() const { return m_thread != nullptr; }

    // For the owner's destructor: calls stop, which asks the job to end,
    // drops the continuation and waits until the job has ended, delivering
    // meanwhile the calls it posts to receiver. They are delivered directly,
    // since a destructor may run inside another event's delivery, where a
    // nested event loop does not always see newly posted events. Nothing
    // happens when no job runs.
    void StopAndWait(QObject* receiver, const std::function<void()>& stop);

private:
    std::unique_ptr<QThread> m_thread;
    QMetaObject::Connection m_ended;
};

}  // namespace tolvane::app
