/*
 * Runs a job on its own QThread and hands over to the continuation through the thread's finished
 * signal, or drops it when the owner closes.
 */
#include "app/worker_thread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <utility>

namespace tolvane::app {

bool WorkerThread::Start(QObject* context, std::function<void()> job, std::function<void()> then) {
    m_thread.reset(QThread::create(std::move(job)));
    m_ended = QObject::connect(m_thread.get(), &QThread::finished, context,
                               [this, then = std::move(then)] {
                                   m_thread->wait();
                                   // Given up before then runs, so that Active is false and then
                                   // may start the next job; deleted later, since its own signal
                                   // is being handled here.
                                   m_thread.release()->deleteLater();
                                   then();
                               });
    m_thread->start();
    // Every call of the job that waits for the interface thread waits for
    // the caller of Start to return first.
    if (!m_thread->isRunning() && !m_thread->isFinished()) {
        QObject::disconnect(m_ended);
        m_thread.reset();
        return false;
    }
    return true;
}

void WorkerThread::StopAndWait(QObject* receiver, const std::function<void()>& stop) {
    if (!m_thread) {
        return;
    }
    stop();
    QObject::disconnect(m_ended);
    // The job may be blocked in a call to receiver, so an unbroken wait would deadlock.
    while (!m_thread->wait(QDeadlineTimer(20))) {
        QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
    }
    m_thread.reset();
}

}  // namespace tolvane::app
