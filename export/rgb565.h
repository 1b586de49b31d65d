#pragma once

#include <QByteArray>
#include <QImage>

namespace tavrenel::exporting {

// Packs a bitmap into a strip file: no header, rows from the top, pixels left
// to right, one little-endian RGB565 value each (red in bits 15-11, green in
// 10-5, blue in 4-0). The low bits of each channel are dropped, not rounded.
QByteArray BitmapToRGB565(const QImage &bitmap);

// The RGB565 value of one packed colour value (red in the lowest byte).
constexpr quint16 rgb565FromColourValue(quint32 c)
{
    return quint16(((c << 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 19) & 0x001F));
}

} // namespace tavrenel::exporting
