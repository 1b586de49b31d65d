#pragma once

#include "preview/region.h"

class QIODevice;

namespace tavrenel::preview {

// Reads the area `choose` asks for of the first frame of the GIF that starts
// at the device's current position, on its whole canvas (the logical screen;
// the canvas the frame leaves uncovered and its transparent colour are
// white). A plain frame is decoded no further than the area's last row; an
// interlaced one up to the last of the area's rows in its passes, keeping
// only the area's pixels. A file it cannot read throws
// tavrenel::Error("GIF image is not valid"); what `choose` throws passes on.
PictureRegion readGif(QIODevice &device, const AreaChooser &choose);

} // namespace tavrenel::preview
