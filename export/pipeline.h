#pragma once

#include "preview/picture.h"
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

// The 128 x 128 screen area the editor takes from a picture: its top-left
// pixels at 1:1, white where the picture is smaller.
QImage usedArea(const preview::Picture &picture);

// The strip set the editor holds for a screen area with the sliders at
// these positions: the area cut into the strips, each adjusted at its own
// position.
preview::StripSet stripsAt(const QImage &screen, const Positions &positions);

} // namespace tavrenel::exporting
