/*
 * Maps a picture onto the 128 x 128 screen through a Placement: a quarter turn, a scale and the
 * turned-picture point at the screen's top-left corner. decodeAreaFor turns a placement into a
 * reduction and the part of the picture to decode. placeOnScreen then builds the screen from that
 * region, by nearest pixel at 1:1 and above and by area average below. The turns come in a
 * continuous form, used for intervals and centres, and a whole-pixel form, used for picking
 * pixels.
 */
#include "preview/placement.h"

#include "base/bitmap.h"
#include "preview/strips.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavrenel::preview {

namespace {

constexpr double kScreen = kScreenSize;

// The picture point under a point of the turned picture, and back, in
// continuous coordinates (a pixel (x, y) covers [x, x + 1) x [y, y + 1)).
QPointF unturnedPoint(QPointF p, QSize size, int turn)
{
    const double w = size.width();
    const double h = size.height();
    // Example: for a 200 x 100 picture at 90, the turned point (0, 0) is the picture point (0,
    // 100), its bottom-left corner, which a clockwise quarter turn brings to the top left. Any
    // other turn is treated as none.
    switch (turn) {
    case 90:
        return {p.y(), h - p.x()};
    case 180:
        return {w - p.x(), h - p.y()};
    case 270:
        return {w - p.y(), p.x()};
    default:
        return p;
    }
}

QPointF turnedPoint(QPointF p, QSize size, int turn)
{
    const double w = size.width();
    const double h = size.height();
    // The inverse of unturnedPoint for the same size and turn: at 90, (x, y) goes to (h - y, x),
    // and unturnedPoint gives back (x, h - (h - y)) = (x, y).
    switch (turn) {
    case 90:
        return {h - p.y(), p.x()};
    case 180:
        return {w - p.x(), h - p.y()};
    case 270:
        return {p.y(), w - p.x()};
    default:
        return p;
    }
}

// How one axis of the decoded region lands on one axis of the screen.
struct AxisMap
{
    bool toScreenX; // else the screen's y axis
    bool reversed;  // the turn runs this axis backwards
    double extent;  // the picture's length along the axis
    double at;      // the placement's point along the screen axis
    double scale;
};

AxisMap columnAxis(const Placement &p, QSize size)
{
    // Picture columns run along the screen's x axis at 0 and 180 and along its y axis after a
    // quarter turn; they run backwards at 180 (u = w - x) and at 270 (v = w - x).
    const bool x = p.turn == 0 || p.turn == 180;
    return {x, p.turn == 180 || p.turn == 270, double(size.width()), x ? p.at.x() : p.at.y(),
            p.scale};
}

AxisMap rowAxis(const Placement &p, QSize size)
{
    // Picture rows land on the screen's x axis after a quarter turn and run backwards at 90 (u = h
    // - y) and at 180 (v = h - y).
    const bool x = p.turn == 90 || p.turn == 270;
    return {x, p.turn == 90 || p.turn == 180, double(size.height()), x ? p.at.x() : p.at.y(),
            p.scale};
}

struct Span
{
    // A screen pixel index along one axis and how much of its length is covered, in screen pixels.
    int index;
    double weight;
};

// The screen pixels along one axis that the picture interval [a, b) covers,
// each with the covered fraction of its length.
void coverage(const AxisMap &map, double a, double b, std::vector<Span> &out)
{
    out.clear();
    // A reversed axis is measured from the far end, so [a, b) becomes [extent - b, extent - a) in
    // turned-picture coordinates.
    if (map.reversed) {
        const double from = map.extent - b;
        b = map.extent - a;
        a = from;
    }
    // Example: at scale 1/4 with `at` 0, [10, 14) maps to [2.5, 3.5), so screen pixels 2 and 3
    // each get weight 0.5. Indices outside 0 ... 127 are dropped, so an interval off the screen
    // gives no spans.
    const double s0 = (a - map.at) * map.scale;
    const double s1 = (b - map.at) * map.scale;
    const int first = std::max(0, int(std::floor(s0)));
    const int last = std::min(kScreenSize - 1, int(std::ceil(s1)) - 1);
    for (int k = first; k <= last; ++k) {
        const double weight = std::min(s1, k + 1.0) - std::max(s0, double(k));
        if (weight > 0)
            out.push_back({k, weight});
    }
}

// The spans of every reduced pixel along an axis of the region.
std::vector<std::vector<Span>> axisSpans(const AxisMap &map, int origin, int count, int reduction)
{
    // A negative count gives no spans. The last reduced pixel is cut at the picture's edge: width
    // 100 at reduction 8 makes pixel 12 cover [96, 100), not [96, 104), and the screen pixel's
    // uncovered rest turns white.
    std::vector<std::vector<Span>> result(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        const double a = double(origin + i) * reduction;
        const double b = std::min(map.extent, double(origin + i + 1) * reduction);
        coverage(map, a, b, result[std::size_t(i)]);
    }
    return result;
}

int channel(double value)
{
    // Rounds half up and keeps the result in 0 ... 255.
    return std::clamp(int(std::floor(value + 0.5)), 0, 255);
}

QImage areaAverage(const PictureRegion &region, const Placement &placement)
{
    const QSize size = region.info.size;
    const QImage &pixels = region.pixels;
    const AxisMap columns = columnAxis(placement, size);
    const AxisMap rows = rowAxis(placement, size);
    // Each decoded pixel adds its colour to every screen pixel it overlaps, weighted by the
    // overlapped area in screen pixels. The weights of a fully covered screen pixel add up to 1,
    // so the sums are already averages and need no division.
    const auto columnSpans =
        axisSpans(columns, region.origin.x(), pixels.width(), region.reduction);
    const auto rowSpans = axisSpans(rows, region.origin.y(), pixels.height(), region.reduction);

    // Sums of red, green, blue and the covered fraction for each screen pixel.
    std::vector<std::array<double, 4>> sums(std::size_t(kScreenSize * kScreenSize),
                                            std::array<double, 4>{});
    for (int y = 0; y < pixels.height(); ++y) {
        const auto &down = rowSpans[std::size_t(y)];
        // A row that lands wholly off the screen adds nothing.
        if (down.empty())
            continue;
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const auto &across = columnSpans[std::size_t(x)];
            const QRgb pixel = line[x];
            const double r = qRed(pixel);
            const double g = qGreen(pixel);
            const double b = qBlue(pixel);
            for (const Span &c : across) {
                for (const Span &d : down) {
                    // After a quarter turn picture columns run down the screen, so the column and
                    // row spans swap roles.
                    const int sx = columns.toScreenX ? c.index : d.index;
                    const int sy = columns.toScreenX ? d.index : c.index;
                    const double w = c.weight * d.weight;
                    auto &sum = sums[std::size_t(sy * kScreenSize + sx)];
                    sum[0] += w * r;
                    sum[1] += w * g;
                    sum[2] += w * b;
                    sum[3] += w;
                }
            }
        }
    }

