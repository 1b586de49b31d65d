#include "colour/hls.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace tavrenel::colour {

namespace {

constexpr int kHlsMax = 240;
constexpr int kRgbMax = 255;
constexpr int kGreyHue = 160;

// The results are defined with round-to-nearest arithmetic: every division,
// every single-precision store and roundEven. A caller that changed the
// rounding mode (a plug-in, a numerical library) gets the same results: the
// mode is set to nearest for the conversion and put back afterwards. In the
// usual case the mode already is nearest and this costs one read.
class NearestRounding
{
public:
    NearestRounding() : m_saved(std::fegetround())
    {
        if (m_saved != FE_TONEAREST)
            std::fesetround(FE_TONEAREST);
    }
    ~NearestRounding()
    {
        if (m_saved != FE_TONEAREST)
            std::fesetround(m_saved);
    }
    NearestRounding(const NearestRounding &) = delete;
    NearestRounding &operator=(const NearestRounding &) = delete;

private:
    int m_saved;
};

// Rounds to the nearest integer, ties to even (std::nearbyint under
// NearestRounding).
inline std::int32_t roundEven(double x)
{
    return static_cast<std::int32_t>(std::nearbyint(x));
}

inline std::int32_t clampTo(std::int32_t v, std::int32_t hi)
{
    return std::clamp(v, std::int32_t{0}, hi);
}

} // namespace

void RGBtoHLS(ColourWork &cw)
{
    const NearestRounding nearest;
    const int cMax = std::max({cw.R, cw.G, cw.B});
    const int cMin = std::min({cw.R, cw.G, cw.B});
    const int sum = cMax + cMin;

    cw.L = roundEven(double(sum * kHlsMax + kRgbMax) / double(2 * kRgbMax));

    if (cMax == cMin) {
        cw.S = 0;
        cw.H = kGreyHue;
    } else {
        const int d = cMax - cMin;
        if (cw.L <= kHlsMax / 2) {
            cw.S = roundEven((double(d * kHlsMax) + double(sum) / 2.0) / double(sum));
        } else {
            const int rest = 2 * kRgbMax - sum;
            cw.S = roundEven((double(d * kHlsMax) + double(rest) / 2.0) / double(rest));
        }

        const double halfD = double(d) / 2.0;
        const float rd = float((double((cMax - cw.R) * (kHlsMax / 6)) + halfD) / double(d));
        const float gd = float((double((cMax - cw.G) * (kHlsMax / 6)) + halfD) / double(d));
        const float bd = float((double((cMax - cw.B) * (kHlsMax / 6)) + halfD) / double(d));

        // Red wins a shared maximum over green, green over blue.
        if (cw.R == cMax)
            cw.H = roundEven(double(bd) - double(gd));
        else if (cw.G == cMax)
            cw.H = roundEven((double(kHlsMax / 3) + double(rd)) - double(bd));
        else
            cw.H = roundEven((double(2 * kHlsMax / 3) + double(gd)) - double(rd));

        if (cw.H < 0)
            cw.H += kHlsMax;
        if (cw.H > kHlsMax)
            cw.H -= kHlsMax;
    }

    cw.S = clampTo(cw.S, kHlsMax);
    cw.L = clampTo(cw.L, kHlsMax);
}

namespace {

float hueToValue(float m1, float m2, float hue)
{
    if (hue < 0.0f)
        hue = float(double(hue) + kHlsMax);
    if (hue > float(kHlsMax))
        hue = float(double(hue) - kHlsMax);

    const double span = double(m2) - double(m1);
    if (hue < 40.0f)
        return float((span * double(hue) + 20.0) / 40.0 + double(m1));
    if (hue < 120.0f)
        return m2;
    if (hue < 160.0f)
        return float((span * (160.0 - double(hue)) + 20.0) / 40.0 + double(m1));
    return m1;
}

} // namespace

float HueToValue(float m1, float m2, float hue)
{
    const NearestRounding nearest;
    return hueToValue(m1, m2, hue);
}

void HLStoRGB(ColourWork &cw)
{
    const NearestRounding nearest;
    if (cw.S == 0) {
        const std::int32_t grey = roundEven(double(std::int64_t(cw.L) * kRgbMax) / double(kHlsMax));
        cw.R = cw.G = cw.B = grey;
    } else {
        const std::int64_t l = cw.L;
        const std::int64_t s = cw.S;
        float m2;
        if (cw.L <= kHlsMax / 2)
            m2 = float(double((s + kHlsMax) * l + kHlsMax / 2) / double(kHlsMax));
        else
            m2 = float(double(l + s) - double(l * s + kHlsMax / 2) / double(kHlsMax));
        const float m1 = float(double(2 * l) - double(m2));

        auto channel = [&](std::int64_t hue) {
            const float v = hueToValue(m1, m2, float(hue));
            return roundEven((double(v) * kRgbMax + double(kHlsMax / 2)) / double(kHlsMax));
        };
        cw.R = channel(std::int64_t(cw.H) + kHlsMax / 3);
        cw.G = channel(cw.H);
        cw.B = channel(std::int64_t(cw.H) - kHlsMax / 3);
    }

    cw.R = clampTo(cw.R, kRgbMax);
    cw.G = clampTo(cw.G, kRgbMax);
    cw.B = clampTo(cw.B, kRgbMax);
}

} // namespace tavrenel::colour
