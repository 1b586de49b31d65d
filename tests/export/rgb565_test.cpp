/*
 * Checks BitmapToRGB565, which turns a bitmap into two bytes per pixel in 5-6-5 form, low byte
 * first, row by row from the top-left. Single pixels pin the bit layout and the truncation, and
 * whole strips pin the byte order and the 128-wide file sizes.
 */
#include "base/bitmap.h"
#include "export/rgb565.h"

#include <gtest/gtest.h>

#include <ostream>

using tavrenel::exporting::BitmapToRGB565;

namespace {

struct PackCase
{
    const char *desc;
    QRgb colour;
    unsigned char low, high;
};

std::ostream &operator<<(std::ostream &os, const PackCase &c)
{
    return os << c.desc;
}

class Rgb565Pixel : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(Rgb565Pixel, PacksLowByteFirst)
{
    const PackCase &c = GetParam();
    QImage one(1, 1, tavrenel::kBitmapFormat);
    one.setPixel(0, 0, c.colour);
    const QByteArray bytes = BitmapToRGB565(one);
    ASSERT_EQ(bytes.size(), 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.high);
}

// Each channel keeps only its top bits (red 5, green 6, blue 5), so (7, 3, 7) shifts to 0, 0, 0:
// the dropped bits are cut, not rounded.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rgb565Pixel,
    ::testing::Values(PackCase{"white", qRgb(255, 255, 255), 0xFF, 0xFF},
                      PackCase{"black", qRgb(0, 0, 0), 0x00, 0x00},
                      PackCase{"red_in_high_bits", qRgb(255, 0, 0), 0x00, 0xF8},
                      PackCase{"green_in_middle_bits", qRgb(0, 255, 0), 0xE0, 0x07},
                      PackCase{"blue_in_low_bits", qRgb(0, 0, 255), 0x1F, 0x00},
                      PackCase{"low_bits_truncated_not_rounded", qRgb(7, 3, 7), 0x00, 0x00},
                      // 0x80>>3=16, 0x40>>2=16, 0x20>>3=4 -> 0x8204
                      PackCase{"mixed_channels", qRgb(0x80, 0x40, 0x20), 0x04, 0x82}));

// Pixel (x, y) of a 128-wide strip starts at byte (y * 128 + x) * 2, so the second row starts at
// byte 256 and the last pixel at byte 5118.
TEST(Rgb565Layout, RowsFromTheTopLeftToRight)
{
    QImage strip = tavrenel::whiteBitmap({128, 20});
    strip.setPixel(0, 0, qRgb(255, 0, 0));  // first pixel
    strip.setPixel(1, 0, qRgb(0, 0, 255));  // second pixel
    strip.setPixel(0, 1, qRgb(0, 255, 0));  // first pixel of the second row
    strip.setPixel(127, 19, qRgb(0, 0, 0)); // last pixel
    const QByteArray bytes = BitmapToRGB565(strip);
    ASSERT_EQ(bytes.size(), 5120);
    auto at = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(at(0), 0x00);
    EXPECT_EQ(at(1), 0xF8);
    EXPECT_EQ(at(2), 0x1F);
    EXPECT_EQ(at(3), 0x00);
    EXPECT_EQ(at(4), 0xFF);
    EXPECT_EQ(at(255), 0xFF);
    EXPECT_EQ(at(256), 0xE0);
    EXPECT_EQ(at(257), 0x07);
    EXPECT_EQ(at(5118), 0x00);
    EXPECT_EQ(at(5119), 0x00);
}

// Strips are 128 pixels wide at two bytes a pixel, so 20, 90 and 18 rows give 5120, 23040 and 4608
// bytes.
TEST(Rgb565Layout, StripFileSizes)
{
    EXPECT_EQ(BitmapToRGB565(tavrenel::whiteBitmap({128, 20})).size(), 5120);
    EXPECT_EQ(BitmapToRGB565(tavrenel::whiteBitmap({128, 90})).size(), 23040);
    EXPECT_EQ(BitmapToRGB565(tavrenel::whiteBitmap({128, 18})).size(), 4608);
}

} // namespace
