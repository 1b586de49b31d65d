#include "preview/picture.h"

#include "base/error.h"
#include "preview/bmp.h"
#include "preview/jpeg.h"

#include <QDir>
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

namespace {

// The decoder for the file's extension; refuses any other.
PictureKind knownKind(const QString &path)
{
    const PictureKind kind = pictureKind(path);
    if (kind == PictureKind::Unknown)
        throw Error(QStringLiteral("Unknown picture file extension (.") + pictureExtension(path) +
                    u')');
    return kind;
}

void openPicture(QFile &file, const QString &path)
{
    // Unbuffered: the decoders read in their own chunks and seek between rows.
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw Error(QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
}

} // namespace

Picture loadPicture(const QString &path)
{
    const PictureKind kind = knownKind(path);
    QFile file(path);
    openPicture(file, path);
    return kind == PictureKind::Jpeg ? readJpeg(file, kUsedArea) : readBitmap(file, kUsedArea);
}

PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose)
{
    const PictureKind kind = knownKind(path);
    QFile file(path);
    openPicture(file, path);
    return kind == PictureKind::Jpeg ? readJpegRegion(file, choose)
                                     : readBitmapRegion(file, choose);
}

PictureRegion regionFromWhole(const Picture &whole, const AreaChooser &choose)
{
    const PictureInfo info{whole.size, 0};
    return regionOf(whole.pixels, info, choose(info));
}

PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose)
{
    Placement placement;
    const PictureRegion region = loadPictureRegion(path, [&](const PictureInfo &info) {
        placement = choose(info);
        const QString problem = placementProblem(placement, info.size);
        if (!problem.isEmpty())
            throw PlacementError(problem);
        return decodeAreaFor(placement, info.size);
    });
    return {region.info, placement, placeOnScreen(region, placement)};
}

PlacedPicture loadPlaced(const QString &path, const Placement &placement)
{
    return loadPlaced(path, [&](const PictureInfo &) { return placement; });
}

PictureRegion loadOverview(const QString &path, QSize bounds)
{
    return loadPictureRegion(
        path, [&](const PictureInfo &info) { return overviewArea(info.size, bounds); });
}

} // namespace tavrenel::preview
