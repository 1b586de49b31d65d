/*
 * Checks that the PNG, GIF, TIFF and WebP decoders give the pixels each test picture was made
 * with, across many encodings. Each parameterised test builds a form, encodes it with the picture
 * maker, and works out the expected pixels from the same form. It then hands both to
 * expectDecodes, which decodes the bytes from memory at two sizes and once more through a device
 * with an uneven area. Case names come from each case's desc through caseName. Lossy TIFF with
 * JPEG uses the library's own whole-picture reading as the reference instead of the form.
 */
#include "base/error.h"
#include "preview/gif.h"
#include "preview/picture.h"
#include "preview/png.h"
#include "preview/tiff.h"
#include "preview/webp.h"

#include "pictures/formats_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/pixels.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/decode.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::GifForm;
using testpictures::PngForm;
using testpictures::TiffForm;
using testpictures::WebpForm;

namespace {

// The pixels of a picture decoded from memory and, as loadPicture reads it,
// from a device, in the used area and whole; all must agree with `expected`.
template <typename Decode, typename Read>
void expectDecodes(Decode decode, Read readDevice, const QByteArray &bytes, const QImage &expected)
{
    // The used area is decoded first and checked only within kUsedArea, but its reported size must
    // still be the whole picture's size.
    const Picture used = decode(bytes, kUsedArea);
    EXPECT_EQ(used.size, expected.size());
    EXPECT_TRUE(testpictures::samePixels(used.pixels, expected, kUsedArea)) << "used area";

    // A whole-picture decode of the same bytes must report the same size and match every pixel.
    const Picture whole = decode(bytes, kWholePicture);
    EXPECT_EQ(whole.size, expected.size());
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, kWholePicture)) << "whole";

    // QBuffer needs a non-const QByteArray, so the const input is copied before the device wraps
    // it.
    QByteArray held = bytes;
    QBuffer device(&held);
    // ASSERT inside a void helper only returns from the helper, which skips the device read when
    // the buffer cannot open.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // A 37 x 129 area is uneven in width and height and tall rather than square, so the device
    // path must cut and fill to a shape unlike the used area.
    const Picture odd = readDevice(device, QSize(37, 129));
    EXPECT_TRUE(testpictures::samePixels(odd.pixels, expected, QSize(37, 129))) << "odd area";
}

// Pairs a readable case name, used by caseName, with the PNG form to encode.
struct PngCase
{
    const char *desc;
    PngForm form;
};

// An empty fixture whose only role is to carry PngCase as the GoogleTest parameter.
class PngForms : public ::testing::TestWithParam<PngCase>
{
};

TEST_P(PngForms, GiveTheWrittenSamples)
{
    const PngForm &form = GetParam().form;
    // Bytes and expected pixels both come from the same form, so a case checks the decoder and not
    // the maker.
    const QByteArray bytes = testpictures::encodePng(form);
    const QImage expected = testpictures::expectedPngPixels(form);
    // The device path goes through readArea with the PNG kind, as loadPicture does, rather than
    // calling decodePng directly.
    expectDecodes(
        decodePng, [](QIODevice &d, QSize a) { return readArea(PictureKind::Png, d, a); }, bytes,
        expected);
    // Qt's own PNG reader agrees wherever it does not blend or scale.
    const bool opaque8 = form.bitDepth <= 8 && !form.transparent &&
                         (form.colourType == 0 || form.colourType == 2 || form.colourType == 3);
    // Qt is only checked where no alpha blending or narrowing can differ. For example,
    // rgb8_transparent_colour has transparent set, rgb16 has bitDepth 16, and grey_alpha8 has
    // colourType 4, so all three skip this check.
    if (opaque8) {
        // Qt may return a palette or grey format, so converting to RGB32 gives samePixels a format
        // it can compare with the expected image.
        const QImage qt = QImage::fromData(bytes, "png").convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(testpictures::samePixels(qt, expected, kWholePicture)) << "Qt's reading";
    }
}

