#include "base/error.h"
#include "preview/formats.h"
#include "preview/limits.h"
#include "preview/picture.h"
#include "preview/placement.h"
#include "preview/region.h"

#include "pictures/formats_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"
#include "support/decode.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <tiffio.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::TiffForm;

namespace {

const QString kInvalid = QStringLiteral("TIFF image is not valid");

PictureRegion readRegion(const QByteArray &bytes, const DecodeArea &area)
{
    return decodePicture(PictureKind::Tiff, bytes, [&](const PictureInfo &) { return area; });
}

QString messageOf(const std::function<void()> &load)
{
    try {
        load();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

::testing::AssertionResult sameRegion(const PictureRegion &actual, const PictureRegion &expected)
{
    if (actual.info.size != expected.info.size || actual.info.cameraTurn != 0)
        return ::testing::AssertionFailure()
               << "picture " << actual.info.size.width() << "x" << actual.info.size.height();
    if (actual.reduction != expected.reduction || actual.origin != expected.origin)
        return ::testing::AssertionFailure()
               << "reduction " << actual.reduction << " origin " << actual.origin.x() << ","
               << actual.origin.y() << ", expected " << expected.reduction << " "
               << expected.origin.x() << "," << expected.origin.y();
    if (expected.pixels.isNull())
        return actual.pixels.size().isEmpty()
                   ? ::testing::AssertionSuccess()
                   : ::testing::AssertionFailure() << "pixels for an empty area";
    return testpictures::samePixels(actual.pixels, expected.pixels, expected.pixels.size());
}

// ---- TIFF files written sample by sample with the library, for the forms
// the generator of formats_maker does not write.

struct RawTiff
{
    int width = 0;
    int height = 0;
    int bits = 8;
    int samples = 1;
    int photometric = PHOTOMETRIC_MINISBLACK;
    bool separate = false;
    std::vector<std::uint16_t> extra = {}; // the ExtraSamples kinds, none when empty
    int sampleFormat = SAMPLEFORMAT_UINT;
    std::vector<std::uint16_t> colourMap = {}; // the red entries, the green, the blue
    int subsampling = 0;                       // YCbCr: h = v = subsampling
    int rowsPerStrip = 0;                      // 0: one strip
    // The stored samples: one plane, or one per sample when separate; rows
    // packed, each starting on a byte (YCbCr: rows of blocks).
    std::vector<QByteArray> planes = {};
};

QByteArray writeTiff(const RawTiff &t)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("t.tif")));
    TIFF *tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    const int rowsPerStrip = t.rowsPerStrip ? t.rowsPerStrip : t.height;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(t.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(t.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, t.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, t.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, t.photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 t.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, t.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(rowsPerStrip));
    if (!t.extra.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, std::uint16_t(t.extra.size()), t.extra.data());
    if (!t.colourMap.empty()) {
        const std::size_t n = t.colourMap.size() / 3;
        TIFFSetField(tiff, TIFFTAG_COLORMAP, t.colourMap.data(), t.colourMap.data() + n,
                     t.colourMap.data() + 2 * n);
    }
    if (t.subsampling)
        TIFFSetField(tiff, TIFFTAG_YCBCRSUBSAMPLING, std::uint16_t(t.subsampling),
                     std::uint16_t(t.subsampling));
    const int strips = (t.height + rowsPerStrip - 1) / rowsPerStrip;
    const int v = t.subsampling ? t.subsampling : 1;
    for (std::size_t p = 0; p < t.planes.size(); ++p) {
        const QByteArray &plane = t.planes[p];
        const qsizetype rowBytes = plane.size() / ((t.height + v - 1) / v);
        for (int s = 0; s < strips; ++s) {
            const int rows = std::min(rowsPerStrip, t.height - s * rowsPerStrip);
            const qsizetype from = rowBytes * (s * rowsPerStrip / v);
            if (TIFFWriteEncodedStrip(tiff, std::uint32_t(int(p) * strips + s),
                                      const_cast<char *>(plane.constData()) + from,
                                      tmsize_t(rowBytes * ((rows + v - 1) / v))) < 0) {
                TIFFClose(tiff);
                return {};
            }
        }
    }
    TIFFClose(tiff);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Samples of `bits` each, packed as a row stores them (16-bit in the
// machine's order, as the library writes them).
QByteArray packed(int bits, const std::vector<int> &samples)
{
    QByteArray bytes;
    if (bits == 16) {
        for (int s : samples) {
            const auto v = std::uint16_t(s);
            bytes.append(reinterpret_cast<const char *>(&v), 2);
        }
        return bytes;
    }
    bytes.fill(0, qsizetype((samples.size() * std::size_t(bits) + 7) / 8));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const std::size_t bit = i * std::size_t(bits);
        const int mask = (1 << bits) - 1;
        bytes[qsizetype(bit / 8)] =
            char(bytes[qsizetype(bit / 8)] | ((samples[i] & mask) << (8 - bits - int(bit % 8))));
    }
    return bytes;
}

// The one row of a picture as the reader gives it.
std::vector<QRgb> firstRow(const QByteArray &bytes)
{
    const PictureRegion region = readRegion(bytes, {1, QRect(0, 0, 1000, 1)});
    std::vector<QRgb> row;
    for (int x = 0; x < region.pixels.width(); ++x)
        row.push_back(region.pixels.pixel(x, 0));
    return row;
}

// ---- Regions: the area of any form read band by band is exactly the area
// cut from the whole picture the generator knows.

struct Form
{
    const char *name;
    std::function<QByteArray()> bytes;
    std::function<QImage(const QByteArray &)> whole;
};

Form generated(const char *name, TiffForm form)
{
    return {name, [form] { return testpictures::encodeTiff(form); },
            [form](const QByteArray &) { return testpictures::expectedTiffPixels(form); }};
}

// Lossy or unusual layouts: the library's own whole-picture read (its own
// strip and tile loops) is the reference.
Form byLibrary(const char *name, std::function<QByteArray()> bytes)
{
    return {name, std::move(bytes), testpictures::wholeTiffByLibrary};
}

// YCbCr, 2 x 2 blocks of luma and one Cb, Cr each; blocks cut at the right
// and bottom edges.
QByteArray ycbcrPicture()
{
    const int width = 203;
    const int height = 157;
    QByteArray plane;
    for (int by = 0; by < (height + 1) / 2; ++by)
        for (int bx = 0; bx < (width + 1) / 2; ++bx) {
            for (int i = 0; i < 4; ++i)
                plane.append(char(16 + (bx * 7 + by * 3 + i * 50) % 220));
            plane.append(char(128 + (bx % 40) - 20));
            plane.append(char(128 + (by % 30) - 15));
        }
    return writeTiff({.width = width,
                      .height = height,
                      .samples = 3,
                      .photometric = PHOTOMETRIC_YCBCR,
                      .subsampling = 2,
                      .rowsPerStrip = 16,
                      .planes = {plane}});
}

const std::vector<Form> &forms()
{
    static const std::vector<Form> all = {
        generated("rgb8_strips", {.width = 203, .height = 157, .rowsPerStrip = 7}),
        generated("rgb8_lzw_one_strip",
                  {.width = 203, .height = 157, .compression = 5, .rowsPerStrip = 157}),
        generated("rgb8_lzw_tiles",
                  {.width = 203, .height = 157, .compression = 5, .tileSize = 32}),
        generated("rgb8_separate_tiles",
                  {.width = 203, .height = 157, .tileSize = 48, .separatePlanes = true}),
        generated(
            "rgb16_deflate_tiles",
            {.width = 203, .height = 157, .bitsPerSample = 16, .compression = 8, .tileSize = 48}),
        generated(
            "rgba8_unassociated_separate",
            {.width = 203, .height = 157, .alpha = 2, .rowsPerStrip = 10, .separatePlanes = true}),
        generated(
            "rgba16_unassociated",
            {.width = 203, .height = 157, .bitsPerSample = 16, .alpha = 2, .rowsPerStrip = 5}),
        generated("rgba8_associated_tiles",
                  {.width = 203, .height = 157, .alpha = 1, .tileSize = 16}),
        generated(
            "grey1_strips",
            {.width = 203, .height = 157, .photometric = 1, .bitsPerSample = 1, .rowsPerStrip = 9}),
        generated(
            "min_is_white2_tiles",
            {.width = 203, .height = 157, .photometric = 0, .bitsPerSample = 2, .tileSize = 16}),
        generated("grey4_lzw", {.width = 203,
                                .height = 157,
                                .photometric = 1,
                                .bitsPerSample = 4,
                                .compression = 5,
                                .rowsPerStrip = 20}),
        generated("grey16", {.width = 203, .height = 157, .photometric = 1, .bitsPerSample = 16}),
        generated(
            "palette4_tiles",
            {.width = 203, .height = 157, .photometric = 3, .bitsPerSample = 4, .tileSize = 32}),
        generated("palette8_packbits",
                  {.width = 203, .height = 157, .photometric = 3, .compression = 32773}),
        byLibrary("jpeg_strips",
                  [] {
                      return testpictures::encodeTiff(
                          {.width = 203, .height = 157, .compression = 7, .rowsPerStrip = 16});
                  }),
        byLibrary("jpeg_tiles",
                  [] {
                      return testpictures::encodeTiff(
                          {.width = 203, .height = 157, .compression = 7, .tileSize = 64});
                  }),
        byLibrary("ycbcr_blocks", ycbcrPicture),
    };
    return all;
}

struct Area
{
    const char *name;
    DecodeArea area;
};

// For 203 x 157 pictures: the default, areas at odd columns (sub-byte
// samples, tile edges), cut at the picture's edges, every reduction.
const Area kAreas[] = {
    {"top_left", {1, QRect(0, 0, 128, 128)}},
    {"inside", {1, QRect(37, 45, 77, 61)}},
    {"past_the_corner", {1, QRect(150, 120, 128, 128)}},
    {"last_pixel", {1, QRect(202, 156, 1, 1)}},
    {"half_whole", {2, QRect(0, 0, 102, 79)}},
    {"quarter_inside", {4, QRect(5, 7, 30, 20)}},
    {"eighth_edge", {8, QRect(20, 15, 10, 10)}},
    {"eighth_whole", {8, QRect(0, 0, 26, 20)}},
    {"outside", {2, QRect(200, 200, 5, 5)}},
};

struct RegionCase
{
    std::string desc;
    std::size_t form;
    DecodeArea area;
};

std::vector<RegionCase> regionCases()
{
    std::vector<RegionCase> cases;
    for (std::size_t f = 0; f < forms().size(); ++f)
        for (const Area &a : kAreas)
            cases.push_back({std::string(forms()[f].name) + "_" + a.name, f, a.area});
    return cases;
}

class TiffRegions : public ::testing::TestWithParam<RegionCase>
{
};

// From memory (the library reads the bytes in place) and from a file (read,
// or mapped where the area needs a small part of a strip).
TEST_P(TiffRegions, AreTheAreaOfTheWholePicture)
{
    static QTemporaryDir folder;
    static std::map<std::size_t, std::pair<QByteArray, QImage>> made;
    const Form &form = forms()[GetParam().form];
    const QString path = folder.filePath(QString::fromLatin1(form.name) + QStringLiteral(".tif"));
    auto it = made.find(GetParam().form);
    if (it == made.end()) {
        const QByteArray bytes = form.bytes();
        writeFile(path, bytes);
        it = made.emplace(GetParam().form, std::make_pair(bytes, form.whole(bytes))).first;
    }
    const auto &[bytes, whole] = it->second;
    ASSERT_EQ(whole.size(), QSize(203, 157));
    const DecodeArea &area = GetParam().area;
    const PictureRegion expected = regionOf(whole, {whole.size(), 0}, area);
    EXPECT_TRUE(sameRegion(readRegion(bytes, area), expected)) << "from memory";
    EXPECT_TRUE(
        sameRegion(loadPictureRegion(path, [&](const PictureInfo &) { return area; }), expected))
        << "from a file";
}

INSTANTIATE_TEST_SUITE_P(Cases, TiffRegions, ::testing::ValuesIn(regionCases()),
                         tavrenel::testing::caseName);

// Strips below the area are never read: damage there does not matter, for
// the top-left area and for one further down alike.
TEST(TiffRegion, StripsBelowTheAreaAreNotRead)
{
    const TiffForm form{.width = 150, .height = 1000, .compression = 5, .rowsPerStrip = 16};
    QByteArray bytes = testpictures::encodeTiff(form);
    // The directory comes last: strip data from 60% on becomes junk.
    for (qsizetype i = bytes.size() * 6 / 10; i < bytes.size() * 9 / 10; ++i)
        bytes[i] = char(0x55);
    const QImage whole = testpictures::expectedTiffPixels(form);
    for (const DecodeArea area :
         {DecodeArea{1, QRect(0, 0, 128, 128)}, DecodeArea{2, QRect(10, 100, 40, 100)}})
        EXPECT_TRUE(sameRegion(readRegion(bytes, area), regionOf(whole, {whole.size(), 0}, area)));
    EXPECT_EQ(messageOf([&] { readRegion(bytes, {8, QRect(0, 0, 19, 125)}); }), kInvalid);
}

// ---- Palette: 16-bit colour map entries are rounded, (v * 255 + 32767) /
// 65535, not cut to their high byte; a map of 8-bit values stays as it is.

struct PaletteCase
{
    const char *desc;
    int bits;
    std::vector<std::uint16_t> red, green, blue; // entries 0 to 3
    std::vector<QRgb> expected;                  // indices 0, 1, 2, 3
};

class TiffPalette : public ::testing::TestWithParam<PaletteCase>
{
};

TEST_P(TiffPalette, GivesTheMapsColours)
{
    const PaletteCase &c = GetParam();
    std::vector<std::uint16_t> map(3u << c.bits, 0);
    const std::size_t n = std::size_t(1) << c.bits;
    for (std::size_t i = 0; i < 4; ++i) {
        map[i] = c.red[i];
        map[n + i] = c.green[i];
        map[2 * n + i] = c.blue[i];
    }
    const QByteArray bytes = writeTiff({.width = 4,
                                        .height = 1,
                                        .bits = c.bits,
                                        .photometric = PHOTOMETRIC_PALETTE,
                                        .colourMap = map,
                                        .planes = {packed(c.bits, {0, 1, 2, 3})}});
    EXPECT_EQ(firstRow(bytes), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffPalette,
    ::testing::Values(
        PaletteCase{"wide_map_2bit",
                    2,
                    {0x01FF, 0xFE00, 0x00FF, 0xFFFF},
                    {0x00FE, 0x0000, 0xFE00, 0x01FF},
                    {0xFFFF, 0x01FF, 0x0000, 0xFE00},
                    {qRgb(2, 1, 255), qRgb(253, 0, 2), qRgb(1, 253, 0), qRgb(255, 2, 253)}},
        PaletteCase{"wide_map_8bit",
                    8,
                    {0x01FF, 0xFE00, 0x00FF, 0xFFFF},
                    {0x00FE, 0x0000, 0xFE00, 0x01FF},
                    {0xFFFF, 0x01FF, 0x0000, 0xFE00},
                    {qRgb(2, 1, 255), qRgb(253, 0, 2), qRgb(1, 253, 0), qRgb(255, 2, 253)}},
        PaletteCase{"old_8bit_map",
                    4,
                    {10, 200, 255, 0},
                    {0, 255, 7, 99},
                    {254, 1, 128, 30},
                    {qRgb(10, 0, 254), qRgb(200, 255, 1), qRgb(255, 7, 128), qRgb(0, 99, 30)}}),
    tavrenel::testing::caseName);

// ---- Extra samples: an unspecified one is not alpha; alpha of CMYK and of
// grey is drawn over white like any other.

struct ExtraCase
{
    const char *desc;
    RawTiff tiff;
    std::vector<QRgb> expected;
};

class TiffExtraSamples : public ::testing::TestWithParam<ExtraCase>
{
};

TEST_P(TiffExtraSamples, GiveTheirColours)
{
    EXPECT_EQ(firstRow(writeTiff(GetParam().tiff)), GetParam().expected);
}

// Two pixels: black, then (10, 20, 30); the unspecified sample is 0 in both.
RawTiff rgbWithUnspecified(int bits, bool separate)
{
    const int k = bits == 16 ? 257 : 1;
    RawTiff t{.width = 2,
              .height = 1,
              .bits = bits,
              .samples = 4,
              .photometric = PHOTOMETRIC_RGB,
              .separate = separate,
              .extra = {EXTRASAMPLE_UNSPECIFIED}};
    if (separate)
        t.planes = {packed(bits, {0, 10 * k}), packed(bits, {0, 20 * k}), packed(bits, {0, 30 * k}),
                    packed(bits, {0, 0})};
    else
        t.planes = {packed(bits, {0, 0, 0, 0, 10 * k, 20 * k, 30 * k, 0})};
    return t;
}

// 8-bit CMYK and alpha; the inks of each pixel (straight):
//   red at alpha 128: C 0, M 255, Y 255, K 0 -> (255, 0, 0) over white;
//   nothing at alpha 0 -> white;
//   C 51, M 102, Y 153, K 51 at alpha 255 -> 204 * (255 - ink) / 255 rounded
//   down: (163, 122, 81);
//   black at alpha 64 -> 255 - 64 = 191.
// Associated alpha stores the inks multiplied by alpha.
RawTiff cmyka(std::uint16_t kind)
{
    const bool associated = kind == EXTRASAMPLE_ASSOCALPHA;
    return {.width = 4,
            .height = 1,
            .samples = 5,
            .photometric = PHOTOMETRIC_SEPARATED,
            .extra = {kind},
            .planes = {packed(
                8, associated ? std::vector<int>{0,  128, 128, 0,  128, //
                                                 0,  0,   0,   0,  0,   //
                                                 51, 102, 153, 51, 255, 64, 64, 64, 64, 64}
                              : std::vector<int>{0,  255, 255, 0,  128, //
                                                 0,  0,   0,   0,  0,   //
                                                 51, 102, 153, 51, 255, 255, 255, 255, 255, 64})}};
}

const std::vector<QRgb> kCmykaPixels = {qRgb(255, 127, 127), qRgb(255, 255, 255),
                                        qRgb(163, 122, 81), qRgb(191, 191, 191)};

// Grey 200 at alpha 100 over white: (200 * 100 + 255 * 155 + 127) / 255 = 233;
// grey 0 at alpha 0: white; grey 90 opaque.
RawTiff greyAlpha(int bits, std::uint16_t kind)
{
    const int k = bits == 16 ? 257 : 1;
    const int grey = kind == EXTRASAMPLE_ASSOCALPHA ? 78 : 200; // 200 * 100 / 255
    return {.width = 3,
            .height = 1,
            .bits = bits,
            .samples = 2,
            .extra = {kind},
            .planes = {packed(bits, {grey * k, 100 * k, 0, 0, 90 * k, 255 * k})}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffExtraSamples,
    ::testing::Values(
        ExtraCase{
            "rgb8_unspecified", rgbWithUnspecified(8, false), {qRgb(0, 0, 0), qRgb(10, 20, 30)}},
        ExtraCase{
            "rgb16_unspecified", rgbWithUnspecified(16, false), {qRgb(0, 0, 0), qRgb(10, 20, 30)}},
        ExtraCase{"rgb8_unspecified_separate",
                  rgbWithUnspecified(8, true),
                  {qRgb(0, 0, 0), qRgb(10, 20, 30)}},
        ExtraCase{"rgb16_unspecified_separate",
                  rgbWithUnspecified(16, true),
                  {qRgb(0, 0, 0), qRgb(10, 20, 30)}},
        ExtraCase{"grey8_three_unspecified_separate",
                  {.width = 2,
                   .height = 1,
                   .samples = 4,
                   .separate = true,
                   .extra = {0, 0, 0},
                   .planes = {packed(8, {0, 77}), packed(8, {0, 0}), packed(8, {0, 0}),
                              packed(8, {0, 0})}},
                  {qRgb(0, 0, 0), qRgb(77, 77, 77)}},
        ExtraCase{"cmyk_unassociated_alpha", cmyka(EXTRASAMPLE_UNASSALPHA), kCmykaPixels},
        ExtraCase{"cmyk_associated_alpha", cmyka(EXTRASAMPLE_ASSOCALPHA), kCmykaPixels},
        ExtraCase{"cmyk_unspecified",
                  {.width = 2,
                   .height = 1,
                   .samples = 5,
                   .photometric = PHOTOMETRIC_SEPARATED,
                   .extra = {EXTRASAMPLE_UNSPECIFIED},
                   .planes = {packed(8, {0, 255, 255, 0, 0, 51, 102, 153, 51, 0})}},
                  {qRgb(255, 0, 0), qRgb(163, 122, 81)}},
        ExtraCase{"grey8_unassociated_alpha",
                  greyAlpha(8, EXTRASAMPLE_UNASSALPHA),
                  {qRgb(233, 233, 233), qRgb(255, 255, 255), qRgb(90, 90, 90)}},
        ExtraCase{"grey8_associated_alpha",
                  greyAlpha(8, EXTRASAMPLE_ASSOCALPHA),
                  {qRgb(233, 233, 233), qRgb(255, 255, 255), qRgb(90, 90, 90)}},
        ExtraCase{"grey16_unassociated_alpha",
                  greyAlpha(16, EXTRASAMPLE_UNASSALPHA),
                  {qRgb(233, 233, 233), qRgb(255, 255, 255), qRgb(90, 90, 90)}}),
    tavrenel::testing::caseName);

// ---- Signed samples are shifted to unsigned: v + 2^(bits - 1).

struct SignedCase
{
    const char *desc;
    RawTiff tiff;
    std::vector<QRgb> expected; // empty: refused
};

class TiffSignedSamples : public ::testing::TestWithParam<SignedCase>
{
};

TEST_P(TiffSignedSamples, AreShiftedOrRefused)
{
    RawTiff tiff = GetParam().tiff;
    tiff.sampleFormat = SAMPLEFORMAT_INT;
    const QByteArray bytes = writeTiff(tiff);
    ASSERT_FALSE(bytes.isEmpty());
    if (GetParam().expected.empty())
        EXPECT_EQ(messageOf([&] { readRegion(bytes, {1, QRect(0, 0, 128, 128)}); }), kInvalid);
    else
        EXPECT_EQ(firstRow(bytes), GetParam().expected);
}

std::vector<QRgb> greys(std::vector<int> levels)
{
    std::vector<QRgb> pixels;
    for (int v : levels)
        pixels.push_back(qRgb(v, v, v));
    return pixels;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TiffSignedSamples,
    ::testing::Values(
        // -128, -1, 0, 127 -> 0, 127, 128, 255
        SignedCase{"grey8",
                   {.width = 4, .height = 1, .planes = {packed(8, {-128, -1, 0, 127})}},
                   greys({0, 127, 128, 255})},
        SignedCase{"min_is_white8",
                   {.width = 4,
                    .height = 1,
                    .photometric = PHOTOMETRIC_MINISWHITE,
                    .planes = {packed(8, {-128, -1, 0, 127})}},
                   greys({255, 128, 127, 0})},
        // -32768, -1, 0, 32767 -> 0, 32767, 32768, 65535, rounded to 8 bits
        SignedCase{
            "grey16",
            {.width = 4, .height = 1, .bits = 16, .planes = {packed(16, {-32768, -1, 0, 32767})}},
            greys({0, 127, 128, 255})},
        // -8, -1, 0, 7 -> 0, 7, 8, 15 of 15
        SignedCase{"grey4",
                   {.width = 4, .height = 1, .bits = 4, .planes = {packed(4, {-8, -1, 0, 7})}},
                   greys({0, 119, 136, 255})},
        SignedCase{"rgb8",
                   {.width = 1,
                    .height = 1,
                    .samples = 3,
                    .photometric = PHOTOMETRIC_RGB,
                    .planes = {packed(8, {-128, 0, 127})}},
                   {qRgb(0, 128, 255)}},
        SignedCase{"rgb16_separate",
                   {.width = 1,
                    .height = 1,
                    .bits = 16,
                    .samples = 3,
                    .photometric = PHOTOMETRIC_RGB,
                    .separate = true,
                    .planes = {packed(16, {-32768}), packed(16, {0}), packed(16, {32767})}},
                   {qRgb(0, 128, 255)}},
        SignedCase{"palette_refused",
                   {.width = 4,
                    .height = 1,
                    .bits = 2,
                    .photometric = PHOTOMETRIC_PALETTE,
                    .colourMap = std::vector<std::uint16_t>(12, 0x8000),
                    .planes = {packed(2, {0, 1, 2, 3})}},
                   {}}),
    tavrenel::testing::caseName);

// ---- The caps, through the programs' own route: a file loaded and placed.

class TiffCaps : public ::testing::Test
{
protected:
    QString file(const QByteArray &bytes)
    {
        const QString path = m_folder.filePath(QStringLiteral("%1.tif").arg(++m_files));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(bytes), bytes.size());
        return path;
    }

    static PlacedPicture fit(const QString &path)
    {
        return loadPlaced(path, [](const PictureInfo &info) { return fitPlacement(info.size, 0); });
    }

    QTemporaryDir m_folder;
    int m_files = 0;
};

// A picture of zeros in PackBits strips (each row in runs of up to 128 zero
// bytes), written raw: a small file for a large picture.
struct Zeros
{
    int width = 0;
    int height = 0;
    int bits = 8;
    int samples = 1; // 1 grey, 4 RGBA (unassociated alpha)
    int rowsPerStrip = 0;
    bool separate = false;
};

QByteArray zeroPicture(const Zeros &z)
{
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("z.tif")));
    TIFF *tiff = TIFFOpen(path.constData(), "w");
    if (!tiff)
        return {};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(z.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(z.height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, z.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, z.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 z.samples == 4 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG,
                 z.separate ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    if (z.samples == 4) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_PACKBITS);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(z.rowsPerStrip));
    const qint64 rowBytes = (qint64(z.width) * z.bits * (z.separate ? 1 : z.samples) + 7) / 8;
    QByteArray row;
    for (qint64 done = 0; done < rowBytes; done += 128)
        row.append(char(1 - int(std::min<qint64>(128, rowBytes - done)))).append('\0');
    std::uint32_t strip = 0;
    for (int plane = 0; plane < (z.separate ? z.samples : 1); ++plane)
        for (int top = 0; top < z.height; top += z.rowsPerStrip, ++strip) {
            const QByteArray raw = row.repeated(std::min(z.rowsPerStrip, z.height - top));
            if (TIFFWriteRawStrip(tiff, strip, const_cast<char *>(raw.constData()), raw.size()) <
                0) {
                TIFFClose(tiff);
                return {};
            }
        }
    TIFFClose(tiff);
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// kMaxTiffDecodedPixels: a picture read whole for the fit placement decodes
// every pixel; 8192 x 8192 is the most (it loads, all black), one row more
// is refused before anything is decoded.
TEST_F(TiffCaps, DecodedPixels)
{
    static_assert(limits::kMaxTiffDecodedPixels == qint64(8192) * 8192);
    const PlacedPicture most =
        fit(file(zeroPicture({.width = 8192, .height = 8192, .bits = 1, .rowsPerStrip = 64})));
    EXPECT_EQ(most.screen.pixel(64, 64), qRgb(0, 0, 0));
    const QString over =
        file(zeroPicture({.width = 8192, .height = 8193, .bits = 1, .rowsPerStrip = 64}));
    EXPECT_EQ(messageOf([&] { fit(over); }), kInvalid);
    // Its top-left corner decodes only the first strips.
    EXPECT_EQ(loadPlaced(over).screen.pixel(127, 127), qRgb(0, 0, 0));
}

// kMaxSingleAllocation, for the reader's own buffers: samples in separate
// planes are held for a whole strip of each plane. A 6000 x 6000 picture of
// 16-bit RGBA stored as one strip a plane needs 288 MB of them to be read
// whole; its top-left corner, the first 128 rows of each strip only.
TEST_F(TiffCaps, StripOfPlanes)
{
    static_assert(limits::kMaxSingleAllocation < qint64(6000) * 6000 * 8);
    static_assert(limits::kMaxTiffDecodedPixels > qint64(6000) * 6000);
    const Zeros big{.width = 6000,
                    .height = 6000,
                    .bits = 16,
                    .samples = 4,
                    .rowsPerStrip = 6000,
                    .separate = true};
    const QString path = file(zeroPicture(big));
    EXPECT_EQ(messageOf([&] { fit(path); }), kInvalid);
    // Zeros with unassociated alpha: white.
    EXPECT_EQ(loadPlaced(path).screen.pixel(127, 127), qRgb(255, 255, 255));
    // The same strips of a smaller picture load whole.
    Zeros small = big;
    small.width = small.height = small.rowsPerStrip = 600;
    EXPECT_EQ(fit(file(zeroPicture(small))).screen.pixel(64, 64), qRgb(255, 255, 255));
}

// A grey picture stored as one PackBits strip of `stripBytes` zeros (each
// pair a literal zero byte), written by hand in a sparse file: little-endian
// header, one directory.
QByteArray sparseStripHead(int width, int height, qint64 stripBytes, int fillOrder)
{
    const std::uint32_t entries[][3] = {
        {TIFFTAG_IMAGEWIDTH, TIFF_LONG, std::uint32_t(width)},
        {TIFFTAG_IMAGELENGTH, TIFF_LONG, std::uint32_t(height)},
        {TIFFTAG_BITSPERSAMPLE, TIFF_SHORT, 8},
        {TIFFTAG_COMPRESSION, TIFF_SHORT, COMPRESSION_PACKBITS},
        {TIFFTAG_PHOTOMETRIC, TIFF_SHORT, PHOTOMETRIC_MINISBLACK},
        {TIFFTAG_FILLORDER, TIFF_SHORT, std::uint32_t(fillOrder)},
        {TIFFTAG_STRIPOFFSETS, TIFF_LONG, 4096},
        {TIFFTAG_SAMPLESPERPIXEL, TIFF_SHORT, 1},
        {TIFFTAG_ROWSPERSTRIP, TIFF_LONG, std::uint32_t(height)},
        {TIFFTAG_STRIPBYTECOUNTS, TIFF_LONG, std::uint32_t(stripBytes)}};
    QByteArray bytes("II*\0\x08\0\0\0", 8);
    const auto append = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i)
            bytes.append(char(v >> (8 * i)));
    };
    append(std::size(entries), 2);
    for (const auto &[tag, type, value] : entries) {
        append(tag, 2);
        append(type, 2);
        append(1, 4);
        append(value, type == TIFF_SHORT ? 2 : 4);
        append(0, type == TIFF_SHORT ? 2 : 0);
    }
    append(0, 4);
    return bytes;
}

