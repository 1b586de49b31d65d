/*
 * Converts between one strip's rows of a packed RGB565 screen and its strip file, and reads such a
 * file back as a 32-bit bitmap. stripBytes writes a strip in the file's little-endian layout.
 * stripFileToBitmap checks a file's length and unpacks it. readStripFile caps how much it reads
 * before passing the bytes to stripFileToBitmap.
 */
#include "handset/stripfile.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/openfile.h"

#include <QDir>
#include <QFile>

#include <new>

namespace tavrenel::handset {

QString stripFileName(preview::Strip strip, int patternIndex)
{
    // The stem comes from the strip's geometry, so pattern index 2 of the title strip gives
    // title2.ani.
    return QStringLiteral("%1%2.ani")
        .arg(QLatin1String(preview::geometry(strip).stem))
        .arg(patternIndex);
}

QByteArray stripBytes(const Rgb565Picture &screen, preview::Strip strip)
{
    const preview::StripGeometry &g = preview::geometry(strip);
    // Two bytes per pixel, for every column of the screen and every row of the strip.
    QByteArray bytes(qsizetype(screen.width) * g.height * 2, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    for (int y = g.top; y < g.top + g.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            const quint16 v = screen.at(x, y);
            *out++ = static_cast<unsigned char>(v & 0xFF);
            *out++ = static_cast<unsigned char>(v >> 8);
        }
    }
    return bytes;
}

QImage stripFileToBitmap(const QByteArray &bytes, const QString &name)
{
    const QString shown = QDir::toNativeSeparators(name);
    // The checks run in this order, so an empty file never reaches the row test and an over-long
    // one is reported by its length before its row count.
    if (bytes.isEmpty())
        throw Error(QStringLiteral("Strip file %1 is empty").arg(shown));
    if (bytes.size() > kMaxStripFileBytes)
        throw Error(QStringLiteral("Strip file %1 is more than %2 bytes long")
                        .arg(shown)
                        .arg(kMaxStripFileBytes));
    if (bytes.size() % kStripFileRowBytes != 0)
        throw Error(QStringLiteral("Strip file %1 is %2 bytes long, not a whole number of "
                                   "%3-byte rows")
                        .arg(shown)
                        .arg(bytes.size())
                        .arg(kStripFileRowBytes));

    const int width = preview::kScreenSize;
    // Whole after the check above, and at most kScreenSize because of the length cap.
    const int height = int(bytes.size() / kStripFileRowBytes);
    QImage bitmap(width, height, kBitmapFormat);
    if (bitmap.isNull())
        throw std::bad_alloc();
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.constData());
    for (int y = 0; y < height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x, in += 2) {
            out[x] = rgbFromRgb565(quint16(unsigned(in[0]) | (unsigned(in[1]) << 8)));
        }
    }
    return bitmap;
}

QImage readStripFile(const QString &path)
{
    QFile file;
    preview::openRegularFile(file, path);
    // One byte more than the largest strip tells a longer file without
    // reading it all.
    const QByteArray bytes = file.read(kMaxStripFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Stream read error"));
    return stripFileToBitmap(bytes, path);
}

} // namespace tavrenel::handset
