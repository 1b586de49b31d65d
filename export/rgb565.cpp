/*
 * Packs a bitmap into strip-file bytes: the asBitmap form is read row by row from the top, and
 * each pixel becomes one RGB565 value written low byte first.
 */
#include "export/rgb565.h"

#include "base/bitmap.h"

namespace tavrenel::exporting {

QByteArray BitmapToRGB565(const QImage &bitmap)
{
    const QImage image = asBitmap(bitmap);
    // Two bytes per pixel; qsizetype keeps width times height from overflowing int.
    QByteArray bytes(qsizetype(image.width()) * image.height() * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    for (int y = 0; y < image.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const quint16 v = rgb565FromRgb(in[x]);
            *out++ = static_cast<unsigned char>(v & 0xFF);
            *out++ = static_cast<unsigned char>(v >> 8);
        }
    }
    return bytes;
}

} // namespace tavrenel::exporting