// Fields not named in a designated initializer keep PngForm's defaults. Each case changes only
// what its name says, such as depth, colour type, interlacing, palette size or transparency.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngForms,
    ::testing::Values(
        PngCase{"rgb8", {.width = 200, .height = 300}},
        PngCase{"rgb8_small", {.width = 37, .height = 21}},
        PngCase{"rgb8_interlaced_large", {.width = 150, .height = 133, .interlaced = true}},
        PngCase{"rgb8_interlaced_tiny", {.width = 3, .height = 5, .interlaced = true}},
        PngCase{"rgb16", {.width = 140, .height = 131, .bitDepth = 16}},
        PngCase{"rgb8_transparent_colour", {.width = 60, .height = 40, .transparent = 1}},
        PngCase{"rgb16_transparent_colour",
                {.width = 60, .height = 40, .bitDepth = 16, .transparent = 1}},
        PngCase{"rgba8", {.width = 129, .height = 130, .colourType = 6}},
        PngCase{"rgba16_interlaced",
                {.width = 133, .height = 140, .colourType = 6, .bitDepth = 16, .interlaced = true}},
        PngCase{"grey1", {.width = 131, .height = 20, .colourType = 0, .bitDepth = 1}},
        PngCase{"grey2", {.width = 45, .height = 130, .colourType = 0, .bitDepth = 2}},
        PngCase{"grey4_interlaced",
                {.width = 77, .height = 66, .colourType = 0, .bitDepth = 4, .interlaced = true}},
        PngCase{"grey8", {.width = 128, .height = 128, .colourType = 0}},
        PngCase{"grey16", {.width = 50, .height = 200, .colourType = 0, .bitDepth = 16}},
        PngCase{"grey4_transparent_colour",
                {.width = 40, .height = 30, .colourType = 0, .bitDepth = 4, .transparent = 1}},
        PngCase{"grey_alpha8", {.width = 200, .height = 20, .colourType = 4}},
        PngCase{"grey_alpha16", {.width = 30, .height = 140, .colourType = 4, .bitDepth = 16}},
        PngCase{"palette1", {.width = 133, .height = 9, .colourType = 3, .bitDepth = 1}},
        PngCase{"palette2", {.width = 19, .height = 150, .colourType = 3, .bitDepth = 2}},
        PngCase{"palette4_short",
                {.width = 70, .height = 70, .colourType = 3, .bitDepth = 4, .paletteSize = 11}},
        PngCase{"palette8", {.width = 256, .height = 140, .colourType = 3}},
        PngCase{"palette8_interlaced",
                {.width = 130, .height = 129, .colourType = 3, .interlaced = true}},
        PngCase{
            "palette8_transparency_for_some",
            {.width = 90, .height = 90, .colourType = 3, .paletteSize = 200, .transparent = 57}},
        PngCase{"palette2_transparency_for_all",
                {.width = 40, .height = 40, .colourType = 3, .bitDepth = 2, .transparent = 4}}),
    tavrenel::testing::caseName);

// Pairs a case name with the GIF form to encode.
struct GifCase
{
    const char *desc;
    GifForm form;
};

class GifForms : public ::testing::TestWithParam<GifCase>
{
};

// The expected image is the canvas with the first frame drawn on it, so offset frames, transparent
// indices and a second frame must all leave the first frame's canvas as it is.
TEST_P(GifForms, GiveTheFirstFrameOnItsCanvas)
{
    const GifForm &form = GetParam().form;
    const QByteArray bytes = testpictures::encodeGif(form);
    expectDecodes(
        decodeGif, [](QIODevice &d, QSize a) { return readArea(PictureKind::Gif, d, a); }, bytes,
        testpictures::expectedGifPixels(form));
}

// frame_past_the_area places an interlaced 100 x 100 frame at 100,120 inside a 300 x 300 canvas.
// animation_gives_first_frame adds a second frame that must not show.
INSTANTIATE_TEST_SUITE_P(
    Cases, GifForms,
    ::testing::Values(
        GifCase{"plain", {.width = 200, .height = 300}},
        GifCase{"small", {.width = 37, .height = 21, .colours = 2}},
        GifCase{"interlaced", {.width = 150, .height = 140, .colours = 256, .interlaced = true}},
        GifCase{"local_colour_table", {.width = 130, .height = 129, .localMap = true}},
        GifCase{"transparent_index", {.width = 140, .height = 135, .colours = 4, .transparent = 2}},
        GifCase{"frame_inside_canvas",
                {.width = 160,
                 .height = 150,
                 .left = 20,
                 .top = 30,
                 .frameWidth = 120,
                 .frameHeight = 110}},
        GifCase{"frame_past_the_area",
                {.width = 300,
                 .height = 300,
                 .left = 100,
                 .top = 120,
                 .frameWidth = 100,
                 .frameHeight = 100,
                 .interlaced = true}},
        GifCase{
            "animation_gives_first_frame",
            {.width = 140, .height = 140, .colours = 8, .transparent = 1, .secondFrame = true}}),
    tavrenel::testing::caseName);

// Pairs a case name with the TIFF form to encode.
struct TiffCase
{
    const char *desc;
    TiffForm form;
};

class TiffForms : public ::testing::TestWithParam<TiffCase>
{
};

// As with PNG, expected pixels are computed from the form, which covers strips, tiles, separate
// planes, alpha kinds, photometric kinds and palettes.
TEST_P(TiffForms, GiveTheWrittenSamples)
{
    const TiffForm &form = GetParam().form;
    const QByteArray bytes = testpictures::encodeTiff(form);
    expectDecodes(
        decodeTiff, [](QIODevice &d, QSize a) { return readArea(PictureKind::Tiff, d, a); }, bytes,
        testpictures::expectedTiffPixels(form));
}

