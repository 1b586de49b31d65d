#pragma once

// colour/: the HLS colour model and the strip lightness shift. It may use
// base/ and Qt Gui, nothing above.

#include <cstdint>

namespace tavrenel::colour {

// The working record of the colour conversions. RGBtoHLS reads R, G, B and
// writes H, L, S; HLStoRGB reads H, L, S and writes R, G, B. Between the two
// a caller may move L anywhere, even outside 0..240.
struct ColourWork
{
    std::int32_t H = 0; // hue, 0..240 (160 for greys)
    std::int32_t L = 0; // lightness, 0..240
    std::int32_t S = 0; // saturation, 0..240
    std::int32_t R = 0; // channels, 0..255
    std::int32_t G = 0;
    std::int32_t B = 0;
};

// Exact integer-in, integer-out conversions on a 0..240 HLS scale. The points
// where values are held in single precision and the round-half-to-even steps
// are part of the result: the handset's skins were tuned against them. The
// results do not depend on the floating-point rounding mode the caller set.
void RGBtoHLS(ColourWork &cw);
void HLStoRGB(ColourWork &cw);
float HueToValue(float m1, float m2, float hue);

} // namespace tavrenel::colour
