#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Reads the area `choose` asks for of the JPEG XL that starts at the
// device's current position (the first frame of an animation), through
// libjxl. The library decodes a picture whole: pictures over the caps of
// preview/limits.h are refused by their header's size before decoding. The
// orientation the file gives is applied (by the library, so the size given
// to `choose` is the shown one). Samples deeper than 8 bits come from the
// library as 16 bits and are rounded from those; transparent pixels are
// drawn over white. The colour description (the ICC profile of the pixels
// as they come) goes into the region; the pixels stay as stored. A file it
// cannot read throws tavrenel::Error("JPEG XL image is not valid"); what
// `choose` throws passes on.
PictureRegion readJxl(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
