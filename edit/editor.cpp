/*
 * Keeps the edit value, the strip set cut from it and a QUndoStack in step. Each verb changes
 * m_edit and refreshes the strips, cutting them for a new screen or adjusting one strip for a
 * slider. Then record compares one slice of m_edit with m_recorded, the value the history last
 * left, and pushes a ChangeCommand holding the old and new slice. Undo and redo set both copies
 * through the same slice accessor and run a put step that brings the strips back in line. Join
 * keys drawn from one counter let key runs and mouse gestures merge into single steps.
 */
#include "edit/editor.h"

#include "colour/adjust.h"
#include "edit/history.h"
#include "export/pipeline.h"

#include <QUndoStack>

#include <algorithm>
#include <array>
#include <utility>

namespace tavrenel::edit {

namespace {

// Slice accessors handed to record: each returns a reference into whichever Edit it is given, so
// one function reaches the same slice in both m_edit and m_recorded.
Picture &pictureOf(Edit &edit)
{
    return edit.picture;
}

int &patternOf(Edit &edit)
{
    return edit.pattern;
}

handset::Dithering &ditheringOf(Edit &edit)
{
    return edit.dithering;
}

} // namespace

Editor::Editor(QObject *parent) : QObject(parent), m_history(new QUndoStack(this))
{
    m_history->setUndoLimit(kHistoryLimit);
}

Editor::~Editor() = default;

void Editor::startWith(Picture picture)
{
    // Copying the picture into m_recorded too means later steps start from it, so no undo can go
    // back past the starting picture.
    if (putPicture(std::move(picture))) {
        m_recorded.picture = m_edit.picture;
        emit changed();
    }
}

void Editor::setPosition(preview::Strip strip, int position, Input input)
{
    const auto index = std::size_t(strip);
    position = std::clamp(position, colour::kMinLightnessShift, colour::kMaxLightnessShift);
    if (m_edit.positions[index] == position)
        return;
    m_edit.positions[index] = position;
    m_strips.adjust(strip, position);
    // Mouse moves only adjust the strip, and endMouseGesture records them. A key press takes a new
    // join key whenever the run moves to another strip. recordStep clears m_keyRun, so the run is
    // saved and put back around the call to keep joining later presses on this strip.
    if (input == Input::Key) {
        if (m_keyRun.strip != int(index))
            m_keyRun = {int(index), ++m_lastJoinKey};
        const KeyRun run = m_keyRun;
        recordPosition(strip, run.joinKey);
        m_keyRun = run;
    }
    emit changed();
}

void Editor::beginMouseGesture()
{
    m_keyRun = {};
    // Every move of this gesture, including a double-click's reset, records under this one key.
    // Clearing m_keyRun makes the next key press start a fresh run.
    m_gestureKey = ++m_lastJoinKey;
}

void Editor::endMouseGesture(preview::Strip strip)
{
    if (recordPosition(strip, m_gestureKey))
        emit changed();
}

void Editor::choosePattern(int pattern)
{
    if (pattern < 0 || pattern >= kPatterns || pattern == m_edit.pattern)
        return;
    m_edit.pattern = pattern;
    record<int>(tr("Skin pattern"), patternOf, [] {});
    emit changed();
}

void Editor::takePicture(Picture picture, std::optional<int> pattern)
{
    // A valid pattern that differs turns this into a whole-edit step, so the picture and the
    // pattern undo together. Otherwise only the picture slice is recorded.
    if (pattern && *pattern >= 0 && *pattern < kPatterns && *pattern != m_edit.pattern) {
        Edit next = m_edit;
        next.picture = std::move(picture);
        next.pattern = *pattern;
        takeEdit(next, tr("Background picture"));
        return;
    }
    if (!putPicture(std::move(picture)))
        return;
    record<Picture>(tr("Background picture"), pictureOf, [this] { cut(); });
    emit changed();
}

void Editor::takeEdit(const Edit &next, const QString &text)
{
    Edit taken = next;
    // The view flag is copied from the edit in use, so it neither counts as a difference nor gets
    // changed by taking an edit.
    taken.handsetColours = m_edit.handsetColours;
    if (taken == m_edit)
        return;
    const bool newScreen =
        taken.picture.screen != m_edit.picture.screen || taken.positions != m_edit.positions;
    m_edit = std::move(taken);
    if (newScreen)
        cut();
    // One step of the slices that changed; undone last to first, so the
    // picture's step cuts the strips at the positions already put back.
    m_history->beginMacro(text);
    record<Picture>(text, pictureOf, [this] { cut(); });
    // Join key 0 keeps these steps apart from any key run. Sliders whose position did not change
    // record nothing, because record finds no difference.
    for (const preview::StripGeometry &g : preview::kStrips)
        recordPosition(g.strip, 0);
    record<int>(text, patternOf, [] {});
    record<handset::Dithering>(text, ditheringOf, [] {});
    m_history->endMacro();
    emit changed();
}

void Editor::setPlacement(const preview::Placement &placement, const QImage &screen,
                          std::optional<preview::ColourNote> colourNote)
{
    if (m_edit.picture.path.isEmpty())
        return;
    Picture placed = m_edit.picture;
    placed.placement = placement;
    placed.screen = screen;
    placed.colourNote = colourNote.value_or(placed.colourNote);
    const bool shown = putPicture(std::move(placed));
    // record compares against m_recorded, so a trial left by tryPlacement is still recorded here
    // even when putPicture found nothing new.
    if (record<Picture>(tr("Placement"), pictureOf, [this] { cut(); }) || shown)
        emit changed();
}

void Editor::tryPlacement(const preview::Placement &placement, const QImage &screen)
{
    if (m_edit.picture.path.isEmpty())
        return;
    Picture tried = m_edit.picture;
    tried.placement = placement;
    tried.screen = screen;
    if (putPicture(std::move(tried)))
        emit changed();
}

void Editor::setColourProfile(bool on, const QImage &screen, preview::ColourNote colourNote)
{
    if (on == m_edit.picture.colourProfile)
        return;
    Picture read = m_edit.picture;
    read.colourProfile = on;
    read.screen = screen;
    read.colourNote = colourNote;
    putPicture(std::move(read));
    record<Picture>(tr("Colour profile"), pictureOf, [this] { cut(); });
    emit changed();
}

void Editor::setDithering(handset::Dithering dithering)
{
    if (dithering == m_edit.dithering)
        return;
    m_edit.dithering = dithering;
    record<handset::Dithering>(tr("Dithering"), ditheringOf, [] {});
    emit changed();
}

void Editor::setHandsetColours(bool on)
{
    if (on == m_edit.handsetColours)
        return;
    m_edit.handsetColours = on;
    emit changed();
}

void Editor::undo()
{
    m_keyRun = {};
    if (!m_history->canUndo())
        return;
    // The stack moves its index after the step has run: the change is
    // announced once the history's texts tell the new state.
    m_history->undo();
    emit changed();
}

void Editor::redo()
{
    m_keyRun = {};
    if (!m_history->canRedo())
        return;
    m_history->redo();
    emit changed();
}

bool Editor::putPicture(Picture picture)
{
    if (picture == m_edit.picture)
        return false;
    // Only a new screen needs cutting: a changed placement or note over the same screen leaves the
    // strips as they are.
    const bool newScreen = picture.screen != m_edit.picture.screen;
    m_edit.picture = std::move(picture);
    if (newScreen)
        cut();
    return true;
}

void Editor::cut()
{
    // A null screen (no picture) cuts white strips.
    exporting::cutAndAdjust(m_strips, preview::usedArea(m_edit.picture.screen),
                            m_edit.sliderPositions());
}

template <typename T, typename Slice, typename Put>
bool Editor::record(const QString &text, Slice slice, Put put, int joinKey)
{
    T &recorded = slice(m_recorded);
    const T &after = slice(m_edit);
    if (recorded == after)
        return false;
    // m_recorded takes the new value first, so the next comparison of this slice starts from here.
    T before = std::exchange(recorded, after);
    recordStep(new ChangeCommand<T>(
        text, std::move(before), after,
        [this, slice, put](const T &value) {
            slice(m_recorded) = value;
            slice(m_edit) = value;
            put();
        },
        joinKey));
    return true;
}

bool Editor::recordPosition(preview::Strip strip, int joinKey)
{
    static constexpr std::array<const char *, 3> names{QT_TR_NOOP("Title brightness"),
                                                       QT_TR_NOOP("Backgrnd brightness"),
                                                       QT_TR_NOOP("Soft brightness")};
    const auto index = std::size_t(strip);
    return record<int>(
        tr(names[index]), [index](Edit &edit) -> int & { return edit.positions[index]; },
        [this, strip] { m_strips.adjust(strip, m_edit.position(strip)); }, joinKey);
}

void Editor::recordStep(QUndoCommand *step)
{
    m_keyRun = {};
    m_history->push(step);
}

} // namespace tavrenel::edit
