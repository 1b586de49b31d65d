#pragma once

#include "colour/colourvalue.h"

#include <QByteArray>
#include <QImage>
#include <QRgb>

namespace tavrenel::exporting {

// RGB565, the handset's pixel: red in bits 15-11, green in 10-5, blue in 4-0.
// Packing and widening live here side by side; both give the same values as
// Qt's conversions to and from QImage::Format_RGB16 (a test checks every
// colour).

// Packs a colour value (red in the lowest byte): the low bits of each
// channel are dropped, not rounded.
constexpr quint16 rgb565FromColourValue(colour::ColourValue c)
{
    return quint16(((c << 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x001F));
}

constexpr quint16 rgb565FromRgb(QRgb rgb)
{
    return rgb565FromColourValue(colour::colourValueFromRgb(rgb));
}

// Widens an RGB565 value to 8 bits per channel by repeating each channel's
// top bits below it: 0 stays 0, the largest value becomes 255, and packing
// the result again gives back the same value.
constexpr QRgb rgbFromRgb565(quint16 v)
{
    const unsigned r = (v >> 11) & 0x1F;
    const unsigned g = (v >> 5) & 0x3F;
    const unsigned b = v & 0x1F;
    return qRgb(int((r << 3) | (r >> 2)), int((g << 2) | (g >> 4)), int((b << 3) | (b >> 2)));
}

// Packs a bitmap into a strip file: no header, rows from the top, pixels left
// to right, one little-endian RGB565 value each.
QByteArray BitmapToRGB565(const QImage &bitmap);

} // namespace tavrenel::exporting
