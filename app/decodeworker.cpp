#include "app/decodeworker.h"

#include <QWidget>

namespace tavrenel::app {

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
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, generation, deliver = std::move(deliver)] {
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
    m_pool.start([promise, work = std::move(work)] {
        work();
        promise->finish();
    });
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
