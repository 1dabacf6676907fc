/*
 * Exercises AsyncTask::start with real worker threads. One callable fills a QPromise away from the
 * calling thread, and the other receives the finished QFuture back on the calling thread. Outcomes
 * go into locals captured by reference, and a QTRY macro turns the event loop until they have
 * their values, because the finishing callable and the watcher's signals are delivered through
 * that loop. The cases are a plain result, an exception, a cancellation, and progress with
 * streamed results.
 */
#include "data/asynctask.h"
#include "data/errors.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

class TestAsyncTask : public QObject
{
    Q_OBJECT
private slots:
    void resultArrivesOnTheCallersThread();
    void theWorkersOwnErrorIsRethrown();
    void cancelStopsTheWorker();
    void progressAndStreamedResultsArriveBySignal();
};

void TestAsyncTask::resultArrivesOnTheCallersThread()
{
    QObject context;
    QThread* workerThread = nullptr;
    QThread* doneThread = nullptr;
    int value = 0;
    AsyncTask::start<int>(
        &context,
        [&](QPromise<int>& promise) {
            workerThread = QThread::currentThread();
            promise.addResult(42);
        },
        [&](QFuture<int> future) {
            doneThread = QThread::currentThread();
            value = AsyncTask::result(future);
        });
    // Waiting on value covers doneThread as well, since the same callable sets doneThread first.
    QTRY_COMPARE(value, 42);
    QCOMPARE(doneThread, QThread::currentThread());
    QVERIFY(workerThread != QThread::currentThread());
}

void TestAsyncTask::theWorkersOwnErrorIsRethrown()
{
    QObject context;
    QString message;
    bool done = false;
    AsyncTask::start<int>(
        &context, [](QPromise<int>&) { throw AppError(QStringLiteral("文件已损坏")); },
        [&](QFuture<int> future) {
            try {
                AsyncTask::result(future);
            } catch (const AppError& error) {
                message = QString::fromUtf8(error.what());
            }
            // Set whether or not an AppError was caught, so a lost error shows up as an empty
            // message below and not as a timeout.
            done = true;
        });
    QTRY_VERIFY(done);
    QCOMPARE(message, QStringLiteral("文件已损坏"));
}

void TestAsyncTask::cancelStopsTheWorker()
{
    QObject context;
    QSemaphore started;
    std::atomic_int rounds { 0 };
    bool done = false;
    bool cancelled = false;
    // Starts at -1 so that the 0 compared below must have come from the future.
    int value = -1;
    auto* watcher = AsyncTask::start<int>(
        &context,
        [&](QPromise<int>& promise) {
            // Cancelled only once it has surely run: on a busy machine the worker may wait for
            // the processor between the two.
            while (!promise.isCanceled()) {
                // The count passes 1 once, so one permit is released for the single acquire below,
                // however often the loop turns.
                if (++rounds == 1)
                    started.release();
            }
            promise.addResult(1);
        },
        [&](QFuture<int> future) {
            cancelled = future.isCanceled();
            value = AsyncTask::result(future);
            done = true;
        });
    started.acquire();
    watcher->cancel();
    QTRY_VERIFY(done);
    QVERIFY(cancelled);
    // A result added after the flag was set is dropped: cancelled work delivers nothing.
    QCOMPARE(value, 0);
    QVERIFY(rounds > 0);
}

void TestAsyncTask::progressAndStreamedResultsArriveBySignal()
{
    QObject context;
    QList<int> streamed;
    bool done = false;
    auto* watcher = AsyncTask::start<int>(
        &context,
        [](QPromise<int>& promise) {
            promise.setProgressRange(0, 3);
            for (int i = 1; i <= 3; ++i) {
                promise.addResult(i * 10);
                promise.setProgressValue(i);
            }
        },
        [&](QFuture<int> future) {
            AsyncTask::rethrowFailure(future);
            done = true;
        });
    // Connecting after the start loses nothing: the watcher's signals wait for this thread's event
    // loop, which first turns in QTRY_VERIFY.
    QSignalSpy progress(watcher, &QFutureWatcherBase::progressValueChanged);
    QObject::connect(watcher, &QFutureWatcherBase::resultReadyAt, &context,
                     [&, watcher](int index) { streamed.append(watcher->resultAt(index)); });
    QTRY_VERIFY(done);
    QCOMPARE(streamed, (QList<int> { 10, 20, 30 }));
    QVERIFY(!progress.isEmpty());
    // Qt may skip progress steps that follow each other closely, but it reports the maximum, here
    // 3.
    QCOMPARE(progress.last().at(0).toInt(), 3);
}

QTEST_GUILESS_MAIN(TestAsyncTask)
#include "test_asynctask.moc"
