// Writes small seed files for the fuzzers: make_seeds <folder>, creating
// <folder>/jpeg, <folder>/bitmap, <folder>/png, <folder>/gif, <folder>/webp,
// <folder>/tiff, <folder>/heif, <folder>/avif, <folder>/jxl and
// <folder>/colour (colour profiles, for fuzz_colour). Some pictures carry a
// colour profile, so that the readers' profile paths are reached too.
#include "pictures/bmp_maker.h"
#include "pictures/colour_maker.h"
#include "pictures/formats_maker.h"
#include "pictures/heif_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <exception>
#include <string>

using namespace testpictures;

namespace {

// Saves each form's file as <root>/<folder>/seed<n>.<ending>, n counting on.
template <typename Form, std::size_t N, typename Encode>
bool saveEach(const QDir &root, const char *folder, const char *ending, int &n,
              const Form (&forms)[N], Encode encode)
{
    // The count n is shared through the reference and advances even for a file that then fails, so
    // a list saved after another continues its numbers: the six hostile JPEGs become seed8 to
    // seed13 after the eight plain ones. The first failed save returns false at once, and files
    // already written stay on disk.
    for (const Form &form : forms)
        if (!saveFile(root.filePath(QStringLiteral("%1/seed%2.%3")
                                        .arg(QLatin1String(folder))
                                        .arg(n++)
                                        .arg(QLatin1String(ending))),
                      encode(form)))
            return false;
    // Reached only when every form in the array has been encoded and saved.
    return true;
}

} // namespace

