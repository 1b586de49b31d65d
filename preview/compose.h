#pragma once

#include "preview/strips.h"

#include <QImage>

namespace tavrenel::preview {

// Composes the 128 x 128 screen preview: the three adjusted strips at rows 0,
// 20 and 110, then every overlay pixel that is not exactly white drawn over
// them. White is the only see-through colour; there is no blending.
QImage composePreview(const StripSet &strips, const QImage &overlay);

// The same, into an existing 128 x 128 bitmap (which is fully overwritten).
void composePreviewInto(QImage &target, const StripSet &strips, const QImage &overlay);

} // namespace tavrenel::preview
