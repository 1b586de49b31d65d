// Packing the screen for the handset: the three ditherings and the colours
// the handset shows.
#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "support/gradient.h"

#include "support/cases.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavrenel;
using handset::Dithering;

namespace {

// Builds a uniform RGB32 picture. The 128 x 128 default matches the loops below, which read all
// 128 x 128 packed values.
QImage filled(QRgb colour, QSize size = {128, 128})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// One widening case: desc labels it, value is a packed 16-bit colour, and shown is the
// 8-bit-per-channel colour the handset is expected to show for it.
struct WidenCase
{
    const char *desc;
    quint16 value;
    QRgb shown;
};

class HandsetColour : public ::testing::TestWithParam<WidenCase>
{
};

TEST_P(HandsetColour, RepeatsTheTopBits)
{
    // The expected colours fill each widened channel's low bits with copies of its top bits, so 0
    // stays 0 and all ones reach 255.
    EXPECT_EQ(handset::rgbFromRgb565(GetParam().value), GetParam().shown);
}

// For the lowest cases, 0x0800 is red level 1, which becomes 1 << 3 = 8; 0x0020 is green level 1,
// which becomes 1 << 2 = 4. A single low bit has no higher bit to copy.
INSTANTIATE_TEST_SUITE_P(
    Cases, HandsetColour,
    ::testing::Values(WidenCase{"white", 0xFFFF, qRgb(255, 255, 255)},
                      WidenCase{"black", 0x0000, qRgb(0, 0, 0)},
                      WidenCase{"lowest_red_is_8", 0x0800, qRgb(8, 0, 0)},
                      WidenCase{"lowest_green_is_4", 0x0020, qRgb(0, 4, 0)},
                      WidenCase{"lowest_blue_is_8", 0x0001, qRgb(0, 0, 8)},
                      // 16 = 10000 -> 10000100 = 132; 32 = 100000 -> 10000010 = 130
                      WidenCase{"middle_grey_gains_its_top_bits", 0x8410, qRgb(132, 130, 132)}),
    tavrenel::testing::caseName);

// A dithering mode, a flat input colour, and the one packed value that every pixel must get.
struct FlatCase
{
    const char *desc;
    Dithering dithering;
    QRgb colour;
    quint16 expected;
};

class FlatArea : public ::testing::TestWithParam<FlatCase>
{
};

// A colour the handset shows exactly: red 33 is level 4 (00100 -> 00100001),
// green 130 level 32, blue 8 level 1: 4 << 11 | 32 << 5 | 1 = 0x2401.
constexpr QRgb kExact = qRgb(33, 130, 8);

TEST_P(FlatArea, StaysFlatOnAWholeScreen)
{
    // White, black and kExact have no rounding error, so no dithering should move any pixel away
    // from c.expected. ASSERT stops at the first differing pixel, which keeps the failure output
    // to one line.
    const FlatCase &c = GetParam();
    const handset::Rgb565Picture packed = handset::packPicture(filled(c.colour), c.dithering);
    // One packed value per pixel. Checking this first keeps the at() calls below within the
    // values.
    ASSERT_EQ(packed.values.size(), 128u * 128u);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            ASSERT_EQ(packed.at(x, y), c.expected) << "at " << x << ", " << y;
}

// Beside a gradient, whose errors the diffusion spreads: the flat part on the
// right and the white and black rows through the gradient keep their values.
TEST_P(FlatArea, StaysFlatBesideADitheredGradient)
{
    const FlatCase &c = GetParam();
    // Columns 64 to 127 are overwritten with the flat colour. Error carried from column 63 into
    // column 64, or from any row into the next, would change those values, and the asserts below
    // rule that out.
    QImage picture = tavrenel::testing::gradientPicture();
    for (int y = 0; y < 128; ++y)
        for (int x = 64; x < 128; ++x)
            picture.setPixel(x, y, c.colour);
    // Rows 40 and 90 run through the gradient half as pure white and pure black. They must still
    // pack to 0xFFFF and 0x0000, however much error arrives from the pixels before them.
    for (int x = 0; x < 64; ++x) {
        picture.setPixel(x, 40, qRgb(255, 255, 255));
        picture.setPixel(x, 90, qRgb(0, 0, 0));
    }
    const handset::Rgb565Picture packed = handset::packPicture(picture, c.dithering);
    for (int y = 0; y < 128; ++y)
        for (int x = 64; x < 128; ++x)
            ASSERT_EQ(packed.at(x, y), c.expected) << "at " << x << ", " << y;
    for (int x = 0; x < 64; ++x) {
        ASSERT_EQ(packed.at(x, 40), 0xFFFF) << "white at " << x;
        ASSERT_EQ(packed.at(x, 90), 0x0000) << "black at " << x;
    }
}

// Each flat case is white, black or kExact, the colours with zero rounding error. Dithering::None,
// the plain truncation, is left out of this suite.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatArea,
    ::testing::Values(FlatCase{"ordered_white", Dithering::Ordered, qRgb(255, 255, 255), 0xFFFF},
                      FlatCase{"ordered_black", Dithering::Ordered, qRgb(0, 0, 0), 0x0000},
                      FlatCase{"ordered_exact_colour", Dithering::Ordered, kExact, 0x2401},
                      FlatCase{"diffusion_white", Dithering::Diffusion, qRgb(255, 255, 255),
                               0xFFFF},
                      FlatCase{"diffusion_black", Dithering::Diffusion, qRgb(0, 0, 0), 0x0000},
                      FlatCase{"diffusion_exact_colour", Dithering::Diffusion, kExact, 0x2401}),
    tavrenel::testing::caseName);

