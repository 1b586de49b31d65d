#pragma once

// handset/: the handset's colours. RGB565 packing and widening, the
// dithering, the strip files' bytes and names, and the screen as each program
// shows it (24-bit or in the handset's colours). It may use preview/,
// colour/, base/ and Qt Gui, never Widgets.

#include "colour/colourvalue.h"

#include <QImage>
#include <QRgb>

#include <cstddef>
#include <vector>

namespace tavrenel::handset {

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

// RGB565 values of a picture, row by row from the top, left to right.
struct Rgb565Picture
{
    int width = 0;
    int height = 0;
    std::vector<quint16> values;

    quint16 at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + x]; }
};

// The colours the handset shows for packed values (see rgbFromRgb565).
QImage handsetColours(const Rgb565Picture &picture);

} // namespace tavrenel::handset
