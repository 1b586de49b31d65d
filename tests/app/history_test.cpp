/*
 * Drives the main window through its sliders, pattern list and menu, the picture dialog, drops and
 * placement to check the undo history. Each command must be one step, named in the Undo and Redo
 * items, and undo and redo must restore exactly what was shown. Key presses on one slider join
 * until another command, a drag is one step, repeating a choice adds none, and 100 steps are kept.
 * Shown captures every visible value so states compare whole. HistoryTest gives a gradient
 * background and helpers that press, drag, double-click, drop and type as a user would.
 */
#include "app/brightnessslider.h"
#include "app/unit1.h"
#include "edit/history.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tavrenel::app {
namespace {

using namespace testing;

// Everything a user sees change: the preview, the thumbnail, the sliders, the
// list and the menu's check marks.
struct Shown
{
    // The two images compare pixel by pixel through the defaulted operator== below.
    QImage preview, thumbnail;
    int title, backgrnd, soft, pattern;
    // The check marks of the pattern menu items sx0 to sx3.
    bool checked[4];

    // Reads every shown value at once; pattern is the list's index, starting at 0.
    explicit Shown(const TForm1 &form)
        : preview(form.Imag->picture()), thumbnail(form.backgr->picture()),
          title(form.titleL->value()), backgrnd(form.backgrndL->value()), soft(form.softL->value()),
          pattern(form.sx->currentIndex()), checked{form.sx0->isChecked(), form.sx1->isChecked(),
                                                    form.sx2->isChecked(), form.sx3->isChecked()}
    {
    }

    // Defaulted, so it holds only when both images, every value and all four check marks match.
    bool operator==(const Shown &) const = default;
};

// Mid colours everywhere, so that a step of one on any slider changes pixels.
QImage gradientPicture(QSize size, int blue)
{
    // Red runs from 40 to 199 across x and green from 40 to 199 down y, wrapping every 160 pixels,
    // so no channel sits at 0 or 255, where a brightness step could clip to no change.
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(40 + x % 160, 40 + y % 160, blue));
    return image;
}

class HistoryTest : public MainWindowTest
{
public:
    using MainWindowTest::choose;
    using MainWindowTest::dialogs;
    using MainWindowTest::path;

protected:
    // Overrides the fixture's default background, Images/xp_blue.jpg, with a 128 x 128 gradient
    // whose blue is 90.
    void placeDefaultBackground() override
    {
        writePicture(path("Images/xp_blue.jpg"), gradientPicture({128, 128}, 90), "jpg");
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Two more pictures that differ from the default and from each other, so choosing either
        // is a real change; the window is shown and active so that keys and clicks reach it.
        writePicture(path("other.bmp"), gradientPicture({300, 200}, 200), "bmp");
        writePicture(path("third.bmp"), bandsPicture({128, 128}), "bmp");
        showAndActivate();
    }

    // The editor's QUndoStack, whose count() is the number of steps kept.
    QUndoStack &history() const { return form->editor().history(); }

public:
    static QPoint handleCentre(QSlider *slider)
    {
        // Fills the option from the slider's own range, value and orientation and asks its style
        // for the handle's rectangle, so presses land on the handle in any style.
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        option.tickPosition = slider->tickPosition();
        return slider->style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
            .center();
    }

    // Presses on the handle, moves it by `by` pixels in steps, releases.
    static void drag(QSlider *slider, int by)
    {
        const QPoint from = handleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        // Four moves of a quarter each, so the slider sees a run of moves between press and
        // release; by 40 moves 10, 20, 30, then 40 pixels.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(slider, from + QPoint(by * step / 4, 0));
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(by, 0));
    }

    // The channel right of the handle: a click there moves by a page (2).
    static QPoint channel(QSlider *slider)
    {
        // Eight pixels in from the slider's right end, at the handle's height.
        return {slider->width() - 8, handleCentre(slider).y()};
    }

    // Through the window, as the window system delivers one: press, release,
    // double-click in place of the second press, release.
    static void doubleClick(QSlider *slider, QPoint at)
    {
        QWidget *window = slider->window();
        // Sent to the window's QWindow in window coordinates, so Qt's own delivery makes the
        // press, release, double-click and release that reach the slider.
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, slider->mapTo(window, at));
    }

    void drop(const QString &file)
    {
        // A drag enter comes before the drop, as in a real drag. Pending events are then processed
        // and the test waits with waitForPicture before it looks.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent event(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &event);
        QApplication::processEvents();
        waitForPicture(*form);
    }

    void key(QWidget *widget, Qt::Key k, int times = 1)
    {
        // Focus first, so the keys go to that widget as a user's would.
        widget->setFocus();
        for (int i = 0; i < times; ++i)
            QTest::keyClick(widget, k);
    }
};

