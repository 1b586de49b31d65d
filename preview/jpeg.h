#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Reads the area `choose` asks for once the header is read, reduced by the
// library's DCT scaling: rows above it are skipped, columns beside it are
// neither transformed nor converted, rows below it are not read (a file in
// several scans is read whole first, within the caps of limits.h). The
// pixels of an area at reduction 1 are those of a whole decode. The camera's
// turn is read from the EXIF orientation tag.
PictureRegion readJpeg(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
