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
    openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
}

} // namespace

Picture loadPicture(const QString &path)
{
    return loadPicture(path, kUsedArea);
}

Picture loadPicture(const QString &path, QSize area)
{
    const PictureKind kind = knownKind(path);
    QFile file;
    openPicture(file, path);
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

PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose)
{
    const PictureKind kind = knownKind(path);
    if (kind != PictureKind::Jpeg && kind != PictureKind::Bitmap) {
        // The other formats have no reduced or cropped route: decoded whole
        // (within the readers' own bounds), then cut.
        return regionFromWhole(loadPicture(path, kWholePicture), choose);
    }
    QFile file;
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
