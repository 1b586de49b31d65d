#include "photofiles.h"

#include <QFile>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/encode.h>

#include "jpegwriter.h"
#include "photo.h"
#include "pictures.h"
#include "pngwriter.h"
#include "process.h"

namespace tavrenel::bench {

namespace {

using Row = std::vector<std::uint8_t>;

void photoRow(int y, Row &row)
{
    for (std::size_t x = 0; 3 * x < row.size(); ++x)
        photoPixel(int(x), y, row.data() + 3 * x);
}

bool writePhotoPng(const std::string &path, int width, int height)
{
    return writePng(path, {.width = png_uint_32(width), .height = png_uint_32(height)},
                    [width](int y, png_byte *bytes) {
                        for (int x = 0; x < width; ++x)
                            photoPixel(x, y, bytes + 3 * x);
                    });
}

bool writeTiffLzw(const std::string &path, int width, int height)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(8));
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    Row row(std::size_t(width) * 3);
    bool ok = true;
    for (int y = 0; y < height && ok; ++y) {
        photoRow(y, row);
        ok = TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) >= 0;
    }
    TIFFClose(tiff);
    return ok;
}

bool writeWebpLossy(const std::string &path, int width, int height)
{
    Row rgb(std::size_t(width) * 3 * std::size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photoPixel(x, y,
                       rgb.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3);
    WebPConfig config;
    WebPPicture picture;
    if (!WebPConfigPreset(&config, WEBP_PRESET_PHOTO, 80) || !WebPPictureInit(&picture))
        return false;
    // The fastest method: what is measured is the decoding, whose cost does
    // not depend on how hard the encoder searched.
    config.method = 0;
    picture.width = width;
    picture.height = height;
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    picture.writer = WebPMemoryWrite;
    picture.custom_ptr = &writer;
    bool ok = WebPPictureImportRGB(&picture, rgb.data(), width * 3) != 0;
    Row().swap(rgb);
    ok = ok && WebPEncode(&config, &picture) != 0;
    WebPPictureFree(&picture);
    if (ok) {
        FILE *file = std::fopen(path.c_str(), "wb");
        ok = file && std::fwrite(writer.mem, 1, writer.size, file) == writer.size;
        ok = file && std::fclose(file) == 0 && ok;
    }
    WebPMemoryWriterClear(&writer);
    return ok;
}

// 6 levels of red, 7 of green, 6 of blue.
constexpr int kRedLevels = 6, kGreenLevels = 7, kBlueLevels = 6;

int level(int sample, int levels)
{
    return (sample * (levels - 1) + 127) / 255;
}

bool writeGif(const std::string &path, int width, int height)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif)
        return false;
    GifColorType colours[256] = {};
    for (int r = 0; r < kRedLevels; ++r)
        for (int g = 0; g < kGreenLevels; ++g)
            for (int b = 0; b < kBlueLevels; ++b)
                colours[(r * kGreenLevels + g) * kBlueLevels + b] = {
                    GifByteType(r * 255 / (kRedLevels - 1)),
                    GifByteType(g * 255 / (kGreenLevels - 1)),
                    GifByteType(b * 255 / (kBlueLevels - 1))};
    ColorMapObject *map = GifMakeMapObject(256, colours);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    Row row(std::size_t(width) * 3);
    std::vector<GifPixelType> line(static_cast<std::size_t>(width));
    for (int y = 0; y < height && ok; ++y) {
        photoRow(y, row);
        for (std::size_t x = 0; x < line.size(); ++x)
            line[x] = GifPixelType((level(row[3 * x], kRedLevels) * kGreenLevels +
                                    level(row[3 * x + 1], kGreenLevels)) *
                                       kBlueLevels +
                                   level(row[3 * x + 2], kBlueLevels));
        ok = EGifPutLine(gif, line.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

} // namespace

const PhotoFormatName &nameOf(PhotoFormat format)
{
    for (const PhotoFormatName &name : kPhotoFormats)
        if (name.format == format)
            return name;
    return kPhotoFormats[0];
}

bool writePhoto(PhotoFormat format, const std::string &path, int width, int height)
{
    switch (format) {
    case PhotoFormat::Jpeg:
        return writeJpeg(path, width, height, false, photoPixel<JSAMPLE>);
    case PhotoFormat::Bitmap:
        return writeBitmap(QFile::decodeName(path.c_str()), width, height,
                           photoPixel<std::uint8_t>);
    case PhotoFormat::Png:
        return writePhotoPng(path, width, height);
    case PhotoFormat::TiffLzw:
        return writeTiffLzw(path, width, height);
    case PhotoFormat::WebpLossy:
        return writeWebpLossy(path, width, height);
    case PhotoFormat::Gif:
        return writeGif(path, width, height);
    }
    return false;
}

PhotoSet::PhotoSet() : m_memoryFolder(QStringLiteral("/dev/shm/tavrenel-bench-XXXXXX"))
{
    m_out = QFile::encodeName((m_memoryFolder.isValid() ? m_memoryFolder : m_folder).path())
                .toStdString();
}

std::string PhotoSet::add(PhotoFormat format, int width, int height)
{
    const std::string key = std::string(nameOf(format).name) + "-" +
                            std::to_string(std::lround(double(width) * height / 1e6)) + "MP";
    const QString name = QString::fromStdString(key) + u'.' + QLatin1String(nameOf(format).suffix);
    m_photos.push_back(
        {format, width, height, key, QFile::encodeName(m_folder.filePath(name)).toStdString()});
    return key;
}

std::string PhotoSet::path(const std::string &key) const
{
    for (const Photo &photo : m_photos)
        if (photo.key == key)
            return photo.path;
    return {};
}

bool PhotoSet::write() const
{
    std::fprintf(stderr, "Writing the pictures...\n");
    const bool written = inChild([this] {
        for (const Photo &photo : m_photos)
            if (!writePhoto(photo.format, photo.path, photo.width, photo.height))
                return false;
        return true;
    });
    for (const Photo &photo : m_photos)
        std::fprintf(stderr, "  %s: %.1f MB\n", photo.key.c_str(),
                     double(QFile(QFile::decodeName(photo.path.c_str())).size()) / 1e6);
    return written;
}

} // namespace tavrenel::bench
