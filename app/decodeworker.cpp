#include "app/decodeworker.h"

#include <QWidget>

#if defined(__SANITIZE_THREAD__)
// Qt's own mutexes (futexes) and thread pool are not built for
// ThreadSanitizer, so it cannot see that a decode's inputs are handed to the
// worker, and its result back, through them: told here, so that a thread
// sanitizer build reports only real races.
extern "C" void __tsan_acquire(void *address);
extern "C" void __tsan_release(void *address);
#endif

namespace tavrenel::app {

namespace {

void handOver([[maybe_unused]] const void *key)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_release(const_cast<void *>(key));
#endif
}

void takeOver([[maybe_unused]] const void *key)
{
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(const_cast<void *>(key));
#endif
}

// One decode on the pool's thread; its promise finishes when it has run,
// or, dropped from the queue unrun, is cancelled as it is deleted.
class Job : public QRunnable
{
public:
    Job(std::shared_ptr<QPromise<void>> promise, std::function<void()> work, const void *pool)
        : m_promise(std::move(promise)), m_work(std::move(work)), m_pool(pool)
    {
    }

    void run() override
    {
        takeOver(this); // the job's own address: nothing is read before it
        m_work();
        handOver(m_promise.get());
        handOver(m_pool);
        m_promise->finish();
    }

private:
    std::shared_ptr<QPromise<void>> m_promise;
    std::function<void()> m_work;
    const void *m_pool;
};

} // namespace

DecodeWorker::DecodeWorker(QObject *parent) : QObject(parent)
{
    // One decode at a time: the latest waits for the one running, never
    // competes with it.
    m_pool.setMaxThreadCount(1);
    m_busyTimer.setSingleShot(true);
    m_busyTimer.setInterval(kBusyAfterMs);
    connect(&m_busyTimer, &QTimer::timeout, this, [this] {
        if (!m_busy || !m_busyWidget || m_cursorShown)
            return;
        if (m_busyWidget->testAttribute(Qt::WA_SetCursor))
            m_cursorBefore = m_busyWidget->cursor();
        else
            m_cursorBefore.reset();
        m_busyWidget->setCursor(Qt::BusyCursor);
        m_cursorShown = true;
    });
}

DecodeWorker::~DecodeWorker()
{
    ++m_generation;
    m_pool.clear();
    m_pool.waitForDone();
    takeOver(&m_pool);
}

void DecodeWorker::setBusyWidget(QWidget *widget)
{
    m_busyWidget = widget;
}

void DecodeWorker::start(std::function<void()> work, std::function<void()> deliver)
{
    const std::uint64_t generation = ++m_generation;
    // Requests still waiting will never be wanted; their promises, dropped
    // unfinished, cancel their futures.
    m_pool.clear();
    auto promise = std::make_shared<QPromise<void>>();
    auto *watcher = new QFutureWatcher<void>(this);
    const void *key = promise.get();
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, key, deliver = std::move(deliver)] {
                takeOver(key);
                watcher->deleteLater();
                if (generation != m_generation)
                    return;
                endBusy();
                deliver();
                if (!m_busy)
                    emit idle();
            });
    watcher->setFuture(promise->future());
    promise->start();
    m_busy = true;
    if (!m_busyTimer.isActive() && !m_cursorShown)
        m_busyTimer.start();
    // Made whole before it is handed over: the pool's thread reads it.
    auto *job = new Job(std::move(promise), std::move(work), &m_pool);
    handOver(job);
    m_pool.start(job);
}

void DecodeWorker::drop()
{
    if (!m_busy)
        return;
    ++m_generation;
    m_pool.clear();
    endBusy();
    emit idle();
}

void DecodeWorker::endBusy()
{
    m_busy = false;
    m_busyTimer.stop();
    if (m_cursorShown && m_busyWidget) {
        if (m_cursorBefore)
            m_busyWidget->setCursor(*m_cursorBefore);
        else
            m_busyWidget->unsetCursor();
    }
    m_cursorShown = false;
    m_cursorBefore.reset();
}

} // namespace tavrenel::app
