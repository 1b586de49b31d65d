/*
 * Loads a picture file through the reader its extension selects, turns the decoded region into
 * sRGB when asked, and for the loadPlaced forms places it on the 128 x 128 screen. Every
 * loadPlaced form ends in the one that takes a RegionLoader. Its chooser lambda records the
 * placement, checks it against the header's size and turns it into the decode area the loader
 * reads, so an unsuitable placement is refused before the loader gets any area to decode.
 */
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

PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose, ProfileUse profiles,
                                ColourNote *note)
{
    // The format is looked up before the file is opened, so an unknown extension is refused
    // without touching the file.
    const PictureFormat &format = knownFormat(path);
    QFile file;
    // Unbuffered: the readers read in their own chunks and seek between rows.
    openRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered);
    // The reader gets the unbuffered file together with the chooser, which decides how much of the
    // picture it decodes.
    PictureRegion region = format.read(file, choose);
    // The one place every picture passes: its pixels become sRGB here, when
    // asked, before placing, overviews or strips see them.
    const ColourNote outcome =
        profiles == ProfileUse::Apply ? convertToSrgb(region) : ColourNote::None;
    // The note is optional; the conversion happens whether or not anyone asks what became of the
    // profile.
    if (note)
        *note = outcome;
    return region;
}

PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose, ProfileUse profiles)
{
    return loadPlaced(path, choose, profiles, loadPictureRegion);
}

PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose, ProfileUse profiles,
                         const RegionLoader &load)
{
    // Filled in by the chooser below when the loader calls it with the header, and read once load
    // returns.
    Placement placement;
    ColourNote note = ColourNote::None;
    const PictureRegion region = load(
        path,
        [&](const PictureInfo &info) {
            placement = choose(info);
            // Checked before decodeAreaFor, so that function never sees a bad placement; the
            // PlacementError leaves load and this function unchanged.
            const QString problem = placementProblem(placement, info.size);
            if (!problem.isEmpty())
                throw PlacementError(problem);
            return decodeAreaFor(placement, info.size);
        },
        profiles, &note);
    // The info is the region's own, as the reader reported it.
    return {region.info, placement, placeOnScreen(region, placement), note};
}

PlacedPicture loadPlaced(const QString &path, const Placement &placement, ProfileUse profiles)
{
    return loadPlaced(
        path, [&](const PictureInfo &) { return placement; }, profiles);
}

PictureRegion loadOverview(const QString &path, QSize bounds, ProfileUse profiles)
{
    return loadPictureRegion(
        path, [&](const PictureInfo &info) { return overviewArea(info.size, bounds); }, profiles);
}

} // namespace tavrenel::preview
