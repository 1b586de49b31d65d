/*
 * Tests shiftLightness, which returns an image in kBitmapFormat with each pixel's lightness moved
 * by an offset. Parameterised cases fill strips with one colour and compare sampled pixels with
 * exact expected colours. These include offset 0 changing a colour, and offsets of ±200 clamping
 * to white or black. Further tests check that the result depends only on the source and the
 * offset, that runs of equal pixels do not carry one result into a different neighbour, and that
 * other input formats are accepted.
 */
#include "base/bitmap.h"
#include "colour/adjust.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using tavrenel::colour::shiftLightness;

namespace {

// One uniform source colour, the lightness offset, and the exact colour every sampled pixel must
// come back as.
struct ShiftCase
{
    const char *desc;
    QRgb source;
    int offset;
    QRgb expected;
};

class ShiftLightness : public ::testing::TestWithParam<ShiftCase>
{
};

TEST_P(ShiftLightness, EveryPixelOfAStrip)
{
    const ShiftCase &c = GetParam();
    // The same colour is checked at three strip heights, so a result that depended on the height
    // would fail in at least one of them.
    for (int height : {20, 90, 18}) {
        QImage strip(128, height, tavrenel::kBitmapFormat);
        strip.fill(c.source);
        const QImage out = shiftLightness(strip, c.offset);
        ASSERT_EQ(out.size(), strip.size());
        ASSERT_EQ(out.format(), tavrenel::kBitmapFormat);
        // Corners and the middle row are sampled; a strip of one colour must give that one colour
        // everywhere.
        for (QPoint p :
             {QPoint(0, 0), QPoint(127, 0), QPoint(64, height / 2), QPoint(127, height - 1)})
            EXPECT_EQ(out.pixel(p), c.expected) << "at " << p.x() << "," << p.y();
    }
}

// Grey 128 has L = (256*240+255)/510 = 120.97, which rounds to 121, and 121*255/240 = 128.56 gives
// 129 on the way back, so offset 0 is not the identity.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShiftLightness,
    ::testing::Values(
        ShiftCase{"grey_at_zero_comes_back_lighter", qRgb(128, 128, 128), 0, qRgb(129, 129, 129)},
        ShiftCase{"sky_blue_at_zero_is_not_identity", qRgb(88, 184, 240), 0, qRgb(90, 184, 240)},
        ShiftCase{"white_minus_50", qRgb(255, 255, 255), -50, qRgb(202, 202, 202)},
        ShiftCase{"white_minus_200", qRgb(255, 255, 255), -200, qRgb(42, 42, 42)},
        ShiftCase{"black_plus_50", qRgb(0, 0, 0), 50, qRgb(53, 53, 53)},
        ShiftCase{"black_plus_200", qRgb(0, 0, 0), 200, qRgb(212, 212, 212)},
        ShiftCase{"red_plus_50", qRgb(255, 0, 0), 50, qRgb(255, 108, 107)},
        ShiftCase{"red_minus_50", qRgb(255, 0, 0), -50, qRgb(150, 0, 0)},
        ShiftCase{"red_plus_200_clamps_white", qRgb(255, 0, 0), 200, qRgb(255, 255, 255)},
        ShiftCase{"red_minus_200_clamps_black", qRgb(255, 0, 0), -200, qRgb(0, 0, 0)}),
    tavrenel::testing::caseName);

TEST(ShiftLightnessPure, DependsOnlyOnSourceAndOffset)
{
    QImage strip(128, 20, tavrenel::kBitmapFormat);
    // A gradient in all three channels, so that pixel (10, 5) is (10*2, 5*12, 255-10) = (20, 60,
    // 245).
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 128; ++x)
            strip.setPixel(x, y, qRgb(x * 2, y * 12, 255 - x));
    const QImage first = shiftLightness(strip, 30);
    (void)shiftLightness(strip, -90); // an earlier position leaves no trace
    // A call with another offset in between must not change the result, and offset 31 must differ
    // from 30.
    EXPECT_EQ(shiftLightness(strip, 30), first);
    EXPECT_NE(shiftLightness(strip, 31), first);
    // The source is untouched.
    EXPECT_EQ(strip.pixel(10, 5), qRgb(20, 60, 245));
}

TEST(ShiftLightnessPure, RunsOfEqualPixelsAndChangesBetweenThem)
{
    // A row alternating between runs checks that reusing the previous pixel's
    // result never leaks into a different neighbour.
    QImage strip(128, 1, tavrenel::kBitmapFormat);
    // Runs of three pixels: x 0 to 2 grey, 3 to 5 red, and so on. Red stays (255, 0, 0) at offset
    // 0, while grey becomes 129.
    for (int x = 0; x < 128; ++x)
        strip.setPixel(x, 0, (x / 3) % 2 ? qRgb(255, 0, 0) : qRgb(128, 128, 128));
    const QImage out = shiftLightness(strip, 0);
    for (int x = 0; x < 128; ++x)
        EXPECT_EQ(out.pixel(x, 0), (x / 3) % 2 ? qRgb(255, 0, 0) : qRgb(129, 129, 129)) << x;
}

TEST(ShiftLightnessPure, AcceptsOtherFormats)
{
    // RGB888 input must still produce kBitmapFormat output with the same lightness result.
    QImage strip(128, 18, QImage::Format_RGB888);
    strip.fill(QColor(128, 128, 128));
    const QImage out = shiftLightness(strip, 0);
    EXPECT_EQ(out.format(), tavrenel::kBitmapFormat);
    EXPECT_EQ(out.pixel(3, 3), qRgb(129, 129, 129));
}

} // namespace
