/*
 * Checks the RGB565 packing and widening behind the handset's strip files. savedBytes runs a
 * screen through packPicture without dithering and then through stripBytes, so each byte test
 * covers both steps: two bytes per pixel, low byte first, with rows of 128 pixels from the top.
 * Packing of every 24-bit colour is compared with Qt's RGB16 conversion, and widening of every
 * 16-bit value is compared the other way. Each widened value must also pack back to itself.
 * Parametrised cases check single channels and the bit-copying of widening by hand.
 */
#include "base/bitmap.h"
#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "handset/stripfile.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using tavrenel::handset::rgb565FromRgb;
using tavrenel::handset::rgbFromRgb565;
using tavrenel::preview::Strip;

namespace {

// A strip's file bytes on the save's road: the screen packed without
// dithering, then the strip's rows.
QByteArray savedBytes(const QImage &screen, Strip strip)
{
    using namespace tavrenel::handset;
    // Without dithering, each packed value is a plain truncation, so the expected bytes below can
    // be worked out by hand.
    return stripBytes(packPicture(screen, Dithering::None), strip);
}

// A colour put at pixel (0,0), and the two bytes, low then high, that must start the title strip's
// file.
struct PackCase
{
    const char *desc;
    QRgb colour;
    unsigned char low, high;
};

class Rgb565Pixel : public ::testing::TestWithParam<PackCase>
{
};

TEST_P(Rgb565Pixel, PacksLowByteFirst)
{
    const PackCase &c = GetParam();
    // Every other pixel stays white and packs to 0xFFFF, so only the first two bytes depend on the
    // case.
    QImage screen = tavrenel::whiteBitmap({128, 128});
    screen.setPixel(0, 0, c.colour);
    const QByteArray bytes = savedBytes(screen, Strip::Title);
    // 5120 = 128 pixels x 20 rows x 2 bytes: the title strip's rows 0 to 19.
    ASSERT_EQ(bytes.size(), 5120);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), c.high);
}

// For example, red 255 >> 3 = 31 fills bits 11 to 15, giving 0xF800, written 0x00 then 0xF8. The
// colour (7,3,7) shifts to 0 in every channel.
INSTANTIATE_TEST_SUITE_P(
    Cases, Rgb565Pixel,
    ::testing::Values(PackCase{"white", qRgb(255, 255, 255), 0xFF, 0xFF},
                      PackCase{"black", qRgb(0, 0, 0), 0x00, 0x00},
                      PackCase{"red_in_high_bits", qRgb(255, 0, 0), 0x00, 0xF8},
                      PackCase{"green_in_middle_bits", qRgb(0, 255, 0), 0xE0, 0x07},
                      PackCase{"blue_in_low_bits", qRgb(0, 0, 255), 0x1F, 0x00},
                      PackCase{"low_bits_truncated_not_rounded", qRgb(7, 3, 7), 0x00, 0x00},
                      // 0x80>>3=16, 0x40>>2=16, 0x20>>3=4 -> 0x8204
                      PackCase{"mixed_channels", qRgb(0x80, 0x40, 0x20), 0x04, 0x82}),
    tavrenel::testing::caseName);

