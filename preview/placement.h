#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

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

// The part of a picture to decode: a rectangle of the picture reduced to
// 1/reduction of its size (each side rounded up; a reduced pixel holds the
// average of its reduction x reduction block, cut at the picture's edges).
struct DecodeArea
{
    int reduction = 1; // 1, 2, 4 or 8
    QRect rect;        // in reduced pixels, inside the reduced picture
};

QSize reducedSize(QSize size, int reduction);

// What a placement needs: the reduction keeps at least four decoded pixels
// per screen pixel in each direction below 1:1, and decodes exactly at 1:1
// and above.
DecodeArea decodeAreaFor(const Placement &placement, QSize size);
// The whole picture, reduced as far as it goes while still at least
// `bounds` large in one direction (or the picture's own size).
DecodeArea overviewArea(QSize size, QSize bounds);

// What a decoder knows when it has read a picture's header.
struct PictureInfo
{
    QSize size;
    int cameraTurn = 0; // the turn that shows a photo as taken (0 without EXIF)
};

// Chooses the area to decode once the header is read; may throw
// tavrenel::Error to refuse the picture.
using AreaChooser = std::function<DecodeArea(const PictureInfo &)>;

// Decoded pixels of a part of a picture.
struct PictureRegion
{
    PictureInfo info;
    int reduction = 1;
    QPoint origin; // the top-left of `pixels` in the reduced picture
    QImage pixels; // kBitmapFormat
};

// The area of a picture that is already decoded whole.
PictureRegion regionOf(const QImage &whole, PictureInfo info, const DecodeArea &area);

// The 128 x 128 screen for a placement, from a region that holds at least
// what decodeAreaFor asks for. At 1:1 and above each screen pixel is the
// picture pixel under its centre; below 1:1 it is the average over the area
// it covers, white counting for what lies outside the picture.
QImage placeOnScreen(const PictureRegion &region, const Placement &placement);

} // namespace tavrenel::preview
