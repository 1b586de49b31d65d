#pragma once

#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "preview/strips.h"

#include <QImage>

namespace tavrenel::handset {

// The enlargements both programs offer (the Zoom window's scale,
// tavrenel-export's --zoom): every screen pixel a square this many pixels on
// a side.
constexpr int kMinZoom = 1;
constexpr int kMaxZoom = 12;

// The screen of the three adjusted strips, each in its rows.
QImage adjustedScreen(const preview::StripSet &strips);

// The same for the three source strips.
QImage sourceScreen(const preview::StripSet &strips);

// The RGB565 values the save writes for the strips: their screen, packed.
Rgb565Picture handsetValues(const preview::StripSet &strips, Dithering dithering);

// The screens of one state of the strips at one dithering, before any
// overlay. What both programs show and what the save writes come from these,
// so the handset's colours shown are exactly the values written.
struct ShownScreens
{
    QImage adjusted;      // the adjusted strips, stacked: the 24-bit screen
    Rgb565Picture packed; // adjusted, packed with the dithering: the strip files' values
    QImage widened;       // packed, as the handset shows it: the 16-bit screen

    // The screen as shown: the 16-bit screen when inHandsetColours, the 24-bit
    // one otherwise, with the overlay drawn over it (preview::drawOverlay).
    QImage shown(const QImage &overlay, bool inHandsetColours) const;
};

ShownScreens shownScreens(const preview::StripSet &strips, Dithering dithering);

// The screen as shown for the strips, the pattern's overlay, the view (the
// handset's colours or 24-bit) and the dithering: the same pixels as
// shownScreens(strips, dithering).shown(overlay, inHandsetColours), packed
// only for the handset's colours.
QImage shownScreen(const preview::StripSet &strips, const QImage &overlay, bool inHandsetColours,
                   Dithering dithering);

// The picture with every pixel made a factor x factor square (factor >= 1).
QImage enlarged(const QImage &picture, int factor);

} // namespace tavrenel::handset