// The head, then zeros up to the end of the strip (a hole in the file).
void extendTo(const QString &path, qint64 size)
{
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::ReadWrite));
    ASSERT_TRUE(out.resize(size));
}

// kMaxSingleAllocation, for the strips the library reads whole: a file that
// is read (not mapped) gives the library each strip whole, into a buffer with
// no bound but the file's size. A picture read whole from a strip of 300 MB
// is refused; from one of 30 MB it loads. The top-left corner of the first,
// a small part of its strip, is decoded from the mapped file and loads.
TEST_F(TiffCaps, StoredStrip)
{
    static_assert(limits::kMaxSingleAllocation < qint64(300) << 20);
    const QString large = file(sparseStripHead(4096, 8192, qint64(300) << 20, FILLORDER_MSB2LSB));
    extendTo(large, 4096 + (qint64(300) << 20));
    EXPECT_EQ(messageOf([&] { fit(large); }), kInvalid);
    EXPECT_EQ(loadPlaced(large).screen.pixel(127, 127), qRgb(0, 0, 0));
    const QString small = file(sparseStripHead(4096, 1024, qint64(30) << 20, FILLORDER_MSB2LSB));
    extendTo(small, 4096 + (qint64(30) << 20));
    EXPECT_EQ(fit(small).screen.pixel(64, 64), qRgb(0, 0, 0));
}

// kMaxSingleAllocation, for the library: a strip whose bits come in reverse
// order (FillOrder 2) is copied whole into the library's own buffer to be
// turned over, even from a mapped file and for a few of its rows. The
// top-left corner of a picture stored as a strip of 300 MB is refused; of one
// stored as a strip of 30 MB, it loads.
TEST_F(TiffCaps, LibrarysStripCopy)
{
    const QString large = file(sparseStripHead(4096, 8192, qint64(300) << 20, FILLORDER_LSB2MSB));
    extendTo(large, 4096 + (qint64(300) << 20));
    EXPECT_EQ(messageOf([&] { loadPlaced(large); }), kInvalid);
    const QString small = file(sparseStripHead(4096, 8192, qint64(30) << 20, FILLORDER_LSB2MSB));
    extendTo(small, 4096 + (qint64(30) << 20));
    EXPECT_EQ(loadPlaced(small).screen.pixel(127, 127), qRgb(0, 0, 0));
}

} // namespace
