// Writes small seed files for the fuzzers: make_seeds <folder>, creating
// <folder>/jpeg, <folder>/bitmap, <folder>/png, <folder>/gif, <folder>/webp and
// <folder>/tiff.
#include "bmp_maker.h"
#include "formats_maker.h"
#include "jpeg_maker.h"
#include "png_maker.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <string>

using testpictures::BmpForm;
using testpictures::JpegForm;

namespace {

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    for (const char *folder : {"jpeg", "bitmap", "png", "gif", "webp", "tiff"})
        if (!root.mkpath(QString::fromLatin1(folder)))
            return 1;

    const JpegForm jpegs[] = {
        {.width = 16, .height = 16},
        {.width = 33, .height = 9, .hSampling = 2, .vSampling = 1},
        {.width = 9, .height = 20, .hSampling = 1, .vSampling = 1},
        {.width = 8, .height = 17, .hSampling = 1, .vSampling = 2},
        {.width = 12, .height = 12, .grayscale = true},
        {.width = 24, .height = 16, .progressive = true},
        {.width = 20, .height = 40, .restartRows = 1},
        {.width = 140, .height = 6, .hSampling = 2, .vSampling = 1, .quality = 50},
    };
    int n = 0;
    for (const JpegForm &form : jpegs)
        if (!save(root.filePath(QStringLiteral("jpeg/seed%1.jpg").arg(n++)),
                  testpictures::encodeJpeg(form)))
            return 1;

    // Headers promising far more work than their bytes: huge progressive and
    // multi-scan pictures (refused by the coefficient cap) and many scans
    // (refused after the hundredth), next to ones just within the caps.
    const testpictures::HostileJpegForm hostile[] = {
        {.width = 18000, .height = 18000},
        {.width = 16000,
         .height = 16000,
         .components = 3,
         .progressive = false,
         .scanPerComponent = true},
        {.width = 2048, .height = 2048, .refinementScans = 120},
        {.width = 64, .height = 64, .refinementScans = 99},
        {.width = 1024, .height = 768, .components = 3, .refinementScans = 20},
        {.width = 65500, .height = 65500, .progressive = false},
    };
    for (const testpictures::HostileJpegForm &form : hostile)
        if (!save(root.filePath(QStringLiteral("jpeg/seed%1.jpg").arg(n++)),
                  testpictures::hostileJpeg(form)))
            return 1;

    const BmpForm bitmaps[] = {
        {.headerSize = 12, .width = 9, .height = 5, .bitCount = 1},
        {.headerSize = 12, .width = 7, .height = 3, .bitCount = 24},
        {.width = 13, .height = 4, .bitCount = 4, .paletteSize = 6, .coloursUsed = 6},
        {.width = 10, .height = -3, .bitCount = 8},
        {.width = 5, .height = 5, .bitCount = 16},
        {.width = 6,
         .height = 4,
         .bitCount = 16,
         .compression = 3,
         .masks = {0xf800, 0x07e0, 0x1f}},
        {.width = 3, .height = 3, .bitCount = 24},
        {.width = 4, .height = 2, .bitCount = 32},
        {.headerSize = 108,
         .width = 4,
         .height = 4,
         .bitCount = 32,
         .compression = 3,
         .masks = {0xff0000, 0xff00, 0xff}},
        {.headerSize = 124, .width = 5, .height = 3, .bitCount = 8},
        {.width = 20,
         .height = 6,
         .bitCount = 8,
         .compression = 1,
         .paletteSize = 16,
         .coloursUsed = 16},
        {.width = 21, .height = 5, .bitCount = 4, .compression = 2},
        {.width = 16, .height = 16, .bitCount = 8, .paletteSize = 4, .coloursUsed = 4},
    };
    n = 0;
    for (const BmpForm &form : bitmaps)
        if (!save(root.filePath(QStringLiteral("bitmap/seed%1.bmp").arg(n++)),
                  testpictures::encodeBitmap(form)))
            return 1;
    // A header declaring 2^31 - 1 rows and columns over a few bytes.
    for (int bitCount : {8, 24}) {
        QByteArray huge =
            testpictures::encodeBitmap({.width = 16, .height = 16, .bitCount = bitCount});
        testpictures::putU32(huge, testpictures::kInfoAt + 4, 0x7fffffff);
        testpictures::putU32(huge, testpictures::kInfoAt + 8, 0x7fffffff);
        if (!save(root.filePath(QStringLiteral("bitmap/seed%1.bmp").arg(n++)), huge))
            return 1;
    }

    const testpictures::PngForm pngs[] = {
        {.width = 9, .height = 5},
        {.width = 7, .height = 6, .interlaced = true},
        {.width = 11, .height = 4, .colourType = 0, .bitDepth = 1},
        {.width = 6, .height = 6, .colourType = 0, .bitDepth = 16, .transparent = 1},
        {.width = 5, .height = 9, .colourType = 4},
        {.width = 8, .height = 3, .colourType = 6, .bitDepth = 16, .interlaced = true},
        {.width = 10,
         .height = 7,
         .colourType = 3,
         .bitDepth = 4,
         .paletteSize = 9,
         .transparent = 3},
        {.width = 140, .height = 3, .colourType = 3},
    };
    n = 0;
    for (const auto &form : pngs)
        if (!save(root.filePath(QStringLiteral("png/seed%1.png").arg(n++)),
                  testpictures::encodePng(form)))
            return 1;

    const testpictures::GifForm gifs[] = {
        {.width = 9, .height = 5, .colours = 2},
        {.width = 12, .height = 17, .interlaced = true},
        {.width = 20,
         .height = 20,
         .left = 3,
         .top = 4,
         .frameWidth = 10,
         .frameHeight = 8,
         .localMap = true,
         .transparent = 1},
        {.width = 8, .height = 8, .colours = 4, .secondFrame = true},
    };
    n = 0;
    for (const auto &form : gifs)
        if (!save(root.filePath(QStringLiteral("gif/seed%1.gif").arg(n++)),
                  testpictures::encodeGif(form)))
            return 1;

    const testpictures::WebpForm webps[] = {
        {.width = 9, .height = 5},
        {.width = 13, .height = 7, .alpha = true},
        {.width = 17, .height = 9, .lossless = false},
        {.width = 20, .height = 18, .lossless = false, .alpha = true},
    };
    n = 0;
    for (const auto &form : webps)
        if (!save(root.filePath(QStringLiteral("webp/seed%1.webp").arg(n++)),
                  testpictures::encodeWebp(form)))
            return 1;

    const testpictures::TiffForm tiffs[] = {
        {.width = 9, .height = 5},
        {.width = 12, .height = 10, .compression = 5, .rowsPerStrip = 3},
        {.width = 20, .height = 20, .compression = 8, .tileSize = 16},
        {.width = 7, .height = 6, .photometric = 1, .bitsPerSample = 1, .compression = 32773},
        {.width = 8, .height = 8, .photometric = 0, .bitsPerSample = 16},
        {.width = 6, .height = 6, .photometric = 3, .bitsPerSample = 4},
        {.width = 9, .height = 9, .alpha = 2, .separatePlanes = true},
        {.width = 16, .height = 16, .compression = 7},
    };
    n = 0;
    for (const auto &form : tiffs)
        if (!save(root.filePath(QStringLiteral("tiff/seed%1.tif").arg(n++)),
                  testpictures::encodeTiff(form)))
            return 1;
    return 0;
}
