// The View menu: the handset's colours in the preview, the dithering choice
// and the Zoom window.
#include "app/elidedlabel.h"
#include "app/unit1.h"
#include "app/zoomwindow.h"
#include "handset/rgb565.h"
#include "handset/stripfile.h"
#include "preview/builtin.h"
#include "support/gradient.h"
#include "windowfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>

#include "support/cases.h"

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using handset::Dithering;
using testing::MainWindowTest;

TEST_F(MainWindowTest, ViewMenuHoldsTheHandsetColoursZoomAndDithering)
{
    EXPECT_EQ(form->View1->title(), QStringLiteral("&View"));
    const QList<QAction *> items = form->View1->actions();
    ASSERT_EQ(items.size(), 4); // the fourth, the colour profile, is tested on its own
    EXPECT_EQ(items[0], form->Handsetcolours161);
    EXPECT_EQ(items[1], form->Zoom1);
    EXPECT_EQ(items[2]->menu(), form->Dithering1);

    EXPECT_EQ(form->Handsetcolours161->text(), QStringLiteral("Handset colours (16-bit)"));
    EXPECT_TRUE(form->Handsetcolours161->isCheckable());
    EXPECT_FALSE(form->Handsetcolours161->isChecked());
    EXPECT_EQ(form->Handsetcolours161->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_6));
    EXPECT_EQ(form->Zoom1->text(), QStringLiteral("Zoom\u2026"));
    EXPECT_EQ(form->Zoom1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));

    EXPECT_EQ(form->Dithering1->title(), QStringLiteral("Dithering"));
    const QList<QAction *> choices = form->Dithering1->actions();
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0]->text(), QStringLiteral("None"));
    EXPECT_EQ(choices[1]->text(), QStringLiteral("Ordered (8 \u00d7 8)"));
    EXPECT_EQ(choices[2]->text(), QStringLiteral("Error diffusion"));
    EXPECT_TRUE(form->None1->isChecked());
    EXPECT_FALSE(form->Ordered881->isChecked());
    EXPECT_FALSE(form->Errordiffusion1->isChecked());
    EXPECT_EQ(form->editor().edit().dithering, Dithering::None);
}

TEST_F(MainWindowTest, ChoosingADitheringMovesTheCheckMark)
{
    form->Errordiffusion1->trigger();
    EXPECT_EQ(form->editor().edit().dithering, Dithering::Diffusion);
    EXPECT_FALSE(form->None1->isChecked());
    EXPECT_TRUE(form->Errordiffusion1->isChecked());
    // As an undo would put it back: the menu follows.
    form->setDithering(Dithering::Ordered);
    EXPECT_TRUE(form->Ordered881->isChecked());
    EXPECT_FALSE(form->Errordiffusion1->isChecked());
}

struct ViewCase
{
    const char *desc;
    QAction *TForm1::*item;
    Dithering dithering;
};

class HandsetView : public MainWindowTest, public ::testing::WithParamInterface<ViewCase>
{
protected:
    void placeDefaultBackground() override
    {
        testing::writePicture(path("Images/xp_blue.jpg"),
                              testing::filled({128, 128}, testing::kWhite), "jpg");
        testing::writePicture(path("gradient.bmp"), tavrenel::testing::gradientPicture(), "bmp");
    }
};