// A case for each of the two ditherings that change values relative to truncation.
struct DitherCase
{
    const char *desc;
    Dithering dithering;
};

class Dithered : public ::testing::TestWithParam<DitherCase>
{
};

// A sky: blue from 180 to 230 down the screen, a little red and green.
QImage skyPicture()
{
    // Red runs 60 to 75 across the screen (127 / 8 = 15), and green runs 120 to 162 down it (127 /
    // 3 = 42). Blue runs 180 to 230 down it: (50 * 127) / 127 = 50 on the last row. Integer
    // division makes slow ramps whose in-between levels the dithering has to reproduce.
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(60 + x / 8, 120 + y / 3, 180 + (50 * y) / 127));
    return image;
}

// One handset level is 255/31 of an 8-bit step for red and blue, 255/63 for green.
TEST_P(Dithered, KeepsEvery16x16BlockAverageWithinOneLevel)
{
    // About 8.23 for red and blue and 4.05 for green.
    const double level[3] = {255.0 / 31, 255.0 / 63, 255.0 / 31};
    for (const QImage &picture : {tavrenel::testing::gradientPicture(), skyPicture()}) {
        const QImage shown =
            handset::handsetColours(handset::packPicture(picture, GetParam().dithering));
        // Steps over the 8 x 8 grid of 16 x 16 blocks that tile the picture. For each block, the
        // channel sums of the original and of the widened result are compared.
        for (int by = 0; by < 128; by += 16)
            for (int bx = 0; bx < 128; bx += 16) {
                double wanted[3] = {0, 0, 0}, got[3] = {0, 0, 0};
                for (int y = by; y < by + 16; ++y)
                    for (int x = bx; x < bx + 16; ++x) {
                        const QRgb a = picture.pixel(x, y), b = shown.pixel(x, y);
                        wanted[0] += qRed(a), wanted[1] += qGreen(a), wanted[2] += qBlue(a);
                        got[0] += qRed(b), got[1] += qGreen(b), got[2] += qBlue(b);
                    }
                // Dividing the summed difference by the 256 pixels of a block gives the mean
                // difference per pixel. For example, a red sum off by 1000 gives 3.9, which is
                // within 8.23.
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(std::abs(got[c] - wanted[c]) / 256, level[c])
                        << "block at " << bx << ", " << by << ", channel " << c;
            }
    }
}

// Blurred as the eye blurs it, the dithered gradient is at least 10 dB closer
// to the 24-bit picture than plain truncation.
TEST_P(Dithered, BeatsTruncationByTenDecibelsOnABlurredGradient)
{
    const QImage picture = tavrenel::testing::gradientPicture();
    const QImage truncated =
        handset::handsetColours(handset::packPicture(picture, Dithering::None));
    const QImage dithered =
        handset::handsetColours(handset::packPicture(picture, GetParam().dithering));
    // Both pictures are scored against the same 24-bit original with the same psnr setting, so the
    // dithering is the only difference between them.
    const double none = tavrenel::testing::psnr(truncated, picture, true);
    const double better = tavrenel::testing::psnr(dithered, picture, true);
    // PSNR is logarithmic, so 10 dB more means the dithered picture's mean squared error is at
    // most a tenth of truncation's.
    EXPECT_GE(better, none + 10) << "none " << none << " dB, dithered " << better << " dB";
}

INSTANTIATE_TEST_SUITE_P(Cases, Dithered,
                         ::testing::Values(DitherCase{"ordered", Dithering::Ordered},
                                           DitherCase{"diffusion", Dithering::Diffusion}),
                         tavrenel::testing::caseName);

// The text to parse and the expected result; std::nullopt means the text is rejected.
struct NameCase
{
    const char *desc;
    const char *name;
    std::optional<Dithering> dithering;
};

class DitheringName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(DitheringName, IsOneOfTheThreeWords)
{
    // Matching is exact. The cases accept only the three lower-case words, and reject a
    // capitalised word, the empty string and the menu caption.
    EXPECT_EQ(handset::ditheringFromName(QString::fromLatin1(GetParam().name)),
              GetParam().dithering);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DitheringName,
    ::testing::Values(NameCase{"none", "none", Dithering::None},
                      NameCase{"ordered", "ordered", Dithering::Ordered},
                      NameCase{"diffusion", "diffusion", Dithering::Diffusion},
                      NameCase{"capitals_are_another_word", "None", std::nullopt},
                      NameCase{"empty", "", std::nullopt},
                      NameCase{"the_menu_caption", "Error diffusion", std::nullopt}),
    tavrenel::testing::caseName);

} // namespace
