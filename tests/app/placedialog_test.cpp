/*
 * Tests the place-picture dialog inside the main window and on its own. PlacePictureTest opens a
 * 300 x 200 picture whose pixels record their coordinates. It triggers the menu action and drives
 * the modal dialog from dialogs.onModal, then checks the stored placement, screen and thumbnail
 * pixels, redraw counts and undo history. PlaceDialogTest builds a PlaceDialog over a made-up
 * overview and checks how keys, buttons, wheel, slider and drag change the Placement. It also
 * checks when placementChanged reports a settled change.
 */
#include "app/placedialog.h"
#include "app/unit1.h"
#include "preview/placement.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QUndoStack>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

namespace tavrenel::app {
namespace {

using namespace testing;
using preview::Placement;

// A pixel that tells where in a 300 x 200 picture it came from.
QRgb marked(int x, int y)
{
    // Red is x's low byte, green is y and blue is 7 plus 100 for each 256 of x, so every x from 0
    // to 299 is distinct. For example, x = 260 gives red 4 and blue 107.
    return qRgb(x & 0xff, y, (x >> 8) * 100 + 7);
}

QImage markedPicture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, marked(x, y));
    return image;
}

// Waits until the window is really active before any key events are sent to it.
void activate(QWidget *window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

class PlacePictureTest : public MainWindowTest
{
protected:
    // Each test starts with the marked picture opened at the default placement. Any load error
    // stops it here rather than in a later, less telling check.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writePicture(path("marked.bmp"), markedPicture(), "bmp");
        choose(path("marked.bmp"));
        ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    }
};

// The action needs Ctrl+P, membership of menu N2, and to be enabled once a picture is open.
TEST_F(PlacePictureTest, MenuItemWithCtrlP)
{
    EXPECT_EQ(form->PlacePicture1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_TRUE(form->N2->actions().contains(form->PlacePicture1));
    EXPECT_TRUE(form->PlacePicture1->isEnabled());
}

// Turn right keeps the screen's centre: (64, 64) of the picture lands at
// (136, 64) of the turned one, so the frame's corner is at (72, 0); Shift+Right
// moves it 10 screen pixels, Down one. Screen pixel (sx, sy) is then turned
// pixel (82 + sx, 1 + sy), the picture's (1 + sy, 199 - 82 - sx).
TEST_F(PlacePictureTest, TurnAndKeysThenOk)
{
    // onModal runs while the modal dialog is open, so the dialog is driven from inside it. The
    // checks after trigger see the state after OK closed it.
    dialogs.onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<PlaceDialog *>(d);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "Place picture");
        activate(dialog);
        dialog->turnRightButton->click();
        EXPECT_EQ(dialog->placement(), (Placement{90, 1, QPointF(72, 0)}));
        QTest::keyClick(dialog, Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(dialog, Qt::Key_Down);
        EXPECT_EQ(dialog->placement(), (Placement{90, 1, QPointF(82, 1)}));
        dialog->okButton->click();
    };
    form->PlacePicture1->trigger();
    ASSERT_EQ(dialogs.modalDialogs, std::vector<QString>{"placeDialog"});
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(form->editor().edit().picture.placement, (Placement{90, 1, QPointF(82, 1)}));

    const QImage &screen = form->openi->picture();
    const QImage &thumbnail = form->backgr->picture();
    // For example, screen (10, 20) is turned pixel (92, 21), which is the picture's (21, 107).
    EXPECT_EQ(screen.pixel(0, 0), marked(1, 117));
    EXPECT_EQ(screen.pixel(10, 20), marked(21, 107));
    EXPECT_EQ(screen.pixel(117, 127), marked(128, 0));
    EXPECT_EQ(screen.pixel(118, 0), kWhite); // beyond the turned picture's right edge
    EXPECT_EQ(thumbnail, screen);
    EXPECT_EQ(form->editor().strips().SoftSource.pixel(5, 0), marked(111, 112));
}