    QImage screen(kScreenSize, kScreenSize, kBitmapFormat);
    for (int y = 0; y < kScreenSize; ++y) {
        auto *line = reinterpret_cast<QRgb *>(screen.scanLine(y));
        for (int x = 0; x < kScreenSize; ++x) {
            const auto &sum = sums[std::size_t(y * kScreenSize + x)];
            // What the picture leaves uncovered is white.
            const double white = 255.0 * std::max(0.0, 1.0 - sum[3]);
            // Example: a screen pixel half covered by black gets 0 + 127.5 in each channel,
            // rounded to 128.
            line[x] =
                qRgb(channel(sum[0] + white), channel(sum[1] + white), channel(sum[2] + white));
        }
    }
    return screen;
}

QImage nearest(const PictureRegion &region, const Placement &placement)
{
    const QSize size = region.info.size;
    const QSize turned = turnedSize(size, placement.turn);
    const int f = region.reduction;
    QImage screen = whiteBitmap(QSize(kScreenSize, kScreenSize));
    std::array<int, kScreenSize> us{};
    std::array<int, kScreenSize> vs{};
    // us and vs hold the turned-picture pixel under the centre of each screen column and row. At
    // scale 2 with at.x 10, columns 0, 1 and 2 give 10.25, 10.75 and 11.25, so columns 0 and 1
    // show turned pixel 10 and column 2 shows pixel 11.
    for (int s = 0; s < kScreenSize; ++s) {
        us[std::size_t(s)] = int(std::floor(placement.at.x() + (s + 0.5) / placement.scale));
        vs[std::size_t(s)] = int(std::floor(placement.at.y() + (s + 0.5) / placement.scale));
    }
    const QRect inside(QPoint(0, 0), turned);
    const QRect held(region.origin, region.pixels.size());
    for (int sy = 0; sy < kScreenSize; ++sy) {
        auto *line = reinterpret_cast<QRgb *>(screen.scanLine(sy));
        for (int sx = 0; sx < kScreenSize; ++sx) {
            const QPoint turnedPixel(us[std::size_t(sx)], vs[std::size_t(sy)]);
            // Screen pixels off the turned picture keep the white they started with.
            if (!inside.contains(turnedPixel))
                continue;
            const QPoint p = unturnedPixel(turnedPixel, size, placement.turn);
            // The picture pixel is brought down to the region's reduction; one the region does not
            // hold stays white.
            const QPoint reduced(p.x() / f, p.y() / f);
            if (!held.contains(reduced))
                continue;
            const QPoint at = reduced - region.origin;
            line[sx] = reinterpret_cast<const QRgb *>(region.pixels.constScanLine(at.y()))[at.x()];
        }
    }
    return screen;
}

} // namespace

