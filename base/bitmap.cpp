/*
 * Makes, converts and copies bitmaps in the one RGB32 format, where each pixel is a 32-bit QRgb;
 * copyRect relies on this to copy each clipped row with a single memcpy.
 */
#include "base/bitmap.h"

#include <algorithm>
#include <cstring>

namespace tavrenel {

QImage whiteBitmap(QSize size)
{
    QImage image(size, kBitmapFormat);
    image.fill(Qt::white);
    return image;
}

QImage asBitmap(const QImage &image)
{
    if (image.format() == kBitmapFormat)
        return image;
    return image.convertToFormat(kBitmapFormat);
}

void copyRect(QImage &target, int tx, int ty, const QImage &source, int sx, int sy, int w, int h)
{
    Q_ASSERT(target.format() == kBitmapFormat && source.format() == kBitmapFormat);
    // Clip the rectangle against the source and the target.
    if (sx < 0) {
        // Cut off the part left of the source: sx = -3, w = 10 becomes w = 7, tx + 3, sx = 0.
        w += sx;
        tx -= sx;
        sx = 0;
    }
    if (sy < 0) {
        h += sy;
        ty -= sy;
        sy = 0;
    }
    if (tx < 0) {
        w += tx;
        sx -= tx;
        tx = 0;
    }
    if (ty < 0) {
        h += ty;
        sy -= ty;
        ty = 0;
    }
    // A rectangle wholly outside either image ends with w or h at most zero.
    w = std::min({w, source.width() - sx, target.width() - tx});
    h = std::min({h, source.height() - sy, target.height() - ty});
    if (w <= 0 || h <= 0)
        return;
    for (int row = 0; row < h; ++row) {
        const auto *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy + row)) + sx;
        auto *to = reinterpret_cast<QRgb *>(target.scanLine(ty + row)) + tx;
        std::memcpy(to, from, std::size_t(w) * sizeof(QRgb));
    }
}

} // namespace tavrenel
