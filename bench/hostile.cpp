#include "hostile.h"

#include "pictures/bmp_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"

#include <QByteArray>
#include <QFile>

#include <cstdint>
#include <cstdio>
#include <vector>

#include <gif_lib.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <zlib.h>

namespace tavrenel::bench {

namespace {

using testpictures::HostileJpegForm;

bool save(const std::string &path, const QByteArray &bytes)
{
    return testpictures::saveFile(QFile::decodeName(path.c_str()), bytes);
}

HostileFile jpeg(const char *name, const char *stem, const HostileJpegForm &form,
                 std::string refusal = {}, double timeGoal = kHostileTimeGoalSeconds)
{
    return {name, std::string(stem) + ".jpg",
            [form](const std::string &path) { return save(path, testpictures::hostileJpeg(form)); },
            std::move(refusal), timeGoal};
}

// A bitmap whose header promises 2^31 - 1 rows and columns over a 16 x 16
// picture's bytes.
HostileFile hugeBitmap(const char *name, const char *stem, int bitCount, std::uint32_t compression)
{
    return {name,
            std::string(stem) + ".bmp",
            [bitCount, compression](const std::string &path) {
                return save(path, testpictures::hugeBitmap(bitCount, compression));
            },
            {}};
}

// RGB rows of zeros, with zlib's best compression.
bool writeZeroPng(const std::string &path, int width, int height, bool interlaced, int rowsWritten)
{
    return testpictures::writePng(
        QFile::decodeName(path.c_str()),
        {.width = width,
         .height = height,
         .interlaced = interlaced,
         .level = 9,
         .unfiltered = true,
         .rowsWritten = rowsWritten},
        [](int, int, std::uint8_t *rgb) { rgb[0] = rgb[1] = rgb[2] = 0; });
}

int appendGif(GifFileType *gif, const GifByteType *data, int length)
{
    return int(std::fwrite(data, 1, std::size_t(length), static_cast<FILE *>(gif->UserData)));
}

// An interlaced frame of 8192 x 2048 (the 16-Mpixel cap) on a 65535 x 65535
// canvas.
bool writeGif(const std::string &path)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    int error = 0;
    GifFileType *gif = EGifOpen(file, appendGif, &error);
    GifColorType colours[2] = {{0, 0, 0}, {255, 255, 255}};
    ColorMapObject *map = GifMakeMapObject(2, colours);
    EGifPutScreenDesc(gif, 65535, 65535, 1, 0, map);
    constexpr int kWidth = 8192;
    constexpr int kHeight = 2048;
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, true, nullptr);
    std::vector<GifPixelType> line(kWidth, 0);
    for (int y = 0; y < kHeight; ++y)
        EGifPutLine(gif, line.data(), kWidth);
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return std::fclose(file) == 0;
}

// 65535 x 65535 in one deflated strip, of which only the first 200 rows of
// zeros are present.
bool writeTiff(const std::string &path)
{
    TIFF *tiff = TIFFOpen(path.c_str(), "w");
    if (!tiff)
        return false;
    constexpr std::uint32_t kSide = 65535;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kSide);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kSide);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kSide);
    std::vector<Bytef> raw(std::size_t(kSide) * 3 * 200, 0);
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<Bytef> packed(size);
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    const bool ok = TIFFWriteRawStrip(tiff, 0, packed.data(), tmsize_t(size)) >= 0;
    TIFFClose(tiff);
    return ok;
}

// A lossless WebP declaring 16383 x 16383 with data for 130 rows.
bool writeWebp(const std::string &path)
{
    constexpr int kWidth = 16383;
    constexpr int kRows = 130;
    std::vector<std::uint8_t> rgb(std::size_t(kWidth) * kRows * 3, 90);
    std::uint8_t *output = nullptr;
    const std::size_t size = WebPEncodeLosslessRGB(rgb.data(), kWidth, kRows, kWidth * 3, &output);
    if (size < 30)
        return false;
    QByteArray bytes(reinterpret_cast<const char *>(output), qsizetype(size));
    WebPFree(output);
    // The lossless header after the 0x2f signature: 14 bits width - 1, 14
    // bits height - 1, little-endian. The height becomes 16383.
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t(std::uint8_t(bytes[21 + i])) << (8 * i);
    bits = (bits & ~(0x3fffu << 14)) | (16382u << 14);
    for (int i = 0; i < 4; ++i)
        bytes[21 + i] = char(std::uint8_t(bits >> (8 * i)));
    return save(path, bytes);
}

