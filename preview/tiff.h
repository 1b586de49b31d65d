#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the first page of the TIFF held by `device`, which must be
// random-access: only the strips or tiles that cover `area` are read.
PictureRegion readTiff(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