// Over the whole screen the 16-bit view shows the bytes Save writes, widened
// to 8 bits, with the overlay's own pixels over them.
TEST_P(HandsetView, ShowsTheSavedBytesWidened)
{
    const ViewCase &c = GetParam();
    choose(path("gradient.bmp"));
    form->titleL->setValue(25);
    form->backgrndL->setValue(-15);
    form->sx2->trigger();
    (form.get()->*c.item)->trigger();
    form->Handsetcolours161->trigger();
    ASSERT_TRUE(form->editor().edit().handsetColours);

    ASSERT_TRUE(QDir().mkpath(path("saved")));
    dialogs.folderAnswers.push_back(path("saved"));
    form->N7->trigger();
    ASSERT_TRUE(dialogs.errors.empty());
    QImage saved(128, 128, QImage::Format_RGB32);
    int top = 0;
    for (const char *name : {"saved/title2.ani", "saved/backgrnd2.ani", "saved/soft2.ani"}) {
        const QImage strip = handset::readStripFile(path(QString::fromLatin1(name)));
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < 128; ++x)
                saved.setPixel(x, top + y, strip.pixel(x, y));
        top += strip.height();
    }
    ASSERT_EQ(top, 128);

    const QImage overlay = preview::overlayPattern(2).convertToFormat(QImage::Format_RGB32);
    const QImage shown = form->Imag->picture();
    int mismatches = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb o = overlay.pixel(x, y);
            const QRgb expected = (o & 0xffffff) == 0xffffff ? saved.pixel(x, y) : o;
            mismatches += shown.pixel(x, y) == expected ? 0 : 1;
        }
    EXPECT_EQ(mismatches, 0);

    // Switched off, the preview is the 24-bit strips again.
    form->Handsetcolours161->trigger();
    EXPECT_NE(form->Imag->picture(), shown);
}

INSTANTIATE_TEST_SUITE_P(
    Ditherings, HandsetView,
    ::testing::Values(ViewCase{"none", &TForm1::None1, Dithering::None},
                      ViewCase{"ordered", &TForm1::Ordered881, Dithering::Ordered},
                      ViewCase{"diffusion", &TForm1::Errordiffusion1, Dithering::Diffusion}),
    tavrenel::testing::caseName);

// A picture with one known pixel: (10, 30) in the background strip is grey 100.
class ZoomTest : public MainWindowTest
{
protected:
    void placeDefaultBackground() override
    {
        QImage picture = testing::filled({128, 128}, testing::kWhite);
        picture.setPixel(10, 30, qRgb(100, 100, 100));
        testing::writePicture(path("Images/xp_blue.jpg"),
                              testing::filled({128, 128}, testing::kWhite), "jpg");
        testing::writePicture(path("known.bmp"), picture, "bmp");
    }

    ZoomWindow *openZoom()
    {
        form->Zoom1->trigger();
        return form->zoomWindow();
    }

    // The centre of screen pixel (x, y) in the canvas, in its own coordinates.
    static QPointF centre(const ZoomWindow *zoom, int x, int y)
    {
        const int k = zoom->scale();
        const QPoint origin = zoom->canvas->pictureOrigin(0);
        const qreal r = zoom->canvas->devicePixelRatioF();
        return {(origin.x() + x * k + k / 2.0) / r, (origin.y() + y * k + k / 2.0) / r};
    }
};

TEST_F(ZoomTest, OpensOneWindowThatFollowsThePreview)
{
    ZoomWindow *zoom = openZoom();
    ASSERT_NE(zoom, nullptr);
    EXPECT_TRUE(zoom->isVisible());
    EXPECT_TRUE(zoom->isWindow());
    EXPECT_FALSE(zoom->isModal());
    EXPECT_EQ(zoom->windowTitle(), QStringLiteral("Zoom"));
    zoom->close();
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(openZoom(), zoom);
    EXPECT_TRUE(zoom->isVisible());

    // A slider step reaches the open window at once.
    choose(path("known.bmp"));
    form->backgrndL->setValue(20);
    EXPECT_EQ(zoom->zoomScreen().adjusted.pixel(10, 30), qRgb(122, 122, 122));
}

struct ScaleCase
{
    const char *desc;
    int scale;
};

class ZoomScale : public ZoomTest, public ::testing::WithParamInterface<ScaleCase>
{
};