// A 64 x 64 PNG whose colour profile (iCCP, right after the header)
// inflates to 256 MiB of zeros: a profile bomb, kept as stored once it passes
// the profile cap, and then "damaged" when the profile is to be used.
bool writeProfileBombPng(const std::string &path)
{
    QByteArray png = testpictures::encodePng({.width = 64, .height = 64});
    QByteArray data("x\0\0", 3); // the profile's name, its end, deflate
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK)
        return false;
    const std::vector<Bytef> zeros(std::size_t(1) << 20, 0);
    std::vector<Bytef> out(std::size_t(1) << 16);
    for (int mib = 0; mib < 256; ++mib) {
        stream.next_in = const_cast<Bytef *>(zeros.data());
        stream.avail_in = uInt(zeros.size());
        const int flush = mib == 255 ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = uInt(out.size());
            deflate(&stream, flush);
            data.append(reinterpret_cast<const char *>(out.data()),
                        qsizetype(out.size() - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    const QByteArray typed = QByteArray("iCCP") + data;
    const auto bigEndian = [](std::uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    const QByteArray chunk =
        bigEndian(std::uint32_t(data.size())) + typed + bigEndian(std::uint32_t(crc));
    constexpr qsizetype kAfterHeader = 8 + 25; // signature, IHDR
    png.insert(kAfterHeader, chunk);
    return save(path, png);
}

// A small AVIF or JPEG XL of a huge picture, committed with the tests (made
// by tools/make-avif-jxl-fixtures.sh): the libraries decode whole pictures,
// so their caps refuse by the header's size or keep the whole decode within
// the goals.
HostileFile committed(const char *name, const char *file, std::string refusal = {})
{
    return {name, file,
            [file](const std::string &path) {
                QFile in(QStringLiteral(TAVRENEL_PICTURE_DATA "/") + QString::fromUtf8(file));
                return in.open(QIODevice::ReadOnly) && save(path, in.readAll());
            },
            std::move(refusal)};
}

} // namespace

std::vector<HostileFile> hostileFiles()
{
    std::vector<HostileFile> files{
        jpeg("JPEG progressive grey 18000 x 18000", "jpeg-progressive-18000",
             {.width = 18000, .height = 18000}),
        jpeg("JPEG progressive grey 65500 x 65500", "jpeg-progressive-65500",
             {.width = 65500, .height = 65500}),
        jpeg("JPEG progressive colour 16000 x 16000", "jpeg-progressive-colour-16000",
             {.width = 16000, .height = 16000, .components = 3}),
        jpeg("JPEG sequential, scan per component, 16000 x 16000", "jpeg-scan-per-component-16000",
             {.width = 16000,
              .height = 16000,
              .components = 3,
              .progressive = false,
              .scanPerComponent = true}),
        // Before the scans were counted as the decoder reaches them, this
        // one cost 17.8 s: every scan ran over the whole coefficient buffer.
        jpeg("JPEG progressive grey 4096 x 4096, 10000 scans", "jpeg-4096-10000-scans",
             {.width = 4096, .height = 4096, .refinementScans = 9999}, "JPEG error #19", 0.3),
        jpeg("JPEG progressive grey 16000 x 16000, 10000 scans", "jpeg-16000-10000-scans",
             {.width = 16000, .height = 16000, .refinementScans = 9999}),
        // The most work the caps let through: a buffer of exactly 200 MiB
        // and 100 scans over it, then a scan more.
        jpeg("JPEG progressive grey 10240 x 10240, 100 scans (at both caps)",
             "jpeg-10240-at-both-caps", {.width = 10240, .height = 10240, .refinementScans = 99}),
        jpeg("JPEG progressive grey 10240 x 10240, 10000 scans", "jpeg-10240-10000-scans",
             {.width = 10240, .height = 10240, .refinementScans = 9999}),
        jpeg("JPEG progressive colour 4:2:0 8320 x 8320, 100 scans", "jpeg-colour-8320-100-scans",
             {.width = 8320, .height = 8320, .components = 3, .refinementScans = 99}),
        jpeg("JPEG baseline grey 65500 x 65500", "jpeg-baseline-65500",
             {.width = 65500, .height = 65500, .progressive = false}),
        jpeg("JPEG baseline colour 65500 x 65500", "jpeg-baseline-colour-65500",
             {.width = 65500, .height = 65500, .components = 3, .progressive = false}),
        hugeBitmap("bitmap 1-bit 2^31 - 1 square", "bitmap-1-bit-huge", 1, 0),
        hugeBitmap("bitmap 8-bit 2^31 - 1 square", "bitmap-8-bit-huge", 8, 0),
        hugeBitmap("bitmap 24-bit 2^31 - 1 square", "bitmap-24-bit-huge", 24, 0),
        hugeBitmap("bitmap 32-bit 2^31 - 1 square", "bitmap-32-bit-huge", 32, 0),
        hugeBitmap("bitmap RLE8 2^31 - 1 square", "bitmap-rle8-huge", 8, 1),
        // 699050 RGB pixels make rows of 2 MiB less two bytes, one filter
        // byte more: 128 rows are just under 2^28 bytes, the inflating cap.
        {"PNG plain, 128 used rows inflate to the cap",
         "png-rows-at-the-cap.png",
         [](const std::string &path) { return writeZeroPng(path, 699050, 1000000, false, 130); },
         {}},
        {"PNG interlaced 9400 x 9400, inflated whole (just under the cap)",
         "png-interlaced-9400.png",
         [](const std::string &path) { return writeZeroPng(path, 9400, 9400, true, 9400); },
         {}},
        {"GIF interlaced 8192 x 2048 frame (the cap) on a 65535 x 65535 canvas",
         "gif-interlaced-frame-at-the-cap.gif",
         writeGif,
         {}},
        {"TIFF 65535 x 65535 in one deflated strip, 200 rows present",
         "tiff-huge-strip.tif",
         writeTiff,
         {}},
        {"WebP lossless 16383 x 16383 with data for 130 rows",
         "webp-huge-lossless.webp",
         writeWebp,
         {}},
        {"PNG 64 x 64 whose colour profile inflates to 256 MiB",
         "png-profile-bomb.png",
         writeProfileBombPng,
         {}},
        committed("AVIF 8000 x 6000 8-bit 4:2:0 in 1.6 KB (decoded whole)", "avif-48mp.avif"),
        committed("AVIF 8000 x 6000 with alpha in 5 KB", "avif-48mp-alpha.avif",
                  "AVIF image is not valid"),
        committed("AVIF 8000 x 6000 10-bit in 5 KB", "avif-48mp-10bit.avif",
                  "AVIF image is not valid"),
        committed("JPEG XL 8000 x 6000 in 3 KB", "jxl-48mp.jxl", "JPEG XL image is not valid"),
        committed("JPEG XL 2896 x 2896 with alpha in 3.5 KB", "jxl-8mp-alpha.jxl",
                  "JPEG XL image is not valid"),
        committed("JPEG XL 2896 x 2896 in 2.5 KB (decoded whole)", "jxl-8mp.jxl"),
        // The costliest pictures found at the cap: synthetic noise takes the
        // most memory, alpha with it more, lossless the most time.
        committed("JPEG XL 2896 x 2896 with noise in 2.5 KB (decoded whole)", "jxl-8mp-noise.jxl"),
        committed("JPEG XL 1672 x 1672 with noise and alpha in 1 KB (decoded whole)",
                  "jxl-2.8mp-noise-alpha.jxl"),
        committed("JPEG XL 2896 x 2896 lossless in 25 KB (decoded whole)", "jxl-8mp-lossless.jxl"),
    };
    for (HostileFile &file : hostileHeifFiles())
        files.push_back(std::move(file));
    return files;
}

std::string missedGoals(const HostileFile &file, double cpuSeconds, double peakMB,
                        const std::string &message)
{
    std::string missed;
    char text[120];
    if (cpuSeconds > file.timeGoalSeconds) {
        std::snprintf(text, sizeof text, "over %.1f s; ", file.timeGoalSeconds);
        missed += text;
    }
    if (peakMB > kHostileMemoryGoalMB) {
        std::snprintf(text, sizeof text, "over %.0f MB; ", kHostileMemoryGoalMB);
        missed += text;
    }
    if (!file.refusal.empty() && message.find(file.refusal) == std::string::npos)
        missed += "not refused with \"" + file.refusal + "\"; ";
    if (!missed.empty())
        missed.resize(missed.size() - 2);
    return missed;
}

bool writeHostileFiles(const std::string &folder)
{
    for (const HostileFile &file : hostileFiles()) {
        const std::string path = folder + "/" + file.fileName;
        if (!file.write(path) ||
            QFile(QFile::decodeName(path.c_str())).size() > kHostileSizeLimit) {
            std::fprintf(stderr, "cannot write %s within %lld bytes\n", path.c_str(),
                         kHostileSizeLimit);
            return false;
        }
    }
    return true;
}

} // namespace tavrenel::bench
