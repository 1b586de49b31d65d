#pragma once

#include <QRgb>

#include <cstdint>

namespace tavrenel::colour {

// A packed colour as the handset's tools count it: red in the lowest byte,
// then green, then blue (c = r + g * 256 + b * 65536). A QRgb is the other way
// round (blue lowest), so every crossing between the two goes through here.
using ColourValue = std::uint32_t;

constexpr ColourValue kWhite = 0xFFFFFF;

constexpr ColourValue colourValueFromRgb(QRgb rgb)
{
    return ColourValue(qRed(rgb)) | (ColourValue(qGreen(rgb)) << 8) |
           (ColourValue(qBlue(rgb)) << 16);
}

constexpr QRgb rgbFromColourValue(ColourValue c)
{
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace tavrenel::colour
