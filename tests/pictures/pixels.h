/*
 * Gives gtest a readable print for QString values and a pixel comparison that checks size and
 * format, then each pixel, optionally ignoring the low bits of every channel.
 */
#pragma once

#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace testpictures {

// Compares actual with the top-left min(expected, area) pixels of expected,
// each channel in its top `bits` bits only.
inline ::testing::AssertionResult samePixels(const QImage &actual, const QImage &expected,
                                             QSize area, int bits = 8)
{
    // keep clears the low 8 − bits bits of each channel: bits = 6 gives 0x030303 to clear and keep
    // = 0xfffcfcfc, while bits = 8 clears nothing and keeps every bit, alpha included.
    const QRgb keep = qRgb(0xff, 0xff, 0xff) & ~(0x010101u * ((1u << (8 - bits)) - 1));
    const int w = std::min(expected.width(), area.width());
    const int h = std::min(expected.height(), area.height());
    // actual must be exactly the clamped size, so a larger expected image can stand for a smaller
    // decoded area.
    if (actual.size() != QSize(w, h))
        return ::testing::AssertionFailure() << "size " << actual.width() << "x" << actual.height()
                                             << ", expected " << w << "x" << h;
    if (actual.format() != QImage::Format_RGB32)
        return ::testing::AssertionFailure() << "format " << actual.format();
    // Pixels are scanned row by row, and the first mismatch is reported with both values in hex.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((actual.pixel(x, y) & keep) != (expected.pixel(x, y) & keep))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.pixel(x, y)
                       << ", expected " << expected.pixel(x, y);
    return ::testing::AssertionSuccess();
}

} // namespace testpictures
