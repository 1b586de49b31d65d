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

// The preview of a whole 128 x 128 screen picture: the overlay drawn over a
// copy of it by the same rule.
QImage composeScreenPreview(const QImage &screen, const QImage &overlay);

// Draws every overlay pixel that is not exactly white into target.
void drawOverlay(QImage &target, const QImage &overlay);

} // namespace tavrenel::preview
