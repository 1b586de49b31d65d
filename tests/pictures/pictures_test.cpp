// The test pictures' own checks: the shared sample helpers, and the file
// writers against the in-memory makers whose files every other test reads.
#include "pictures/bmp_maker.h"
#include "pictures/common.h"
#include "pictures/jpeg_maker.h"
#include "pictures/photo_maker.h"
#include "pictures/pixels.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/decode.h"
#include "support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

using namespace testpictures;
using tavrenel::testing::caseName;

namespace {

using Rgb = std::array<int, 3>;

Rgb rgbOf(PixelFunction pixel, int x, int y)
{
    // The buffer starts at 1, 2, 3, so a channel the function leaves unset shows as that marker
    // rather than as whatever the stack held.
    std::uint8_t rgb[3] = {1, 2, 3};
    pixel(x, y, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

Rgb rgbOf(QRgb colour)
{
    // Alpha is dropped, so a pixel read back compares directly with a pixel function's Rgb.
    return {qRed(colour), qGreen(colour), qBlue(colour)};
}

// A picture's bytes written by a file writer into a temporary folder.
template <typename Write> QByteArray writtenBytes(const Write &write)
{
    // The folder and the file in it are removed when dir goes out of scope, so the file is read
    // before returning.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("picture"));
    // A failed write yields a text the caller's comparison will print, rather than two empty
    // arrays that could compare equal.
    if (!write(path))
        return "(not written)";
    return tavrenel::testing::readFile(path);
}

// A pixel function other than the makers' own samples, to tell them apart.
void stripes(int x, int y, std::uint8_t *rgb)
{
    // Each cast keeps the low eight bits, so x = 17 gives 272 − 256 = 16; (1, 0) gives (16, 0,
    // 200) and (6, 4) gives (96, 128, 10), the colours LosslessFileWriter checks.
    rgb[0] = std::uint8_t(x * 16);
    rgb[1] = std::uint8_t(y * 32);
    rgb[2] = std::uint8_t((x + y) % 2 ? 200 : 10);
}

// Renders a pixel function into an RGB32 image, one setPixel per pixel; jpeg() uses it so that
// encodeJpeg sees the same colours writeJpeg takes from the function.
QImage picture(PixelFunction pixel, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgb[3];
            pixel(x, y, rgb);
            image.setPixel(x, y, qRgb(rgb[0], rgb[1], rgb[2]));
        }
    return image;
}

TEST(Samples, MixIsTheFinaliserOfItsConstants)
{
    // Fixed outputs pin mix, which the palette colours, alphas and samples of png_maker.cpp are
    // all built from, so any change to it shows up here first.
    EXPECT_EQ(mix(0), 0u);
    EXPECT_EQ(mix(1), 0x688990c0u);
    EXPECT_EQ(mix(2), 0xd1132181u);
    EXPECT_EQ(mix(0xdeadbeef), 0xe628c683u);
}

TEST(Samples, OverWhiteRoundsToNearest)
{
    EXPECT_EQ(over(0, 0), 255);
    EXPECT_EQ(over(0, 255), 0);
    EXPECT_EQ(over(200, 255), 200);
    EXPECT_EQ(over(0, 128), 127);   // (32385 + 127) / 255 = 127.5 less a hair
    EXPECT_EQ(over(100, 100), 194); // (10000 + 39525 + 127) / 255 = 194.7
}

struct WideningCase
{
    std::string desc;
    int value;
    int bits;
    int eight;
};

class Widening : public ::testing::TestWithParam<WideningCase>
{
};

TEST_P(Widening, GivesEightBits)
{
    // The cases show rounding to the nearest value: 32895 × 255 / 65535 is 127.998, giving 128;
    // 128 gives 0.498, so 0; 129 gives 0.502, so 1. 7 at 4 bits is 7 × 255 / 15 = 119 exactly.
    EXPECT_EQ(toEightBits(GetParam().value, GetParam().bits), GetParam().eight);
}

INSTANTIATE_TEST_SUITE_P(Cases, Widening,
                         ::testing::Values(WideningCase{"OneBitOn", 1, 1, 255},
                                           WideningCase{"TwoBitsOne", 1, 2, 85},
                                           WideningCase{"FourBitsSeven", 7, 4, 119},
                                           WideningCase{"EightBitsUnchanged", 173, 8, 173},
                                           WideningCase{"SixteenBitsExact", 32896, 16, 128},
                                           WideningCase{"SixteenBitsJustBelow", 32895, 16, 128},
                                           WideningCase{"SixteenBitsBelowHalfStep", 128, 16, 0},
                                           WideningCase{"SixteenBitsHalfStep", 129, 16, 1},
                                           WideningCase{"SixteenBitsFull", 65535, 16, 255}),
                         caseName);

struct PixelCase
{
    std::string desc;
    PixelFunction pixel;
    int x, y;
    Rgb rgb;
};

class PhotoPixels : public ::testing::TestWithParam<PixelCase>
{
};

// The benchmarks' inputs stay the pictures their past results were measured on.
TEST_P(PhotoPixels, AreUnchanged)
{
    // Four points per function, from the origin to (7999, 5999), are compared exactly, so any
    // change to either formula fails here.
    EXPECT_EQ(rgbOf(GetParam().pixel, GetParam().x, GetParam().y), GetParam().rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhotoPixels,
    ::testing::Values(PixelCase{"PhotoOrigin", photoPixel, 0, 0, {0, 0, 0}},
                      PixelCase{"PhotoNearOrigin", photoPixel, 7, 3, {0, 8, 0}},
                      PixelCase{"PhotoMiddle", photoPixel, 640, 480, {45, 44, 57}},
                      PixelCase{"PhotoFar", photoPixel, 7999, 5999, {17, 217, 150}},
                      PixelCase{"NoisyGradientOrigin", noisyGradientPixel, 0, 0, {0, 0, 8}},
                      PixelCase{"NoisyGradientNearOrigin", noisyGradientPixel, 7, 3, {4, 4, 0}},
                      PixelCase{"NoisyGradientMiddle", noisyGradientPixel, 640, 480, {54, 39, 47}},
                      PixelCase{
                          "NoisyGradientFar", noisyGradientPixel, 7999, 5999, {176, 245, 69}}),
    caseName);

// A maker's file writer against its encoder in memory, for one form.
struct SameBytesCase
{
    std::string desc;
    // The factory lambdas capture the form and the pixel function by value, so a case stays valid
    // after the factory returns.
    std::function<QByteArray()> inMemory;
    std::function<bool(const QString &path)> write;
};

// Both sides get the same form and the same pixel function, which is null unless one is passed.
SameBytesCase bitmap(const std::string &desc, const BmpForm &form, PixelFunction pixel = nullptr)
{
    return {"Bitmap" + desc, [=] { return encodeBitmap(form, pixel); },
            [=](const QString &path) { return writeBitmap(path, form, pixel); }};
}

SameBytesCase jpeg(const std::string &desc, const JpegForm &form)
{
    // encodeJpeg takes an image while writeJpeg takes a pixel function, so the in-memory side
    // renders stripes at the form's size to give both encoders the same pixels.
    return {"Jpeg" + desc,
            [=] { return encodeJpeg(form, picture(stripes, form.width, form.height)); },
            [=](const QString &path) { return writeJpeg(path, form, stripes); }};
}

SameBytesCase png(const std::string &desc, const PngForm &form)
{
    // Neither side gets a pixel function, so both store pngSample's samples.
    return {"Png" + desc, [=] { return encodePng(form); },
            [=](const QString &path) { return writePng(path, form); }};
}

class FileWriting : public ::testing::TestWithParam<SameBytesCase>
{
};

TEST_P(FileWriting, HoldsTheBytesMadeInMemory)
{
    // The file is written first; the in-memory bytes are made afterwards by the case's second
    // function.
    EXPECT_EQ(writtenBytes(GetParam().write), GetParam().inMemory());
}

// Among the forms, a negative bitmap height stores rows top down, bitmap compression 3 takes the
// three masks and 1 is run-length, and header sizes 12 and 124 are BMP's core and V5 headers.
// NoPalette goes through encodePng inside writePng. CutShort writes 20 of its 80 rows, so
// writeRows flushes without an end and the file stops there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileWriting,
    ::testing::Values(
        bitmap("TwentyFourBitsBottomUp", {.width = 13, .height = 7}),
        bitmap("TwentyFourBitsTopDown", {.width = 13, .height = -7}),
        bitmap("TwentyFourBitsFromAFunction", {.width = 13, .height = 7}, stripes),
        bitmap("SixteenBits", {.width = 5, .height = 4, .bitCount = 16}, stripes),
        bitmap("BitFields", {.width = 6,
                             .height = 4,
                             .bitCount = 32,
                             .compression = 3,
                             .masks = {0xff0000, 0xff00, 0xff}}),
        bitmap("CoreHeader", {.headerSize = 12, .width = 9, .height = 5, .bitCount = 1}),
        bitmap("Indexed", {.width = 10, .height = 3, .bitCount = 4, .paletteSize = 6}),
        bitmap("RunLength", {.width = 20, .height = 6, .bitCount = 8, .compression = 1}),
        bitmap("V5Header", {.headerSize = 124, .width = 5, .height = 3, .bitCount = 8}),
        jpeg("Baseline", {.width = 19, .height = 11}),
        jpeg("Progressive", {.width = 19, .height = 11, .progressive = true}),
        jpeg("Grey", {.width = 8, .height = 9, .grayscale = true}),
        jpeg("Cmyk", {.width = 8, .height = 9, .cmyk = true}),
        jpeg("RestartMarkers", {.width = 20, .height = 40, .restartRows = 1}),
        png("Rgb", {.width = 9, .height = 5}),
        png("Interlaced", {.width = 7, .height = 6, .interlaced = true}),
        png("OneBitGrey", {.width = 11, .height = 4, .colourType = 0, .bitDepth = 1}),
        png("SixteenBitsTransparentGrey",
            {.width = 6, .height = 6, .colourType = 0, .bitDepth = 16, .transparent = 1}),
        png("PaletteWithAlpha", {.width = 10,
                                 .height = 7,
                                 .colourType = 3,
                                 .bitDepth = 4,
                                 .paletteSize = 9,
                                 .transparent = 3}),
        png("NoPalette", {.width = 8, .height = 3, .colourType = 3, .noPalette = true}),
        png("BestCompressionUnfiltered",
            {.width = 30, .height = 8, .level = 9, .unfiltered = true}),
        png("CutShort", {.width = 300, .height = 80, .rowsWritten = 20})),
    caseName);

TEST(HugeBitmap, PromisesTwoToTheThirtyOneRowsAndColumns)
{
    // A row of 16 × 3 = 48 bytes is already a multiple of four, so the rows carry no padding and
    // the total is 54 + 768 = 822 bytes.
    const QByteArray bytes = hugeBitmap(24);
    // A 16 x 16 picture's bytes: 54 bytes of headers, 16 rows of 48.
    EXPECT_EQ(bytes.size(), 54 + 16 * 48);
    // The width and height fields, at kInfoAt + 4 and kInfoAt + 8, claim the size in the test's
    // name, while only 16 rows of pixels follow.
    EXPECT_EQ(bytes.mid(kInfoAt + 4, 8), QByteArray::fromHex("ffffff7fffffff7f"));
    EXPECT_EQ(bytes.mid(kInfoAt + 14, 2), QByteArray::fromHex("1800")); // 24 bits
}

TEST(PngFile, CutShortHasNoEnd)
{
    const QByteArray whole = encodePng({.width = 40, .height = 30});
    // Ten of 30 rows: writeRows calls png_write_flush instead of png_write_end, so no IEND chunk
    // is written and the file comes out shorter.
    const QByteArray cut = encodePng({.width = 40, .height = 30, .rowsWritten = 10});
    EXPECT_TRUE(whole.endsWith(QByteArray::fromHex("0000000049454e44ae426082"))); // IEND
    EXPECT_FALSE(cut.contains("IEND"));
    EXPECT_LT(cut.size(), whole.size());
}

TEST(PngFile, TakesAPixelFunctionOnlyForEightBitRgb)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    // writePng refuses a pixel function for any form other than colour type 2 at 8 bits; here
    // grey, then 16-bit RGB.
    EXPECT_FALSE(writePng(path, {.width = 4, .height = 4, .colourType = 0}, stripes));
    EXPECT_FALSE(writePng(path, {.width = 4, .height = 4, .bitDepth = 16}, stripes));
    EXPECT_TRUE(writePng(path, {.width = 4, .height = 4}, stripes));
}

// A file writer as the benchmarks call it: a path and a pixel function.
struct WriterCase
{
    std::string desc;
    // A plain function pointer: the capture-free lambdas below convert to it.
    bool (*write)(const QString &path, PixelFunction pixel);
    const char *qtFormat; // Qt's reader of the file
};

// Each writer makes a 7 × 5 picture, so (6, 4) is its bottom-right pixel.
const WriterCase kBitmapWriter{"Bitmap",
                               [](const QString &path, PixelFunction pixel) {
                                   return writeBitmap(path, {.width = 7, .height = 5}, pixel);
                               },
                               "bmp"};
const WriterCase kPngWriter{"Png",
                            [](const QString &path, PixelFunction pixel) {
                                return writePng(path, {.width = 7, .height = 5}, pixel);
                            },
                            "png"};
const WriterCase kJpegWriter{"Jpeg",
                             [](const QString &path, PixelFunction pixel) {
                                 return writeJpeg(path, {.width = 7, .height = 5}, pixel);
                             },
                             "jpeg"};

class FileWriter : public ::testing::TestWithParam<WriterCase>
{
};

TEST_P(FileWriter, IsFalseWhereNoFileCanBeMade)
{
    // The folder does not exist, so the file cannot be opened and each writer must return false.
    EXPECT_FALSE(GetParam().write(QStringLiteral("/nonexistent/folder/picture"), stripes));
}

INSTANTIATE_TEST_SUITE_P(Cases, FileWriter,
                         ::testing::Values(kBitmapWriter, kPngWriter, kJpegWriter), caseName);

class LosslessFileWriter : public ::testing::TestWithParam<WriterCase>
{
};

TEST_P(LosslessFileWriter, HoldsThePixelFunctionsColours)
{
    const WriterCase &writer = GetParam();
    const QByteArray bytes =
        writtenBytes([&writer](const QString &path) { return writer.write(path, stripes); });
    const QImage read = readWithQt(bytes, writer.qtFormat);
    ASSERT_FALSE(read.isNull());
    // The expected colours are stripes' own at (0, 0), (1, 0) and (6, 4), compared exactly because
    // both formats here keep every bit.
    EXPECT_EQ(rgbOf(read.pixel(0, 0)), (Rgb{0, 0, 10}));
    EXPECT_EQ(rgbOf(read.pixel(1, 0)), (Rgb{16, 0, 200}));
    EXPECT_EQ(rgbOf(read.pixel(6, 4)), (Rgb{96, 128, 10}));
}

// The JPEG writer is left out because its compression changes the colours.
INSTANTIATE_TEST_SUITE_P(Cases, LosslessFileWriter, ::testing::Values(kBitmapWriter, kPngWriter),
                         caseName);

struct PhotoCase
{
    std::string desc;
    PhotoFormat format;
    // The largest difference of any channel from photoPixel's colour: 0 for
    // the lossless formats, half a step of the colour cube for GIF, a bound
    // on the lossy formats' error (some 25 at their qualities).
    int tolerance;
};

class PhotoFile : public ::testing::TestWithParam<PhotoCase>
{
};

TEST_P(PhotoFile, IsReadAsThePhoto)
{
    constexpr int kWidth = 150, kHeight = 100;
    QTemporaryDir dir;
    // The file name ends in the format's suffix, as the benchmarks name their inputs.
    const QString path =
        dir.filePath(QStringLiteral("photo.") + QLatin1String(nameOf(GetParam().format).suffix));
    ASSERT_TRUE(writePhoto(GetParam().format, path, kWidth, kHeight));
    const tavrenel::testing::Picture read =
        tavrenel::testing::loadPicture(path, tavrenel::testing::kWholePicture);
    ASSERT_EQ(read.size, QSize(kWidth, kHeight));
    // worst is the largest channel difference over all 150 × 100 pixels, and it is tested once
    // against the case's tolerance.
    int worst = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Rgb expected = rgbOf(photoPixel, x, y);
            const Rgb got = rgbOf(read.pixels.pixel(x, y));
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(got[std::size_t(c)] - expected[std::size_t(c)]));
        }
    EXPECT_LE(worst, GetParam().tolerance);
}

