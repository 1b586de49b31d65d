#include "colour/hls.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using tavrenel::colour::ColourWork;
using tavrenel::colour::HLStoRGB;
using tavrenel::colour::HueToValue;
using tavrenel::colour::RGBtoHLS;

namespace {

struct ToHlsCase
{
    const char *desc;
    int r, g, b;
    int h, l, s;
};

class RgbToHls : public ::testing::TestWithParam<ToHlsCase>
{
};

TEST_P(RgbToHls, GivesExactComponents)
{
    const ToHlsCase &c = GetParam();
    ColourWork cw;
    cw.R = c.r;
    cw.G = c.g;
    cw.B = c.b;
    RGBtoHLS(cw);
    EXPECT_EQ(cw.H, c.h);
    EXPECT_EQ(cw.L, c.l);
    EXPECT_EQ(cw.S, c.s);
    // The channels are inputs only.
    EXPECT_EQ(cw.R, c.r);
    EXPECT_EQ(cw.G, c.g);
    EXPECT_EQ(cw.B, c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RgbToHls,
    ::testing::Values(
        ToHlsCase{"white_is_grey_hue_full_lightness", 255, 255, 255, 160, 240, 0},
        ToHlsCase{"black_is_grey_hue_no_lightness", 0, 0, 0, 160, 0, 0},
        // (256 * 240 + 255) / 510 = 120.97 -> 121
        ToHlsCase{"mid_grey_rounds_lightness_up", 128, 128, 128, 160, 121, 0},
        // L = 61455 / 510 = 120.5: a tie that must go to the even 120, not 121.
        ToHlsCase{"pure_red_lightness_tie_goes_to_even", 255, 0, 0, 0, 120, 240},
        ToHlsCase{"pure_green_hue_is_a_third", 0, 255, 0, 80, 120, 240},
        // S = (61200 + 127.5) / 255 = 240.5: a tie that goes to 240.
        ToHlsCase{"pure_blue_hue_is_two_thirds", 0, 0, 255, 160, 120, 240},
        // L > 120 takes the other saturation formula: (255*240 + 127.5) / 255.
        ToHlsCase{"yellow_shared_red_green_maximum", 255, 255, 0, 40, 120, 240},
        ToHlsCase{"magenta_negative_hue_wraps", 255, 0, 255, 200, 120, 240},
        // L = (160*240+255)/510 = 75.79 -> 76 takes the low-lightness saturation:
        // (80*240 + 80)/160 = 120.5 -> 120; blue max: 160 + Gd - Rd with
        // Gd = (40*40+40)/80 = 20.5, Rd = (80*40+40)/80 = 40.5 -> 140.
        ToHlsCase{"low_lightness_saturation_branch", 40, 80, 120, 140, 76, 120},
        // L = (320*240+255)/510 = 151.09 -> 151; S = (160*240 + 95)/190 = 202.6 -> 203;
        // green max: 80 + Rd - Bd with Rd = 40.5, Bd = 0.5 -> 120.
        ToHlsCase{"light_cyan_green_wins_over_blue", 80, 240, 240, 120, 151, 203},
        // L = (328*240+255)/510 = 154.85 -> 155; S = (152*240 + 91)/182 = 200.94 -> 201;
        // B max: 160 + Gd - Rd, Gd = (56*40+76)/152 = 15.2368..., Rd = (152*40+76)/152 = 40.5
        // -> 134.74 -> 135.
        ToHlsCase{"sky_blue_high_lightness_branch", 88, 184, 240, 135, 155, 201}),
    tavrenel::testing::caseName);

struct ToRgbCase
{
    const char *desc;
    int h, l, s;
    int r, g, b;
};

class HlsToRgb : public ::testing::TestWithParam<ToRgbCase>
{
};

TEST_P(HlsToRgb, GivesExactChannels)
{
    const ToRgbCase &c = GetParam();
    ColourWork cw;
    cw.H = c.h;
    cw.L = c.l;
    cw.S = c.s;
    HLStoRGB(cw);
    EXPECT_EQ(cw.R, c.r);
    EXPECT_EQ(cw.G, c.g);
    EXPECT_EQ(cw.B, c.b);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HlsToRgb,
    ::testing::Values(
        ToRgbCase{"white_back_to_white", 160, 240, 0, 255, 255, 255},
        ToRgbCase{"black_back_to_black", 160, 0, 0, 0, 0, 0},
        // 121 * 255 / 240 = 128.5625 -> 129: a mid grey comes back one step lighter.
        ToRgbCase{"grey_121_comes_back_lighter", 160, 121, 0, 129, 129, 129},
        ToRgbCase{"grey_below_zero_clamps_to_black", 160, -50, 0, 0, 0, 0},
        ToRgbCase{"grey_above_scale_clamps_to_white", 160, 300, 0, 255, 255, 255},
        ToRgbCase{"red_round_trip", 0, 120, 240, 255, 0, 0},
        // M2 >= 239.5 and M1 > 240: every channel at 255 or more, clamped.
        ToRgbCase{"saturated_at_full_lightness_turns_white", 0, 240, 240, 255, 255, 255},
        ToRgbCase{"saturated_beyond_scale_turns_white", 80, 440, 240, 255, 255, 255},
        ToRgbCase{"saturated_below_zero_clamps_to_black", 0, -80, 240, 0, 0, 0},
        ToRgbCase{"sky_blue_round_trip_is_not_identity", 135, 155, 201, 90, 184, 240}),
    tavrenel::testing::caseName);

// RGB -> HLS, lightness moved, -> RGB: colours where holding M1 and M2 in
// double instead of single precision changes a channel.
struct RoundTripCase
{
    const char *desc;
    int r, g, b;
    int offset;
    int er, eg, eb;
};

class HlsRoundTrip : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(HlsRoundTrip, GivesExactChannels)
{
    const RoundTripCase &c = GetParam();
    ColourWork cw;
    cw.R = c.r;
    cw.G = c.g;
    cw.B = c.b;
    RGBtoHLS(cw);
    cw.L += c.offset;
    HLStoRGB(cw);
    EXPECT_EQ(cw.R, c.er);
    EXPECT_EQ(cw.G, c.eg);
    EXPECT_EQ(cw.B, c.eb);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HlsRoundTrip,
    ::testing::Values(
        // H 155, L 100, S 218: M2 = single(46120 / 240) = 191.333328 and
        // M1 = single(200 - M2) = 8.66667175, so green is
        // (32.0000038 * 255 + 120) / 240 = 34.500004 -> 35; with M1 and M2 in
        // double it would be exactly 34.5, a tie that goes to 34.
        RoundTripCase{"m1_m2_single_precision_blue", 10, 32, 201, 0, 10, 35, 204},
        // H 152, L 80, S 161: M1 = 25.8333282f, green 51.4999959 -> 51; in
        // double exactly 51.5 -> 52.
        RoundTripCase{"m1_m2_single_precision_navy", 28, 50, 141, 0, 28, 51, 143},
        RoundTripCase{"sky_blue_comes_back_changed", 88, 184, 240, 0, 90, 184, 240}),
    tavrenel::testing::caseName);

struct HueCase
{
    const char *desc;
    float m1, m2, hue;
    float expected;
};

class HueToValueTest : public ::testing::TestWithParam<HueCase>
{
};

TEST_P(HueToValueTest, Interpolates)
{
    const HueCase &c = GetParam();
    EXPECT_EQ(HueToValue(c.m1, c.m2, c.hue), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, HueToValueTest,
                         ::testing::Values(
                             // (240 * 20 + 20) / 40 + 0 = 120.5
                             HueCase{"rising_edge", 0.0f, 240.0f, 20.0f, 120.5f},
                             HueCase{"plateau_gives_m2", 0.0f, 240.0f, 80.0f, 240.0f},
                             HueCase{"forty_is_plateau_not_ramp", 10.0f, 200.0f, 40.0f, 200.0f},
                             // (240 * (160 - 140) + 20) / 40 = 120.5
                             HueCase{"falling_edge", 0.0f, 240.0f, 140.0f, 120.5f},
                             HueCase{"hundred_sixty_gives_m1", 10.0f, 200.0f, 160.0f, 10.0f},
                             HueCase{"negative_hue_wraps_up", 10.0f, 200.0f, -20.0f, 10.0f},
                             HueCase{"hue_above_scale_wraps_down", 0.0f, 240.0f, 260.0f, 120.5f}),
                         tavrenel::testing::caseName);

} // namespace
