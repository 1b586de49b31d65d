// The editor object on its own: each verb, the history of each slice, the
// changed signal and a dialog's trial and commit. The window's tests drive
// the same verbs through the real controls.
#include "edit/editor.h"
#include "edit/history.h"
#include "support/cases.h"

#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <array>
#include <functional>

namespace tavrenel::edit {
namespace {

using handset::Dithering;
using preview::Placement;
using preview::Strip;
using Input = Editor::Input;

// Opaque 0xAARRGGBB values. pixel() on a Format_RGB32 image returns alpha 0xff, so strip pixels
// compare equal to these.
constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kGreen = 0xff00ff00;
// Pure red 50 lighter, and white 200 darker.
constexpr QRgb kRedAtPlus50 = 0xffff6c6b;     // (255, 108, 107)
constexpr QRgb kWhiteAtMinus200 = 0xff2a2a2a; // (42, 42, 42)

// A screen with each strip in its own colour: title red, background black,
// soft keys blue.
QImage bandsScreen()
{
    // Rows 0-19 are red, 20-109 black and 110-127 blue, so y = 19 is the last red row and y = 20
    // the first black one. StartIsNoStep reads the title strip at row 19 and the soft strip at row
    // 17, and these land in the red and blue bands.
    QImage screen(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            screen.setPixel(x, y, y < 20 ? kRed : y < 110 ? kBlack : kBlue);
    return screen;
}

// Each test fills with its own colour, so a strip's first pixel tells which screen the strips were
// cut from.
QImage filledScreen(QRgb colour)
{
    QImage screen(128, 128, QImage::Format_RGB32);
    screen.fill(colour);
    return screen;
}

// Function-local statics build each picture once and hand back the same object every call. Tests
// can compare the editor's picture with bands() or white() by value. The empty braces give a
// default placement.
const Picture &bands()
{
    static const Picture picture{QStringLiteral("/pictures/bands.bmp"), {}, bandsScreen()};
    return picture;
}

const Picture &white()
{
    static const Picture picture{QStringLiteral("/pictures/white.png"), {}, filledScreen(kWhite)};
    return picture;
}

// The six strip bitmaps, to show that an undo brings back exactly the strips
// there were.
struct Strips
{
    // Sources come first, then the adjusted bitmaps, each in title, background, soft order, so
    // images[0] is TitleSource.
    QImage images[6];

    explicit Strips(const preview::StripSet &s)
        : images{s.TitleSource,   s.BackgrndSource,   s.SoftSource,
                 s.TitleAdjusted, s.BackgrndAdjusted, s.SoftAdjusted}
    {
    }

    // The defaulted == compares the six QImages pair by pair, and QImage's == compares pixel data.
    bool operator==(const Strips &) const = default;
};

// An editor started from the bands picture, as the window starts from its
// default background.
class EditorTest : public ::testing::Test
{
protected:
    // Each test gets its own fixture, so every editor starts from bands with an empty history.
    // StartIsNoStep shows that startWith adds no step.
    void SetUp() override { editor.startWith(bands()); }

    // The count includes undone commands still on the stack. In IsOneStepThatUndoesWhole it stays
    // at stepsBefore + 1 after an undo.
    int steps() const { return editor.history().count(); }

    Editor editor;
};

struct VerbCase
{
    // The test's name suffix, taken by tavrenel::testing::caseName.
    const char *desc;
    // Runs the verb on the fixture's editor, which already holds bands.
    std::function<void(Editor &)> act;
    std::function<void(Edit &)> expect; // what the verb makes of the starting edit
    const char *step;                   // its step's name; nullptr: not a step
};

class VerbTest : public EditorTest, public ::testing::WithParamInterface<VerbCase>
{
};

// The expected edit is a copy of the starting edit that expect changes. It is taken before act, so
// it cannot see the verb's own change. A verb with no step must leave the history empty, and then
// undoText() is the empty string.
TEST_P(VerbTest, ChangesItsSliceAndAnnouncesItOnce)
{
    const VerbCase &c = GetParam();
    Edit expected = editor.edit();
    c.expect(expected);
    QSignalSpy changed(&editor, &Editor::changed);
    c.act(editor);
    EXPECT_TRUE(editor.edit() == expected);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(steps(), c.step ? 1 : 0);
    EXPECT_EQ(editor.history().undoText(), QString::fromUtf8(c.step ? c.step : ""));
}

// Repeating a call with the same arguments must neither signal nor add a step. For the
// out-of-range case the second 500 also comes out as 200, so it matches the first.
TEST_P(VerbTest, SameVerbAgainChangesNothing)
{
    const VerbCase &c = GetParam();
    c.act(editor);
    const Edit after = editor.edit();
    QSignalSpy changed(&editor, &Editor::changed);
    c.act(editor);
    EXPECT_TRUE(editor.edit() == after);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(steps(), c.step ? 1 : 0);
}

// Strips are compared as well as the edit, so undo and redo must recut or restore the bitmaps, not
// just the slice. Verbs that are no step stop after checking that nothing can be undone.
TEST_P(VerbTest, UndoAndRedoBringBackTheSliceAndItsStrips)
{
    const VerbCase &c = GetParam();
    const Edit before = editor.edit();
    const Strips stripsBefore(editor.strips());
    c.act(editor);
    const Edit after = editor.edit();
    const Strips stripsAfter(editor.strips());
    if (!c.step) {
        EXPECT_FALSE(editor.history().canUndo());
        return;
    }

    QSignalSpy changed(&editor, &Editor::changed);
    editor.undo();
    EXPECT_TRUE(editor.edit() == before);
    EXPECT_TRUE(Strips(editor.strips()) == stripsBefore);
    EXPECT_EQ(editor.history().redoText(), QString::fromUtf8(c.step));
    editor.redo();
    EXPECT_TRUE(editor.edit() == after);
    EXPECT_TRUE(Strips(editor.strips()) == stripsAfter);
    // One signal for the undo and one for the redo.
    EXPECT_EQ(changed.count(), 2);
    // Nothing left to redo: a redo changes and announces nothing.
    editor.redo();
    EXPECT_EQ(changed.count(), 2);
}

// The positions array runs title, background, soft, as the first two cases show by where 50 and
// -200 land.
INSTANTIATE_TEST_SUITE_P(
    Verbs, VerbTest,
    ::testing::Values(
        VerbCase{"PositionByKey", [](Editor &e) { e.setPosition(Strip::Title, 50); },
                 [](Edit &e) {
                     e.positions = {50, 0, 0};
                 },
                 "Title brightness"},
        VerbCase{"SoftKeysPosition", [](Editor &e) { e.setPosition(Strip::Soft, -200); },
                 [](Edit &e) {
                     e.positions = {0, 0, -200};
                 },
                 "Soft brightness"},
        VerbCase{"PositionBeyondTheRangeIsKeptInIt",
                 [](Editor &e) { e.setPosition(Strip::Backgrnd, 500); },
                 [](Edit &e) {
                     // The requested 500 comes out as 200.
                     e.positions = {0, 200, 0};
                 },
                 "Backgrnd brightness"},
        VerbCase{"Pattern", [](Editor &e) { e.choosePattern(3); }, [](Edit &e) { e.pattern = 3; },
                 "Skin pattern"},
        VerbCase{"Picture", [](Editor &e) { e.takePicture(white()); },
                 [](Edit &e) { e.picture = white(); }, "Background picture"},
        VerbCase{"Placement",
                 [](Editor &e) {
                     // One Placement step changes both the placement and the picture's screen read
                     // for it.
                     e.setPlacement({90, 0.5, QPointF(3, 4)}, filledScreen(kGreen));
                 },
                 [](Edit &e) {
                     e.picture.placement = {90, 0.5, QPointF(3, 4)};
                     e.picture.screen = filledScreen(kGreen);
                 },
                 "Placement"},
        VerbCase{"Dithering", [](Editor &e) { e.setDithering(Dithering::Diffusion); },
                 [](Edit &e) { e.dithering = Dithering::Diffusion; }, "Dithering"},
        VerbCase{"ColourProfile",
                 [](Editor &e) {
                     // One step sets the profile flag, the screen read with it and the note
                     // together.
                     e.setColourProfile(true, filledScreen(kGreen), preview::ColourNote::Damaged);
                 },
                 [](Edit &e) {
                     e.picture.colourProfile = true;
                     e.picture.screen = filledScreen(kGreen);
                     e.picture.colourNote = preview::ColourNote::Damaged;
                 },
                 "Colour profile"},
        VerbCase{"PlacementWithTheNoteOfItsRead",
                 [](Editor &e) {
                     // The optional third argument of setPlacement also replaces the picture's
                     // colour note.
                     e.setPlacement({0, 1, QPointF(7, 0)}, filledScreen(kBlue),
                                    preview::ColourNote::Unsuited);
                 },
                 [](Edit &e) {
                     e.picture.placement = {0, 1, QPointF(7, 0)};
                     e.picture.screen = filledScreen(kBlue);
                     e.picture.colourNote = preview::ColourNote::Unsuited;
                 },
                 "Placement"},
        VerbCase{"HandsetColoursAreAView", [](Editor &e) { e.setHandsetColours(true); },
                 [](Edit &e) { e.handsetColours = true; }, nullptr},
        VerbCase{"PlacementOnTrial",
                 [](Editor &e) {
                     // A trial shows and signals like a step but leaves the history alone.
                     e.tryPlacement({0, 2, QPointF(5, 5)}, filledScreen(kGreen));
                 },
                 [](Edit &e) {
                     e.picture.placement = {0, 2, QPointF(5, 5)};
                     e.picture.screen = filledScreen(kGreen);
                 },
                 nullptr},
        VerbCase{"MouseMoveWaitsForTheGestureToEnd",
                 [](Editor &e) {
                     // Inside a gesture a mouse move changes the edit and signals at once. The
                     // step comes only from endMouseGesture, which this case never calls.
                     e.beginMouseGesture();
                     e.setPosition(Strip::Backgrnd, -30, Input::Mouse);
                 },
                 [](Edit &e) {
                     e.positions = {0, -30, 0};
                 },
                 nullptr}),
    tavrenel::testing::caseName);

// The colour setting belongs to the picture in use: placing it again, on
// trial or for good, keeps it, and undoing the setting brings back the
// screen read without it.
TEST_F(EditorTest, PlacementsKeepTheColourSetting)
{
    // Trace: the profile is step 1, the trial adds nothing and the committed placement is step 2.
    // The first undo goes back to the green screen with the profile on, and the second undoes the
    // profile itself.
    editor.setColourProfile(true, filledScreen(kGreen), preview::ColourNote::None);
    editor.tryPlacement({0, 2, QPointF(1, 1)}, filledScreen(kBlue));
    EXPECT_TRUE(editor.edit().picture.colourProfile);
    editor.setPlacement({0, 2, QPointF(1, 1)}, filledScreen(kBlue));
    EXPECT_TRUE(editor.edit().picture.colourProfile);
    EXPECT_EQ(editor.edit().picture.profileUse(), preview::ProfileUse::Apply);
    EXPECT_EQ(steps(), 2);
    editor.undo();
    editor.undo();
    EXPECT_FALSE(editor.edit().picture.colourProfile);
    EXPECT_EQ(editor.edit().picture.profileUse(), preview::ProfileUse::Ignore);
    EXPECT_TRUE(editor.edit().picture == bands());
    // After the undos the strips are cut again from bands' own screen.
    EXPECT_EQ(editor.strips().TitleSource.pixel(0, 0), kRed);
}

// An editor never given startWith holds Edit{} and white strips. Placement calls are dropped with
// no signal, because there is no picture to place.
TEST(EditorStart, NoPictureCutsWhiteStripsAndPlacesNothing)
{
    Editor editor;
    EXPECT_TRUE(editor.edit() == Edit{});
    EXPECT_EQ(editor.strips().TitleSource.pixel(0, 0), kWhite);
    EXPECT_EQ(editor.strips().SoftAdjusted.pixel(127, 17), kWhite);
    QSignalSpy changed(&editor, &Editor::changed);
    editor.setPlacement({90, 1, {}}, filledScreen(kGreen));
    editor.tryPlacement({90, 1, {}}, filledScreen(kGreen));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(editor.edit() == Edit{});
}

TEST_F(EditorTest, StartIsNoStep)
{
    EXPECT_TRUE(editor.edit().picture == bands());
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(editor.history().canUndo());
    EXPECT_EQ(editor.strips().TitleSource.pixel(0, 19), kRed);
    EXPECT_EQ(editor.strips().BackgrndSource.pixel(0, 0), kBlack);
    EXPECT_EQ(editor.strips().SoftAdjusted.pixel(127, 17), kBlue);
}

// Trace: title at +50 turns the red source into kRedAtPlus50. The white picture then arrives with
// title +50, background 0 and soft -200 still set. Only soft changes visibly, to kWhiteAtMinus200.
// Undoing the picture brings back red still adjusted by +50.
TEST_F(EditorTest, StripsFollowThePositionsAndANewPictureArrivesAtThem)
{
    editor.setPosition(Strip::Title, 50);
    EXPECT_EQ(editor.strips().TitleSource.pixel(0, 0), kRed);
    EXPECT_EQ(editor.strips().TitleAdjusted.pixel(0, 0), kRedAtPlus50);
    editor.setPosition(Strip::Soft, -200);
    editor.takePicture(white());
    EXPECT_EQ(editor.strips().TitleAdjusted.pixel(0, 0), kWhite);
    EXPECT_EQ(editor.strips().BackgrndAdjusted.pixel(0, 0), kWhite);
    EXPECT_EQ(editor.strips().SoftAdjusted.pixel(0, 0), kWhiteAtMinus200);
    editor.undo();
    EXPECT_EQ(editor.strips().TitleAdjusted.pixel(0, 0), kRedAtPlus50);
}

// Trace: the five title presses merge into step 1. Background -2 is step 2, the pattern is step 3,
// and background -5 follows another step, so it starts step 4 instead of joining -2. The undos
// then unwind in that order: background back to -2, pattern back to 0, then the background and
// title runs.
TEST_F(EditorTest, KeyPressesOnOneSliderJoinUntilAnotherStep)
{
    for (int position = 1; position <= 5; ++position)
        editor.setPosition(Strip::Title, position);
    EXPECT_EQ(steps(), 1);
    editor.setPosition(Strip::Backgrnd, -2); // another slider
    EXPECT_EQ(steps(), 2);
    editor.choosePattern(2); // another step in between
    editor.setPosition(Strip::Backgrnd, -5);
    EXPECT_EQ(steps(), 4);
    editor.undo();
    EXPECT_EQ(editor.edit().position(Strip::Backgrnd), -2);
    editor.undo();
    EXPECT_EQ(editor.edit().pattern, 0);
    editor.undo();
    editor.undo();
    EXPECT_TRUE(editor.edit().positions == (std::array<int, 3>{0, 0, 0}));
    EXPECT_FALSE(editor.history().canUndo());
}

// The view flag and the choices equal to what is already set add no step, so they do not break the
// run. Soft 1 and 2 stay one step.
TEST_F(EditorTest, ViewFlagAndSameChoicesLeaveAKeyRunGoing)
{
    editor.setPosition(Strip::Soft, 1);
    editor.setHandsetColours(true);
    editor.choosePattern(0); // already chosen
    editor.takePicture(bands());
    editor.setPosition(Strip::Soft, 2);
    EXPECT_EQ(steps(), 1);
}

// The undo and redo end the run, so 3 becomes a second step whose undo goes back to 2, not to 0.
TEST_F(EditorTest, UndoEndsAKeyRun)
{
    editor.setPosition(Strip::Title, 1);
    editor.setPosition(Strip::Title, 2);
    editor.undo();
    editor.redo();
    editor.setPosition(Strip::Title, 3);
    EXPECT_EQ(steps(), 2);
    editor.undo();
    EXPECT_EQ(editor.edit().position(Strip::Title), 2);
}

// The run ends where it began, so its joined step is dropped rather than kept as a change from 0
// to 0.
TEST_F(EditorTest, KeyRunBackWhereItBeganLeavesNoStep)
{
    editor.setPosition(Strip::Title, -1);
    editor.setPosition(Strip::Title, 0);
    EXPECT_EQ(steps(), 0);
    EXPECT_FALSE(editor.history().canUndo());
}

// The single step spans from the position before the gesture (0) to its last move (35). Undo and
// redo jump between those two values.
TEST_F(EditorTest, MouseGestureIsOneStepWhenItEnds)
{
    QSignalSpy changed(&editor, &Editor::changed);
    editor.beginMouseGesture();
    for (int position : {10, 20, 35})
        editor.setPosition(Strip::Soft, position, Input::Mouse);
    EXPECT_EQ(changed.count(), 3) << "each move shows at once";
    EXPECT_EQ(steps(), 0);
    editor.endMouseGesture(Strip::Soft);
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(steps(), 1);
    EXPECT_EQ(editor.history().undoText(), QStringLiteral("Soft brightness"));
    editor.undo();
    EXPECT_EQ(editor.edit().position(Strip::Soft), 0);
    editor.redo();
    EXPECT_EQ(editor.edit().position(Strip::Soft), 35);
}

// Ending a gesture with no moves in it neither signals nor adds a step.
TEST_F(EditorTest, GestureThatMovesNothingIsNoStep)
{
    QSignalSpy changed(&editor, &Editor::changed);
    editor.beginMouseGesture();
    editor.endMouseGesture(Strip::Title);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(steps(), 0);
}

// A double-click: its first click moves by a page, its second press resets
// to 0 before the release; both releases end the same gesture.
TEST_F(EditorTest, DoubleClickResetJoinsTheClickBeforeIt)
{
    // Trace: the key press to -30 is step 1 and the click to -28 is step 2. The reset to 0, with
    // no beginMouseGesture before it, joins step 2, so one undo goes straight back to -30.
    editor.setPosition(Strip::Title, -30);
    editor.beginMouseGesture();
    editor.setPosition(Strip::Title, -28, Input::Mouse);
    editor.endMouseGesture(Strip::Title);
    EXPECT_EQ(steps(), 2);
    editor.setPosition(Strip::Title, 0, Input::Mouse);
    editor.endMouseGesture(Strip::Title);
    EXPECT_EQ(steps(), 2);
    editor.undo();
    EXPECT_EQ(editor.edit().position(Strip::Title), -30);
    // At 0 already, the click and the reset end where they began: no step.
    editor.redo();
    editor.beginMouseGesture();
    editor.setPosition(Strip::Title, 2, Input::Mouse);
    editor.endMouseGesture(Strip::Title);
    editor.setPosition(Strip::Title, 0, Input::Mouse);
    editor.endMouseGesture(Strip::Title);
    EXPECT_EQ(steps(), 2);
    EXPECT_EQ(editor.history().undoText(), QStringLiteral("Title brightness"));
}

// The gesture is one step. The two key presses join each other but not the gesture, giving 2.
TEST_F(EditorTest, KeysAfterAGestureAreAStepOfTheirOwn)
{
    editor.beginMouseGesture();
    editor.setPosition(Strip::Title, 30, Input::Mouse);
    editor.endMouseGesture(Strip::Title);
    editor.setPosition(Strip::Title, 31);
    editor.setPosition(Strip::Title, 32);
    EXPECT_EQ(steps(), 2);
}

// Trace: i even moves soft and i odd moves title, each to i / 2 + 1. The first 20 moves, i = 0 to
// 19, take both sliders to 10 and are the ones dropped.
TEST_F(EditorTest, KeepsTheLastHundredSteps)
{
    // Alternating sliders: every move is a step of its own.
    for (int i = 0; i < 120; ++i)
        editor.setPosition(i % 2 ? Strip::Title : Strip::Soft, i / 2 + 1);
    EXPECT_EQ(steps(), Editor::kHistoryLimit);
    EXPECT_EQ(Editor::kHistoryLimit, 100);
    for (int i = 0; i < 100; ++i)
        editor.undo();
    EXPECT_FALSE(editor.history().canUndo());
    // The first 20 moves (10 on each slider) cannot be taken back.
    EXPECT_TRUE(editor.edit().positions == (std::array<int, 3>{10, 0, 10}));
}

// A placement dialog: "before" is the picture as the dialog found it; the
// trials show without steps; OK commits the last trial's screen as one step
// from "before", without cutting the strips again.
TEST_F(EditorTest, DialogTrialsThenOkAreOneStepFromBefore)
{
    // Taken before any trial, so it holds bands' placement and screen.
    const Picture before = editor.edit().picture;
    const Placement turned{90, 1, QPointF(0, 0)};
    editor.tryPlacement({0, 0.5, QPointF(1, 1)}, filledScreen(kGreen));
    editor.tryPlacement(turned, filledScreen(kBlue));
    EXPECT_EQ(steps(), 0);
    const Strips tried(editor.strips());
    // The title source is cut from the last trial's blue screen.
    EXPECT_EQ(tried.images[0].pixel(0, 0), kBlue);

    QSignalSpy changed(&editor, &Editor::changed);
    editor.setPlacement(turned, filledScreen(kBlue));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(steps(), 1);
    EXPECT_EQ(editor.history().undoText(), QStringLiteral("Placement"));
    // command(0) is the only step on the stack. A Picture slice step is a ChangeCommand<Picture>
    // carrying both end states.
    const auto *step = dynamic_cast<const ChangeCommand<Picture> *>(editor.history().command(0));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->before() == before);
    // The first, green trial leaves no trace. The step goes straight from before to the committed
    // placement and screen.
    EXPECT_TRUE(step->after() == (Picture{before.path, turned, filledScreen(kBlue)}));
    EXPECT_TRUE(Strips(editor.strips()) == tried);

    editor.undo();
    EXPECT_TRUE(editor.edit().picture == before);
    // Undo cuts the strips from bands' screen again.
    EXPECT_EQ(editor.strips().TitleSource.pixel(0, 0), kRed);
}

// A cancel is a last trial with the starting placement and screen. This brings back the same edit
// and strips, and still no step.
TEST_F(EditorTest, DialogCancelledPutsBeforeBackWithoutAStep)
{
    const Edit start = editor.edit();
    const Strips strips(editor.strips());
    editor.tryPlacement({180, 3, QPointF(7, 7)}, filledScreen(kGreen));
    editor.tryPlacement(start.picture.placement, start.picture.screen);
    EXPECT_TRUE(editor.edit() == start);
    EXPECT_TRUE(Strips(editor.strips()) == strips);
    EXPECT_EQ(steps(), 0);
}

// Each step's before and after carries a full 128 x 128 screen. The undos and redo then move
// between the three pictures by value.
TEST_F(EditorTest, PictureStepsKeepOnlyTheScreens)
{
    editor.takePicture(white());
    editor.takePicture({QStringLiteral("/pictures/green.jpg"), {}, filledScreen(kGreen)});
    ASSERT_EQ(steps(), 2);
    for (int i = 0; i < steps(); ++i) {
        const auto *step =
            dynamic_cast<const ChangeCommand<Picture> *>(editor.history().command(i));
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->before().screen.size(), QSize(128, 128));
        EXPECT_EQ(step->after().screen.size(), QSize(128, 128));
    }
    editor.undo();
    editor.undo();
    EXPECT_TRUE(editor.edit().picture == bands());
    editor.redo();
    EXPECT_TRUE(editor.edit().picture == white());
}

// A whole edit taken at once (a project opened, a skin with its pattern):
// one step, whatever it changes, and undo puts every slice back.
struct TakeEditCase
{
    // Names the case.
    const char *desc;
    std::array<int, 3> positions;
    int pattern;
    Dithering dithering;
    // When true, the new edit carries bands in place of the white starting picture.
    bool newPicture;
    // The title strip's first pixel afterwards (bands: red).
    QRgb titlePixel;
};

class TakeEdit : public ::testing::TestWithParam<TakeEditCase>
{
};

// Trace: white start, background at 30 as one step, and the view flag set with no step. The new
// edit's false handsetColours is not taken, so the flag stays true. After undo the title strip is
// plain white again, because the title position was 0 before.
TEST_P(TakeEdit, IsOneStepThatUndoesWhole)
{
    const TakeEditCase &c = GetParam();
    Editor editor;
    editor.startWith(white());
    editor.setPosition(Strip::Backgrnd, 30);
    editor.setHandsetColours(true);
    const Edit before = editor.edit();
    const int stepsBefore = editor.history().count();
    QSignalSpy changed(&editor, &Editor::changed);

    Edit next = before;
    if (c.newPicture)
        next.picture = bands();
    next.positions = c.positions;
    next.pattern = c.pattern;
    next.dithering = c.dithering;
    next.handsetColours = false; // a view flag: not taken
    editor.takeEdit(next, QStringLiteral("Open project"));

    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(editor.history().count(), stepsBefore + 1);
    EXPECT_EQ(editor.history().undoText(), QStringLiteral("Open project"));
    EXPECT_EQ(editor.edit().positions, c.positions);
    EXPECT_EQ(editor.edit().pattern, c.pattern);
    EXPECT_EQ(editor.edit().dithering, c.dithering);
    EXPECT_TRUE(editor.edit().handsetColours);
    EXPECT_EQ(editor.strips().adjusted(Strip::Title).pixel(0, 0), c.titlePixel);

    editor.undo();
    EXPECT_TRUE(editor.edit() == before);
    EXPECT_EQ(editor.strips().adjusted(Strip::Title).pixel(0, 0), kWhite);
    // The undone command stays on the stack, so the count does not drop.
    EXPECT_EQ(editor.history().count(), stepsBefore + 1);
    editor.redo();
    EXPECT_EQ(editor.edit().positions, c.positions);
    EXPECT_EQ(editor.edit().pattern, c.pattern);
    EXPECT_EQ(editor.strips().adjusted(Strip::Title).pixel(0, 0), c.titlePixel);
}

// EverySlice puts bands at title +50, giving kRedAtPlus50 as in the strips test. PositionsOnly
// keeps white at title -200, giving kWhiteAtMinus200. PictureAndPatternOnly shows bands at title
// 0, plain red.
INSTANTIATE_TEST_SUITE_P(
    Edits, TakeEdit,
    ::testing::Values(
        TakeEditCase{"EverySlice", {50, 0, -10}, 2, Dithering::Ordered, true, kRedAtPlus50},
        TakeEditCase{"PositionsOnly", {-200, 30, 0}, 0, Dithering::None, false, kWhiteAtMinus200},
        TakeEditCase{"PictureAndPatternOnly", {0, 30, 0}, 3, Dithering::None, true, kRed}),
    tavrenel::testing::caseName);

// An edit equal in every compared slice neither signals nor adds a step, even with a different
// view flag.
TEST(TakeEditSame, EqualEditIsNoStep)
{
    Editor editor;
    editor.startWith(bands());
    QSignalSpy changed(&editor, &Editor::changed);
    Edit same = editor.edit();
    same.handsetColours = true; // the view flag is not compared
    editor.takeEdit(same, QStringLiteral("Open project"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(editor.history().count(), 0);
}

// A skin brings its pattern: one "Background picture" step with both.
TEST(TakePictureWithPattern, PatternJoinsThePicturesStep)
{
    // The second argument sets the pattern in the same step as the picture, so one undo restores
    // both white and pattern 0.
    Editor editor;
    editor.startWith(white());
    editor.takePicture(bands(), 2);
    EXPECT_EQ(editor.edit().pattern, 2);
    EXPECT_EQ(editor.history().count(), 1);
    EXPECT_EQ(editor.history().undoText(), QStringLiteral("Background picture"));
    editor.undo();
    EXPECT_EQ(editor.edit().pattern, 0);
    EXPECT_TRUE(editor.edit().picture == white());
    // The pattern already selected: a plain picture step.
    editor.takePicture(bands(), 0);
    EXPECT_EQ(editor.history().count(), 1);
    EXPECT_EQ(editor.edit().pattern, 0);
}

} // namespace
} // namespace tavrenel::edit
