/*
 * Builds the screens the programs show from a strip set: the adjusted or source strips are stacked
 * into one square, the adjusted screen is packed to RGB565 with a dithering and widened back, and
 * the overlay is drawn last. shownScreens packs once and keeps all three stages, while shownScreen
 * packs again on each call.
 */
#include "handset/screenview.h"

#include "base/bitmap.h"
#include "preview/compose.h"

#include <algorithm>
#include <cstring>

namespace tavrenel::handset {

namespace {

// Each strip is converted by asBitmap and copied full width into its own rows starting at g.top;
// any rows no strip covers are not written here.
template <typename Pick> QImage stackedScreen(Pick pick)
{
    QImage screen(preview::kScreenSize, preview::kScreenSize, kBitmapFormat);
    for (const preview::StripGeometry &g : preview::kStrips)
        copyRect(screen, 0, g.top, asBitmap(pick(g.strip)), 0, 0, preview::kScreenSize, g.height);
    return screen;
}

} // namespace

QImage adjustedScreen(const preview::StripSet &strips)
{
    return stackedScreen([&](preview::Strip s) -> const QImage & { return strips.adjusted(s); });
}

QImage sourceScreen(const preview::StripSet &strips)
{
    return stackedScreen([&](preview::Strip s) -> const QImage & { return strips.source(s); });
}

Rgb565Picture handsetValues(const preview::StripSet &strips, Dithering dithering)
{
    return packPicture(adjustedScreen(strips), dithering);
}

QImage ShownScreens::shown(const QImage &overlay, bool inHandsetColours) const
{
    return preview::composeScreenPreview(inHandsetColours ? widened : adjusted, overlay);
}

ShownScreens shownScreens(const preview::StripSet &strips, Dithering dithering)
{
    ShownScreens screens;
    screens.adjusted = adjustedScreen(strips);
    // The stacked screen is packed as one picture, not strip by strip, so the dithering runs
    // across strip borders. widened is made from packed, so the colours shown match the values
    // written.
    screens.packed = packPicture(screens.adjusted, dithering);
    screens.widened = handsetColours(screens.packed);
    return screens;
}

QImage shownScreen(const preview::StripSet &strips, const QImage &overlay, bool inHandsetColours,
                   Dithering dithering)
{
    if (!inHandsetColours)
        return preview::composePreview(strips, overlay);
    // The 24-bit view goes through composePreview on the strips and never packs; only the handset
    // view pays for packing.
    return preview::composeScreenPreview(handsetColours(handsetValues(strips, dithering)), overlay);
}

QImage enlarged(const QImage &picture, int factor)
{
    const QImage image = asBitmap(picture);
    // A factor of 1 or less returns the converted picture at its own size.
    if (factor <= 1)
        return image;
    QImage big(image.width() * factor, image.height() * factor, kBitmapFormat);
    const auto rowBytes = std::size_t(big.width()) * sizeof(QRgb);
    const int width = image.width(), height = image.height();
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        auto *first = reinterpret_cast<QRgb *>(big.scanLine(y * factor));
        for (int x = 0; x < width; ++x)
            std::fill_n(first + std::size_t(x) * std::size_t(factor), factor, in[x]);
        // Each source row is written once at full width and then copied into the other factor - 1
        // rows: with factor 3, source row 2 fills rows 6 to 8.
        for (int k = 1; k < factor; ++k)
            std::memcpy(big.scanLine(y * factor + k), first, rowBytes);
    }
    return big;
}

} // namespace tavrenel::handset
