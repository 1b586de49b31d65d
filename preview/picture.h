#pragma once

#include "base/error.h"
#include "preview/colourprofile.h"
#include "preview/formats.h"
#include "preview/placement.h"
#include "preview/strips.h"

#include <QImage>
#include <QSize>
#include <QString>

namespace tavrenel::preview {

// The editor uses only the top-left 128 x 128 pixels of a picture by default.
inline constexpr QSize kUsedArea{kScreenSize, kScreenSize};

// Loads the part of a picture file that `choose` asks for, through the
// reader its extension picks (see formats.h). Only a regular file is read,
// piece by piece, and only as much of it as the part needs. Throws
// tavrenel::Error with the user's message: "Unknown picture file extension
// (.%s)", "Cannot open file %s" or the reader's own.
// With ProfileUse::Apply the region's pixels are turned into sRGB from the
// picture's colour description (convertToSrgb) before anything else sees
// them, and `note` (when given) tells what became of it; a profile that
// cannot be used never refuses the picture.
PictureRegion loadPictureRegion(const QString &path, const AreaChooser &choose,
                                ProfileUse profiles = ProfileUse::Ignore,
                                ColourNote *note = nullptr);

// A placement that does not suit the picture (see placementProblem).
class PlacementError : public Error
{
public:
    using Error::Error;
};

// The placement to use for a picture, chosen once its header is read.
using PlacementChooser = std::function<Placement(const PictureInfo &)>;

// A picture placed on the 128 x 128 screen.
struct PlacedPicture
{
    PictureInfo info;
    Placement placement;
    QImage screen;                            // 128 x 128, kBitmapFormat
    ColourNote colourNote = ColourNote::None; // what became of its colour profile
};

// Loads and places a picture. The default placement gives exactly the
// picture's top-left 128 x 128 pixels, white where it is smaller. Throws PlacementError for a
// placement that does not suit the picture, Error when it cannot be loaded.
// Both read the picture's colour profile as `profiles` says.
PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose,
                         ProfileUse profiles = ProfileUse::Ignore);
PlacedPicture loadPlaced(const QString &path, const Placement &placement = {},
                         ProfileUse profiles = ProfileUse::Ignore);

// How a picture's region is read: loadPictureRegion, or a loader of a layer
// above that opens more kinds of file the same way.
using RegionLoader = std::function<PictureRegion(const QString &path, const AreaChooser &choose,
                                                 ProfileUse profiles, ColourNote *note)>;
// loadPlaced through another loader.
PlacedPicture loadPlaced(const QString &path, const PlacementChooser &choose, ProfileUse profiles,
                         const RegionLoader &load);

// The whole picture at a reduced size, for showing it: reduced by 2, 4 or 8
// while still at least `bounds` large in one direction (see overviewArea).
PictureRegion loadOverview(const QString &path, QSize bounds,
                           ProfileUse profiles = ProfileUse::Ignore);

} // namespace tavrenel::preview
