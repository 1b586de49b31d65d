#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the still WebP (lossy or lossless) read from `device` from its
// current position, transparent pixels over white. The library decodes only
// the columns and rows of the chosen area (and the rows above it), and the
// file is read no further than the data of the area's last row. An animation
// is refused.
PictureRegion readWebp(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
