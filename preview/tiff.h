#pragma once

#include "preview/picture.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the first page of the TIFF held by `device`, which must be
// random-access: only the strips or tiles that cover `area` are read.
Picture readTiff(QIODevice &device, QSize area);

} // namespace tavrenel::preview
