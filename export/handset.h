#pragma once

#include "preview/strips.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace tavrenel::exporting {

// How the 8-bit channels of the adjusted strips become the handset's 5, 6 and
// 5 bits. None drops the low bits, as the strip files have always been
// written. Ordered compares each channel's remainder between two handset
// levels with an 8 x 8 Bayer threshold; Diffusion spreads each pixel's error
// over its neighbours (Floyd-Steinberg, serpentine rows). Both dithered forms
// aim at the levels the handset really shows (the widened values), keep
// every pixel the handset can show exactly as it is, and are deterministic.
enum class Dithering { None, Ordered, Diffusion };

// The words the command line uses: "none", "ordered", "diffusion".
QString ditheringName(Dithering dithering);
std::optional<Dithering> ditheringFromName(const QString &name);

// RGB565 values of a picture, row by row from the top, left to right.
struct Rgb565Picture
{
    int width = 0;
    int height = 0;
    std::vector<quint16> values;

    quint16 at(int x, int y) const { return values[std::size_t(y) * std::size_t(width) + x]; }
};

// Packs a whole picture with the given dithering. The picture is dithered as
// one, so strips stacked in a screen show no seam where they meet.
Rgb565Picture packPicture(const QImage &picture, Dithering dithering);

// The 128 x 128 screen of the three adjusted strips, each in its rows.
QImage adjustedScreen(const preview::StripSet &strips);

// The same for the three source strips.
QImage sourceScreen(const preview::StripSet &strips);

// The RGB565 values the save writes for the strips: their screen, packed.
Rgb565Picture handsetValues(const preview::StripSet &strips, Dithering dithering);

// One strip's rows of a packed screen, as its strip file holds them.
QByteArray stripBytes(const Rgb565Picture &screen, preview::Strip strip);

// The colours the handset shows for packed values (see rgbFromRgb565).
QImage handsetColours(const Rgb565Picture &picture);

// The picture with every pixel made a factor x factor square (factor >= 1).
QImage enlarged(const QImage &picture, int factor);

} // namespace tavrenel::exporting
