#include "preview/picture.h"

#include "base/error.h"
#include "preview/bmp.h"
#include "preview/jpeg.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavrenel::preview {

Picture loadPicture(const QString &path)
{
    // The extension is what follows the last dot of the file's name, as typed.
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    const bool jpeg = extension.compare(u"jpg", Qt::CaseInsensitive) == 0 ||
                      extension.compare(u"jpeg", Qt::CaseInsensitive) == 0;
    const bool bitmap = extension.compare(u"bmp", Qt::CaseInsensitive) == 0;
    if (!jpeg && !bitmap)
        throw Error(QStringLiteral("Unknown picture file extension (.") + extension + u')');

    QFile file(path);
    // Unbuffered: the decoders read in their own chunks and seek between rows.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
    return jpeg ? readJpeg(file, kUsedArea) : readBitmap(file, kUsedArea);
}

} // namespace tavrenel::preview
