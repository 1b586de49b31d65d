// The screen as both programs show it: 24-bit or in the handset's colours,
// with the pattern's overlay, and enlarged.
#include "base/bitmap.h"
#include "handset/screenview.h"
#include "handset/stripfile.h"
#include "support/cases.h"

#include "support/golden_picture.h"
#include "support/gradient.h"

#include <gtest/gtest.h>

using namespace tavrenel;
using handset::Dithering;

namespace {

// White, which the overlay never draws, but for one pixel over the title
// strip's black part.
QImage overlay()
{
    QImage image = whiteBitmap({128, 128});
    // (1,2,3) packs to 0x0000 and would widen to black, so seeing it unchanged in the 16-bit view
    // shows that the overlay is drawn after packing and widening.
    image.setPixel(16, 0, qRgb(1, 2, 3));
    return image;
}

// The golden strips (support/golden_picture.h), whose adjusted colours are
// known by hand: the title's red at +50 is (255,108,107), packed 0xFB6D and
// shown (255,109,107); the background's white at -50 is (202,202,202),
// 0xCE59, (206,203,206); the soft-key grey at 0 is (129,129,129), 0x8410,
// (132,130,132).
struct ShownCase
{
    const char *desc;
    // Asks for the packed-and-widened view instead of the 24-bit one.
    bool handsetColours;
    int x, y;
    QRgb expected;
};

class ShownScreen : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownScreen, ShowsTheChosenViewUnderTheOverlay)
{
    const ShownCase &c = GetParam();
    const preview::StripSet strips = golden::strips();
    // Checked by two routes: shownScreen in one call, and shownScreens computed once and then
    // shown with the overlay. The two must agree at the case's point.
    const QImage shown = handset::shownScreen(strips, overlay(), c.handsetColours, Dithering::None);
    ASSERT_EQ(shown.size(), QSize(128, 128));
    EXPECT_EQ(shown.format(), kBitmapFormat);
    EXPECT_EQ(shown.pixel(c.x, c.y), c.expected);
    const QImage fromScreens =
        handset::shownScreens(strips, Dithering::None).shown(overlay(), c.handsetColours);
    EXPECT_EQ(fromScreens.pixel(c.x, c.y), c.expected);
}

// One point per strip: title rows 0 to 19, background rows 20 to 109 and soft-key rows 110 to 127,
// plus the overlay pixel in each view.
INSTANTIATE_TEST_SUITE_P(
    Views, ShownScreen,
    ::testing::Values(ShownCase{"24_bit_title", false, 0, 0, qRgb(255, 108, 107)},
                      ShownCase{"24_bit_backgrnd", false, 0, 20, qRgb(202, 202, 202)},
                      ShownCase{"24_bit_soft", false, 0, 110, qRgb(129, 129, 129)},
                      ShownCase{"24_bit_overlay_over_the_strips", false, 16, 0, qRgb(1, 2, 3)},
                      ShownCase{"16_bit_title", true, 0, 0, qRgb(255, 109, 107)},
                      ShownCase{"16_bit_backgrnd", true, 0, 20, qRgb(206, 203, 206)},
                      ShownCase{"16_bit_soft", true, 0, 110, qRgb(132, 130, 132)},
                      ShownCase{"16_bit_overlay_not_packed", true, 16, 0, qRgb(1, 2, 3)}),
    tavrenel::testing::caseName);

TEST(ShownScreens, HoldTheScreenPackedAndWidenedWithoutOverlay)
{
    // ShownScreens keeps one screen at three stages: the adjusted 24-bit picture, the packed
    // 16-bit values and their widened colours, none of them with the overlay. That is why (16,0)
    // shows the strip's own colour here.
    const handset::ShownScreens screens = handset::shownScreens(golden::strips(), Dithering::None);
    ASSERT_EQ(screens.adjusted.size(), QSize(128, 128));
    ASSERT_EQ(screens.widened.size(), QSize(128, 128));
    ASSERT_EQ(screens.packed.width, 128);
    ASSERT_EQ(screens.packed.height, 128);
    EXPECT_EQ(screens.adjusted.pixel(0, 0), qRgb(255, 108, 107));
    EXPECT_EQ(screens.packed.at(0, 0), 0xFB6D);
    EXPECT_EQ(screens.widened.pixel(0, 0), qRgb(255, 109, 107));
    // (0,0,0) at +50 is (53,53,53), packed 0x31A6, shown (49,52,49).
    EXPECT_EQ(screens.adjusted.pixel(16, 0), qRgb(53, 53, 53));
    EXPECT_EQ(screens.packed.at(16, 0), 0x31A6);
    EXPECT_EQ(screens.widened.pixel(16, 0), qRgb(49, 52, 49));
    EXPECT_EQ(screens.packed.at(0, 110), 0x8410);
}

struct DitherCase
{
    const char *desc;
    Dithering dithering;
};

class HandsetView : public ::testing::TestWithParam<DitherCase>
{
};

// The strips of the test gradient, each at the same position.
preview::StripSet gradientStrips(int position)
{
    // Cuts the gradient into strips, then gives every strip the same adjustment position.
    preview::StripSet strips;
    strips.cut(tavrenel::testing::gradientPicture());
    for (const preview::StripGeometry &g : preview::kStrips)
        strips.adjust(g.strip, position);
    return strips;
}