// While the dialog is open, the main window's screen follows Fit. Cancel must restore the screen,
// the Imag preview and the default placement.
TEST_F(PlacePictureTest, CancelRestoresEverything)
{
    const QImage before = form->openi->picture();
    const QImage preview = form->Imag->picture();
    QImage during;
    dialogs.onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<PlaceDialog *>(d);
        dialog->fitButton->click();
        during = form->openi->picture();
        dialog->cancelButton->click();
    };
    form->PlacePicture1->trigger();
    EXPECT_NE(during, before) << "the preview did not follow the dialog";
    // Fit: 300 x 200 at 128/300, the picture's rows 0 ... 199 on screen rows 21 ... 106.
    EXPECT_EQ(during.pixel(64, 0), kWhite);
    EXPECT_NE(during.pixel(64, 64), kWhite);
    EXPECT_EQ(form->openi->picture(), before);
    EXPECT_EQ(form->Imag->picture(), preview);
    EXPECT_EQ(form->editor().edit().picture.placement, Placement{});
}

TEST_F(PlacePictureTest, NewPictureStartsAtTheDefault)
{
    // applyPlacement sets a placement without the dialog. Choosing the file again must reset it
    // and show the picture unturned, pixel (5, 6) being the picture's own (5, 6).
    form->applyPlacement(Placement{180, 0.5, QPointF(3, 4)});
    EXPECT_EQ(form->editor().edit().picture.placement, (Placement{180, 0.5, QPointF(3, 4)}));
    choose(path("marked.bmp"));
    EXPECT_EQ(form->editor().edit().picture.placement, Placement{});
    EXPECT_EQ(form->openi->picture().pixel(5, 6), marked(5, 6));
}

// With the file deleted, the action reports one error and opens no dialog. applyPlacement throws
// Error, and screen and placement stay as they were.
TEST_F(PlacePictureTest, PictureGoneChangesNothing)
{
    const QImage before = form->openi->picture();
    ASSERT_TRUE(QFile::remove(path("marked.bmp")));
    form->PlacePicture1->trigger();
    EXPECT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.modalDialogs.empty());
    EXPECT_THROW(form->applyPlacement(Placement{90, 1, {}}), Error);
    EXPECT_EQ(form->openi->picture(), before);
    EXPECT_EQ(form->editor().edit().picture.placement, Placement{});
}

// The settled case uses Fit. The other moves one pixel and presses OK before the pause ends.
struct OkCase
{
    const char *desc;
    bool settled; // the last change came to rest before OK
};

class PlacePictureOk : public PlacePictureTest, public ::testing::WithParamInterface<OkCase>
{
};

// OK commits the screen the settled preview read: the file is replaced by an
// all-green picture before OK, and the committed screen still shows the
// marked one. Only a change that had no time to settle is read at OK (and so
// shows green). Either way OK draws the preview once.
TEST_P(PlacePictureOk, CommitsTheSettledScreenWithoutReadingAgain)
{
    const OkCase &c = GetParam();
    const QImage before = form->openi->picture();
    QImage previewed;
    QSignalSpy redraws(form->Imag, &PictureBox::pictureChanged);
    dialogs.onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<PlaceDialog *>(d);
        ASSERT_TRUE(dialog);
        if (c.settled)
            dialog->fitButton->click(); // a button's change is at rest at once
        else
            dialog->moveByScreenPixels(1, 0); // OK comes before the pause ends
        waitForPicture(*form);                // the settled screen decodes off the window's thread
        previewed = form->openi->picture();
        // The file turns green only after the preview has read it, so green in the committed
        // screen proves OK read the file again.
        writePicture(path("marked.bmp"), filled({300, 200}, kGreen), "bmp");
        // Cleared just before OK, so the count of 1 covers only what OK itself draws.
        redraws.clear();
        dialog->okButton->click();
    };
    form->PlacePicture1->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Placement"));
    const QImage &committed = form->editor().edit().picture.screen;
    EXPECT_EQ(form->openi->picture(), committed);
    if (c.settled) {
        // At 128 / 300 the 128-pixel frame spans 300 picture pixels each way, so y = -50 centres
        // the 200 rows: (300 - 200) / 2.
        EXPECT_EQ(form->editor().edit().picture.placement,
                  (Placement{0, 128.0 / 300, QPointF(0, -50)}));
        EXPECT_EQ(committed, previewed);
        EXPECT_EQ(committed.pixel(64, 0), kWhite);
        EXPECT_NE(committed.pixel(64, 64), kGreen);
    } else {
        // At scale 1 one screen pixel is one picture pixel, hence at (1, 0).
        EXPECT_EQ(form->editor().edit().picture.placement, (Placement{0, 1, QPointF(1, 0)}));
        EXPECT_EQ(committed.pixel(0, 0), kGreen);
        EXPECT_EQ(committed.pixel(127, 127), kGreen);
    }
    // Undo brings back the screen the dialog found, from the history.
    form->Undo1->trigger();
    EXPECT_EQ(form->openi->picture(), before);
    EXPECT_EQ(form->editor().edit().picture.placement, Placement{});
}

