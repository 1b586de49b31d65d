#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the first frame of the GIF read from `device` from its current
// position, on its whole canvas. A plain frame is read no further than the
// last row of `area`; an interlaced one is read whole, keeping only the
// pixels of `area`.
PictureRegion readGif(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
