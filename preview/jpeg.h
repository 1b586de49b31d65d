#pragma once

#include "preview/picture.h"

class QIODevice;

namespace tavrenel::preview {

// Decodes the JPEG read from `device` from its current position, reading no
// further than the rows of `area` need (a progressive file is read whole).
Picture readJpeg(QIODevice &device, QSize area);

} // namespace tavrenel::preview
