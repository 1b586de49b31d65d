#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the primary picture of the HEIF (HEIC) file read from `device`,
// its rotation and then its mirroring applied as the file's properties ask
// (they are part of the picture, unlike an EXIF orientation). A picture
// stored as a grid of tiles, as phones write it, has only the tiles that
// cover the area decoded; any other picture is decoded whole. Deeper samples
// are rounded to 8 bits, transparent pixels drawn over white. The colours
// are described in the region as the file gives them.
PictureRegion readHeif(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
