#pragma once

#include "edit/edit.h"
#include "preview/strips.h"

#include <QObject>
#include <QString>

#include <optional>

class QUndoCommand;
class QUndoStack;

namespace tavrenel::edit {

// The edit the user is working on: the value, the strip set cut and adjusted
// from it (what the preview shows and the save writes) and the editing
// history. Every change goes through a verb; each verb that changes anything
// emits `changed` once, after the value, the strips and the history agree.
//
// The history keeps the slices the user's commands change: a slider's
// position, the pattern, the picture (file, placement and screen together)
// and the dithering. The 16-bit view is not in it, nor is the save.
class Editor : public QObject
{
    Q_OBJECT

public:
    // Steps the history keeps; older ones are dropped. A picture step holds
    // two screens of 128 x 128 pixels, so the history stays small.
    static constexpr int kHistoryLimit = 100;

    // Where a slider move comes from. Key presses (and moves made in code)
    // are recorded at once, the presses of one run on one slider joined into
    // one step until anything else is recorded or undone. A mouse gesture is
    // recorded when it ends (endMouseGesture), as one step.
    enum class Input { Key, Mouse };

    explicit Editor(QObject *parent = nullptr);
    ~Editor() override;

    const Edit &edit() const { return m_edit; }
    const preview::StripSet &strips() const { return m_strips; }
    QUndoStack &history() const { return *m_history; }

    // The picture the edit starts from (the default background): the strips
    // are cut from it at the sliders' positions. Not a step.
    void startWith(Picture picture);

    // A slider moved: its strip is adjusted at once.
    void setPosition(preview::Strip strip, int position, Input input = Input::Key);
    // A mouse gesture on a slider starts: it ends any key run, and its moves
    // (with a double-click's reset before the release) join into one step.
    void beginMouseGesture();
    void endMouseGesture(preview::Strip strip);

    // The pattern, 0-3: "Skin pattern".
    void choosePattern(int pattern);

    // A picture already decoded and placed, taken as the picture in use and
    // cut into the strips at the sliders' positions: "Background picture".
    // A skin names its pattern, chosen in the same step.
    void takePicture(Picture picture, std::optional<int> pattern = std::nullopt);

    // A whole edit taken at once as one step named `text`: its picture,
    // positions, pattern and dithering (the view flag stays as it is). Used
    // for a project opened and for a skin, which brings its pattern along.
    // Nothing happens when it equals the edit in use.
    void takeEdit(const Edit &next, const QString &text);

    // A new placement of the picture in use with the screen already cut for
    // it: "Placement". Nothing happens while no picture is in use. The
    // picture keeps its colour setting; `colourNote` is what the read of the
    // screen said of its profile (none given: the one it has).
    void setPlacement(const preview::Placement &placement, const QImage &screen,
                      std::optional<preview::ColourNote> colourNote = std::nullopt);
    // A placement on trial (a dialog's preview): shown, not recorded. The
    // step that follows (setPlacement) starts from the picture as the history
    // last left it, so a trial ended by Cancel puts that picture back with
    // another trial.
    void tryPlacement(const preview::Placement &placement, const QImage &screen);

    // The picture's own colour profile used or not from now on, with the
    // picture in use read again that way (its screen and what became of its
    // profile): "Colour profile". Like the dithering, it changes what the
    // save writes, so it is a step; before any picture has loaded it only
    // sets what the next read follows.
    void setColourProfile(bool on, const QImage &screen, preview::ColourNote colourNote);

    // "Dithering".
    void setDithering(handset::Dithering dithering);
    // The 16-bit view: not a step.
    void setHandsetColours(bool on);

    // Both end any key run; a step that cannot be undone or redone does nothing.
    void undo();
    void redo();

signals:
    void changed();

private:
    // Puts a picture into the value, cutting the strips only when its screen
    // differs from the one they were cut from. True when anything changed.
    bool putPicture(Picture picture);
    void cut();
    // Records what a verb changed in one slice of the edit as one step (the
    // recorded value, the one the history last left, is the step's "before").
    // `slice` reaches the slice in a value; `put` brings the strips up to
    // date after an undo or a redo has set it. False when nothing changed.
    template <typename T, typename Slice, typename Put>
    bool record(const QString &text, Slice slice, Put put, int joinKey = 0);
    bool recordPosition(preview::Strip strip, int joinKey);
    void recordStep(QUndoCommand *step);

    Edit m_edit;
    // The edit as the history last left it: differs from m_edit only during
    // a mouse gesture or a placement trial.
    Edit m_recorded;
    preview::StripSet m_strips;
    QUndoStack *m_history;

    struct KeyRun
    {
        int strip = -1;
        int joinKey = 0;
    };
    KeyRun m_keyRun;
    int m_gestureKey = 0;
    int m_lastJoinKey = 0;
};

} // namespace tavrenel::edit
