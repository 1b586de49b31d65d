#pragma once

#include "pictures/common.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>

// Windows bitmaps written byte by byte in every form the loader reads.
namespace testpictures {

struct BmpForm
{
    int headerSize = 40; // 12, 40, 52, 56, 108 or 124
    int width = 0;
    int height = 0; // negative: rows run top-down
    int bitCount = 24;
    std::uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    std::uint32_t masks[3] = {};   // red, green, blue for bit fields
    int paletteSize = 0;           // entries written, 0 for 2^bitCount
    std::uint32_t coloursUsed = 0;
    bool fileHeader = true;
};

// The colour index and colour the writer stores at (x, y) of the picture.
int sampleIndex(int x, int y, int paletteSize);
QRgb sampleColour(int x, int y);
QRgb paletteEntry(int index);

// The whole file. Its direct colours (more than 8 bits a pixel) are
// sampleColour's, or pixel's when given.
QByteArray encodeBitmap(const BmpForm &form, PixelFunction pixel = nullptr);

// The same file written straight into path, row by row, so that even a
// 48-megapixel picture never sits whole in memory (run-length forms, whose
// sizes are known only once encoded, are made in memory first). False when
// the file cannot be written.
bool writeBitmap(const QString &path, const BmpForm &form, PixelFunction pixel = nullptr);

// A 16 x 16 picture's bytes under a header promising 2^31 - 1 rows and
// columns.
QByteArray hugeBitmap(int bitCount, std::uint32_t compression = 0);

// Offsets in a bitmap with a file header.
constexpr int kOffBitsAt = 10;
constexpr int kInfoAt = 14;

void putU16(QByteArray &bytes, qsizetype at, std::uint32_t value);
void putU32(QByteArray &bytes, qsizetype at, std::uint32_t value);

// The same bytes read by Qt's own BMP reader, in RGB32; null when Qt refuses.
QImage readWithQt(const QByteArray &bytes, const char *format = "bmp");

} // namespace testpictures
