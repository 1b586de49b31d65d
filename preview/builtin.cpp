/*
 * Finds pictures compiled into the ":/builtin" resource folder by file name, ignoring case, and
 * returns their bytes or decodes them. builtInResource throws when a name is missing, while
 * LoadJPEGFromRes returns an empty image instead. overlayPattern turns a zero-based index into a
 * name and reads that resource whole, as a DIB without file header.
 */
#include "preview/builtin.h"

#include "base/error.h"
#include "preview/bmp.h"
#include "preview/formats.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>

namespace tavrenel::preview {

namespace {

const QString kResourceFolder = QStringLiteral(":/builtin");

// The resource path of a name, compared without regard to case; empty when
// no such resource is compiled in.
QString findResource(const QString &name)
{
    // Each lookup walks the folder again. If two names differ only in case, the first one the
    // iterator yields wins.
    QDirIterator it(kResourceFolder, QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return it.filePath();
    }
    return {};
}

QByteArray readResource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QByteArray builtInResource(const QString &name)
{
    const QString path = findResource(name);
    if (path.isEmpty())
        throw Error(QStringLiteral("Resource %1 not found").arg(name));
    return readResource(path);
}

QString overlayResourceName(int patternIndex)
{
    return QStringLiteral("S%1").arg(patternIndex + 1);
}

QImage overlayPattern(int patternIndex)
{
    QByteArray bytes = builtInResource(overlayResourceName(patternIndex));
    // QBuffer reads from bytes in place, so bytes must outlive device.
    QBuffer device(&bytes);
    device.open(QIODevice::ReadOnly);
    return readDib(device, wholeArea()).pixels;
}

QImage LoadJPEGFromRes(const QString &name)
{
    const QString path = findResource(name);
    if (path.isEmpty())
        return {};
    return decodePicture(PictureKind::Jpeg, readResource(path), wholeArea()).pixels;
}

} // namespace tavrenel::preview
