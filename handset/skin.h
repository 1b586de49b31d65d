#pragma once

#include "preview/formats.h"
#include "preview/picture.h"
#include "preview/strips.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>

// A skin (the three strip files the save writes for one pattern) opened like
// a picture, and the one road by which both programs open a picture file or
// a skin.
namespace tavrenel::handset {

// The pattern index, 0-3, of a skin's strip file: the N of "titleN.ani",
// "backgrndN.ani" or "softN.ani" (the names the save writes, compared
// without regard to case, as extensions are). Nothing for any other name.
std::optional<int> skinPattern(const QString &path);

// The three strip files of the skin that one of them names: the same folder
// and N, in the order of preview::Strip.
std::array<QString, 3> skinMembers(const QString &path);

// The skin's 128 x 128 screen: each strip file, exactly its strip's size,
// widened as the strip-file viewer widens it (rgbFromRgb565) into its rows.
// A member that cannot be read throws "Cannot open file <path>", one of
// another size "Strip file <path> is not <n> bytes long"; the members are
// read title first, and the first failure is the one reported.
QImage readSkin(const QString &path);

// Whether the file is something the programs open as a picture: a picture
// format's extension or a skin's strip file name.
bool opensAsPicture(const QString &path);

// The open dialog's filter: the picture formats' (preview::pictureFilter),
// then "Skins (*.ani)", its pattern also under "All".
QString openFilter(const std::function<QString(const char *)> &shownName);

// The picture road of both programs: a skin's screen, or the picture file
// through its format's reader (preview::loadPictureRegion). A skin is a
// picture of 128 x 128 pixels without EXIF; its area is cut from the screen.
// A skin carries no colour profile: `profiles` only matters to pictures.
preview::PictureRegion loadPictureRegion(const QString &path, const preview::AreaChooser &choose,
                                         preview::ProfileUse profiles = preview::ProfileUse::Ignore,
                                         preview::ColourNote *note = nullptr);
// preview::loadPlaced and preview::loadOverview on this road.
preview::PlacedPicture loadPlaced(const QString &path, const preview::PlacementChooser &choose,
                                  preview::ProfileUse profiles = preview::ProfileUse::Ignore);
preview::PlacedPicture loadPlaced(const QString &path, const preview::Placement &placement = {},
                                  preview::ProfileUse profiles = preview::ProfileUse::Ignore);
preview::PictureRegion loadOverview(const QString &path, QSize bounds,
                                    preview::ProfileUse profiles = preview::ProfileUse::Ignore);

} // namespace tavrenel::handset
