/*
 * Writes benchmark pictures of photoPixel's content in six formats, each with its own library.
 * JPEG, BMP and PNG go through the other makers with photoPixel as the pixel function. TIFF and
 * GIF are fed one row at a time through photoRow, reusing a single row buffer. Lossy WebP alone
 * builds the whole RGB picture in memory first. writePhoto picks the writer by format and returns
 * false when a file cannot be opened or written.
 */
#include "pictures/photo_maker.h"

#include "pictures/bmp_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gif_lib.h>
#include <tiffio.h>
#include <webp/encode.h>

namespace testpictures {

namespace {

using Row = std::vector<std::uint8_t>;

void photoRow(int y, Row &row)
{
    // The row's width comes from its size: a buffer of 3 x width bytes yields width pixels.
    for (std::size_t x = 0; 3 * x < row.size(); ++x)
        photoPixel(int(x), y, row.data() + 3 * x);
}

bool writeTiffLzw(const QString &path, int width, int height)
{
    TIFF *tiff = TIFFOpen(QFile::encodeName(path).constData(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Eight rows to a strip; compressed TIFF must be written in rising row order, which the loop
    // keeps.
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(8));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    Row row(std::size_t(width) * 3);
    bool ok = true;
    // Stops at the first failed row; TIFFClose runs on both paths.
    for (int y = 0; y < height && ok; ++y) {
        photoRow(y, row);
        ok = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

bool writeWebpLossy(const QString &path, int width, int height)
{
    // width x height x 3 bytes; 6000 x 8000 is 144 MB before encoding starts.
    Row rgb(std::size_t(width) * 3 * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photoPixel(x, y,
                       rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3);
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 80) || !WebPPictureInit(&picture))
        return false;
    // The fastest method: what the benchmarks measure is the decoding, whose
    // cost does not depend on how hard the encoder searched.
    config.method = 0;
    picture.width = width;
    picture.height = height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    bool ok = WebPPictureImportRGB(&picture, rgb.data(), width * 3) != 0;
    // Releases the RGB copy once the picture has imported it, so it is not held during WebPEncode.
    Row().swap(rgb);
    ok = ok && WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    // writer.mem is wrapped without copying and saved before WebPMemoryWriterClear frees it.
    if (ok)
        ok = saveFile(path, QByteArray::fromRawData(reinterpret_cast<const char *>(writer.mem),
                                                    qsizetype(writer.size)));
    WebPMemoryWriterClear(&writer);
    return ok;
}

// 6 levels of red, 7 of green, 6 of blue.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

// Rounds a 0..255 sample to the nearest of `levels` steps: 128 with 7 levels is (768 + 127) / 255
// = 3.
int level(int sample, int levels)
{
    return (sample * (levels - 1) + 127) / 255;
}

bool writeGif(const QString &path, int width, int height)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(QFile::encodeName(path).constData(), false, &error);
    if (!gif)
        return false;
    // Index (r x 7 + g) x 6 + b. The largest, for 5, 6, 5, is 251, so 252 entries are used and the
    // other four stay black. Level r maps back to r x 255 / 5, so 1 gives 51.
    GifColorType colours[256] = {};
    for (int r = 0; r < kRedLevels; ++r)
        for (int g = 0; g < kGreenLevels; ++g)
            for (int b = 0; b < kBlueLevels; ++b)
                colours[(r * kGreenLevels + g) * kBlueLevels + b] = {
                    GifByteType(r * 255 / (kRedLevels - 1)),
                    GifByteType(g * 255 / (kGreenLevels - 1)),
                    GifByteType(b * 255 / (kBlueLevels - 1))};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    // A screen with 8-bit colour resolution, background index 0 and the cube as its global map,
    // then one non-interlaced image covering it with no local map.
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    Row row(std::size_t(width) * 3);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height && ok; ++y) {
        photoRow(y, row);
        // Each channel's nearest level, combined into a palette index in the same order the cube
        // was laid out.
        for (std::size_t x = 0; x < line.size(); ++x)
            line[x] = GifPixelType((level(row[3 * x], kRedLevels) * kGreenLevels +
                                    level(row[3 * x + 1], kGreenLevels)) *
                                       kBlueLevels +
                                   level(row[3 * x + 2], kBlueLevels));
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The file is closed even after a failed line, and a failed close also fails the call.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace

void photoPixel(int x, int y, std::uint8_t *rgb)
{
    // An integer hash of the position, so the same x and y always give the same grain and texture.
    std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 2246822519u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // grain runs from -20 to 20. texture is -8 to 8 of noise plus a diagonal pattern of 0 to 18 in
    // steps of 3.
    const int grain = int(h % 41) - 20;
    const int texture = int((h >> 8) % 17) - 8 + ((x / 3 + y / 5) % 7) * 3;
    // Each channel is a slow gradient plus noise, clamped. Red rises by one every 20 columns and
    // every 40 rows, so at x 400, y 80 its base is 22.
    rgb[0] = std::uint8_t(std::clamp((x / 20 + y / 40) % 256 + grain, 0, 255));
    rgb[1] = std::uint8_t(std::clamp((y / 16 + x / 90) % 256 + texture, 0, 255));
    rgb[2] = std::uint8_t(std::clamp(((x + 2 * y) / 30) % 256 + (grain + texture) / 2, 0, 255));
}

void noisyGradientPixel(int x, int y, std::uint8_t *rgb)
{
    std::uint32_t h = std::uint32_t(x) * 0x9e3779b1u ^ std::uint32_t(y) * 0x85ebca77u;
    h ^= h >> 15;
    // noise runs from -8 to 7; blue subtracts it where red and green add it.
    const int noise = int(h & 15) - 8;
    rgb[0] = std::uint8_t(std::clamp((x / 16 + y / 32) % 256 + noise, 0, 255));
    rgb[1] = std::uint8_t(std::clamp((y / 12) % 256 + noise, 0, 255));
    rgb[2] = std::uint8_t(std::clamp(((x + y) / 24) % 256 - noise, 0, 255));
}

bool writePhoto(PhotoFormat format, const QString &path, int width, int height)
{
    switch (format) {
    case PhotoFormat::Jpeg:
        // Designated initialisers leave the rest of each form at its defaults; for JPEG that is
        // quality 90 and 2 x 2 sampling.
        return writeJpeg(path, {.width = width, .height = height}, photoPixel);
    case PhotoFormat::Bitmap:
        return writeBitmap(path, {.width = width, .height = height}, photoPixel);
    case PhotoFormat::Png:
        return writePng(path, {.width = width, .height = height}, photoPixel);
    case PhotoFormat::TiffLzw:
        return writeTiffLzw(path, width, height);
    case PhotoFormat::WebpLossy:
        return writeWebpLossy(path, width, height);
    case PhotoFormat::Gif:
        return writeGif(path, width, height);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

} // namespace testpictures
