// The Zoom window in a real X server with a window manager (tools/with-x11.sh),
// run once in English, once in Russian and once at device scale 2: the
// window stays within the screen and keeps its size while the pointer
// crosses it, the status line follows the pixel under the real pointer also
// when the scale changes beneath it, Escape and Ctrl+W close the window, and
// "Side by side" and "All patterns" fit it to the pictures within the screen.
#include "app/elidedlabel.h"
#include "app/translations.h"
#include "app/unit1.h"
#include "app/zoomwindow.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using namespace testing;

// A picture whose every pixel differs from its neighbours, so the status
// line names a pixel unmistakably.
QImage ramp()
{
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(x * 2, y * 2, 255 - x - y / 2));
    return image;
}

class ZoomOnX11 : public MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run through tools/with-x11.sh";
        static const bool translated = [] {
            installTranslations(*qApp,
                                preferredLanguages(QProcessEnvironment::systemEnvironment()));
            return true;
        }();
        (void)translated;
        MainWindowTest::SetUp();
        writePicture(path("ramp.bmp"), ramp(), "bmp");
        choose(path("ramp.bmp"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        form->Zoom1->trigger();
        zoom = form->zoomWindow();
        ASSERT_NE(zoom, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(zoom));
        QTest::qWait(300); // the window manager places and frames the window
        room = zoom->screen()->availableGeometry();
    }

    // Where the centre of screen pixel (x, y) of the first picture is, in
    // the canvas's own coordinates, rounded down to whole units.
    QPoint centre(int x, int y) const
    {
        const int k = zoom->scale();
        const QPoint origin = zoom->canvas->pictureOrigin(0);
        const qreal r = zoom->canvas->devicePixelRatioF();
        return {int((origin.x() + x * k + k / 2.0) / r), int((origin.y() + y * k + k / 2.0) / r)};
    }

    // The screen pixel under the real pointer, from the canvas's layout.
    QPoint pixelUnderPointer() const
    {
        const QPointF at = QPointF(zoom->canvas->mapFromGlobal(QCursor::pos())) *
                           zoom->canvas->devicePixelRatioF();
        const QPoint inside = at.toPoint() - zoom->canvas->pictureOrigin(0);
        const int k = zoom->scale();
        if (inside.x() < 0 || inside.y() < 0 || inside.x() >= 128 * k || inside.y() >= 128 * k)
            return {-1, -1};
        return {inside.x() / k, inside.y() / k};
    }

    // Moves the real pointer over pixel (x, y) and waits for the status line.
    ::testing::AssertionResult pointAt(int x, int y)
    {
        QTest::mouseMove(zoom->canvas, centre(x, y));
        if (QTest::qWaitFor([&] { return zoom->statusText() == zoom->pixelText(x, y); }, 3000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "pointing at " << x << ", " << y << " shows " << zoom->statusText().toStdString();
    }

    bool withinScreen() const { return room.contains(zoom->frameGeometry()); }

    ZoomWindow *zoom = nullptr;
    QRect room;
};

// The window opens within the screen, and keeps its size and place while
// the pointer crosses the pictures and the status line's text changes.
TEST_F(ZoomOnX11, KeepsItsSizeWithinTheScreenWhileThePointerMoves)
{
    EXPECT_TRUE(withinScreen()) << "frame " << zoom->frameGeometry().x() << ","
                                << zoom->frameGeometry().width() << " in " << room.width();
    const QRect before = zoom->frameGeometry();
    const QPoint pixels[] = {{10, 30}, {0, 0}, {127, 127}, {64, 109}, {127, 0}, {3, 126}};
    for (const QPoint &p : pixels) {
        EXPECT_TRUE(pointAt(p.x(), p.y()));
        QTest::qWait(50); // a resize the text would cause has come through
        EXPECT_EQ(zoom->frameGeometry(), before) << p.x() << ", " << p.y();
    }
    // The whole line does not fit beside the pictures: it is cut short with
    // an ellipsis, the whole of it a tool tip away.
    EXPECT_LE(zoom->statusLabel->width(), zoom->width());
    EXPECT_EQ(zoom->statusLabel->toolTip(), zoom->statusText());
    EXPECT_TRUE(withinScreen());
}

// The pointer stays still while the scale changes beneath it: the status
// line reads the pixel that is under it now.
TEST_F(ZoomOnX11, StatusLineFollowsAScaleChangeUnderAStillPointer)
{
    // Away from the middle of the view, so zooming around the middle moves
    // another pixel under the pointer.
    ASSERT_TRUE(pointAt(50, 40));
    QTest::keyClick(zoom, Qt::Key_Minus, Qt::ControlModifier);
    ASSERT_EQ(zoom->scale(), 3);
    const QPoint now = pixelUnderPointer();
    ASSERT_GE(now.x(), 0) << "the pointer left the pictures";
    EXPECT_NE(now, QPoint(50, 40));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return zoom->statusText() == zoom->pixelText(now.x(), now.y()); }, 3000))
        << zoom->statusText().toStdString();
    zoom->scaleBox->setValue(5);
    const QPoint boxed = pixelUnderPointer();
    ASSERT_GE(boxed.x(), 0) << "the pointer left the pictures";
    EXPECT_NE(boxed, now);
    EXPECT_EQ(zoom->statusText(), zoom->pixelText(boxed.x(), boxed.y()));
}