TEST(Rgb565Layout, RowsFromTheTopLeftToRight)
{
    QImage screen = tavrenel::whiteBitmap({128, 128});
    screen.setPixel(0, 0, qRgb(255, 0, 0));  // first pixel
    screen.setPixel(1, 0, qRgb(0, 0, 255));  // second pixel
    screen.setPixel(0, 1, qRgb(0, 255, 0));  // first pixel of the second row
    screen.setPixel(127, 19, qRgb(0, 0, 0)); // last pixel of the title strip
    const QByteArray bytes = savedBytes(screen, Strip::Title);
    ASSERT_EQ(bytes.size(), 5120);
    auto at = [&](int i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(at(0), 0x00);
    EXPECT_EQ(at(1), 0xF8);
    // Pixel 1 is blue 0x001F, written 0x1F then 0x00.
    EXPECT_EQ(at(2), 0x1F);
    EXPECT_EQ(at(3), 0x00);
    EXPECT_EQ(at(4), 0xFF);
    // Byte 255 is the high byte of pixel 127, the last pixel of row 0, which is still white.
    EXPECT_EQ(at(255), 0xFF);
    // Row 1 starts at byte 128 x 2 = 256, where green 0x07E0 is written 0xE0 then 0x07.
    EXPECT_EQ(at(256), 0xE0);
    EXPECT_EQ(at(257), 0x07);
    // Pixel (127,19) is number 19 x 128 + 127 = 2559, at bytes 5118 and 5119, so the title file
    // ends with row 19.
    EXPECT_EQ(at(5118), 0x00);
    EXPECT_EQ(at(5119), 0x00);
}

TEST(Rgb565Layout, StripFileSizes)
{
    const QImage screen = tavrenel::whiteBitmap({128, 128});
    EXPECT_EQ(savedBytes(screen, Strip::Title).size(), 5120);
    // 23040 / 256 = 90 rows for the background and 4608 / 256 = 18 rows for the soft keys; with
    // the title's 20 rows, that makes 128.
    EXPECT_EQ(savedBytes(screen, Strip::Backgrnd).size(), 23040);
    EXPECT_EQ(savedBytes(screen, Strip::Soft).size(), 4608);
}

// Qt's own conversion drops the low bits the same way (no rounding, no
// dithering), so it serves as a second reference for every colour: a
// 4096 x 4096 image holds each of the 2^24 colours once.
TEST(Rgb565AllColours, PackingMatchesQtRgb16)
{
    constexpr int kSide = 4096;
    QImage all(kSide, kSide, tavrenel::kBitmapFormat);
    for (int y = 0; y < kSide; ++y) {
        auto *line = reinterpret_cast<QRgb *>(all.scanLine(y));
        for (int x = 0; x < kSide; ++x)
            line[x] = 0xFF000000u | QRgb(y * kSide + x);
    }
    const QImage qt = all.convertToFormat(QImage::Format_RGB16);
    const tavrenel::handset::Rgb565Picture packed =
        tavrenel::handset::packPicture(all, tavrenel::handset::Dithering::None);
    ASSERT_EQ(packed.values.size(), std::size_t(kSide) * kSide);

    // Every mismatch is counted, but only the first five are reported, so a fault in one bit
    // pattern cannot flood the log with millions of failures.
    int mismatches = 0;
    for (int y = 0; y < kSide; ++y) {
        const auto *line = reinterpret_cast<const quint16 *>(qt.constScanLine(y));
        for (int x = 0; x < kSide; ++x) {
            const unsigned value = packed.at(x, y);
            if (value != line[x] && ++mismatches <= 5)
                ADD_FAILURE() << "colour 0x" << std::hex << (y * kSide + x) << ": 0x" << value
                              << ", Qt 0x" << line[x];
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Rgb565AllValues, WideningMatchesQtRgb16)
{
    // A 256 x 256 RGB16 image holds each of the 65536 values once.
    QImage all(256, 256, QImage::Format_RGB16);
    for (int y = 0; y < 256; ++y) {
        auto *line = reinterpret_cast<quint16 *>(all.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = quint16(y * 256 + x);
    }
    const QImage qt = all.convertToFormat(tavrenel::kBitmapFormat);
    int mismatches = 0;
    for (int y = 0; y < 256; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(qt.constScanLine(y));
        for (int x = 0; x < 256; ++x) {
            const auto value = quint16(y * 256 + x);
            const QRgb ours = rgbFromRgb565(value);
            if (ours != line[x] && ++mismatches <= 5)
                ADD_FAILURE() << "0x" << std::hex << value << ": 0x" << ours << ", Qt 0x"
                              << line[x];
            // Packing truncates the low bits, and widening fills them only with copies of the top
            // bits, so widening and then packing must give back the original value.
            if (rgb565FromRgb(ours) != value && ++mismatches <= 5)
                ADD_FAILURE() << "0x" << std::hex << value << " does not pack back";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct WidenCase
{
    const char *desc;
    quint16 value;
    QRgb expected;
};

class Rgb565Widen : public ::testing::TestWithParam<WidenCase>
{
};

TEST_P(Rgb565Widen, RepeatsTheTopBits)
{
    EXPECT_EQ(rgbFromRgb565(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Rgb565Widen,
    ::testing::Values(WidenCase{"zero_stays_black", 0x0000, qRgb(0, 0, 0)},
                      WidenCase{"all_ones_is_white", 0xFFFF, qRgb(255, 255, 255)},
                      WidenCase{"red_only", 0xF800, qRgb(255, 0, 0)},
                      WidenCase{"green_only", 0x07E0, qRgb(0, 255, 0)},
                      WidenCase{"blue_only", 0x001F, qRgb(0, 0, 255)},
                      // r 16 -> 128 | 4, g 32 -> 128 | 2, b 16 -> 128 | 4
                      WidenCase{"top_bits_repeated_below", 0x8410, qRgb(132, 130, 132)},
                      // r 1 -> 8, g 1 -> 4, b 1 -> 8: a single low bit has no copy
                      WidenCase{"lowest_steps", 0x0821, qRgb(8, 4, 8)}),
    tavrenel::testing::caseName);

} // namespace
