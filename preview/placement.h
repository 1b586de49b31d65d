#pragma once

#include "preview/region.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

namespace tavrenel::preview {

// The scales a placement may have: 1/256 ... 16 screen pixels per picture pixel.
inline constexpr double kMinScale = 1.0 / 256;
inline constexpr double kMaxScale = 16.0;

// Which part of a picture becomes the 128 x 128 screen. The picture is first
// turned clockwise by `turn` degrees; `at` is the point of the turned picture
// (in its pixels) that lands on the screen's top-left corner; `scale` is
// screen pixels per picture pixel. Screen pixels outside the picture are
// white. The default is the picture's top-left corner at 1:1, unturned.
struct Placement
{
    int turn = 0;
    double scale = 1.0;
    QPointF at;

    bool operator==(const Placement &) const = default;
};

// Whether `turn` is one of 0, 90, 180 and 270.
bool isTurn(int turn);
// A turn of any whole number of quarters, brought into 0 ... 270.
int normalTurn(int degrees);

// The size of the picture after the turn.
QSize turnedSize(QSize size, int turn);

// The whole turned picture inside the screen, centred, white around it.
Placement fitPlacement(QSize size, int turn);
// The screen covered by the turned picture, centred, the rest cut off.
Placement fillPlacement(QSize size, int turn);
// The same placement at another turn: the picture point at the screen's
// centre stays there.
Placement withTurn(const Placement &placement, QSize size, int turn);
// The same placement at another scale, the screen's centre kept.
Placement withScale(const Placement &placement, double scale);

// Why a placement cannot be used for a picture of this size (a turn not in
// the list, a scale out of range, a point that puts the picture wholly off
// the screen), or an empty string when it can.
QString placementProblem(const Placement &placement, QSize size);

// The picture's pixel under a pixel of the turned picture.
QPoint unturnedPixel(QPoint turned, QSize size, int turn);

// What a placement needs: the reduction keeps at least four decoded pixels
// per screen pixel in each direction below 1:1, and decodes exactly at 1:1
// and above.
DecodeArea decodeAreaFor(const Placement &placement, QSize size);
// The whole picture, reduced as far as it goes while still at least
// `bounds` large in one direction (or the picture's own size).
DecodeArea overviewArea(QSize size, QSize bounds);

// The 128 x 128 screen for a placement, from a region that holds at least
// what decodeAreaFor asks for. At 1:1 and above each screen pixel is the
// picture pixel under its centre; below 1:1 it is the average over the area
// it covers, white counting for what lies outside the picture.
QImage placeOnScreen(const PictureRegion &region, const Placement &placement);

} // namespace tavrenel::preview
