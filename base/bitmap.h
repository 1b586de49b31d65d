#pragma once

#include <QImage>
#include <QSize>

namespace tavrenel {

// Every bitmap of the program is a QImage in this one format: 8 bits per
// channel, opaque, one 32-bit QRgb per pixel (0xffRRGGBB).
constexpr QImage::Format kBitmapFormat = QImage::Format_RGB32;

// A new bitmap of the given size, filled with white.
QImage whiteBitmap(QSize size);

// image in kBitmapFormat: shared when it already is, converted otherwise.
QImage asBitmap(const QImage &image);

// Copies the w x h rectangle at (sx, sy) of source into target at (tx, ty),
// pixel for pixel, clipped to both images.
void copyRect(QImage &target, int tx, int ty, const QImage &source, int sx, int sy, int w, int h);

} // namespace tavrenel