// Ctrl+wheel zooms around the pointer: the pixel under it stays under it.
TEST_F(ZoomOnX11, ControlWheelZoomsAroundThePointer)
{
    ASSERT_TRUE(pointAt(40, 50));
    QWidget *viewport = zoom->area->viewport();
    const QPointF at = viewport->mapFromGlobal(QCursor::pos().toPointF());
    for (const int notches : {1, 2, -3, 4}) {
        QWheelEvent wheel(at, QCursor::pos().toPointF(), QPoint(), QPoint(0, 120 * notches),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        const int before = zoom->scale();
        QApplication::sendEvent(viewport, &wheel);
        EXPECT_EQ(zoom->scale(), std::clamp(before + notches, 1, 12));
        EXPECT_EQ(pixelUnderPointer(), QPoint(40, 50)) << "at scale " << zoom->scale();
        EXPECT_EQ(zoom->statusText(), zoom->pixelText(40, 50));
    }
}

struct CloseCase
{
    const char *desc;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool focusOnScale; // the scale box has the keyboard
};

class ZoomCloses : public ZoomOnX11, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(ZoomCloses, ByKey)
{
    const CloseCase &c = GetParam();
    zoom->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(zoom));
    QWidget *target = zoom;
    if (c.focusOnScale) {
        zoom->scaleBox->setFocus();
        target = zoom->scaleBox;
    }
    QTest::keyClick(target, c.key, c.modifiers);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !zoom->isVisible(); }, 3000));
    // It opens again on the View menu's item, the same window.
    form->Zoom1->trigger();
    EXPECT_EQ(form->zoomWindow(), zoom);
    EXPECT_TRUE(zoom->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ZoomCloses,
    ::testing::Values(CloseCase{"Escape", Qt::Key_Escape, Qt::NoModifier, false},
                      CloseCase{"EscapeInTheScaleBox", Qt::Key_Escape, Qt::NoModifier, true},
                      CloseCase{"CtrlW", Qt::Key_W, Qt::ControlModifier, false},
                      CloseCase{"CtrlWInTheScaleBox", Qt::Key_W, Qt::ControlModifier, true}),
    tavrenel::testing::caseName);

struct FitCase
{
    const char *desc;
    int scale;
    bool sideBySide;
    bool allPatterns;
};

class ZoomFits : public ZoomOnX11, public ::testing::WithParamInterface<FitCase>
{
};

// The check boxes fit the window to the pictures: all of them in view where
// the screen has room, else as large as the screen allows; always within it.
TEST_P(ZoomFits, ToThePicturesWithinTheScreen)
{
    const FitCase &c = GetParam();
    zoom->setScale(c.scale);
    zoom->sideBySide->setChecked(c.sideBySide);
    zoom->allPatterns->setChecked(c.allPatterns);
    const QSize canvas = zoom->canvas->size();
    const QSize frame = zoom->frameGeometry().size() - zoom->size();
    const QSize chrome = zoom->size() - zoom->area->maximumViewportSize();
    const QSize wanted = (canvas + chrome).boundedTo(room.size() - frame);
    const QSize fitted = wanted.expandedTo(zoom->minimumSizeHint());
    EXPECT_TRUE(QTest::qWaitFor([&] { return zoom->size() == fitted && withinScreen(); }, 3000))
        << "size " << zoom->width() << "x" << zoom->height() << ", wanted " << wanted.width() << "x"
        << wanted.height() << ", frame at " << zoom->frameGeometry().x() << ","
        << zoom->frameGeometry().y();
    if (canvas.width() + chrome.width() + frame.width() <= room.width() &&
        canvas.height() + chrome.height() + frame.height() <= room.height()) {
        // The scroll bars go once the view has settled.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return zoom->area->viewport()->width() >= canvas.width() &&
                       zoom->area->viewport()->height() >= canvas.height();
            },
            3000))
            << "view " << zoom->area->viewport()->width() << "x"
            << zoom->area->viewport()->height();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ZoomFits,
                         ::testing::Values(FitCase{"SideBySideSmall", 1, true, false},
                                           FitCase{"SideBySide", 2, true, false},
                                           FitCase{"AllPatterns", 1, false, true},
                                           FitCase{"BothLarger", 2, true, true},
                                           FitCase{"BothFarTooLarge", 6, true, true}),
                         tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
