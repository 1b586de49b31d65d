#pragma once

// export/: the road from a screen area to the saved strip files, shared by
// both programs: cutting and adjusting the strips, the save of a pattern's
// strip files, the whole-or-nothing writer, and tavrenel-export's command
// line. It may use handset/, preview/, colour/, base/ and Qt Gui, never
// Widgets.

#include "preview/strips.h"

#include <QImage>

#include <functional>

namespace tavrenel::exporting {

// The lightness positions of the three strips, each from
// colour::kMinLightnessShift to colour::kMaxLightnessShift.
struct Positions
{
    int title = 0;
    int backgrnd = 0;
    int soft = 0;

    bool operator==(const Positions &) const = default;
};

// The one road from a screen area to the strip set, taken by both programs:
// the area is cut into the sources, then the title, the background and the
// soft-key strip are adjusted at their positions, in that order. afterEach,
// when given, runs after each strip's adjustment with the strip just
// adjusted, so a caller can follow every step.
void cutAndAdjust(preview::StripSet &strips, const QImage &screen, const Positions &positions,
                  const std::function<void(preview::Strip)> &afterEach = {});

// The strip set of a screen area at these positions (cutAndAdjust into a
// new set).
preview::StripSet stripsAt(const QImage &screen, const Positions &positions);

} // namespace tavrenel::exporting