INSTANTIATE_TEST_SUITE_P(Ok, PlacePictureOk,
                         ::testing::Values(OkCase{"SettledPreviewIsKept", true},
                                           OkCase{"UnsettledChangeIsReadAtOk", false}),
                         tavrenel::testing::caseName);

// Cancel after a turn draws the pre-dialog screen exactly once and adds no history step.
TEST_F(PlacePictureTest, CancelDrawsTheScreenBeforeOnceAndLeavesNoStep)
{
    const int steps = form->editor().history().count();
    QSignalSpy redraws(form->Imag, &PictureBox::pictureChanged);
    dialogs.onModal = [&](QDialog *d) {
        auto *dialog = qobject_cast<PlaceDialog *>(d);
        dialog->turnLeftButton->click();
        redraws.clear();
        dialog->cancelButton->click();
    };
    form->PlacePicture1->trigger();
    EXPECT_EQ(redraws.count(), 1);
    EXPECT_EQ(form->editor().history().count(), steps);
}

// With no change, OK keeps the old screen even though the file is now green, and records no step.
TEST_F(PlacePictureTest, OkWithoutAChangeReadsNothingAndLeavesNoStep)
{
    const int steps = form->editor().history().count();
    const QImage before = form->openi->picture();
    dialogs.onModal = [&](QDialog *d) {
        writePicture(path("marked.bmp"), filled({300, 200}, kGreen), "bmp");
        qobject_cast<PlaceDialog *>(d)->okButton->click();
    };
    form->PlacePicture1->trigger();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(form->openi->picture(), before);
    EXPECT_EQ(form->editor().history().count(), steps);
}

// The dialog on its own, over a 400 x 300 overview whose camera turn is 270.
class PlaceDialogTest : public ::testing::Test
{
protected:
    // At reduction 2 the 200 x 150 pixels stand for the 400 x 300 picture. The dialog starts at
    // scale 0.5 with the frame at (10, 10) and is made active so key clicks reach it.
    void SetUp() override
    {
        preview::PictureRegion overview;
        overview.info = {QSize(400, 300), 270};
        overview.reduction = 2;
        overview.pixels = filled({200, 150}, kGreen);
        dialog = std::make_unique<PlaceDialog>(overview, Placement{0, 0.5, QPointF(10, 10)});
        activate(dialog.get());
    }
    std::unique_ptr<PlaceDialog> dialog;
};