// One user command: prepare runs first and may add steps of its own, act is the command under
// test, and text is the step's name in Undo and Redo.
struct CommandCase
{
    const char *desc;
    std::function<void(HistoryTest &, TForm1 &)> prepare; // not part of the step
    std::function<void(HistoryTest &, TForm1 &)> act;
    const char *text; // what "Undo" and "Redo" name
};

class UndoRedoTest : public HistoryTest, public ::testing::WithParamInterface<CommandCase>
{
};

TEST_P(UndoRedoTest, UndoRestoresExactlyAndRedoAgain)
{
    const CommandCase &c = GetParam();
    if (c.prepare)
        c.prepare(*this, *form);
    // The steps that prepare added are counted, so the command must add exactly one on top of
    // them.
    const int steps = history().count();
    const Shown before(*form);
    c.act(*this, *form);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const Shown after(*form);
    // Guards the test: an act that changed nothing, or that left the preview as it was, would
    // leave the undo checks proving nothing.
    ASSERT_FALSE(after == before) << "the command changed nothing";
    ASSERT_NE(after.preview, before.preview);
    EXPECT_EQ(history().count(), steps + 1) << "one command, one step";
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo ") + QString::fromUtf8(c.text));
    EXPECT_TRUE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());

    // Undo must restore every shown value and the preview pixel for pixel, and name the same step
    // in Redo.
    form->Undo1->trigger();
    EXPECT_TRUE(Shown(*form) == before);
    EXPECT_EQ(form->Imag->picture(), before.preview); // pixel for pixel
    EXPECT_EQ(form->Redo1->text(), QStringLiteral("Redo ") + QString::fromUtf8(c.text));
    EXPECT_TRUE(form->Redo1->isEnabled());

    form->Redo1->trigger();
    EXPECT_TRUE(Shown(*form) == after);
    EXPECT_EQ(form->Imag->picture(), after.preview);
    EXPECT_FALSE(form->Redo1->isEnabled());

    // And once more, through the keys.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Shown(*form) == before);
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shown(*form) == after);
    // Ctrl+Shift+Z is the second redo key and must bring back the same state as Ctrl+Y.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Shown(*form) == after);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

// SliderByKeyAfterAnotherStep: three PageDowns on soft make a step of their own, so End on
// backgrnd must start a new one. SliderResetByDoubleClick first moves title to −30 so the reset to
// 0 is a change. PictureAtMovedSliders puts soft at its minimum and pattern at index 1 before the
// drop. DitheringByMenu first picks handset colours so error diffusion starts from a known
// dithering.
INSTANTIATE_TEST_SUITE_P(
    Commands, UndoRedoTest,
    ::testing::Values(
        CommandCase{"SliderByKey", nullptr,
                    [](HistoryTest &test, TForm1 &f) { test.key(f.titleL, Qt::Key_Right); },
                    "Title brightness"},
        CommandCase{"SliderByKeyAfterAnotherStep",
                    [](HistoryTest &test, TForm1 &f) { test.key(f.softL, Qt::Key_PageDown, 3); },
                    [](HistoryTest &test, TForm1 &f) { test.key(f.backgrndL, Qt::Key_End); },
                    "Backgrnd brightness"},
        CommandCase{"SliderByDrag", nullptr,
                    [](HistoryTest &, TForm1 &f) { HistoryTest::drag(f.backgrndL, 40); },
                    "Backgrnd brightness"},
        CommandCase{"SliderByClickInTheChannel", nullptr,
                    [](HistoryTest &, TForm1 &f) {
                        QTest::mouseClick(f.softL, Qt::LeftButton, {},
                                          HistoryTest::channel(f.softL));
                    },
                    "Soft brightness"},
        CommandCase{"SliderResetByDoubleClick",
                    [](HistoryTest &test, TForm1 &f) { test.key(f.titleL, Qt::Key_Left, 30); },
                    [](HistoryTest &, TForm1 &f) {
                        HistoryTest::doubleClick(f.titleL, HistoryTest::channel(f.titleL));
                    },
                    "Title brightness"},
        CommandCase{"PatternByList", nullptr,
                    [](HistoryTest &test, TForm1 &f) { test.key(f.sx, Qt::Key_Down); },
                    "Skin pattern"},
        CommandCase{"PatternByMenu", nullptr, [](HistoryTest &, TForm1 &f) { f.sx3->trigger(); },
                    "Skin pattern"},
        CommandCase{"PictureFromTheDialog", nullptr,
                    [](HistoryTest &test, TForm1 &) { test.choose(test.path("other.bmp")); },
                    "Background picture"},
        CommandCase{"PictureFromTheMenu", nullptr,
                    [](HistoryTest &test, TForm1 &f) {
                        test.dialogs.pictureAnswers.push_back(test.path("third.bmp"));
                        f.N15->trigger();
                        waitForPicture(f);
                    },
                    "Background picture"},
        CommandCase{"PictureDropped", nullptr,
                    [](HistoryTest &test, TForm1 &) { test.drop(test.path("other.bmp")); },
                    "Background picture"},
        CommandCase{"PictureAtMovedSliders",
                    [](HistoryTest &test, TForm1 &f) {
                        test.key(f.softL, Qt::Key_Home);
                        f.sx1->trigger();
                    },
                    [](HistoryTest &test, TForm1 &) { test.drop(test.path("third.bmp")); },
                    "Background picture"},
        CommandCase{"Placement", nullptr,
                    [](HistoryTest &, TForm1 &f) {
                        f.applyPlacement({90, 1.0, QPointF(0, 0)});
                    },
                    "Placement"},
        CommandCase{"DitheringByMenu",
                    [](HistoryTest &, TForm1 &f) { f.Handsetcolours161->trigger(); },
                    [](HistoryTest &, TForm1 &f) { f.Errordiffusion1->trigger(); }, "Dithering"}),
    tavrenel::testing::caseName);