bool isTurn(int turn)
{
    return turn == 0 || turn == 90 || turn == 180 || turn == 270;
}

int normalTurn(int degrees)
{
    // Negative turns come round too: -90 % 360 is -90, giving 270; 450 gives 90.
    return ((degrees % 360) + 360) % 360;
}

QSize turnedSize(QSize size, int turn)
{
    return turn == 90 || turn == 270 ? size.transposed() : size;
}

Placement fitPlacement(QSize size, int turn)
{
    const QSize t = turnedSize(size, turn);
    // Example: a 256 x 128 picture at turn 0 fits at scale min(0.5, 1) = 0.5. The screen then
    // spans 256 picture pixels, so at is (0, -64) and the picture fills screen rows 32 to 95. The
    // clamp keeps the scale in range even for a tiny or huge picture.
    const double scale =
        std::clamp(std::min(kScreen / t.width(), kScreen / t.height()), kMinScale, kMaxScale);
    const double extent = kScreen / scale;
    return {turn, scale, QPointF((t.width() - extent) / 2, (t.height() - extent) / 2)};
}

Placement fillPlacement(QSize size, int turn)
{
    const QSize t = turnedSize(size, turn);
    // The same 256 x 128 picture fills at max(0.5, 1) = 1, with extent 128 and at (64, 0), so its
    // middle 128 columns are shown.
    const double scale =
        std::clamp(std::max(kScreen / t.width(), kScreen / t.height()), kMinScale, kMaxScale);
    const double extent = kScreen / scale;
    return {turn, scale, QPointF((t.width() - extent) / 2, (t.height() - extent) / 2)};
}

Placement withTurn(const Placement &placement, QSize size, int turn)
{
    // half is half the screen in turned-picture pixels. The screen's centre is taken back to the
    // unturned picture, forward under the new turn, and moved back by half to give the top-left
    // corner.
    const double half = kScreen / 2 / placement.scale;
    const QPointF centre = placement.at + QPointF(half, half);
    const QPointF point = unturnedPoint(centre, size, placement.turn);
    const QPointF moved = turnedPoint(point, size, turn) - QPointF(half, half);
    return {turn, placement.scale, moved};
}

Placement withScale(const Placement &placement, double scale)
{
    // Example: going from scale 1 to 2, half the screen shrinks from 64 to 32 picture pixels, so
    // at moves by (32, 32) and the centre stays put.
    const double before = kScreen / 2 / placement.scale;
    const double after = kScreen / 2 / scale;
    return {placement.turn, scale, placement.at + QPointF(before - after, before - after)};
}

QString placementProblem(const Placement &placement, QSize size)
{
    // Numbers as they were typed: every digit needed to read the same number
    // back, never an exponent ("2147450000", not "2.14745e+09").
    const auto plain = [](double value) {
        return QString::number(value, 'f', QLocale::FloatingPointShortest);
    };
    // The checks run in this order, and only the first problem found is reported.
    if (!isTurn(placement.turn))
        return QStringLiteral("the turn must be 0, 90, 180 or 270 degrees, not %1")
            .arg(placement.turn);
    // Written as a negated range test so that a NaN scale, which fails both comparisons, is
    // refused too.
    if (!(placement.scale >= kMinScale && placement.scale <= kMaxScale))
        return QStringLiteral("the scale must be from 1/256 to 16, not %1")
            .arg(plain(placement.scale));
    if (!std::isfinite(placement.at.x()) || !std::isfinite(placement.at.y()))
        return QStringLiteral("the point must be a number");
    const QSize t = turnedSize(size, placement.turn);
    const double extent = kScreen / placement.scale;
    // The screen shows [at, at + extent) of the turned picture, which spans [0, size); the
    // intervals are half-open, so touching only at an edge counts as off.
    const bool offX = placement.at.x() >= t.width() || placement.at.x() + extent <= 0;
    const bool offY = placement.at.y() >= t.height() || placement.at.y() + extent <= 0;
    if (offX || offY)
        return QStringLiteral("the point %1,%2 puts the %3 x %4 picture wholly off the screen")
            .arg(plain(placement.at.x()), plain(placement.at.y()))
            .arg(t.width())
            .arg(t.height());
    return {};
}

