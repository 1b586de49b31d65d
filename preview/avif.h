#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Reads the area `choose` asks for of the primary picture of the AVIF that
// starts at the device's current position (the first frame of a sequence),
// through libavif and its AV1 decoder. The library decodes a picture whole:
// pictures over the caps of preview/limits.h are refused by their header's
// size before decoding. The rotation (irot) and then the mirror (imir) the
// file gives are applied; the clean aperture is not. Samples deeper than 8
// bits are rounded to 8 from their own depth, transparent pixels drawn over
// white. The colour description (ICC profile, or the code points of nclx
// colour) goes into the region; the pixels stay as stored. A file it cannot
// read throws tavrenel::Error("AVIF image is not valid"); what `choose`
// throws passes on.
PictureRegion readAvif(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