// Exits with 2 on wrong usage, with 1 as soon as any folder, encoding, read or save fails, and
// with 0 only when every seed is written; nothing is removed on failure, so a partial set may
// remain.
int main(int argc, char **argv)
{
    // Exactly one argument, the output folder, is accepted; anything else prints the usage line
    // and exits with 2, apart from the 1 of a failed write.
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds <folder>\n");
        return 2;
    }
    // A relative folder stays relative in every filePath built below and is resolved against the
    // working directory when each file is opened.
    const QDir root(QString::fromLocal8Bit(argv[1]));
    // mkpath also creates missing parents and succeeds when the folder already exists, so running
    // again into the same root is not refused here.
    for (const char *folder :
         {"jpeg", "bitmap", "png", "gif", "webp", "tiff", "heif", "avif", "jxl", "colour"})
        if (!root.mkpath(QString::fromLatin1(folder)))
            return 1;

    // Most sizes are not multiples of the coding units, so partial units are written: 33 x 9 at 2
    // x 1 sampling has units 16 wide and 8 tall, leaving one column after two units and one row
    // after one.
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
    // Both JPEG lists share this count, so the hostile files are numbered on after the plain ones.
    int n = 0;
    if (!saveEach(root, "jpeg", "jpg", n, jpegs,
                  [](const JpegForm &form) { return encodeJpeg(form); }))
        return 1;

    // Headers promising far more work than their bytes: huge progressive and
    // multi-scan pictures (refused by the coefficient cap) and many scans
    // (refused after the hundredth), next to ones just within the caps.
    const HostileJpegForm hostile[] = {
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
    // hostileJpeg is passed as it is; its six forms become seed8 to seed13.
    if (!saveEach(root, "jpeg", "jpg", n, hostile, hostileJpeg))
        return 1;

    // Three header sizes are covered (12, 108 and 124 beside the default); the negative height of
    // the 10 x -3 form gives rows stored from the top down.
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
    // Numbering restarts for each folder; only the two JPEG lists and the two bitmap lists share a
    // count.
    n = 0;
    if (!saveEach(root, "bitmap", "bmp", n, bitmaps,
                  [](const BmpForm &form) { return encodeBitmap(form); }))
        return 1;
    // Headers declaring 2^31 - 1 rows and columns over a few bytes.
    const int hugeBitCounts[] = {8, 24};
    // The two huge headers become seed13 and seed14, after the thirteen plain bitmaps.
    if (!saveEach(root, "bitmap", "bmp", n, hugeBitCounts,
                  [](int bitCount) { return hugeBitmap(bitCount); }))
        return 1;

    // The 11 x 4 picture at 1 bit has rows of 11 bits, two bytes with five bits unused. Two of the
    // forms are interlaced.
    const PngForm pngs[] = {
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
    if (!saveEach(root, "png", "png", n, pngs, encodePng))
        return 1;

    // The third picture has a 10 x 8 frame at 3, 4 inside a 20 x 20 screen, so it covers only part
    // of it. The fourth adds a second frame.
    const GifForm gifs[] = {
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
    if (!saveEach(root, "gif", "gif", n, gifs, encodeGif))
        return 1;

    // Two forms keep WebpForm's default for lossless and two set it false; each pair has one with
    // alpha and one without.
    const WebpForm webps[] = {
        {.width = 9, .height = 5},
        {.width = 13, .height = 7, .alpha = true},
        {.width = 17, .height = 9, .lossless = false},
        {.width = 20, .height = 18, .lossless = false, .alpha = true},
    };
    n = 0;
    if (!saveEach(root, "webp", "webp", n, webps, encodeWebp))
        return 1;

    // Three rows a strip over 10 rows gives strips of 3, 3, 3 and 1. A 16-pixel tile over 20 x 20
    // needs 2 x 2 tiles, three of which reach past the picture.
    const TiffForm tiffs[] = {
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
    if (!saveEach(root, "tiff", "tif", n, tiffs, encodeTiff))
        return 1;

    // Pictures with a Display P3 profile, one of each format that keeps one,
    // numbered after the plain ones.
    const QByteArray p3 = displayP3Profile();
    // The profiled pictures are all 20 x 12 and take the fixed name profile.<ending>, so they
    // cannot collide with the seedN files. JPEG and PNG carry the profile in their form, TIFF gets
    // it through encodeTiffWithProfile, and WebP has it added to bytes already encoded.
    JpegForm jpeg{.width = 20, .height = 12};
    jpeg.iccProfile = p3;
    PngForm png{.width = 20, .height = 12};
    png.iccProfile = p3;
    const TiffForm tiff{.width = 20, .height = 12};
    const WebpForm webp{.width = 20, .height = 12};
    // The || chain stops at the first failed save, and the saves after it are skipped.
    if (!saveFile(root.filePath(QStringLiteral("jpeg/profile.jpg")), encodeJpeg(jpeg)) ||
        !saveFile(root.filePath(QStringLiteral("png/profile.png")), encodePng(png)) ||
        !saveFile(root.filePath(QStringLiteral("tiff/profile.tif")),
                  encodeTiffWithProfile(tiff, p3)) ||
        !saveFile(root.filePath(QStringLiteral("webp/profile.webp")),
                  withWebpProfile(encodeWebp(webp), p3)))
        return 1;

    // The profiles themselves: RGB, grey and Lab.
    const QByteArray profiles[] = {p3, greyProfile(), labProfile()};
    // The profiles are written unchanged, as seed0.icc (P3), seed1.icc (grey) and seed2.icc (Lab).
    n = 0;
    for (const QByteArray &profile : profiles)
        if (!saveFile(root.filePath(QStringLiteral("colour/seed%1.icc").arg(n++)), profile))
            return 1;

    // AVIF and JPEG XL: the small pictures committed with the tests, made by
    // the libraries' own tools (tools/make-avif-jxl-fixtures.sh).
    const char *const committed[] = {
        "avif-lossy8.avif",      "avif-lossless10.avif", "avif-lossless12.avif", "avif-alpha8.avif",
        "avif-irot1-imir1.avif", "avif-irot3.avif",      "avif-imir0.avif",      "jxl-lossy8.jxl",
        "jxl-lossless16.jxl",    "jxl-alpha8.jxl"};
    // Each committed file is copied byte for byte. The .avif ending picks avif/, and every other
    // name goes to jxl/.
    for (const char *name : committed) {
        // TAVRENEL_PICTURE_DATA is joined with "/" as a string literal, so it must be a literal
        // defined at build time. The files are read from that folder, not from the output root.
        QFile in(QStringLiteral(TAVRENEL_PICTURE_DATA "/") + QLatin1String(name));
        const bool avif = QLatin1String(name).endsWith(QLatin1String(".avif"));
        // A file that will not open ends the run with 1, and so does a failed save.
        if (!in.open(QIODevice::ReadOnly) ||
            !saveFile(root.filePath(QLatin1String(avif ? "avif/" : "jxl/") + QLatin1String(name)),
                      in.readAll()))
            return 1;
    }

    // Small grids and single pictures, turned and mirrored, one with a
    // thumbnail; the pictures are coded by libheif's encoder.
    QImage picture(40, 24, QImage::Format_RGB32);
    // The 40 x 24 pattern has red rising 6 a column (0 to 234), green 10 a row (0 to 230) and blue
    // from the low byte of mix(x * 31 + y), so no channel passes 255.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 6, y * 10, int(mix(std::uint32_t(x * 31 + y)) & 0xff)));
    // Tiles of 16 x 16 leave partial tiles at the right (40 is 2.5 tiles) and at the bottom (24 is
    // 1.5). Tiles of 16 x 8 divide the height evenly but not the width.
    HeifForm heifs[] = {
        {},
        {.tile = {16, 16}},
        {.tile = {16, 8}, .turns = 1, .mirror = 0},
        {.turns = 3, .mirror = 1},
        {.tile = {16, 16}, .thumbnail = {10, 6}},
        {.tile = {16, 16}, .primaries = 1, .transfer = 13},
    };
    n = 0;
    // Only the HEIF step is wrapped. A std::exception thrown while encoding or saving ends the run
    // with 1, like a failed save, instead of escaping main.
    try {
        if (!saveEach(root, "heif", "heic", n, heifs,
                      [&](const HeifForm &form) { return encodeHeif(picture, form); }))
            return 1;
    } catch (const std::exception &) {
        return 1;
    }
    // Reached only when every folder, seed, profile and copied file above has been written.
    return 0;
}
