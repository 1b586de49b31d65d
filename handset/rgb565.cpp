/*
 * Widens a packed RGB565 picture into a 32-bit image, pixel by pixel with rgbFromRgb565, reading
 * the values in their row-by-row order.
 */
#include "handset/rgb565.h"

#include "base/bitmap.h"

namespace tavrenel::handset {

QImage handsetColours(const Rgb565Picture &picture)
{
    QImage image(picture.width, picture.height, kBitmapFormat);
    const quint16 *in = picture.values.data();
    for (int y = 0; y < picture.height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < picture.width; ++x)
            out[x] = rgbFromRgb565(*in++);
    }
    return image;
}

} // namespace tavrenel::handset
