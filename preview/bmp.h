#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Reads the area `choose` asks for from the Windows bitmap (with its "BM"
// file header) held by `device`, which must be random-access. Uncompressed
// files are read only at the area's rows and columns, one row at a time, and
// reduced as they are read; run-length encoded ones from their first row.
PictureRegion readBitmap(QIODevice &device, const AreaChooser &choose);

// The same for a device-independent bitmap without file header (an
// information header, its masks and palette, then the pixels), as the
// built-in pictures are stored.
PictureRegion readDib(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
