#include "preview/picture.h"

#include "base/error.h"
#include "preview/bmp.h"
#include "preview/gif.h"
#include "preview/jpeg.h"
#include "preview/openfile.h"
#include "preview/png.h"
#include "preview/tiff.h"
#include "preview/webp.h"

#include <QFile>
#include <QFileInfo>

namespace tavrenel::preview {

QString pictureExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

PictureKind pictureKind(const QString &path)
{
    struct Extension
    {
        const char16_t *name;
        PictureKind kind;
    };
    static constexpr Extension kExtensions[] = {
        {u"jpg", PictureKind::Jpeg},  {u"jpeg", PictureKind::Jpeg},  {u"jpe", PictureKind::Jpeg},
        {u"jfif", PictureKind::Jpeg}, {u"bmp", PictureKind::Bitmap}, {u"dib", PictureKind::Bitmap},
        {u"png", PictureKind::Png},   {u"gif", PictureKind::Gif},    {u"webp", PictureKind::Webp},
        {u"tif", PictureKind::Tiff},  {u"tiff", PictureKind::Tiff},
    };
    const QString extension = pictureExtension(path);
    for (const Extension &e : kExtensions)
        if (extension.compare(QStringView(e.name), Qt::CaseInsensitive) == 0)
            return e.kind;
    return PictureKind::Unknown;
}

Picture loadPicture(const QString &path)
{
    return loadPicture(path, kUsedArea);
}

Picture loadPicture(const QString &path, QSize area)
{
    const PictureKind kind = pictureKind(path);
    if (kind == PictureKind::Unknown)
        throw Error(QStringLiteral("Unknown picture file extension (.") + pictureExtension(path) +
                    u')');

    QFile file;
    // Unbuffered: the decoders read in their own chunks and seek between rows.
    openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    switch (kind) {
    case PictureKind::Jpeg:
        return readJpeg(file, area);
    case PictureKind::Bitmap:
        return readBitmap(file, area);
    case PictureKind::Png:
        return readPng(file, area);
    case PictureKind::Gif:
        return readGif(file, area);
    case PictureKind::Webp:
        return readWebp(file, area);
    case PictureKind::Tiff:
        return readTiff(file, area);
    case PictureKind::Unknown:
        break;
    }
    Q_UNREACHABLE();
}

} // namespace tavrenel::preview
