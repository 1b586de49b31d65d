#pragma once

#include "pictures/common.h"

#include <QString>

#include <cstdint>

// Large photo-like pictures for the benchmarks, in every format the programs
// read, written with each format's own library straight into a file; row by
// row wherever the library takes rows, so that even a 48-megapixel picture
// never sits whole in memory.
namespace testpictures {

// Photo-like content: smooth gradients under fine grain and texture, so a
// file compresses about as a camera photo does (some 2 to 3 bits a pixel as a
// JPEG at quality 90) and costs as much to decode.
void photoPixel(int x, int y, std::uint8_t *rgb);

// Gradients with a little deterministic noise: a picture that compresses
// better than photoPixel's (the loading and memory benchmarks' inputs).
void noisyGradientPixel(int x, int y, std::uint8_t *rgb);

enum class PhotoFormat {
    Jpeg,      // baseline, quality 90, 4:2:0
    Bitmap,    // 24 bits, bottom-up
    Png,       // RGB, 8 bits, not interlaced, zlib's default level
    TiffLzw,   // RGB, 8 bits, strips of 8 rows, LZW with the horizontal predictor
    WebpLossy, // quality 80
    Gif,       // one frame, a 252-colour cube
};

struct PhotoFormatName
{
    PhotoFormat format;
    const char *name;   // for benchmark names: png, tiff, ...
    const char *suffix; // the file name ending the programs know it by
};

inline constexpr PhotoFormatName kPhotoFormats[] = {
    {PhotoFormat::Jpeg, "jpeg", "jpg"},       {PhotoFormat::Bitmap, "bmp", "bmp"},
    {PhotoFormat::Png, "png", "png"},         {PhotoFormat::TiffLzw, "tiff", "tif"},
    {PhotoFormat::WebpLossy, "webp", "webp"}, {PhotoFormat::Gif, "gif", "gif"},
};

constexpr const PhotoFormatName &nameOf(PhotoFormat format)
{
    for (const PhotoFormatName &name : kPhotoFormats)
        if (name.format == format)
            return name;
    return kPhotoFormats[0];
}

// Writes a width x height picture of photoPixel's. A lossy WebP is encoded
// from the whole picture in memory (libwebp has no row interface): over 200
// MB at 48 megapixels, so a program that measures memory writes it in a child
// process.
bool writePhoto(PhotoFormat format, const QString &path, int width, int height);

} // namespace testpictures
