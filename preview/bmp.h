#pragma once

#include "preview/picture.h"
#include "preview/placement.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the Windows bitmap (with its "BM" file header) held by `device`,
// which must be random-access: uncompressed files are read only at the rows
// of `area`.
Picture readBitmap(QIODevice &device, QSize area);

// Decodes the area `choose` asks for once the header is read. Uncompressed
// files are read only at the area's rows and columns, one row at a time, and
// reduced as they are read; run-length encoded ones from their first row.
PictureRegion readBitmapRegion(QIODevice &device, const AreaChooser &choose);
PictureRegion decodeBitmapRegion(QByteArrayView data, const AreaChooser &choose);

} // namespace tavrenel::preview
