/*
 * Turns a headerless strip file back into a bitmap. readStripFile loads the bytes, and
 * stripFileToBitmap checks that they form whole 256-byte rows. It then widens each little-endian
 * RGB565 value with rgbFromRgb565 into a 128-pixel-wide image.
 */
#include "export/stripfile.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "export/rgb565.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrenel::exporting {

QImage stripFileToBitmap(const QByteArray &bytes, const QString &name)
{
    const QString shown = QDir::toNativeSeparators(name);
    if (bytes.isEmpty())
        throw Error(QStringLiteral("Strip file %1 is empty").arg(shown));
    // For example, 512 bytes pass as two rows, but 300 bytes are rejected because 300 % 256 is 44.
    if (bytes.size() % kStripFileRowBytes != 0)
        throw Error(QStringLiteral("Strip file %1 is %2 bytes long, not a whole number of "
                                   "%3-byte rows")
                        .arg(shown)
                        .arg(bytes.size())
                        .arg(kStripFileRowBytes));

    const int width = kStripFileRowBytes / 2;
    const int height = int(bytes.size() / kStripFileRowBytes);
    QImage bitmap(width, height, kBitmapFormat);
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x, in += 2) {
            // Low byte first, as BitmapToRGB565 writes it, so packing this bitmap again gives the
            // same bytes.
            out[x] = rgbFromRgb565(quint16(unsigned(in[0]) | (unsigned(in[1]) << 8)));
        }
    }
    return bitmap;
}

QImage readStripFile(const QString &path)
{
    QFile file(path);
    // A folder is refused before opening, so it gives the same message as a file that cannot be
    // opened.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1").arg(QDir::toNativeSeparators(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Stream read error"));
    return stripFileToBitmap(bytes, path);
}

} // namespace tavrenel::exporting
