#pragma once

// The tests' short ways into the programs' one reading route: a picture's
// top-left area from bytes in memory, from a device or from a file, through
// exactly the readers and the loader the programs use.
#include "preview/formats.h"
#include "preview/picture.h"
#include "support/files.h"

#include <QBuffer>
#include <QByteArrayView>
#include <QIODevice>
#include <QSize>
#include <QTemporaryDir>

#include <climits>

namespace tavrenel::testing {

// A picture's whole size and the pixels of the top-left area asked for.
struct Picture
{
    QSize size;
    QImage pixels;
};

// An area that covers any picture: decoded whole (within the readers' caps).
inline constexpr QSize kWholePicture{INT_MAX, INT_MAX};

inline Picture asPicture(const preview::PictureRegion &region)
{
    return {region.info.size, region.pixels};
}

// The top-left `area` of a picture read from `device`.
inline Picture readArea(preview::PictureKind kind, QIODevice &device,
                        QSize area = preview::kUsedArea)
{
    for (const preview::PictureFormat &format : preview::pictureFormats())
        if (format.kind == kind)
            return asPicture(format.read(device, preview::topLeftArea(area)));
    return {};
}

// The top-left `area` of a picture held in memory.
inline Picture decodeArea(preview::PictureKind kind, QByteArrayView bytes,
                          QSize area = preview::kUsedArea)
{
    return asPicture(preview::decodePicture(kind, bytes, preview::topLeftArea(area)));
}

// The top-left `area` of a picture file, as the programs load it.
inline Picture loadPicture(const QString &path, QSize area = preview::kUsedArea)
{
    return asPicture(preview::loadPictureRegion(path, preview::topLeftArea(area)));
}

inline Picture decodeJpeg(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Jpeg, bytes, area);
}
inline Picture decodeBitmap(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Bitmap, bytes, area);
}
inline Picture decodePng(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Png, bytes, area);
}
inline Picture decodeGif(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Gif, bytes, area);
}
inline Picture decodeWebp(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Webp, bytes, area);
}
inline Picture decodeTiff(QByteArrayView bytes, QSize area = preview::kUsedArea)
{
    return decodeArea(preview::PictureKind::Tiff, bytes, area);
}

// Writes `bytes` as a file called `name` in a temporary folder and hands it
// to `load` as the programs would; the error's message, or "(loaded)".
template <typename Load>
QString messageOfLoading(const QByteArray &bytes, const char *name, Load load)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return QStringLiteral("(no temporary folder)");
    const QString path = folder.filePath(QString::fromUtf8(name));
    writeFile(path, bytes);
    try {
        load(path);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(loaded)");
}

// The same through loadPlaced with a placement, as tavrenel-export loads.
inline QString messageOfPlacing(const QByteArray &bytes, const char *name,
                                const preview::Placement &placement = {})
{
    return messageOfLoading(bytes, name,
                            [&](const QString &path) { preview::loadPlaced(path, placement); });
}

} // namespace tavrenel::testing