// Every preview pixel is a k x k square of its own colour (the grid, from
// 6x, takes the square's top row and left column).
TEST_P(ZoomScale, DrawsEveryPixelAsASquare)
{
    ZoomWindow *zoom = openZoom();
    zoom->setScale(GetParam().scale);
    const int k = zoom->scale();
    ASSERT_EQ(k, GetParam().scale);
    const QImage drawn = zoom->canvas->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage preview = form->Imag->picture();
    const QPoint origin = zoom->canvas->pictureOrigin(0);
    const int skip = k >= ZoomWindow::kGridScale ? 1 : 0;
    int mismatches = 0;
    for (int y = 0; y < 128; y += 7)
        for (int x = 0; x < 128; x += 5)
            for (int dy = skip; dy < k; ++dy)
                for (int dx = skip; dx < k; ++dx)
                    mismatches += drawn.pixel(origin.x() + x * k + dx, origin.y() + y * k + dy) ==
                                          preview.pixel(x, y)
                                      ? 0
                                      : 1;
    EXPECT_EQ(mismatches, 0);
    if (skip) {
        // The grid line differs from the pixel it crosses.
        EXPECT_NE(drawn.pixel(origin.x() + 40 * k, origin.y() + 60 * k), preview.pixel(40, 60));
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ZoomScale,
                         ::testing::Values(ScaleCase{"one", 1}, ScaleCase{"three", 3},
                                           ScaleCase{"eight_with_grid", 8},
                                           ScaleCase{"twelve", 12}),
                         tavrenel::testing::caseName);

TEST_F(ZoomTest, ControlWheelAndLimitsChangeTheScale)
{
    ZoomWindow *zoom = openZoom();
    zoom->setScale(5);
    const QPointF at(20, 20);
    QWheelEvent up(at, zoom->area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoom->area->viewport(), &up);
    EXPECT_EQ(zoom->scale(), 6);
    QWheelEvent down(at, zoom->area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -240),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(zoom->area->viewport(), &down);
    EXPECT_EQ(zoom->scale(), 4);
    zoom->setScale(40);
    EXPECT_EQ(zoom->scale(), 12);
    zoom->setScale(0);
    EXPECT_EQ(zoom->scale(), 1);
    EXPECT_EQ(zoom->canvas->width(), 128 + 2 * 12);
}

TEST_F(ZoomTest, SideBySideAndAllPatternsLayOutTheCells)
{
    ZoomWindow *zoom = openZoom();
    zoom->setScale(2);
    const QSize single = zoom->canvas->size();
    EXPECT_EQ(single.width(), 256 + 24);
    zoom->sideBySide->setChecked(true);
    EXPECT_EQ(zoom->canvas->width(), 2 * (256 + 24));
    zoom->allPatterns->setChecked(true);
    EXPECT_EQ(zoom->canvas->width(), 4 * (256 + 24));
    // Two rows of cells, each with a caption line above its pictures.
    EXPECT_GT(zoom->canvas->height(), 2 * (256 + 24));
    // The second cell of a pair is the 16-bit preview.
    EXPECT_EQ(zoom->canvas->pictureOrigin(1).x(), 256 + 24 + 12);
}

TEST_F(ZoomTest, StatusLineReadsThePixelUnderThePointer)
{
    choose(path("known.bmp"));
    form->backgrndL->setValue(20);
    ZoomWindow *zoom = openZoom();
    zoom->setScale(3);
    QMouseEvent move(QEvent::MouseMove, centre(zoom, 10, 30),
                     zoom->canvas->mapToGlobal(centre(zoom, 10, 30)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(zoom->canvas, &move);
    // Grey 100: lightness (200 * 240 + 255) / 510 = 94.6, so 95; no
    // saturation, hue 160 for greys. 20 lighter is 115, back to 115 * 255 /
    // 240 = 122.2, so 122. 122 keeps its top 5 and 6 bits: 15, 30, 15 =
    // 0x7BCF, which the handset shows as 01111011, 01111001, 01111011.
    EXPECT_EQ(zoom->statusText(),
              QStringLiteral("x 10, y 30 \u00b7 Backgrnd \u00b7 source 100, 100, 100 \u00b7 "
                             "H 160 L 95 S 0 \u00b7 adjusted 122, 122, 122 \u00b7 RGB565 0x7BCF "
                             "\u00b7 handset 123, 121, 123"));
    QMouseEvent title(QEvent::MouseMove, centre(zoom, 127, 19),
                      zoom->canvas->mapToGlobal(centre(zoom, 127, 19)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(zoom->canvas, &title);
    EXPECT_TRUE(zoom->statusText().startsWith(QStringLiteral("x 127, y 19 \u00b7 Title \u00b7")))
        << zoom->statusText().toStdString();
}

// The pointer rests over the canvas while the scale, the view or the
// picture changes: the status line reads the pixel under it now.
TEST_F(ZoomTest, StatusLineFollowsChangesUnderAStillPointer)
{
    choose(path("known.bmp"));
    ZoomWindow *zoom = openZoom();
    zoom->resize(900, 900);
    zoom->setScale(4);
    QApplication::processEvents();
    // At 4x the canvas (536 wide) is centred in the view; pixel (10, 30)'s
    // centre is at (12 + 42, 12 + 122) = (54, 134) of the canvas.
    const QPoint global = zoom->canvas->mapToGlobal(QPoint(54, 134));
    QMouseEvent move(QEvent::MouseMove, QPointF(54, 134), QPointF(global), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(zoom->canvas, &move);
    ASSERT_TRUE(zoom->statusText().startsWith(QStringLiteral("x 10, y 30 \u00b7")))
        << zoom->statusText().toStdString();
    // At 2x the canvas is 280 wide and high, centred: it moves right and
    // down by 128, and the pointer, at (-74, 6) of it, is over no pixel.
    zoom->setScale(2);
    EXPECT_EQ(zoom->statusText(), QStringLiteral("Point at a pixel to see what it is made of."));
    // Back to 4: pixel (10, 30) again.
    zoom->setScale(4);
    EXPECT_TRUE(zoom->statusText().startsWith(QStringLiteral("x 10, y 30 \u00b7")))
        << zoom->statusText().toStdString();
    // A new state under the still pointer: the line shows its adjusted pixel.
    form->backgrndL->setValue(20);
    EXPECT_TRUE(zoom->statusText().contains(QStringLiteral("adjusted 122, 122, 122")))
        << zoom->statusText().toStdString();
    // The pointer leaves: the hint again.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(zoom->canvas, &leave);
    EXPECT_EQ(zoom->statusText(), QStringLiteral("Point at a pixel to see what it is made of."));
}

struct AroundCase
{
    const char *desc;
    int from, to;
    bool scrolled; // the view scrolled half way first
    QPointF at;    // the pointer, in fractions of the view's width and height
};

class ZoomAround : public ZoomTest, public ::testing::WithParamInterface<AroundCase>
{
};

// Ctrl+wheel over a pixel zooms around it: where the pictures are larger
// than the view afterwards, the pixel stays under the still pointer.
TEST_P(ZoomAround, ControlWheelKeepsThePixelUnderThePointer)
{
    const AroundCase &c = GetParam();
    ZoomWindow *zoom = openZoom();
    zoom->resize(700, 700);
    zoom->setScale(c.from);
    QApplication::processEvents();
    QWidget *viewport = zoom->area->viewport();
    if (c.scrolled) {
        for (QScrollBar *bar : {zoom->area->horizontalScrollBar(), zoom->area->verticalScrollBar()})
            bar->setValue(bar->maximum() / 2);
    }
    const QPointF at(viewport->width() * c.at.x(), viewport->height() * c.at.y());
    const QPoint pixel = zoom->canvas->pixelAt(zoom->canvas->mapFrom(viewport, at));
    ASSERT_GE(pixel.x(), 0) << "the pointer is over no pixel";
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * (c.to - c.from)),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    ASSERT_EQ(zoom->scale(), c.to);
    EXPECT_EQ(zoom->canvas->pixelAt(zoom->canvas->mapFrom(viewport, at)), pixel);
    EXPECT_EQ(zoom->statusText(), zoom->pixelText(pixel.x(), pixel.y()));
}

INSTANTIATE_TEST_SUITE_P(Wheel, ZoomAround,
                         ::testing::Values(AroundCase{"InFromCentred", 4, 8, false, {0.35, 0.6}},
                                           AroundCase{"InToTheLargest", 3, 12, false, {0.6, 0.55}},
                                           AroundCase{"InOneNotchScrolled", 8, 9, true, {0.2, 0.8}},
                                           AroundCase{"OutWhileScrolled", 12, 9, true, {0.4, 0.5}}),
                         tavrenel::testing::caseName);

struct CloseKeyCase
{
    const char *desc;
    QKeySequence keys;
};

class ZoomCloseKeys : public ZoomTest, public ::testing::WithParamInterface<CloseKeyCase>
{
};

TEST_P(ZoomCloseKeys, CloseTheWindow)
{
    ZoomWindow *zoom = openZoom();
    QApplication::setActiveWindow(zoom);
    ASSERT_TRUE(QTest::qWaitForWindowActive(zoom));
    zoom->scaleBox->setFocus();
    QTest::keySequence(zoom->scaleBox, GetParam().keys);
    EXPECT_FALSE(zoom->isVisible());
    EXPECT_EQ(form->zoomWindow(), zoom);
}

INSTANTIATE_TEST_SUITE_P(Keys, ZoomCloseKeys,
                         ::testing::Values(CloseKeyCase{"Escape", QKeySequence(Qt::Key_Escape)},
                                           CloseKeyCase{"CtrlW",
                                                        QKeySequence(Qt::CTRL | Qt::Key_W)}),
                         tavrenel::testing::caseName);

// Side by side and all patterns fit the window to the pictures, within the
// screen (the offscreen screen is 800 x 800).
TEST_F(ZoomTest, LayoutChoicesFitTheWindowWithinTheScreen)
{
    ZoomWindow *zoom = openZoom();
    zoom->setScale(2);
    zoom->sideBySide->setChecked(true);
    QApplication::processEvents();
    EXPECT_EQ(zoom->area->maximumViewportSize().width(), 2 * (256 + 24));
    EXPECT_EQ(zoom->area->maximumViewportSize().height(), zoom->canvas->height());
    zoom->allPatterns->setChecked(true);
    QApplication::processEvents();
    const QRect room = zoom->screen()->availableGeometry();
    EXPECT_EQ(zoom->frameGeometry().width(), room.width());
    EXPECT_TRUE(room.contains(zoom->frameGeometry()));
    // Back to one picture: the window shrinks to it again.
    zoom->allPatterns->setChecked(false);
    zoom->sideBySide->setChecked(false);
    QApplication::processEvents();
    const int chrome = zoom->width() - zoom->area->maximumViewportSize().width();
    EXPECT_EQ(zoom->width(), std::max(256 + 24 + chrome, zoom->minimumSizeHint().width()));
}

struct ElideCase
{
    const char *desc;
    const char *text;
    int widthInX; // the label's width in widths of "x"
    bool whole;   // the text shows whole
};

class ElidedLabelTest : public ::testing::TestWithParam<ElideCase>
{
};

// The label asks for no width of its own and cuts a text too long for it
// with an ellipsis; the whole text is its tool tip.
TEST_P(ElidedLabelTest, CutsWhatDoesNotFit)
{
    const ElideCase &c = GetParam();
    ElidedLabel label;
    const QString text = QString::fromUtf8(c.text);
    label.setText(text);
    label.resize(label.fontMetrics().horizontalAdvance(QString(c.widthInX, u'x')), 20);
    EXPECT_EQ(label.minimumSizeHint().width(), 0);
    EXPECT_EQ(label.sizePolicy().horizontalPolicy(), QSizePolicy::Ignored);
    EXPECT_EQ(label.text(), text);
    EXPECT_EQ(label.toolTip(), text);
    if (c.whole) {
        EXPECT_EQ(label.shownText(), text);
    } else {
        EXPECT_TRUE(label.shownText().endsWith(QChar(0x2026))) << label.shownText().toStdString();
        EXPECT_TRUE(text.startsWith(label.shownText().chopped(1)));
        EXPECT_LE(label.fontMetrics().horizontalAdvance(label.shownText()), label.width());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ElidedLabelTest,
    ::testing::Values(ElideCase{"ShortFits", "x 1, y 2", 40, true},
                      ElideCase{"LongIsCut",
                                "x 10, y 30 \u00b7 Backgrnd \u00b7 source 100, 100, 100 \u00b7 H "
                                "160 L 95 S 0",
                                20, false},
                      ElideCase{"RussianIsCut",
                                "\u041d\u0430\u0432\u0435\u0434\u0438\u0442\u0435 "
                                "\u0443\u043a\u0430\u0437\u0430\u0442\u0435\u043b\u044c "
                                "\u043d\u0430 \u0442\u043e\u0447\u043a\u0443",
                                8, false}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
