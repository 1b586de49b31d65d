#include "colour/adjust.h"

#include "base/bitmap.h"
#include "colour/hls.h"

namespace tavrenel::colour {

QImage shiftLightness(const QImage &strip, int offset)
{
    const QImage source = asBitmap(strip);
    QImage result(source.size(), kBitmapFormat);

    // Neighbouring pixels are often identical (flat areas, white margins), so
    // the last conversion is reused; the result is the same either way.
    QRgb lastIn = 0;
    QRgb lastOut = 0;
    bool haveLast = false;

    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const QRgb p = in[x];
            if (!haveLast || p != lastIn) {
                ColourWork cw;
                cw.R = qRed(p);
                cw.G = qGreen(p);
                cw.B = qBlue(p);
                RGBtoHLS(cw);
                cw.L += offset;
                HLStoRGB(cw);
                lastIn = p;
                lastOut = qRgb(cw.R, cw.G, cw.B);
                haveLast = true;
            }
            out[x] = lastOut;
        }
    }
    return result;
}

} // namespace tavrenel::colour
