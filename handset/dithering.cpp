#include "handset/dithering.h"

#include "base/bitmap.h"

#include <algorithm>
#include <array>
#include <vector>

namespace tavrenel::handset {

namespace {

// The levels one channel of the handset shows, as 8-bit values, and for each
// 8-bit value the level just below (or at) it and the nearest level.
struct ChannelLevels
{
    int bits = 0;
    std::array<int, 64> level{};
    std::array<quint8, 256> below{};
    std::array<quint8, 256> nearest{};
    // For each place in the Bayer matrix and each 8-bit value: the level the
    // ordered dither picks.
    std::array<std::array<quint8, 256>, 64> ordered{};

    bool exact(int v) const { return level[below[std::size_t(v)]] == v; }
};

// The 8 x 8 Bayer matrix: each threshold 0..63 once, every 2 x 2, 4 x 4 and
// 8 x 8 tile as evenly spread as it can be.
constexpr std::array<std::array<int, 8>, 8> kBayer{{
    {0, 32, 8, 40, 2, 34, 10, 42},
    {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},
    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},
    {63, 31, 55, 23, 61, 29, 53, 21},
}};

ChannelLevels makeLevels(int bits)
{
    ChannelLevels c;
    c.bits = bits;
    const int count = 1 << bits;
    for (int q = 0; q < count; ++q)
        c.level[std::size_t(q)] = (q << (8 - bits)) | (q >> (2 * bits - 8));
    int q = 0;
    for (int v = 0; v < 256; ++v) {
        while (q + 1 < count && c.level[std::size_t(q + 1)] <= v)
            ++q;
        c.below[std::size_t(v)] = quint8(q);
        const bool up =
            q + 1 < count && (c.level[std::size_t(q + 1)] - v) < (v - c.level[std::size_t(q)]);
        c.nearest[std::size_t(v)] = quint8(up ? q + 1 : q);
    }
    for (int m = 0; m < 64; ++m) {
        for (int v = 0; v < 256; ++v) {
            const int low = c.below[std::size_t(v)];
            int pick = low;
            if (low + 1 < count) {
                const int step = c.level[std::size_t(low + 1)] - c.level[std::size_t(low)];
                const int rest = v - c.level[std::size_t(low)];
                // Up when rest / step > (m + 0.5) / 64; a level itself never moves.
                if (rest * 128 > (2 * m + 1) * step)
                    pick = low + 1;
            }
            c.ordered[std::size_t(m)][std::size_t(v)] = quint8(pick);
        }
    }
    return c;
}

const ChannelLevels &fiveBits()
{
    static const ChannelLevels levels = makeLevels(5);
    return levels;
}

const ChannelLevels &sixBits()
{
    static const ChannelLevels levels = makeLevels(6);
    return levels;
}

quint16 rgb565(int r, int g, int b)
{
    return quint16((r << 11) | (g << 5) | b);
}

void packNone(const QImage &image, Rgb565Picture &out)
{
    auto *values = out.values.data();
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x)
            *values++ = rgb565FromRgb(in[x]);
    }
}

void packOrdered(const QImage &image, Rgb565Picture &out)
{
    const ChannelLevels &five = fiveBits();
    const ChannelLevels &six = sixBits();
    auto *values = out.values.data();
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const auto &row = kBayer[std::size_t(y & 7)];
        for (int x = 0; x < width; ++x) {
            const auto m = std::size_t(row[std::size_t(x & 7)]);
            *values++ = rgb565(five.ordered[m][std::size_t(qRed(in[x]))],
                               six.ordered[m][std::size_t(qGreen(in[x]))],
                               five.ordered[m][std::size_t(qBlue(in[x]))]);
        }
    }
}

// Floyd-Steinberg with the rows walked alternately left to right and right
// to left. Errors are whole numbers in 1/256 of an 8-bit step and are split
// 7, 3, 5 and 1 sixteenths with the rounding remainder going to the last
// share, so no error is lost or made up by rounding. A pixel the handset can
// show exactly is written as it is, and the error that reached it ends there:
// flat areas of such a colour stay flat, also beside a dithered area.
void packDiffusion(const QImage &image, Rgb565Picture &out)
{
    const ChannelLevels *channels[3] = {&fiveBits(), &sixBits(), &fiveBits()};
    const int width = image.width();
    const int height = image.height();
    // Two rows of errors, three channels a pixel, with a spare pixel at
    // either end so the shares beyond the edges need no test.
    std::vector<int> current(std::size_t(width + 2) * 3, 0);
    std::vector<int> next(std::size_t(width + 2) * 3, 0);
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        quint16 *values = out.values.data() + std::size_t(y) * std::size_t(width);
        std::fill(next.begin(), next.end(), 0);
        const bool leftToRight = (y & 1) == 0;
        const std::ptrdiff_t ahead = leftToRight ? 3 : -3;
        for (int i = 0; i < width; ++i) {
            const int x = leftToRight ? i : width - 1 - i;
            const QRgb pixel = in[x];
            const int rgb[3] = {qRed(pixel), qGreen(pixel), qBlue(pixel)};
            if (channels[0]->exact(rgb[0]) && channels[1]->exact(rgb[1]) &&
                channels[2]->exact(rgb[2])) {
                values[x] = rgb565(channels[0]->below[std::size_t(rgb[0])],
                                   channels[1]->below[std::size_t(rgb[1])],
                                   channels[2]->below[std::size_t(rgb[2])]);
                continue;
            }
            int *here = current.data() + std::size_t(x + 1) * 3;
            int *below = next.data() + std::size_t(x + 1) * 3;
            int picked[3];
            for (int c = 0; c < 3; ++c) {
                const ChannelLevels &levels = *channels[c];
                const int wanted = std::clamp(rgb[c] * 256 + here[c], 0, 255 * 256);
                const int q = levels.nearest[std::size_t((wanted + 128) >> 8)];
                picked[c] = q;
                const int error = wanted - levels.level[std::size_t(q)] * 256;
                const int right = error * 7 / 16;
                const int belowBehind = error * 3 / 16;
                const int straightBelow = error * 5 / 16;
                here[ahead + c] += right;
                below[-ahead + c] += belowBehind;
                below[c] += straightBelow;
                below[ahead + c] += error - right - belowBehind - straightBelow;
            }
            values[x] = rgb565(picked[0], picked[1], picked[2]);
        }
        std::swap(current, next);
    }
}

} // namespace

QString ditheringName(Dithering dithering)
{
    switch (dithering) {
    case Dithering::Ordered:
        return QStringLiteral("ordered");
    case Dithering::Diffusion:
        return QStringLiteral("diffusion");
    case Dithering::None:
        break;
    }
    return QStringLiteral("none");
}

std::optional<Dithering> ditheringFromName(const QString &name)
{
    for (Dithering d : {Dithering::None, Dithering::Ordered, Dithering::Diffusion})
        if (name == ditheringName(d))
            return d;
    return std::nullopt;
}

Rgb565Picture packPicture(const QImage &picture, Dithering dithering)
{
    const QImage image = asBitmap(picture);
    Rgb565Picture out;
    out.width = image.width();
    out.height = image.height();
    out.values.resize(std::size_t(out.width) * std::size_t(out.height));
    switch (dithering) {
    case Dithering::None:
        packNone(image, out);
        break;
    case Dithering::Ordered:
        packOrdered(image, out);
        break;
    case Dithering::Diffusion:
        packDiffusion(image, out);
        break;
    }
    return out;
}

} // namespace tavrenel::handset
