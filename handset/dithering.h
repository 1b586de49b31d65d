#pragma once

#include "handset/rgb565.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tavrenel::handset {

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

// Packs a whole picture with the given dithering. The picture is dithered as
// one, so strips stacked in a screen show no seam where they meet.
Rgb565Picture packPicture(const QImage &picture, Dithering dithering);

} // namespace tavrenel::handset
