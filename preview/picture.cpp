#include "preview/picture.h"

#include "base/error.h"
#include "preview/openfile.h"

#include <QFile>

namespace tavrenel::preview {

namespace {

// The reader for the file's extension; refuses any other.
const PictureFormat &knownFormat(const QString &path)
{
    const PictureFormat *format = pictureFormat(path);
    if (!format)
        throw Error(QStringLiteral("Unknown picture file extension (.") + pictureExtension(path) +
                    u')');
    return *format;
}

} // namespace

PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose)
{
    const PictureFormat &format = knownFormat(path);
    QFile file;
    // Unbuffered: the readers read in their own chunks and seek between rows.
    openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    return format.read(file, choose);
}

PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose)
{
    return loadPlaced(path, choose, loadPictureRegion);
}

PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose,
                         const RegionLoader &load)
{
    Placement placement;
    const PictureRegion region = load(path, [&](const PictureInfo &info) {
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
