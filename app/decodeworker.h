#pragma once

#include <QCursor>
#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace tavrenel::app {

// What a decode gave: its value, or what it threw.
template <typename T> struct Decoded
{
    std::optional<T> value;
    std::exception_ptr failure;

    // The value; the failure is thrown again here, on the asking thread, so
    // the handler reports it exactly as a decode on that thread would have.
    T take()
    {
        if (failure)
            std::rethrow_exception(failure);
        return std::move(*value);
    }
};

// Decodes pictures on a thread of its own, so the window that asks keeps
// painting and taking keys meanwhile. Only the latest request counts: a new
// one drops the older ones, those still waiting never start and a running
// one is let finish (the readers' caps bound it) with its result thrown
// away. The result comes back on the asking thread, through its event loop,
// to the handler given with the request; a dropped request's handler is
// never called. While a request is out for longer than kBusyAfterMs the busy
// cursor shows over the widget set for it.
//
// A decode runs on its own copies of what it needs (a path, a placement):
// it must touch nothing the asking thread uses.
class DecodeWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int kBusyAfterMs = 100;

    explicit DecodeWorker(QObject *parent = nullptr);
    // Drops the request out, and waits for a running decode to end: a
    // decode never outlives the objects that started it.
    ~DecodeWorker() override;

    // The widget that shows the busy cursor; none by default.
    void setBusyWidget(QWidget *widget);

    // Starts `work` on the worker's thread; `done` gets its result on this
    // thread, unless a later request or drop() comes first.
    template <typename T>
    void request(std::function<T()> work, std::function<void(Decoded<T>)> done);

    // Drops the request out, if any: its handler will not be called.
    void drop();

    // True from a request until its handler has been called or it has been
    // dropped.
    bool busy() const { return m_busy; }

signals:
    // A request's handler has returned, or the request was dropped, and no
    // other is out.
    void idle();

private:
    void start(std::function<void()> work, std::function<void()> deliver);
    void endBusy();

    QThreadPool m_pool;
    std::uint64_t m_generation = 0;
    bool m_busy = false;
    QTimer m_busyTimer;
    QPointer<QWidget> m_busyWidget;
    // The cursor the widget had before the busy one, if it had its own.
    std::optional<QCursor> m_cursorBefore;
    bool m_cursorShown = false;
};

template <typename T>
void DecodeWorker::request(std::function<T()> work, std::function<void(Decoded<T>)> done)
{
    // Written by the decode before its future finishes, read here only after.
    auto result = std::make_shared<Decoded<T>>();
    start(
        [result, work = std::move(work)] {
            try {
                result->value.emplace(work());
            } catch (...) {
                result->failure = std::current_exception();
            }
        },
        [result, done = std::move(done)] { done(std::move(*result)); });
}

} // namespace tavrenel::app