// What the handset's colours show is what the save writes: every pixel the
// overlay leaves free is the widened value of the strip files' bytes.
TEST_P(HandsetView, ShowsTheValuesTheSaveWrites)
{
    const Dithering dithering = GetParam().dithering;
    // Both the view and the written bytes come from the same adjusted strips, so any difference
    // lies in how each of them packs.
    const preview::StripSet strips = gradientStrips(30);
    const QImage shown = handset::shownScreen(strips, overlay(), true, dithering);
    // The packed screen from which stripBytes cuts each file, as the save does.
    const handset::Rgb565Picture written = handset::handsetValues(strips, dithering);
    int mismatches = 0;
    for (const preview::StripGeometry &g : preview::kStrips) {
        const QByteArray bytes = handset::stripBytes(written, g.strip);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < 128; ++x) {
                // The overlay's one pixel is skipped here and checked separately below.
                if (x == 16 && g.top + y == 0)
                    continue;
                // The byte offset of pixel (x, y) in the strip's file, at 2 bytes per pixel and
                // 128 pixels per row. For example, (5, 2) starts at (2 * 128 + 5) * 2 = 522.
                const qsizetype at = (qsizetype(y) * 128 + x) * 2;
                // The low byte comes first, as the layout tests require.
                const auto value = quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
                mismatches += shown.pixel(x, g.top + y) == handset::rgbFromRgb565(value) ? 0 : 1;
            }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(shown.pixel(16, 0), qRgb(1, 2, 3));
}

// The 24-bit view does not depend on the dithering; the handset's colours do.
TEST_P(HandsetView, DitheringChangesOnlyTheHandsetColours)
{
    const Dithering dithering = GetParam().dithering;
    const preview::StripSet strips = gradientStrips(0);
    // The 24-bit view must be identical whatever dithering is asked for.
    EXPECT_EQ(handset::shownScreen(strips, overlay(), false, dithering),
              handset::shownScreen(strips, overlay(), false, Dithering::None));
    // Dithering::None compared with itself must be equal. Ordered and diffusion must change at
    // least one pixel of the gradient.
    const bool sameAsNone = handset::shownScreen(strips, overlay(), true, dithering) ==
                            handset::shownScreen(strips, overlay(), true, Dithering::None);
    EXPECT_EQ(sameAsNone, dithering == Dithering::None);
}

INSTANTIATE_TEST_SUITE_P(Ditherings, HandsetView,
                         ::testing::Values(DitherCase{"none", Dithering::None},
                                           DitherCase{"ordered", Dithering::Ordered},
                                           DitherCase{"diffusion", Dithering::Diffusion}),
                         tavrenel::testing::caseName);

// The expected colour at one point, as cut and after adjustment.
struct StackCase
{
    const char *desc;
    int x, y;
    QRgb source, adjusted;
};

class StackedScreen : public ::testing::TestWithParam<StackCase>
{
};

TEST_P(StackedScreen, EachStripInItsRows)
{
    const StackCase &c = GetParam();
    const preview::StripSet strips = golden::strips();
    // sourceScreen stacks the strips as cut, and adjustedScreen stacks them after their
    // adjustments. Checking each strip's first and last row catches a strip placed one row off.
    const QImage source = handset::sourceScreen(strips);
    const QImage adjusted = handset::adjustedScreen(strips);
    ASSERT_EQ(source.size(), QSize(128, 128));
    ASSERT_EQ(adjusted.size(), QSize(128, 128));
    EXPECT_EQ(source.pixel(c.x, c.y), c.source);
    EXPECT_EQ(adjusted.pixel(c.x, c.y), c.adjusted);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StackedScreen,
    ::testing::Values(
        StackCase{"title_first_row", 0, 0, qRgb(255, 0, 0), qRgb(255, 108, 107)},
        StackCase{"title_last_row", 15, 19, qRgb(255, 0, 0), qRgb(255, 108, 107)},
        StackCase{"backgrnd_first_row", 0, 20, qRgb(255, 255, 255), qRgb(202, 202, 202)},
        StackCase{"backgrnd_last_row", 15, 109, qRgb(255, 255, 255), qRgb(202, 202, 202)},
        StackCase{"soft_first_row", 0, 110, qRgb(128, 128, 128), qRgb(129, 129, 129)},
        StackCase{"soft_last_row", 15, 127, qRgb(128, 128, 128), qRgb(129, 129, 129)}),
    tavrenel::testing::caseName);

TEST(Enlarged, MakesEveryPixelASquare)
{
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 255, 0));
    picture.setPixel(0, 1, qRgb(0, 0, 255));
    picture.setPixel(1, 1, qRgb(1, 2, 3));
    // At zoom 3, the big pixel (x, y) must equal the picture's (x / 3, y / 3); for example, (4, 2)
    // takes (1, 0), the green pixel.
    const QImage big = handset::enlarged(picture, 3);
    ASSERT_EQ(big.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(big.pixel(x, y), picture.pixel(x / 3, y / 3)) << x << ", " << y;
    // At zoom 1, the image must come back equal.
    EXPECT_EQ(handset::enlarged(picture, 1), picture);
}

// The range the Zoom window's scale and --zoom both offer, and their help
// texts name.
TEST(ZoomRange, OneToTwelve)
{
    EXPECT_EQ(handset::kMinZoom, 1);
    EXPECT_EQ(handset::kMaxZoom, 12);
}

} // namespace
