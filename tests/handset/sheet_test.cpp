// The preview sheet: the four patterns side by side, each the handset with
// the 16-bit screen under that pattern's menu, captioned, on white.
#include "base/bitmap.h"
#include "handset/sheet.h"
#include "preview/builtin.h"
#include "support/cases.h"

#include "support/golden_picture.h"

#include <gtest/gtest.h>

using namespace tavrenel;
using handset::Dithering;

namespace {

constexpr QRgb kWhite = 0xffffffff;
constexpr QRgb kBlack = 0xff000000;
constexpr QRgb kHandsetColour = 0xff405060;

// A handset of one flat colour, and overlays white but for one pixel each,
// of its own colour, at (pattern, 0) over the title strip's red part.
handset::SheetPictures flatPictures()
{
    handset::SheetPictures pictures;
    pictures.handset = QImage(193, 450, kBitmapFormat);
    pictures.handset.fill(kHandsetColour);
    for (int index = 0; index < 4; ++index) {
        QImage overlay = whiteBitmap({128, 128});
        overlay.setPixel(index, 0, qRgb(10 * (index + 1), 1, 2));
        pictures.overlays[std::size_t(index)] = overlay;
    }
    return pictures;
}

QImage flatSheet(int zoom = 1)
{
    return handset::previewSheet(handset::shownScreens(golden::strips(), Dithering::None),
                                 flatPictures(), zoom);
}

int blackPixels(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixel(x, y) == kBlack ? 1 : 0;
    return count;
}

struct PlaceCase
{
    const char *desc;
    int pattern; // zero-based
    QRect handset, screen, caption;
    const char *text;
    int captionPixels; // black pixels of the caption's letters, counted by hand
};

class SheetPlaces : public ::testing::TestWithParam<PlaceCase>
{
};

TEST_P(SheetPlaces, LieInOneRowLeftToRight)
{
    const PlaceCase &c = GetParam();
    EXPECT_EQ(handset::sheetSize(), QSize(836, 479));
    EXPECT_EQ(handset::sheetHandsetRect(c.pattern), c.handset);
    EXPECT_EQ(handset::sheetScreenRect(c.pattern), c.screen);
    EXPECT_EQ(handset::sheetCaptionRect(c.pattern), c.caption);
    EXPECT_EQ(handset::sheetCaption(c.pattern), QString::fromLatin1(c.text));
}

TEST_P(SheetPlaces, DrawTheHandsetTheScreenAndTheCaption)
{
    const PlaceCase &c = GetParam();
    const QImage sheet = flatSheet();
    ASSERT_EQ(sheet.size(), QSize(836, 479));
    ASSERT_EQ(sheet.format(), kBitmapFormat);
    const QPoint screen = c.screen.topLeft();
    // The handset around the screen, in its corners and beside the screen.
    EXPECT_EQ(sheet.pixel(c.handset.topLeft()), kHandsetColour);
    EXPECT_EQ(sheet.pixel(c.handset.bottomRight()), kHandsetColour);
    EXPECT_EQ(sheet.pixel(screen - QPoint(1, 1)), kHandsetColour);
    EXPECT_EQ(sheet.pixel(c.screen.bottomRight() + QPoint(1, 1)), kHandsetColour);
    // The 16-bit screen (values from screenview_test): the title's red shown
    // (255,109,107), the background's white (206,203,206), the soft-key grey
    // (132,130,132); the black part of the title (49,52,49).
    EXPECT_EQ(sheet.pixel(screen + QPoint(5, 0)), qRgb(255, 109, 107));
    EXPECT_EQ(sheet.pixel(screen + QPoint(0, 20)), qRgb(206, 203, 206));
    EXPECT_EQ(sheet.pixel(screen + QPoint(0, 127)), qRgb(132, 130, 132));
    EXPECT_EQ(sheet.pixel(screen + QPoint(16, 19)), qRgb(49, 52, 49));
    // This pattern's overlay pixel, and not the others'.
    for (int other = 0; other < 4; ++other)
        EXPECT_EQ(sheet.pixel(screen + QPoint(other, 0)),
                  other == c.pattern ? qRgb(10 * (c.pattern + 1), 1, 2) : qRgb(255, 109, 107))
            << other;
    // The caption: its letters, black, inside its place under the handset;
    // white around them.
    const QRect band(c.handset.left(), c.handset.bottom() + 1, c.handset.width(),
                     sheet.height() - c.handset.bottom() - 1);
    EXPECT_EQ(blackPixels(sheet, c.caption), c.captionPixels);
    EXPECT_EQ(blackPixels(sheet, band), c.captionPixels);
    EXPECT_EQ(sheet.pixel(c.caption.topLeft()), kBlack); // the P's stem
    EXPECT_EQ(sheet.pixel(c.caption.topLeft() - QPoint(1, 1)), kWhite);
}

// "Pattern " has 86 set pixels; the digits 1 to 4 have 10, 14, 14 and 14.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SheetPlaces,
    ::testing::Values(PlaceCase{"pattern_1", 0, QRect(8, 8, 193, 450), QRect(42, 80, 128, 128),
                                QRect(78, 464, 53, 7), "Pattern 1", 96},
                      PlaceCase{"pattern_2", 1, QRect(217, 8, 193, 450), QRect(251, 80, 128, 128),
                                QRect(287, 464, 53, 7), "Pattern 2", 100},
                      PlaceCase{"pattern_3", 2, QRect(426, 8, 193, 450), QRect(460, 80, 128, 128),
                                QRect(496, 464, 53, 7), "Pattern 3", 100},
                      PlaceCase{"pattern_4", 3, QRect(635, 8, 193, 450), QRect(669, 80, 128, 128),
                                QRect(705, 464, 53, 7), "Pattern 4", 100}),
    tavrenel::testing::caseName);

