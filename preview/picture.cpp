#include "preview/picture.h"

#include "base/error.h"
#include "preview/bmp.h"
#include "preview/jpeg.h"
#include "preview/openfile.h"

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
    const QString extension = pictureExtension(path);
    if (extension.compare(u"jpg", Qt::CaseInsensitive) == 0 ||
        extension.compare(u"jpeg", Qt::CaseInsensitive) == 0)
        return PictureKind::Jpeg;
    if (extension.compare(u"bmp", Qt::CaseInsensitive) == 0)
        return PictureKind::Bitmap;
    return PictureKind::Unknown;
}

Picture loadPicture(const QString &path)
{
    const PictureKind kind = pictureKind(path);
    if (kind == PictureKind::Unknown)
        throw Error(QStringLiteral("Unknown picture file extension (.") + pictureExtension(path) +
                    u')');

    QFile file;
    // Unbuffered: the decoders read in their own chunks and seek between rows.
    openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    return kind == PictureKind::Jpeg ? readJpeg(file, kUsedArea) : readBitmap(file, kUsedArea);
}

} // namespace tavrenel::preview
