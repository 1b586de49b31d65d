/*
 * Checks the library's RGBtoHLS and HLStoRGB against the independent long-double reference over a
 * sparse sweep of the 24-bit colour cube. sweepColours builds the colour list, and converted runs
 * the library round trip with a lightness offset. One test compares the HLS triples, and a
 * parameterised one compares round trips at nine offsets. A third runs both conversions and
 * shiftLightness under non-default rounding modes, compares them with expectations computed under
 * round-to-nearest, and checks that the caller's mode is left as it was.
 */
#include "colour/adjust.h"
#include "colour/hls.h"
#include "hls_reference.h"
#include "support/cases.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

using tavrenel::colour::ColourWork;
using tavrenel::colour::HLStoRGB;
using tavrenel::colour::RGBtoHLS;
using tavrenel::colour::shiftLightness;
namespace ref = tavrenel::testing::hlsref;

namespace {

// Every 199th of the 2^24 colours (a prime, so each channel takes all its
// values), from three starting points: about a quarter of a million colours,
// quick enough for the sanitizer build. Colour c is r + g * 256 + b * 65536.
constexpr int kColours = 1 << 24;
// About 84,300 colours per starting point.
constexpr int kStride = 199;
// The starts are distinct modulo 199, so the three passes never repeat a colour.
constexpr int kStarts[] = {0, 67, 133};

struct Colour
{
    int r, g, b;
};

// Each index is split into channels, so that c = 0x123456 gives r 0x56, g 0x34 and b 0x12.
std::vector<Colour> sweepColours()
{
    std::vector<Colour> colours;
    for (int start : kStarts)
        for (int c = start; c < kColours; c += kStride)
            colours.push_back({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});
    return colours;
}

// The library's version of ref::shifted. L is moved in place with no clamp, so a lightness beyond
// 0 to 240 reaches HLStoRGB unchanged, just as in the reference.
ref::Rgb converted(const Colour &c, int offset)
{
    ColourWork cw;
    cw.R = c.r;
    cw.G = c.g;
    cw.B = c.b;
    RGBtoHLS(cw);
    cw.L += offset;
    HLStoRGB(cw);
    return {cw.R, cw.G, cw.B};
}

// Defined here because the reference's Rgb struct declares no comparison of its own.
bool operator==(const ref::Rgb &a, const ref::Rgb &b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

TEST(HlsSweep, ToHlsMatchesReference)
{
    int mismatches = 0;
    for (const Colour &c : sweepColours()) {
        ColourWork cw;
        cw.R = c.r;
        cw.G = c.g;
        cw.B = c.b;
        RGBtoHLS(cw);
        const ref::Hls want = ref::toHls(c.r, c.g, c.b);
        if (cw.H != want.h || cw.L != want.l || cw.S != want.s) {
            // Only the first five mismatches are printed, but all are counted, so the final check
            // reports the total.
            if (++mismatches <= 5)
                ADD_FAILURE() << "(" << c.r << ", " << c.g << ", " << c.b << ") gives H " << cw.H
                              << " L " << cw.L << " S " << cw.S << ", reference H " << want.h
                              << " L " << want.l << " S " << want.s;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

struct OffsetCase
{
    const char *desc;
    int offset;
};

class HlsSweepShift : public ::testing::TestWithParam<OffsetCase>
{
};

TEST_P(HlsSweepShift, RoundTripMatchesReference)
{
    const int offset = GetParam().offset;
    int mismatches = 0;
    for (const Colour &c : sweepColours()) {
        const ref::Rgb got = converted(c, offset);
        const ref::Rgb want = ref::shifted(c.r, c.g, c.b, offset);
        if (!(got == want)) {
            if (++mismatches <= 5)
                ADD_FAILURE() << "(" << c.r << ", " << c.g << ", " << c.b << ") at " << offset
                              << " gives (" << got.r << ", " << got.g << ", " << got.b
                              << "), reference (" << want.r << ", " << want.g << ", " << want.b
                              << ")";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// Covers zero, single steps either side, half the 240 scale, and ±200, which push most lightnesses
// past 0 or 240 and so reach the clamping paths.
INSTANTIATE_TEST_SUITE_P(Offsets, HlsSweepShift,
                         ::testing::Values(OffsetCase{"unchanged", 0}, OffsetCase{"one_up", 1},
                                           OffsetCase{"one_down", -1}, OffsetCase{"up_50", 50},
                                           OffsetCase{"down_50", -50}, OffsetCase{"up_120", 120},
                                           OffsetCase{"down_120", -120},
                                           OffsetCase{"slider_top", 200},
                                           OffsetCase{"slider_bottom", -200}),
                         tavrenel::testing::caseName);

// The conversions give the same results whatever rounding mode the caller
// left behind, and leave that mode as it was.
struct ModeCase
{
    // One of the <cfenv> rounding-mode macros.
    const char *desc;
    int mode;
};

class HlsUnderRoundingMode : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(HlsUnderRoundingMode, GivesTheNearestModeResults)
{
    const int mode = GetParam().mode;
    // Index 1 (+50) is reused below to check the shiftLightness strip.
    constexpr int kOffsets[] = {0, 50, -50};
    std::vector<Colour> colours;
    // A step of 4*199+1 = 797 gives about 21,000 colours, a smaller sample than the sweep.
    for (int c = 0; c < kColours; c += 4 * kStride + 1)
        colours.push_back({c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF});

    // The expectations, under the default mode.
    ASSERT_EQ(std::fegetround(), FE_TONEAREST);
    std::vector<ref::Hls> wantHls;
    std::vector<ref::Rgb> wantRgb;
    for (const Colour &c : colours) {
        wantHls.push_back(ref::toHls(c.r, c.g, c.b));
        for (int offset : kOffsets)
            wantRgb.push_back(ref::shifted(c.r, c.g, c.b, offset));
    }
    // One pixel per colour, so pixel x holds colours[x].
    QImage strip(int(colours.size()), 1, QImage::Format_RGB32);
    for (int x = 0; x < strip.width(); ++x)
        strip.setPixel(x, 0, qRgb(colours[x].r, colours[x].g, colours[x].b));

    std::vector<ref::Hls> gotHls;
    std::vector<ref::Rgb> gotRgb;
    // The mode is switched only after the reference results exist, so they stay computed under
    // round-to-nearest; fesetround returns 0 on success.
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Colour &c : colours) {
        ColourWork cw;
        cw.R = c.r;
        cw.G = c.g;
        cw.B = c.b;
        RGBtoHLS(cw);
        gotHls.push_back({cw.H, cw.L, cw.S});
        for (int offset : kOffsets)
            gotRgb.push_back(converted(c, offset));
    }
    const QImage shifted = shiftLightness(strip, 50);
    // The mode is read before it is restored, so the check sees what the library left behind.
    // Restoring it before any expectation keeps later tests under the default mode.
    const int modeAfter = std::fegetround();
    std::fesetround(FE_TONEAREST);

    EXPECT_EQ(modeAfter, mode);
    int mismatches = 0;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const ref::Hls &w = wantHls[i];
        const ref::Hls &g = gotHls[i];
        if (g.h != w.h || g.l != w.l || g.s != w.s)
            ++mismatches;
        // The results for each colour sit flat, three per colour, at index i*3 + k.
        for (std::size_t k = 0; k < std::size(kOffsets); ++k)
            if (!(gotRgb[i * std::size(kOffsets) + k] == wantRgb[i * std::size(kOffsets) + k]))
                ++mismatches;
        // The +50 reference result is what shiftLightness(strip, 50) must give for this pixel.
        const ref::Rgb &up = wantRgb[i * std::size(kOffsets) + 1];
        if (shifted.pixel(int(i), 0) != qRgb(up.r, up.g, up.b))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0) << "of " << colours.size() << " colours";
}

// The three non-default modes; round-to-nearest is already covered by the other tests.
INSTANTIATE_TEST_SUITE_P(Modes, HlsUnderRoundingMode,
                         ::testing::Values(ModeCase{"upward", FE_UPWARD},
                                           ModeCase{"downward", FE_DOWNWARD},
                                           ModeCase{"toward_zero", FE_TOWARDZERO}),
                         tavrenel::testing::caseName);

} // namespace
