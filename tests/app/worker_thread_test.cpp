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

    // A job's result reaches its continuation on the interface thread.
    void resultReachesContinuation() {
        WorkerThread worker;
        QThread* thenThread = nullptr;
        QString received;
        QVERIFY(worker.Start<QString>(
            this, [] { return QStringLiteral("made on the worker"); },
            [&](QString result) {
                thenThread = QThread::currentThread();
                received = std::move(result);
            }));
        QTRY_COMPARE_WITH_TIMEOUT(received, QStringLiteral("made on the worker"), 30000);
        QCOMPARE(thenThread, QThread::currentThread());
        QVERIFY(!worker.Active());
    }

    // Stopping and waiting for the job asks it to end, delivers the calls it
    // waits on, and drops the continuation; without a job it does nothing.
    void stopAndWaitDeliversBlockingCalls() {
        WorkerThread worker;
        bool stopAsked = false;
        worker.StopAndWait(this, [&] { stopAsked = true; });
        QVERIFY(!stopAsked);
        std::atomic<bool> stop{false};
        bool called = false;
        bool continued = false;
        QVERIFY(worker.Start(
            this,
            [&] {
                QMetaObject::invokeMethod(
                    this, [&] { called = true; }, Qt::BlockingQueuedConnection);
                while (!stop) QThread::msleep(1);
            },
            [&] { continued = true; }));
        worker.StopAndWait(this, [&] {
            stopAsked = true;
            stop = true;
        });
        QVERIFY(stopAsked);
        QVERIFY(called);
        QVERIFY(!worker.Active());
        QCoreApplication::processEvents();
        QVERIFY(!continued);
    }
};

QTEST_MAIN(WorkerThreadTest)
#include "worker_thread_test.moc"
