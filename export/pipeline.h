#pragma once

// export/: the pipeline shared by both programs, RGB565 packing, the strip
// files and tavrenel-export's command line. It may use preview/, colour/,
// base/ and Qt Gui, never Widgets.

#include "preview/strips.h"

#include <QImage>

#include <functional>

namespace tavrenel::exporting {

// The three slider positions, -200 to 200 each.
struct Positions
{
    int title = 0;
    int backgrnd = 0;
    int soft = 0;
};

// The one road from a 128 x 128 screen area to the strip set, taken by the
// editor's CopyImag and by tavrenel-export alike: the area is cut into the
// sources, then the title, the background and the soft-key strip are
// adjusted at their positions, in that order. afterEach, when given, runs
// after each strip's adjustment (the editor redraws its preview there, as its
// slider handlers do).
void cutAndAdjust(preview::StripSet &strips, const QImage &screen, const Positions &positions,
                  const std::function<void(preview::Strip)> &afterEach = {});

// The strip set the editor holds for a screen area with the sliders at
// these positions (cutAndAdjust into a new set).
preview::StripSet stripsAt(const QImage &screen, const Positions &positions);

} // namespace tavrenel::exporting