TEST_F(PlaceDialogTest, ArrowKeysMoveByScreenPixels)
{
    QSignalSpy changes(dialog.get(), &PlaceDialog::placementChanged);
    // At scale 0.5 one screen pixel is two picture pixels.
    QTest::keyClick(dialog.get(), Qt::Key_Left);
    EXPECT_EQ(dialog->placement().at, QPointF(8, 10));
    // Shift makes the step ten screen pixels, 20 picture pixels here, so y goes from 10 to -10.
    // The next two keys bring y back to 10 and x from 8 to 28.
    QTest::keyClick(dialog.get(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(dialog->placement().at, QPointF(8, -10));
    QTest::keyClick(dialog.get(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(dialog.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(dialog->placement().at, QPointF(28, 10));
    // There is one live signal per key, and no settled one has been sent yet.
    ASSERT_EQ(changes.size(), 4);
    EXPECT_FALSE(changes.last().at(1).toBool()); // live while keys come
    // After a rest the exact pixels are asked for once.
    EXPECT_TRUE(changes.wait(PlaceDialog::kSettleMs * 4));
    EXPECT_TRUE(changes.last().at(1).toBool());
    EXPECT_EQ(changes.size(), 5);
}

// Fit uses 128 / 400 = 0.32 so the 400-pixel width fills the frame, and y = -50 centres the 300
// rows: (400 - 300) / 2. Fill uses 128 / 300 with x = 50 by the same rule. Turns step by 90 modulo
// 360, and As taken returns the overview's camera turn of 270.
TEST_F(PlaceDialogTest, ButtonsPlaceTheFrame)
{
    dialog->oneToOneButton->click();
    EXPECT_EQ(dialog->placement(), (Placement{0, 1, QPointF(0, 0)}));
    dialog->fitButton->click();
    EXPECT_EQ(dialog->placement(), (Placement{0, 0.32, QPointF(0, -50)}));
    dialog->fillButton->click();
    EXPECT_EQ(dialog->placement(), (Placement{0, 128.0 / 300, QPointF(50, 0)}));
    dialog->turnLeftButton->click();
    EXPECT_EQ(dialog->placement().turn, 270);
    dialog->turnLeftButton->click();
    EXPECT_EQ(dialog->placement().turn, 180);
    dialog->turnRightButton->click();
    dialog->turnRightButton->click();
    dialog->turnRightButton->click();
    EXPECT_EQ(dialog->placement().turn, 90);
    dialog->asTakenButton->click();
    EXPECT_EQ(dialog->placement().turn, 270);
}

// Each step multiplies by the eighth root of 2. The centre is kept: at 0.5 it is picture 10 + 64 /
// 0.5 = 138, so at scale 1 the corner is 138 - 64 = 74. The slider counts in those steps, so -16
// gives 0.25 and its maximum and minimum give 16 and 1/256. Eight wheel notches of 120 give eight
// steps.
TEST_F(PlaceDialogTest, ScaleByButtonsKeysWheelAndSlider)
{
    // Eight steps double the scale, around the screen's centre.
    for (int i = 0; i < 8; ++i)
        dialog->zoomInButton->click();
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 1);
    EXPECT_EQ(dialog->placement().at, QPointF(74, 74));
    EXPECT_EQ(dialog->scaleSlider->value(), 0);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(dialog.get(), Qt::Key_Minus);
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 0.5);
    QWheelEvent wheel(QPointF(100, 100), dialog->view->mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, 120 * 8), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(dialog->view, &wheel);
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 1);
    dialog->scaleSlider->setValue(-16);
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 0.25);
    EXPECT_EQ(dialog->scaleLabel->text(), "Scale 0.25");
    dialog->scaleSlider->setValue(dialog->scaleSlider->maximum());
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 16);
    dialog->scaleSlider->setValue(dialog->scaleSlider->minimum());
    EXPECT_DOUBLE_EQ(dialog->placement().scale, 1.0 / 256);
}

// Dragging 20 view pixels left moves x by 20 picture-per-view pixels and leaves y alone. The move
// sends one live change, and the release sends the settled one at once, without waiting for
// kSettleMs.
TEST_F(PlaceDialogTest, DragMovesTheFrameAndReleaseSettles)
{
    QSignalSpy changes(dialog.get(), &PlaceDialog::placementChanged);
    PlacementView *view = dialog->view;
    const double perPixel = 1 / view->viewScale(); // picture pixels per view pixel
    const QPoint start = view->frameRect().center().toPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, start);
    QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(-20, 0)),
                     view->mapToGlobal(QPointF(start + QPoint(-20, 0))), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    EXPECT_NEAR(dialog->placement().at.x(), 10 - 20 * perPixel,
                1e-9); // the frame follows the pointer
    EXPECT_EQ(dialog->placement().at.y(), 10);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_FALSE(changes.last().at(1).toBool());
    QTest::mouseRelease(view, Qt::LeftButton, {}, start + QPoint(-20, 0));
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.last().at(1).toBool());
}

// A hundred Shift+Right presses would move x by 2000 picture pixels. The frame is held at 399, the
// picture's last column, and placementProblem returns an empty string for it.
TEST_F(PlaceDialogTest, FrameStaysOnThePicture)
{
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(dialog.get(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(placementProblem(dialog->placement(), QSize(400, 300)), QString());
    EXPECT_EQ(dialog->placement().at.x(), 399);
}

} // namespace
} // namespace tavrenel::app
