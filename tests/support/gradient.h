#pragma once

#include <QImage>

#include <algorithm>
#include <cmath>
#include <vector>

// The smooth 128 x 128 gradient the dithering is judged on, and the measure it
// is judged by. Shared by the quality test and the benchmarks.
namespace tavrenel::testing {

// Red grows to the right, green downwards, blue along the diagonal, each over
// its whole range: every 8-bit value of every channel is met, and plain
// truncation shows as stripes 4 to 8 pixels wide.
inline QImage gradientPicture()
{
    QImage image(128, 128, QImage::Format_RGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(
                x, y,
                qRgb((255 * x + 63) / 127, (255 * y + 63) / 127, (255 * (x + y) + 127) / 254));
    return image;
}

// The three channels of a picture after a 5 x 5 box blur, the edges repeated
// outwards, as doubles: 3 per pixel, row by row.
inline std::vector<double> boxBlurred(const QImage &image, int radius = 2)
{
    const int w = image.width(), h = image.height();
    std::vector<double> out(std::size_t(w) * std::size_t(h) * 3);
    const double count = double((2 * radius + 1) * (2 * radius + 1));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0};
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const QRgb p =
                        image.pixel(std::clamp(x + dx, 0, w - 1), std::clamp(y + dy, 0, h - 1));
                    sum[0] += qRed(p);
                    sum[1] += qGreen(p);
                    sum[2] += qBlue(p);
                }
            for (int c = 0; c < 3; ++c)
                out[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 3 + std::size_t(c)] =
                    sum[c] / count;
        }
    return out;
}

// Peak signal-to-noise ratio in dB between two equally long channel lists.
inline double psnr(const std::vector<double> &a, const std::vector<double> &b)
{
    double squares = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        squares += (a[i] - b[i]) * (a[i] - b[i]);
    const double mse = squares / double(a.size());
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

// The PSNR of a picture against a reference, both blurred first or not.
inline double psnr(const QImage &picture, const QImage &reference, bool blurred)
{
    return psnr(boxBlurred(picture, blurred ? 2 : 0), boxBlurred(reference, blurred ? 2 : 0));
}

} // namespace tavrenel::testing