struct WhiteCase
{
    const char *desc;
    QPoint at;
};

class SheetMargins : public ::testing::TestWithParam<WhiteCase>
{
};

TEST_P(SheetMargins, AreWhite)
{
    EXPECT_EQ(flatSheet().pixel(GetParam().at), kWhite);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SheetMargins,
    ::testing::Values(WhiteCase{"top_left_corner", {0, 0}}, WhiteCase{"left_margin", {7, 200}},
                      WhiteCase{"top_margin", {100, 7}}, WhiteCase{"gap_1_2", {201, 100}},
                      WhiteCase{"gap_1_2_last_column", {216, 100}},
                      WhiteCase{"gap_3_4", {620, 300}}, WhiteCase{"right_margin", {828, 50}},
                      WhiteCase{"below_handset", {100, 463}},
                      WhiteCase{"beside_caption", {77, 466}},
                      WhiteCase{"bottom_right_corner", {835, 478}}),
    tavrenel::testing::caseName);

struct ZoomCase
{
    const char *desc;
    int zoom;
    QSize size;
};

class SheetZoom : public ::testing::TestWithParam<ZoomCase>
{
};

TEST_P(SheetZoom, RepeatsEveryPixel)
{
    const ZoomCase &c = GetParam();
    const QImage one = flatSheet(1);
    const QImage big = flatSheet(c.zoom);
    ASSERT_EQ(big.size(), c.size);
    // 96 dpi whatever screens the program knows of, so both programs write
    // the same PNG.
    EXPECT_EQ(big.dotsPerMeterX(), 3780);
    EXPECT_EQ(big.dotsPerMeterY(), 3780);
    for (const QPoint p : {QPoint(0, 0), QPoint(42, 80), QPoint(62, 80), QPoint(78, 464),
                           QPoint(300, 200), QPoint(835, 478)})
        for (const QPoint d : {QPoint(0, 0), QPoint(c.zoom - 1, 0), QPoint(0, c.zoom - 1),
                               QPoint(c.zoom - 1, c.zoom - 1)})
            EXPECT_EQ(big.pixel(p * c.zoom + d), one.pixel(p))
                << p.x() << "," << p.y() << " + " << d.x() << "," << d.y();
}

INSTANTIATE_TEST_SUITE_P(Factors, SheetZoom,
                         ::testing::Values(ZoomCase{"one", 1, {836, 479}},
                                           ZoomCase{"two", 2, {1672, 958}},
                                           ZoomCase{"three", 3, {2508, 1437}},
                                           ZoomCase{"four", 4, {3344, 1916}}),
                         tavrenel::testing::caseName);

// With the built-in pictures: each screen is the 16-bit view of its pattern
// and the handset around it is the built-in handset picture, at every
// dithering.
struct BuiltInCase
{
    const char *desc;
    Dithering dithering;
};

class SheetOfBuiltIns : public ::testing::TestWithParam<BuiltInCase>
{
};

TEST_P(SheetOfBuiltIns, ScreensAreTheSixteenBitViewsInTheHandset)
{
    const preview::StripSet strips = golden::strips();
    const QImage sheet = handset::previewSheet(handset::shownScreens(strips, GetParam().dithering));
    const QImage handsetPicture = preview::LoadJPEGFromRes(QStringLiteral("d100"));
    ASSERT_EQ(handsetPicture.size(), QSize(193, 450));
    for (int pattern = 0; pattern < 4; ++pattern) {
        const QRect screen = handset::sheetScreenRect(pattern);
        EXPECT_EQ(sheet.copy(screen), handset::shownScreen(strips, preview::overlayPattern(pattern),
                                                           true, GetParam().dithering))
            << pattern;
        const QRect box = handset::sheetHandsetRect(pattern);
        QImage withoutScreen = sheet.copy(box);
        QImage expected = asBitmap(handsetPicture).copy();
        const QRect inBox = screen.translated(-box.topLeft());
        for (int y = inBox.top(); y <= inBox.bottom(); ++y)
            for (int x = inBox.left(); x <= inBox.right(); ++x) {
                withoutScreen.setPixel(x, y, kWhite);
                expected.setPixel(x, y, kWhite);
            }
        EXPECT_EQ(withoutScreen, expected) << pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(Ditherings, SheetOfBuiltIns,
                         ::testing::Values(BuiltInCase{"none", Dithering::None},
                                           BuiltInCase{"ordered", Dithering::Ordered},
                                           BuiltInCase{"diffusion", Dithering::Diffusion}),
                         tavrenel::testing::caseName);

} // namespace