// A fresh window has no steps, and both items show bare texts.
TEST_F(HistoryTest, NothingToUndoOrRedoAtStart)
{
    EXPECT_EQ(history().count(), 0);
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_FALSE(form->Redo1->isEnabled());
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo"));
    EXPECT_EQ(form->Redo1->text(), QStringLiteral("Redo"));
    // Disabled items do nothing, also through their keys.
    const Shown start(*form);
    // The keys of disabled items must not undo or redo anything.
    QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Shown(*form) == start);
}

TEST_F(HistoryTest, UndoAndRedoHeadTheEditingMenuWithTheirKeys)
{
    // N2 is the editing menu: Undo, Redo, a separator, then N10's submenu.
    const QList<QAction *> items = form->N2->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], form->Undo1);
    EXPECT_EQ(items[1], form->Redo1);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], form->N10->menuAction());
    // Redo answers to both Ctrl+Y and Ctrl+Shift+Z, in that order.
    EXPECT_EQ(form->Undo1->shortcuts(),
              QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Z"))});
    EXPECT_EQ(form->Redo1->shortcuts(),
              (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                   QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
}

TEST_F(HistoryTest, KeyPressesOnOneSliderJoinUntilAnotherCommand)
{
    // Traced: five Rights and a PageUp on title join into one step. Two Lefts on backgrnd, to −2,
    // start step 2, and sx2 is step 3. Three more Lefts, to −5, are step 4, not joined to step 2.
    // Undo then walks back: backgrnd −2, pattern index 0, backgrnd 0, title 0.
    key(form->titleL, Qt::Key_Right, 5);
    EXPECT_EQ(history().count(), 1);
    key(form->titleL, Qt::Key_PageUp);
    EXPECT_EQ(history().count(), 1);
    key(form->backgrndL, Qt::Key_Left, 2); // another slider
    EXPECT_EQ(history().count(), 2);
    form->sx2->trigger(); // another command in between
    key(form->backgrndL, Qt::Key_Left, 3);
    EXPECT_EQ(history().count(), 4);

    form->Undo1->trigger();
    EXPECT_EQ(form->backgrndL->value(), -2);
    form->Undo1->trigger();
    EXPECT_EQ(form->sx->currentIndex(), 0);
    form->Undo1->trigger();
    EXPECT_EQ(form->backgrndL->value(), 0);
    form->Undo1->trigger();
    EXPECT_EQ(form->titleL->value(), 0);
    EXPECT_FALSE(form->Undo1->isEnabled());
}

TEST_F(HistoryTest, UndoEndsAKeyRun)
{
    // Title goes to 2 in one step; undo and redo end the run, so the next Right, to 3, is a second
    // step, and undoing it returns to 2.
    key(form->titleL, Qt::Key_Right, 2);
    form->Undo1->trigger();
    form->Redo1->trigger();
    key(form->titleL, Qt::Key_Right);
    EXPECT_EQ(history().count(), 2);
    form->Undo1->trigger();
    EXPECT_EQ(form->titleL->value(), 2);
}

TEST_F(HistoryTest, DragFromPressToReleaseIsOneStep)
{
    // 60 pixels right must move soft by more than 10. Press, moves and release make one step, and
    // a second drag makes a second one, whose undo returns to the first drag's end.
    drag(form->softL, 60);
    const int moved = form->softL->value();
    ASSERT_GT(moved, 10);
    EXPECT_EQ(history().count(), 1);
    drag(form->softL, -20);
    EXPECT_EQ(history().count(), 2);
    form->Undo1->trigger();
    EXPECT_EQ(form->softL->value(), moved);
}

TEST_F(HistoryTest, KeyPressesAfterADragAreAStepOfTheirOwn)
{
    // The key presses do not join the drag's step, even on the same slider.
    drag(form->titleL, 30);
    key(form->titleL, Qt::Key_Right, 2);
    EXPECT_EQ(history().count(), 2);
}

TEST_F(HistoryTest, SameChoiceAgainIsNoStep)
{
    // Each of these ends where it started: pattern 1 chosen while shown, title to −1 and back to 0
    // (whose joined step is dropped), and the picture already on show. None of them leaves a step.
    form->sx0->trigger();               // Pattern 1 is selected already
    key(form->titleL, Qt::Key_Left);    // at 0, Left goes to -1 ...
    key(form->titleL, Qt::Key_Right);   // ... and back: the joined step is gone
    choose(path("Images/xp_blue.jpg")); // the picture on show
    EXPECT_EQ(history().count(), 0);
    EXPECT_FALSE(form->Undo1->isEnabled());
}

TEST_F(HistoryTest, DoubleClickAtZeroLeavesNoStep)
{
    // Title is already 0, so the reset changes nothing and adds no step.
    doubleClick(form->titleL, channel(form->titleL));
    EXPECT_EQ(form->titleL->value(), 0);
    EXPECT_EQ(history().count(), 0);
}

TEST_F(HistoryTest, SaveIsNotAStep)
{
    // One step from the key press; saving through N7 with a folder from the fake writes soft0.ani
    // and leaves the history and the Undo text as they were.
    key(form->softL, Qt::Key_Right);
    QTemporaryDir out;
    dialogs.folderAnswers.push_back(out.path());
    form->N7->trigger();
    ASSERT_TRUE(QFileInfo::exists(out.filePath(QStringLiteral("soft0.ani"))));
    EXPECT_EQ(history().count(), 1);
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Soft brightness"));
}

TEST_F(HistoryTest, PictureStepsNeverReadTheFilesAgain)
{
    // Each picture step holds its own images, so undo and redo must restore both pictures with no
    // error after all three files are removed.
    choose(path("other.bmp"));
    const Shown other(*form);
    drop(path("third.bmp"));
    const Shown third(*form);
    ASSERT_TRUE(QFile::remove(path("other.bmp")));
    ASSERT_TRUE(QFile::remove(path("third.bmp")));
    // The default background is removed too, though it is the state that the second undo goes back
    // to.
    ASSERT_TRUE(QFile::remove(path("Images/xp_blue.jpg")));
    form->Undo1->trigger();
    EXPECT_TRUE(Shown(*form) == other);
    form->Undo1->trigger();
    form->Redo1->trigger();
    EXPECT_TRUE(Shown(*form) == other);
    form->Redo1->trigger();
    EXPECT_TRUE(Shown(*form) == third);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(HistoryTest, KeepsTheLastHundredStepsOfSmallPictures)
{
    // A large picture: its steps hold only the used area.
    writePicture(path("large.bmp"), gradientPicture({1600, 1200}, 30), "bmp");
    std::optional<Shown> afterFifty;
    // 150 choices alternate large.bmp (even i) and other.bmp (odd i), each a change. The 50th
    // leaves 50 steps, and after all 150 only the last 100 remain, so undoing all of them lands on
    // the state after the 50th.
    for (int i = 0; i < 150; ++i) {
        choose(path(i % 2 ? QStringLiteral("other.bmp") : QStringLiteral("large.bmp")));
        if (i == 49) {
            ASSERT_EQ(history().count(), 50);
            afterFifty.emplace(*form);
        }
    }
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(history().count(), 100);
    for (int i = 0; i < history().count(); ++i) {
        const auto *step =
            dynamic_cast<const edit::ChangeCommand<edit::Picture> *>(history().command(i));
        ASSERT_NE(step, nullptr);
        // Even for the 1600 x 1200 picture, each kept step's before and after screens are at most
        // 128 on each side.
        EXPECT_LE(step->before().screen.width(), 128);
        EXPECT_LE(step->before().screen.height(), 128);
        EXPECT_LE(step->after().screen.width(), 128);
        EXPECT_LE(step->after().screen.height(), 128);
    }
    for (int i = 0; i < 100; ++i)
        form->Undo1->trigger();
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_TRUE(Shown(*form) == *afterFifty);
}

TEST_F(HistoryTest, AHundredSliderStepsAreKept)
{
    // Alternating sliders: every press is a step of its own.
    for (int i = 0; i < 120; ++i)
        key(i % 2 ? form->titleL : form->softL, Qt::Key_Right);
    // The history stops at 100 steps, so the oldest 20 presses are dropped.
    EXPECT_EQ(history().count(), 100);
    for (int i = 0; i < 100; ++i)
        form->Undo1->trigger();
    // The first 20 presses (10 on each slider) cannot be taken back.
    EXPECT_EQ(form->titleL->value(), 10);
    EXPECT_EQ(form->softL->value(), 10);
    EXPECT_FALSE(form->Undo1->isEnabled());
}

// A slider value and its tooltip: positive values get +, negatives a real minus sign (U+2212), and
// zero no sign.
struct TipCase
{
    const char *desc;
    int value;
    const char *text;
};

class SliderTipTest : public HistoryTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(SliderTipTest, TellsThePositionWithItsSign)
{
    const TipCase &c = GetParam();
    EXPECT_EQ(signedPosition(c.value), QString::fromUtf8(c.text));
    // Setting the value must update the slider's tooltip to the same text that signedPosition
    // gives.
    form->backgrndL->setValue(c.value);
    EXPECT_EQ(form->backgrndL->toolTip(), QString::fromUtf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Tips, SliderTipTest,
                         ::testing::Values(TipCase{"Positive", 40, "+40"}, TipCase{"Zero", 0, "0"},
                                           TipCase{"NegativeWithARealMinus", -125, "\u2212125"},
                                           TipCase{"HighEnd", 200, "+200"},
                                           TipCase{"LowEnd", -200, "\u2212200"},
                                           TipCase{"One", 1, "+1"}),
                         tavrenel::testing::caseName);

TEST_F(HistoryTest, TipFollowsTheHandleWhileDragged)
{
    QSlider *slider = form->titleL;
    const QPoint from = handleCentre(slider);
    // A press on the handle shows the tip at once; 30 pixels left must give a negative value,
    // shown as U+2212 and its magnitude.
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("0"));
    QTest::mouseMove(slider, from + QPoint(-30, 0));
    const int value = slider->value();
    ASSERT_LT(value, 0);
    EXPECT_EQ(QToolTip::text(), QChar(0x2212) + QString::number(-value));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(-30, 0));
    // Hides the tip so that it does not stay visible into the next test.
    QToolTip::hideText();
}

TEST_F(HistoryTest, TipShowsOnHover)
{
    form->softL->setValue(77);
    // A ToolTip help event, like the one sent on hover, must show the current value with its sign.
    QHelpEvent hover(QEvent::ToolTip, QPoint(20, 5), form->softL->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(form->softL, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("+77"));
    QToolTip::hideText();
}

TEST_F(HistoryTest, DoubleClickSetsZeroAndKeepsTheLayout)
{
    // End and then a double-click on the handle make two steps, leave the value at 0 and keep the
    // slider's geometry, so the reset does not shift the layout.
    const QRect place = form->backgrndL->geometry();
    key(form->backgrndL, Qt::Key_End);
    doubleClick(form->backgrndL, handleCentre(form->backgrndL));
    EXPECT_EQ(form->backgrndL->value(), 0);
    EXPECT_EQ(form->backgrndL->geometry(), place);
    EXPECT_EQ(history().count(), 2);
}

} // namespace
} // namespace tavrenel::app
