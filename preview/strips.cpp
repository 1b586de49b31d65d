/*
 * Holds the handset screen's three strips as white bitmaps of fixed sizes, one source and one
 * adjusted copy for each strip. cut() fills every source from a screen picture such as usedArea
 * gives. adjust() then rebuilds one adjusted bitmap from its source, so after a cut each strip
 * needs its own adjust before its adjusted copy shows the new picture.
 */
#include "preview/strips.h"

#include "base/bitmap.h"
#include "colour/adjust.h"

namespace tavrenel::preview {

namespace {

QImage stripBitmap(Strip strip)
{
    return whiteBitmap(QSize(kScreenSize, geometry(strip).height));
}

} // namespace

QImage usedArea(const QImage &pixels)
{
    QImage screen = whiteBitmap({kScreenSize, kScreenSize});
    // A null picture leaves the whole screen white.
    if (!pixels.isNull())
        copyRect(screen, 0, 0, asBitmap(pixels), 0, 0, kScreenSize, kScreenSize);
    return screen;
}

StripSet::StripSet()
    : BackgrndSource(stripBitmap(Strip::Backgrnd)), SoftSource(stripBitmap(Strip::Soft)),
      TitleSource(stripBitmap(Strip::Title)), BackgrndAdjusted(stripBitmap(Strip::Backgrnd)),
      SoftAdjusted(stripBitmap(Strip::Soft)), TitleAdjusted(stripBitmap(Strip::Title))
{
}

QImage &StripSet::source(Strip strip)
{
    switch (strip) {
    case Strip::Title:
        return TitleSource;
    case Strip::Backgrnd:
        return BackgrndSource;
    case Strip::Soft:
        break;
    }
    // Soft, and any value outside the three enumerators, gives the Soft bitmaps.
    return SoftSource;
}

const QImage &StripSet::source(Strip strip) const
{
    // Reuses the non-const lookup, which only picks a member and changes nothing.
    return const_cast<StripSet *>(this)->source(strip);
}

QImage &StripSet::adjusted(Strip strip)
{
    switch (strip) {
    case Strip::Title:
        return TitleAdjusted;
    case Strip::Backgrnd:
        return BackgrndAdjusted;
    case Strip::Soft:
        break;
    }
    return SoftAdjusted;
}

const QImage &StripSet::adjusted(Strip strip) const
{
    return const_cast<StripSet *>(this)->adjusted(strip);
}

void StripSet::cut(const QImage &screen)
{
    const QImage bitmap = asBitmap(screen);
    for (const StripGeometry &g : kStrips)
        copyRect(source(g.strip), 0, 0, bitmap, 0, g.top, kScreenSize, g.height);
}

void StripSet::adjust(Strip strip, int position)
{
    adjusted(strip) = colour::shiftLightness(source(strip), position);
}

} // namespace tavrenel::preview
