/*
 * Builds the 128 x 128 preview by copying each adjusted strip into the rows kStrips gives it. It
 * then draws every overlay pixel whose colour value is not white over the result. drawOverlay
 * covers only the area both pictures share, so an overlay of another size is clipped, not scaled.
 */
#include "preview/compose.h"

#include "base/bitmap.h"
#include "colour/colourvalue.h"

#include <algorithm>

namespace tavrenel::preview {

void composePreviewInto(QImage &target, const StripSet &strips, const QImage &overlay)
{
    // A bitmap of the right size and format is reused, which saves an allocation on every redraw.
    if (target.size() != QSize(kScreenSize, kScreenSize) || target.format() != kBitmapFormat)
        target = QImage(kScreenSize, kScreenSize, kBitmapFormat);

    for (const StripGeometry &g : kStrips)
        copyRect(target, 0, g.top, asBitmap(strips.adjusted(g.strip)), 0, 0, kScreenSize, g.height);
    drawOverlay(target, overlay);
}

void drawOverlay(QImage &target, const QImage &overlay)
{
    const QImage layer = asBitmap(overlay);
    const int rows = std::min(target.height(), layer.height());
    const int columns = std::min(target.width(), layer.width());
    for (int y = 0; y < rows; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(layer.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(target.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            if (colour::colourValueFromRgb(in[x]) != colour::kWhite)
                out[x] = in[x];
        }
    }
}

QImage composeScreenPreview(const QImage &screen, const QImage &overlay)
{
    // copy() gives target pixels of its own, so drawing the overlay leaves screen untouched.
    QImage target = asBitmap(screen).copy();
    drawOverlay(target, overlay);
    return target;
}

QImage composePreview(const StripSet &strips, const QImage &overlay)
{
    QImage target;
    composePreviewInto(target, strips, overlay);
    return target;
}

} // namespace tavrenel::preview
