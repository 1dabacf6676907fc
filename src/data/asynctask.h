#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <utility>

// The one way background work is done. `work(QPromise<T>&)` runs on Qt's thread pool: it reads
// promise.isCanceled() to stop early, reports progress with setProgressRange/setProgressValue
// and delivers with addResult (several times for a stream). The watcher returned belongs to
// `context` and lives on its thread, so its signals (progressValueChanged, resultReadyAt) and
// `done` arrive there by queued connection; cancel() on it sets the flag the worker reads.
// The worker touches no widget.
namespace AsyncTask {

template <typename T, typename Work, typename Done>
QFutureWatcher<T>* start(QObject* context, Work&& work, Done&& done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::forward<Done>(done)]() mutable {
                         watcher->deleteLater();
                         done(watcher->future());
                     });
    watcher->setFuture(QtConcurrent::run(std::forward<Work>(work)));
    return watcher;
}

// Waits for the work and rethrows the worker's own exception (QtConcurrent wraps anything that
// is not a QException in QUnhandledException).
template <typename T> void rethrowFailure(QFuture<T> future)
{
    try {
        future.waitForFinished();
    } catch (const QUnhandledException& wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
}

// The single result of finished work, the worker's exception rethrown; a default value when
// the work was cancelled before it delivered.
template <typename T> T result(QFuture<T> future)
{
    rethrowFailure(future);
    if (future.resultCount() == 0)
        return T {};
    return future.takeResult();
}

} // namespace AsyncTask
