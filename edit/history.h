#pragma once

#include <QString>
#include <QUndoCommand>

#include <functional>
#include <utility>

namespace tavrenel::edit {

// One step of the editing history: a slice of the edit (a slider position,
// the pattern, the picture, the dithering) that went from one value to
// another. The change has been made by the verb when the step is pushed, so
// the stack's first redo does nothing; later undo and redo hand the slice's
// value to `apply`.
//
// Steps with the same non-zero join key become one step when pushed one
// after the other (the key presses of one run on one slider, a click and the
// double-click that follows it); a joined step that ends where it began
// leaves the history.
template <typename T> class ChangeCommand : public QUndoCommand
{
public:
    using Apply = std::function<void(const T &)>;

    ChangeCommand(const QString &text, T before, T after, Apply apply, int joinKey = 0)
        : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
          m_apply(std::move(apply)), m_joinKey(joinKey)
    {
    }

    const T &before() const { return m_before; }
    const T &after() const { return m_after; }

    void undo() override { m_apply(m_before); }

    void redo() override
    {
        if (m_pending) {
            m_pending = false;
            return;
        }
        m_apply(m_after);
    }

    int id() const override { return m_joinKey != 0 ? kJoinableId : -1; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = dynamic_cast<const ChangeCommand *>(other);
        if (!next || next->m_joinKey != m_joinKey)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }

private:
    static constexpr int kJoinableId = 1;

    T m_before;
    T m_after;
    Apply m_apply;
    int m_joinKey;
    bool m_pending = true;
};

} // namespace tavrenel::edit
