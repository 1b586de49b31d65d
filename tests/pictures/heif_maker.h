#pragma once

#include "pictures/common.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

// HEIF files assembled here box by box around pictures coded by libheif's
// HEVC encoder: grids of tiles as phones write them, rotated and mirrored
// pictures. The encoder codes each tile as a picture of its own; the boxes
// that join them (file type, items, their locations, properties and
// references) are written here.
namespace testpictures {

struct HeifForm
{
    QSize tile = {}; // a grid of tiles this large; empty: one picture, no grid
    int turns = 0;   // irot: anticlockwise quarter turns, 0 for none
    int mirror = -1; // imir axis (0 vertical, 1 horizontal); -1 for none
    int quality = 90;
    bool lossless = false;            // lossless 4:4:4 tiles (pixels come back exactly)
    QSize thumbnail = {};             // a thumbnail of this size; empty for none
    QImage thumbnailPicture = {};     // what the thumbnail shows; null: the picture, scaled
    const char *preset = "ultrafast"; // x265's preset
    // A grid this large whose tiles are all the one tile coded from the
    // picture (the picture is then the tile); empty: the picture's own tiles.
    QSize repeated = {};
    // The size a single picture declares (ispe); empty: its own.
    QSize declared = {};
    // A clean aperture (clap): the part of the picture shown; empty for all.
    QRect aperture = {};
    // An nclx colour description (H.273 code points) when not negative.
    int primaries = -1;
    int transfer = -1;
};

// The picture (RGB32, opaque) coded as `form` says. Tiles past the
// picture's right and bottom edges repeat its last column and row.
QByteArray encodeHeif(const QImage &picture, const HeifForm &form);

// A photo-like picture (photoPixel's) as phones write it: a grid of 512 x 512
// tiles at quality 85. False when it cannot be written.
bool writeHeifPhoto(const QString &path, int width, int height);

} // namespace testpictures
