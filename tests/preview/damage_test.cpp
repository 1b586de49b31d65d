/*
 * Checks that each image decoder refuses broken or mismatched input with its format's fixed
 * message, and that damage lying wholly below the used area does not stop a picture from loading.
 * Inputs come from the test encoders and are then truncated to a share of their length, given a
 * rewritten header, or corrupted in their data by the small helpers here. One parameterised suite
 * compares the thrown Error's message; a second decodes files cut late and compares pixels inside
 * kUsedArea only. A last test loads an interlaced GIF frame at the largest size the damage cases
 * do not refuse.
 */
#include "base/error.h"
#include "preview/picture.h"

#include "pictures/formats_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/pixels.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/decode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <zlib.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::GifForm;
using testpictures::PngForm;
using testpictures::TiffForm;
using testpictures::WebpForm;

namespace {

using Decoder = Picture (*)(QByteArrayView, QSize);

// A decoder that returns normally yields "(no error)", so a missed refusal fails as a message
// mismatch; exceptions other than Error are not caught and fail the test directly.
QString messageOf(Decoder decode, const QByteArray &bytes)
{
    try {
        decode(bytes, kUsedArea);
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

// The kept length is truncated toward zero: 1000 bytes at share 0.2 keeps the first 200.
QByteArray cut(const QByteArray &bytes, double share)
{
    return bytes.left(qsizetype(double(bytes.size()) * share));
}

// A PNG's IHDR with another width and height, its checksum made to match.
QByteArray withPngSize(QByteArray bytes, std::uint32_t width, std::uint32_t height)
{
    // The found offset is the chunk type; width sits 4 to 7 bytes after it and height 8 to 11,
    // both big-endian, so 1000000 (0x000F4240) is written as 00 0F 42 40.
    const qsizetype type = bytes.indexOf("IHDR");
    for (int i = 0; i < 4; ++i) {
        bytes[type + 4 + i] = char(width >> (24 - 8 * i));
        bytes[type + 8 + i] = char(height >> (24 - 8 * i));
    }
    // The CRC covers the 4 type bytes plus the 13 IHDR data bytes, 17 in all, and is stored
    // big-endian right after them, so the header itself still passes its check.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(bytes.constData() + type), 17);
    for (int i = 0; i < 4; ++i)
        bytes[type + 17 + i] = char(crc >> (24 - 8 * i));
    return bytes;
}

// One byte of the first IDAT chunk's data changed: its checksum no longer matches.
QByteArray withBrokenImageData(QByteArray bytes)
{
    // Eight bytes past the type is four bytes into the chunk data; XOR with 0x55 always changes
    // the byte, so only the chunk checksum can catch it.
    const qsizetype at = bytes.indexOf("IDAT") + 8;
    bytes[at] = char(bytes[at] ^ 0x55);
    return bytes;
}

// The global colour table cut down to 4 entries while the frame still uses 16.
QByteArray withShortGifTable(QByteArray bytes)
{
    // Byte 10 is the screen descriptor's packed field, whose low three bits n give a table of 2 <<
    // n entries; n of 1 means 4 entries or 12 bytes. The table starts at offset 13, after the
    // 6-byte signature and 7-byte descriptor, and 36 of its 48 bytes are removed.
    bytes[10] = char((bytes[10] & ~0x07) | 0x01);
    bytes.remove(13 + 12, 48 - 12);
    return bytes;
}

// The global colour table taken away: the frame has none either.
QByteArray withoutGifTable(QByteArray bytes)
{
    // The table takes 3 * (2 << n) bytes, e.g. n of 3 gives 48; clearing bit 7 marks the table
    // absent before its bytes go.
    const int size = 3 * (2 << (bytes[10] & 0x07));
    bytes[10] = char(bytes[10] & 0x7f);
    bytes.remove(13, size);
    return bytes;
}

// Encoded once on first use and shared by every case that feeds JPEG bytes to another format's
// decoder.
const QByteArray &jpeg()
{
    static const QByteArray bytes = testpictures::encodeJpeg({.width = 40, .height = 40});
    return bytes;
}

// Holding the input as a function defers encoding until the test runs instead of doing it when the
// suite is instantiated.
struct DamageCase
{
    const char *desc;
    Decoder decode;
    std::function<QByteArray()> bytes;
    const char *expected;
};

class DamagedFiles : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedFiles, AreRefusedWithTheirMessage)
{
    const DamageCase &c = GetParam();
    EXPECT_EQ(messageOf(c.decode, c.bytes()), QString::fromUtf8(c.expected));
}

const PngForm kPng{.width = 200, .height = 300};
const PngForm kPngInterlaced{.width = 200, .height = 300, .interlaced = true};
const GifForm kGif{.width = 200, .height = 300};
const TiffForm kTiff{.width = 200, .height = 300, .rowsPerStrip = 8};
const WebpForm kWebp{.width = 200, .height = 300};

// All cases of one format expect the same text, so they differ only in how the input breaks; the
// interlaced PNG is cut at 0.9, late in the file, and must still be refused, unlike the plain
// files cut at 0.6 in CutBelowTheArea.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFiles,
    ::testing::Values(
        DamageCase{"png_holding_jpeg", decodePng, [] { return jpeg(); }, "PNG image is not valid"},
        DamageCase{"png_empty", decodePng, [] { return QByteArray(); }, "PNG image is not valid"},
        DamageCase{"png_cut_inside_the_used_rows", decodePng,
                   [] { return cut(testpictures::encodePng(kPng), 0.2); },
                   "PNG image is not valid"},
        DamageCase{"png_interlaced_cut_anywhere", decodePng,
                   [] { return cut(testpictures::encodePng(kPngInterlaced), 0.9); },
                   "PNG image is not valid"},
        DamageCase{"png_index_past_the_palette", decodePng,
                   [] {
                       // At bit depth 4 an index can name up to 16 colours, more than the 5
                       // palette entries given.
                       return testpictures::encodePng({.width = 30,
                                                       .height = 30,
                                                       .colourType = 3,
                                                       .bitDepth = 4,
                                                       .paletteSize = 5,
                                                       .indexLimit = 16});
                   },
                   "PNG image is not valid"},
        DamageCase{"png_palette_missing", decodePng,
                   [] {
                       // Colour type 3 is palette-indexed, so pixels cannot be resolved without
                       // the palette chunk.
                       return testpictures::encodePng(
                           {.width = 30, .height = 30, .colourType = 3, .noPalette = true});
                   },
                   "PNG image is not valid"},
        DamageCase{"png_image_data_checksum", decodePng,
                   [] { return withBrokenImageData(testpictures::encodePng(kPng)); },
                   "PNG image is not valid"},
        DamageCase{
            "png_bomb_interlaced_huge_size", decodePng,
            [] { return withPngSize(testpictures::encodePng(kPngInterlaced), 1000000, 1000000); },
            "PNG image is not valid"},
        DamageCase{"png_bomb_plain_huge_size_runs_out_of_data", decodePng,
                   [] { return withPngSize(testpictures::encodePng(kPng), 1000000, 1000000); },
                   "PNG image is not valid"},
        DamageCase{"gif_holding_png", decodeGif, [] { return testpictures::encodePng(kPng); },
                   "GIF image is not valid"},
        DamageCase{"gif_cut_inside_the_used_rows", decodeGif,
                   [] { return cut(testpictures::encodeGif(kGif), 0.2); },
                   "GIF image is not valid"},
        DamageCase{"gif_index_past_the_table", decodeGif,
                   [] { return withShortGifTable(testpictures::encodeGif(kGif)); },
                   "GIF image is not valid"},
        DamageCase{"gif_without_colour_table", decodeGif,
                   [] { return withoutGifTable(testpictures::encodeGif(kGif)); },
                   "GIF image is not valid"},
        DamageCase{"gif_interlaced_frame_one_row_over_the_cap", decodeGif,
                   [] {
                       // One row taller than the 4096 by 4096 frame that AtTheCapLoads expects to
                       // load.
                       return testpictures::encodeGif(
                           {.width = 4096, .height = 4097, .interlaced = true, .solid = true});
                   },
                   "GIF image is not valid"},
        DamageCase{"gif_header_only", decodeGif,
                   [] { return testpictures::encodeGif(kGif).left(13 + 48); },
                   "GIF image is not valid"},
        DamageCase{"tiff_holding_jpeg", decodeTiff, [] { return jpeg(); },
                   "TIFF image is not valid"},
        DamageCase{"tiff_cut", decodeTiff, [] { return cut(testpictures::encodeTiff(kTiff), 0.5); },
                   "TIFF image is not valid"},
        DamageCase{"tiff_lzw_strip_cut_inside_the_used_rows", decodeTiff,
                   [] {
                       // The directory comes last; strip data from its first
                       // strip on is overwritten with junk.
                       QByteArray bytes = testpictures::encodeTiff(
                           {.width = 200, .height = 300, .compression = 5, .rowsPerStrip = 8});
                       // Offset 8 is just past the TIFF header; junk runs up to a quarter of the
                       // file, which starts the strip data well inside the used rows.
                       for (qsizetype i = 8; i < bytes.size() / 4; ++i)
                           bytes[i] = char(0xff);
                       return bytes;
                   },
                   "TIFF image is not valid"},
        DamageCase{"webp_holding_jpeg", decodeWebp, [] { return jpeg(); },
                   "WebP image is not valid"},
        DamageCase{"webp_cut_inside_the_used_rows", decodeWebp,
                   [] { return cut(testpictures::encodeWebp(kWebp), 0.2); },
                   "WebP image is not valid"},
        DamageCase{"webp_lossy_cut", decodeWebp,
                   [] {
                       // Lossy WebP is cut at 0.3 rather than 0.2 and must still be refused.
                       return cut(testpictures::encodeWebp(
                                      {.width = 200, .height = 300, .lossless = false}),
                                  0.3);
                   },
                   "WebP image is not valid"}),
    tavrenel::testing::caseName);

// The expected image is built only when the test runs, and only its part inside kUsedArea is
// compared.
struct CutBelowCase
{
    const char *desc;
    Decoder decode;
    std::function<QByteArray()> bytes;
    std::function<QImage()> expected;
};

class CutBelowTheArea : public ::testing::TestWithParam<CutBelowCase>
{
};

// Rows past the used area are never read: damage there does not matter.
TEST_P(CutBelowTheArea, StillLoads)
{
    const CutBelowCase &c = GetParam();
    // Any throw here fails the test, since the cut must leave every row the decoder reads intact.
    const Picture picture = c.decode(c.bytes(), kUsedArea);
    EXPECT_TRUE(testpictures::samePixels(picture.pixels, c.expected(), kUsedArea));
}

// Palette indices are hashed: the image data hardly compresses and fills
// many chunks, which the library reads 8 KiB at a time.
const PngForm kTallPng{.width = 150, .height = 1000, .colourType = 3};
// Cutting at 0.6 drops about the last 40 percent of each tall file, which the suite expects to lie
// below the used area.
const GifForm kTallGif{.width = 150, .height = 1000};
const WebpForm kTallWebp{.width = 150, .height = 1000};

INSTANTIATE_TEST_SUITE_P(
    Cases, CutBelowTheArea,
    ::testing::Values(CutBelowCase{"png", decodePng,
                                   [] { return cut(testpictures::encodePng(kTallPng), 0.6); },
                                   [] { return testpictures::expectedPngPixels(kTallPng); }},
                      CutBelowCase{"gif", decodeGif,
                                   [] { return cut(testpictures::encodeGif(kTallGif), 0.6); },
                                   [] { return testpictures::expectedGifPixels(kTallGif); }},
                      CutBelowCase{"webp_lossless", decodeWebp,
                                   [] { return cut(testpictures::encodeWebp(kTallWebp), 0.6); },
                                   [] {
                                       // The lossless WebP's expected pixels are its source image
                                       // converted to Format_RGB32 rather than output of a
                                       // separate expected-pixels helper.
                                       return testpictures::webpSource(kTallWebp).convertToFormat(
                                           QImage::Format_RGB32);
                                   }}),
    tavrenel::testing::caseName);

// An interlaced frame is read whole; the largest allowed still loads.
TEST(GifInterlacedFrame, AtTheCapLoads)
{
    // A solid frame keeps the file small even at 4096 by 4096, so the test exercises the size
    // limit rather than data volume.
    const QByteArray bytes =
        testpictures::encodeGif({.width = 4096, .height = 4096, .interlaced = true, .solid = true});
    const Picture picture = decodeGif(bytes, kUsedArea);
    EXPECT_EQ(picture.size, QSize(4096, 4096));
    // The same colour table and pixels as a small solid picture.
    EXPECT_TRUE(testpictures::samePixels(
        picture.pixels,
        testpictures::expectedGifPixels({.width = 128, .height = 128, .solid = true}), kUsedArea));
}

} // namespace
