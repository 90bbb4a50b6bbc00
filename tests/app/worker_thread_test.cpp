#include <QThread>
#include <QtTest>
#include <atomic>

#include "app/worker_thread.h"

using namespace tolvane::app;

class WorkerThreadTest : public QObject {
    Q_OBJECT

private slots:
    // The job runs on a thread of its own; its continuation on the
    // interface thread, once the job has returned, when the worker is no
    // longer active; a next job can start from there.
    void jobThenContinuation() {
        WorkerThread worker;
        QThread* jobThread = nullptr;
        QThread* thenThread = nullptr;
        bool activeInThen = true;
        bool jobDoneInThen = false;
        std::atomic<bool> jobDone{false};
        int continuations = 0;
        QVERIFY(worker.Start(
            this,
            [&] {
                jobThread = QThread::currentThread();
                jobDone = true;
            },
            [&] {
                thenThread = QThread::currentThread();
                activeInThen = worker.Active();
                jobDoneInThen = jobDone;
                ++continuations;
                if (continuations == 1) {
                    QVERIFY(worker.Start(
                        this, [] {}, [&] { ++continuations; }));
                }
            }));
        QVERIFY(worker.Active());
        QTRY_COMPARE_WITH_TIMEOUT(continuations, 2, 30000);
        QVERIFY(!worker.Active());
        QVERIFY(jobThread != QThread::currentThread());
        QCOMPARE(thenThread, QThread::currentThread());
        QVERIFY(!activeInThen);
        QVERIFY(jobDoneInThen);
    }

    // Waiting for the job delivers the calls it waits on, and drops the
    // continuation.
    void waitServingDeliversBlockingCalls() {
        WorkerThread worker;
        bool called = false;
        bool continued = false;
        QVERIFY(worker.Start(
            this,
            [&] {
                QMetaObject::invokeMethod(
                    this, [&] { called = true; }, Qt::BlockingQueuedConnection);
            },
            [&] { continued = true; }));
        worker.WaitServing(this);
        QVERIFY(called);
        QVERIFY(!worker.Active());
        QCoreApplication::processEvents();
        QVERIFY(!continued);
    }
};

QTEST_MAIN(WorkerThreadTest)
#include "worker_thread_test.moc"
