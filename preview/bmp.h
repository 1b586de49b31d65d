#pragma once

#include "preview/picture.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the Windows bitmap (with its "BM" file header) held by `device`,
// which must be random-access: uncompressed files are read only at the rows
// of `area`.
Picture readBitmap(QIODevice &device, QSize area);

} // namespace tavrenel::preview
