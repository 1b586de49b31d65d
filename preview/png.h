#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the PNG read from `device` from its current position. A plain
// picture is read no further than the last row of `area`; an interlaced one
// is read whole, keeping only the pixels of `area`.
PictureRegion readPng(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
