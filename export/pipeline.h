#pragma once

#include "preview/strips.h"

#include <QImage>

namespace tavrenel::exporting {

// The three slider positions, -200 to 200 each.
struct Positions
{
    int title = 0;
    int backgrnd = 0;
    int soft = 0;
};

// The strip set the editor holds for a screen area with the sliders at
// these positions: the area cut into the strips, each adjusted at its own
// position.
preview::StripSet stripsAt(const QImage &screen, const Positions &positions);

} // namespace tavrenel::exporting
