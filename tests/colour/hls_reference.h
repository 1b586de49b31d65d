#pragma once

#include <cstdint>

// A second, independent writing of the HLS conversions for the sweep tests,
// straight from their definition: every "÷" in long double, the storage
// points in float, round half to even done by hand. It shares nothing with
// colour/hls.cpp, so a slip in either shows up as a difference.
namespace tavrenel::testing::hlsref {

using Real = long double;

struct Hls
{
    int h, l, s;
};

struct Rgb
{
    int r, g, b;
};

// Nearest integer, ties to even, without the floating-point environment:
// the fraction of a quotient of small integers is exact once the integer
// part is taken off.
inline std::int64_t roundHalfEven(Real x)
{
    Real whole = static_cast<Real>(static_cast<std::int64_t>(x));
    if (whole > x)
        whole -= 1; // truncation went up for negative x
    const Real fraction = x - whole;
    auto n = static_cast<std::int64_t>(whole);
    if (fraction > Real(0.5) || (fraction == Real(0.5) && n % 2 != 0))
        ++n;
    return n;
}

inline Real divide(Real a, Real b)
{
    return a / b;
}

inline float single(Real x)
{
    return static_cast<float>(x);
}

inline Hls toHls(int r, int g, int b)
{
    const int cMax = r > g ? (r > b ? r : b) : (g > b ? g : b);
    const int cMin = r < g ? (r < b ? r : b) : (g < b ? g : b);
    Hls out{};
    out.l = int(roundHalfEven(divide(Real((cMax + cMin) * 240 + 255), Real(510))));
    if (cMax == cMin) {
        out.s = 0;
        out.h = 160;
    } else {
        const int d = cMax - cMin;
        const int sum = cMax + cMin;
        const int other = 510 - cMax - cMin;
        if (out.l <= 120)
            out.s =
                int(roundHalfEven(divide(Real(d * 240) + divide(Real(sum), Real(2)), Real(sum))));
        else
            out.s = int(
                roundHalfEven(divide(Real(d * 240) + divide(Real(other), Real(2)), Real(other))));
        const Real halfD = divide(Real(d), Real(2));
        const float rd = single(divide(Real((cMax - r) * 40) + halfD, Real(d)));
        const float gd = single(divide(Real((cMax - g) * 40) + halfD, Real(d)));
        const float bd = single(divide(Real((cMax - b) * 40) + halfD, Real(d)));
        if (r == cMax)
            out.h = int(roundHalfEven(Real(bd) - Real(gd)));
        else if (g == cMax)
            out.h = int(roundHalfEven((Real(80) + Real(rd)) - Real(bd)));
        else
            out.h = int(roundHalfEven((Real(160) + Real(gd)) - Real(rd)));
        if (out.h < 0)
            out.h += 240;
        if (out.h > 240)
            out.h -= 240;
    }
    out.s = out.s < 0 ? 0 : (out.s > 240 ? 240 : out.s);
    out.l = out.l < 0 ? 0 : (out.l > 240 ? 240 : out.l);
    return out;
}

inline float hueToValue(float m1, float m2, float hue)
{
    if (hue < 0)
        hue = single(Real(hue) + 240);
    if (hue > 240)
        hue = single(Real(hue) - 240);
    if (hue < 40)
        return single(divide((Real(m2) - Real(m1)) * Real(hue) + 20, Real(40)) + Real(m1));
    if (hue < 120)
        return m2;
    if (hue < 160)
        return single(divide((Real(m2) - Real(m1)) * (Real(160) - Real(hue)) + 20, Real(40)) +
                      Real(m1));
    return m1;
}

inline int clampChannel(std::int64_t v)
{
    return int(v < 0 ? 0 : (v > 255 ? 255 : v));
}

inline Rgb toRgb(int h, int l, int s)
{
    if (s == 0) {
        const int grey =
            clampChannel(roundHalfEven(divide(Real(std::int64_t(l) * 255), Real(240))));
        return {grey, grey, grey};
    }
    const std::int64_t L = l;
    const std::int64_t S = s;
    const float m2 = L <= 120 ? single(divide(Real((S + 240) * L + 120), Real(240)))
                              : single(Real(L + S) - divide(Real(L * S + 120), Real(240)));
    const float m1 = single(Real(2 * L) - Real(m2));
    auto channel = [&](std::int64_t hue) {
        const float v = hueToValue(m1, m2, single(Real(hue)));
        return clampChannel(roundHalfEven(divide(Real(v) * 255 + 120, Real(240))));
    };
    return {channel(std::int64_t(h) + 80), channel(h), channel(std::int64_t(h) - 80)};
}

// The adjustment of one pixel: to HLS, lightness moved by offset, back.
inline Rgb shifted(int r, int g, int b, int offset)
{
    const Hls hls = toHls(r, g, b);
    return toRgb(hls.h, hls.l + offset, hls.s);
}

} // namespace tavrenel::testing::hlsref