// The compression values are TIFF codes: 5 is LZW, 8 is Deflate and 32773 is PackBits.
// rowsPerStrip 1 with Deflate makes every row its own strip.
INSTANTIATE_TEST_SUITE_P(
    Cases, TiffForms,
    ::testing::Values(
        TiffCase{"rgb8_strips", {.width = 200, .height = 300, .rowsPerStrip = 7}},
        TiffCase{"rgb8_small", {.width = 37, .height = 21}},
        TiffCase{"rgb8_lzw", {.width = 150, .height = 140, .compression = 5}},
        TiffCase{"rgb8_deflate",
                 {.width = 150, .height = 140, .compression = 8, .rowsPerStrip = 1}},
        TiffCase{"rgb8_packbits", {.width = 129, .height = 131, .compression = 32773}},
        TiffCase{"rgb8_tiles", {.width = 200, .height = 170, .compression = 5, .tileSize = 32}},
        TiffCase{"rgb8_separate_planes",
                 {.width = 140, .height = 150, .rowsPerStrip = 16, .separatePlanes = true}},
        TiffCase{"rgb16", {.width = 133, .height = 140, .bitsPerSample = 16, .compression = 8}},
        TiffCase{"rgba8_unassociated", {.width = 140, .height = 133, .alpha = 2}},
        TiffCase{"rgba8_associated", {.width = 60, .height = 40, .alpha = 1}},
        TiffCase{"rgba16_unassociated_tiles",
                 {.width = 150, .height = 150, .bitsPerSample = 16, .alpha = 2, .tileSize = 64}},
        TiffCase{"min_is_black1",
                 {.width = 131, .height = 130, .photometric = 1, .bitsPerSample = 1}},
        TiffCase{"min_is_white4",
                 {.width = 45, .height = 150, .photometric = 0, .bitsPerSample = 4}},
        TiffCase{"min_is_black8", {.width = 150, .height = 150, .photometric = 1}},
        TiffCase{"min_is_black16",
                 {.width = 140, .height = 135, .photometric = 1, .bitsPerSample = 16}},
        TiffCase{
            "min_is_white16_tiles",
            {.width = 140, .height = 135, .photometric = 0, .bitsPerSample = 16, .tileSize = 16}},
        TiffCase{"palette8", {.width = 160, .height = 140, .photometric = 3}},
        TiffCase{"palette4", {.width = 33, .height = 140, .photometric = 3, .bitsPerSample = 4}},
        TiffCase{"two_pages_give_first", {.width = 130, .height = 130, .twoPages = true}}),
    tavrenel::testing::caseName);

// JPEG inside TIFF is lossy: the library's own whole-picture reading is the
// reference, in strips and in tiles.
TEST(TiffJpeg, UsedAreaMatchesTheLibrarysWholeRead)
{
    // Compression 7 is JPEG in TIFF. One form uses 16-row strips and the other uses 64-pixel
    // tiles, so both layouts are checked against the library.
    for (const TiffForm form :
         {TiffForm{.width = 200, .height = 300, .compression = 7, .rowsPerStrip = 16},
          TiffForm{.width = 150, .height = 140, .compression = 7, .tileSize = 64}}) {
        const QByteArray bytes = testpictures::encodeTiff(form);
        // wholeTiffByLibrary reads the same bytes, so any JPEG loss is shared by both sides, and
        // only area cutting and layout handling can differ.
        expectDecodes(
            decodeTiff, [](QIODevice &d, QSize a) { return readArea(PictureKind::Tiff, d, a); },
            bytes, testpictures::wholeTiffByLibrary(bytes));
    }
}

// Pairs a case name with the WebP form to encode.
struct WebpCase
{
    const char *desc;
    WebpForm form;
};

class WebpForms : public ::testing::TestWithParam<WebpCase>
{
};

TEST_P(WebpForms, GiveTheEncodedPixels)
{
    const WebpForm &form = GetParam().form;
    // Lossy cases cannot be predicted from the form alone, so expectedWebpPixels also takes the
    // encoded bytes.
    const QByteArray bytes = testpictures::encodeWebp(form);
    expectDecodes(
        decodeWebp, [](QIODevice &d, QSize a) { return readArea(PictureKind::Webp, d, a); }, bytes,
        testpictures::expectedWebpPixels(form, bytes));
}

// Lossy cases include 131 x 129 and 37 x 21, which are odd and small sizes. Alpha is tried in both
// lossless and lossy coding.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebpForms,
    ::testing::Values(WebpCase{"lossless", {.width = 200, .height = 300}},
                      WebpCase{"lossless_small", {.width = 37, .height = 21}},
                      WebpCase{"lossless_alpha", {.width = 150, .height = 133, .alpha = true}},
                      WebpCase{"lossy", {.width = 200, .height = 300, .lossless = false}},
                      WebpCase{"lossy_odd", {.width = 131, .height = 129, .lossless = false}},
                      WebpCase{"lossy_small", {.width = 37, .height = 21, .lossless = false}},
                      WebpCase{"lossy_alpha",
                               {.width = 150, .height = 140, .lossless = false, .alpha = true}}),
    tavrenel::testing::caseName);

} // namespace
