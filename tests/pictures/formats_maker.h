#pragma once

#include "pictures/common.h"

#include <QByteArray>
#include <QImage>

// GIF, TIFF and WebP files written with each format's own library from
// pixels the test knows, and the pixels a reader must give for them.
namespace testpictures {

struct GifForm
{
    int width = 0; // the canvas
    int height = 0;
    int left = 0; // the first frame on the canvas; 0 x 0 covers it
    int top = 0;
    int frameWidth = 0;
    int frameHeight = 0;
    int colours = 16;      // colour table size, a power of two
    bool localMap = false; // the frame's own table instead of the global one
    int transparent = -1;  // the transparent index of the first frame, -1 for none
    bool interlaced = false;
    bool secondFrame = false; // an animation: a second frame of other colours follows
    bool solid = false;       // every pixel of the first frame has index 0
};

QByteArray encodeGif(const GifForm &form);
QImage expectedGifPixels(const GifForm &form);

struct TiffForm
{
    int width = 0;
    int height = 0;
    int photometric = 2; // 0 min-is-white, 1 min-is-black, 2 RGB, 3 palette
    int bitsPerSample = 8;
    int alpha = 0;        // extra sample: 0 none, 1 associated (premultiplied), 2 unassociated
    int compression = 1;  // 1 none, 5 LZW, 8 deflate, 32773 PackBits, 7 JPEG
    int rowsPerStrip = 0; // 0: the library's choice
    int tileSize = 0;     // tiles of this size instead of strips
    bool separatePlanes = false;
    bool twoPages = false; // a second page of other pixels follows
};

QByteArray encodeTiff(const TiffForm &form);
// The same with an ICC profile tag on the first page (empty: none).
QByteArray encodeTiffWithProfile(const TiffForm &form, const QByteArray &iccProfile);
QImage expectedTiffPixels(const TiffForm &form);
// The whole first page read by the library's own whole-picture call
// (TIFFReadRGBAImageOriented), opaque pictures only: for lossy compressions.
QImage wholeTiffByLibrary(const QByteArray &file);

struct WebpForm
{
    int width = 0;
    int height = 0;
    bool lossless = true;
    bool alpha = false;
};

// A photo-like picture with alpha where asked, as 8-bit RGBA.
QImage webpSource(const WebpForm &form);
QByteArray encodeWebp(const WebpForm &form);
// Lossless: the source over white; lossy: the library's own decode of the
// whole file, over white.
QImage expectedWebpPixels(const WebpForm &form, const QByteArray &file);
// The file with an ICC profile put in by the library's muxer (an extended
// file with its ICCP chunk).
QByteArray withWebpProfile(const QByteArray &file, const QByteArray &profile);

} // namespace testpictures
