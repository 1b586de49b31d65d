#pragma once

#include "preview/picture.h"
#include "preview/placement.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the JPEG read from `device` from its current position, reading no
// further than the rows of `area` need (a progressive file is read whole).
Picture readJpeg(QIODevice &device, QSize area);

// Decodes the area `choose` asks for once the header is read, reduced by
// the library's DCT scaling: rows above it are skipped, columns beside it
// are neither transformed nor converted, rows below it are not read. The
// pixels of an area at reduction 1 are those of a whole decode. The camera's
// turn is read from the EXIF orientation tag.
PictureRegion readJpegRegion(QIODevice &device, const AreaChooser &choose);
PictureRegion decodeJpegRegion(QByteArrayView data, const AreaChooser &choose);

} // namespace tavrenel::preview
