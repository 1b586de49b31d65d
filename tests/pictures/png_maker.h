#pragma once

#include "pictures/common.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// PNG files written with libpng's encoder from samples the test knows, and
// the pixels a reader must give for them, worked out from those samples.
namespace testpictures {

struct PngForm
{
    int width = 0;
    int height = 0;
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    int paletteSize = 0;     // palette entries written, 0 for 2^bitDepth (at most 256)
    int transparent = 0;     // palette: tRNS entries; grey or RGB: 1 for a transparent colour
    int indexLimit = 0;      // palette: indices run up to this, 0 for paletteSize
    bool noPalette = false;  // palette type written without its PLTE chunk
    int level = -1;          // zlib's compression level, -1 for its default
    bool unfiltered = false; // no row filters; otherwise the library chooses
    // Rows written of each pass, -1 for all; fewer than the height: the file
    // stops there, without its end.
    int rowsWritten = -1;
    QByteArray iccProfile = {}; // written as an iCCP chunk ("ICC"); empty for none
};

// The sample the writer stores in channel c of (x, y), in 0 .. 2^bitDepth - 1.
int pngSample(const PngForm &form, int x, int y, int c);

QByteArray encodePng(const PngForm &form);
// The same file written straight into path, row by row, so that even a
// 48-megapixel picture never sits whole in memory. An 8-bit RGB form may take
// its colours from pixel instead of pngSample. False when the file cannot be
// written.
bool writePng(const QString &path, const PngForm &form, PixelFunction pixel = nullptr);

// The colours a reader must give: grey widened to 8 bits exactly, 16 bits
// rounded to 8, transparent pixels drawn over white.
QImage expectedPngPixels(const PngForm &form);

} // namespace testpictures
