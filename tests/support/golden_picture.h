#pragma once

// The picture behind the committed strip files in tests/export/data: title1.ani,
// backgrnd1.ani and soft1.ani are its strips at the slider positions below,
// saved with "Pattern 2" selected.

#include "base/bitmap.h"
#include "preview/strips.h"

#include <QImage>

namespace golden {

constexpr int kPattern = 1; // "Pattern 2"
constexpr int kTitlePosition = 50;
constexpr int kBackgrndPosition = -50;
constexpr int kSoftPosition = 0;

// 128 x 128. Columns 0-15 and 16-31 of each strip carry one flat colour whose
// adjusted value is known by hand; the rest is a texture in which
// neighbouring pixels mostly differ.
inline QImage picture()
{
    QImage image(128, 128, tavrenel::kBitmapFormat);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            QRgb c = qRgb((x * 2 + y) & 255, (y * 2 + (x * x) / 64) & 255, (x * 7 + y * 3) & 255);
            if (x < 32) {
                const bool first = x < 16;
                if (y < 20)
                    c = first ? qRgb(255, 0, 0) : qRgb(0, 0, 0);
                else if (y < 110)
                    c = first ? qRgb(255, 255, 255) : qRgb(255, 0, 0);
                else
                    c = first ? qRgb(128, 128, 128) : qRgb(88, 184, 240);
            }
            image.setPixel(x, y, c);
        }
    }
    return image;
}

inline tavrenel::preview::StripSet strips()
{
    using tavrenel::preview::Strip;
    tavrenel::preview::StripSet set;
    set.cut(picture());
    set.adjust(Strip::Title, kTitlePosition);
    set.adjust(Strip::Backgrnd, kBackgrndPosition);
    set.adjust(Strip::Soft, kSoftPosition);
    return set;
}

} // namespace golden
