#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the still WebP (lossy or lossless) read from `device` from its
// current position, cropped to `area`: the file is fed to the decoder in
// chunks until the rows of `area` are done.
PictureRegion readWebp(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