QPoint unturnedPixel(QPoint p, QSize size, int turn)
{
    switch (turn) {
    case 90:
        // The whole-pixel form of unturnedPoint: a pixel is indexed by its low corner, hence the
        // extra 1. At 90, turned pixel (0, 0) of a 200 x 100 picture is picture pixel (0, 99).
        return {p.y(), size.height() - 1 - p.x()};
    case 180:
        return {size.width() - 1 - p.x(), size.height() - 1 - p.y()};
    case 270:
        return {size.width() - 1 - p.y(), p.x()};
    default:
        return p;
    }
}

DecodeArea decodeAreaFor(const Placement &placement, QSize size)
{
    int reduction = 1;
    // The largest f of 8, 4 and 2 with scale <= 1 / (4f) is taken. Example: at 1/20 a screen pixel
    // spans 20 picture pixels; reducing by 8 leaves 2.5 of them, by 4 leaves 5, so 4 is taken. The
    // 1e-9 margin lets a boundary scale pushed just above by rounding keep its reduction.
    for (int f : {8, 4, 2})
        if (f * placement.scale * 4 <= 1.0 + 1e-9) {
            reduction = f;
            break;
        }
    const QSize t = turnedSize(size, placement.turn);
    const double extent = kScreen / placement.scale;
    // The visible part of the turned picture, clipped to the picture; when nothing of it is
    // visible the area is a null rectangle.
    const double u0 = std::max(0.0, placement.at.x());
    const double u1 = std::min(double(t.width()), placement.at.x() + extent);
    const double v0 = std::max(0.0, placement.at.y());
    const double v1 = std::min(double(t.height()), placement.at.y() + extent);
    if (!(u0 < u1 && v0 < v1))
        return {reduction, QRect()};
    // Opposite corners are mapped back; a turn can swap or reverse the axes, so min and max give
    // the unturned rectangle, widened to whole pixels.
    const QPointF a = unturnedPoint({u0, v0}, size, placement.turn);
    const QPointF b = unturnedPoint({u1, v1}, size, placement.turn);
    const int x0 = std::max(0, int(std::floor(std::min(a.x(), b.x()))));
    const int y0 = std::max(0, int(std::floor(std::min(a.y(), b.y()))));
    const int x1 = std::min(size.width(), int(std::ceil(std::max(a.x(), b.x()))));
    const int y1 = std::min(size.height(), int(std::ceil(std::max(a.y(), b.y()))));
    const int f = reduction;
    const QSize end = reducedSize(QSize(x1, y1), f);
    // In reduced pixels; QRect(QPoint, QPoint) takes its far corner as inclusive, hence the one
    // less.
    return {reduction, QRect(QPoint(x0 / f, y0 / f), QPoint(end.width() - 1, end.height() - 1))};
}

DecodeArea overviewArea(QSize size, QSize bounds)
{
    // The strongest reduction is tried first, and the first that still meets `bounds` in width or
    // height wins: 4000 x 3000 with bounds 400 x 300 reduces by 8 to 500 x 375.
    for (int f : {8, 4, 2}) {
        const QSize reduced = reducedSize(size, f);
        if (reduced.width() >= bounds.width() || reduced.height() >= bounds.height())
            return {f, QRect(QPoint(0, 0), reduced), true};
    }
    return {1, QRect(QPoint(0, 0), size), true};
}

QImage placeOnScreen(const PictureRegion &region, const Placement &placement)
{
    if (placement.scale >= 1.0)
        return nearest(region, placement);
    return areaAverage(region, placement);
}

} // namespace tavrenel::preview