// The lossless formats must match photoPixel exactly; JPEG and lossy WebP are allowed 30 and 35.
INSTANTIATE_TEST_SUITE_P(Cases, PhotoFile,
                         ::testing::Values(PhotoCase{"Jpeg", PhotoFormat::Jpeg, 30},
                                           PhotoCase{"Bitmap", PhotoFormat::Bitmap, 0},
                                           PhotoCase{"Png", PhotoFormat::Png, 0},
                                           PhotoCase{"TiffLzw", PhotoFormat::TiffLzw, 0},
                                           PhotoCase{"WebpLossy", PhotoFormat::WebpLossy, 35},
                                           // Half the red and blue levels' step of 51.
                                           PhotoCase{"Gif", PhotoFormat::Gif, 25}),
                         caseName);

TEST(PhotoFormats, AreNamedForTheBenchmarks)
{
    EXPECT_STREQ(nameOf(PhotoFormat::TiffLzw).name, "tiff");
    EXPECT_STREQ(nameOf(PhotoFormat::TiffLzw).suffix, "tif");
    EXPECT_STREQ(nameOf(PhotoFormat::Jpeg).suffix, "jpg");
    // Six formats, as many as PhotoFile has cases.
    EXPECT_EQ(std::size(kPhotoFormats), 6u);
}

} // namespace
