#pragma once

#include "preview/picture.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the still WebP (lossy or lossless) read from `device` from its
// current position, cropped to `area`: the file is fed to the decoder in
// chunks until the rows of `area` are done.
Picture readWebp(QIODevice &device, QSize area);

} // namespace tavrenel::preview
