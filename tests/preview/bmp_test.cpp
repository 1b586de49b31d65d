/*
 * Tests the bitmap decoder against files built by encodeBitmap. BitmapForms decodes many valid
 * header, depth and compression forms through decodeBitmap and readArea and compares them with
 * Qt's reader. BitmapRejects damages valid files and expects the single error message from both
 * the byte path and the device path. ChannelScaling checks how one pixel's narrow or wide channels
 * widen, and RunLengthCodes swaps in hand-written run-length streams. Further tests check that
 * damage outside the used area is ignored, that only needed rows are read, that headerless DIBs
 * decode, and that huge declared sizes load or are refused.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "preview/bmp.h"
#include "preview/picture.h"

#include "pictures/bmp_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"
#include "support/decode.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <vector>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::BmpForm;

namespace {

// A bitmap without its file header, as the built-in pictures are stored.
QImage decodeDib(QByteArrayView bytes)
{
    // fromRawData does not copy, so the viewed bytes must stay alive until readDib returns.
    QByteArray held = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer device(&held);
    device.open(QIODevice::ReadOnly);
    // wholeArea asks readDib for every pixel; only the image is returned.
    return readDib(device, wholeArea()).pixels;
}

// Values of the header's compression field.
constexpr std::uint32_t kRle8 = 1, kRle4 = 2, kFields = 3;

struct FormCase
{
    const char *desc;
    BmpForm form;
};

class BitmapForms : public ::testing::TestWithParam<FormCase>
{
};

// Qt's own BMP reader is the independent oracle for every form.
TEST_P(BitmapForms, MatchQtReader)
{
    const BmpForm &form = GetParam().form;
    const QByteArray bytes = testpictures::encodeBitmap(form);
    const QImage expected = testpictures::readWithQt(bytes);
    // Qt must accept the file first, or there is nothing to compare against.
    ASSERT_FALSE(expected.isNull()) << "Qt refuses the test file";
    // The height is taken as absolute because a negative height only marks top-down rows.
    const QSize size(form.width, std::abs(form.height));
    ASSERT_EQ(expected.size(), size);

    // Qt widens channels narrower than 8 bits by a shift, this loader by
    // repeating their bits (see ChannelScaling), so they agree on the top bits.
    int bits = 8;
    // bits is how many top bits of each channel must agree. Plain 16-bit forms are 5-5-5, so 5.
    // Bit-field forms take their narrowest mask: 0xf800, 0x07e0, 0x001f give min(5, 6, 5) = 5, and
    // 0x0f00, 0x00f0, 0x000f give 4. All other forms compare all 8 bits.
    if (form.bitCount == 16 || form.compression == kFields) {
        bits = form.compression == kFields ? 8 : 5;
        for (std::uint32_t mask : form.masks)
            if (mask)
                bits = std::min(bits, std::popcount(mask));
    }

    // The default call is checked over kUsedArea, the next call over the whole picture.
    const Picture used = decodeBitmap(bytes);
    EXPECT_EQ(used.size, size);
    EXPECT_TRUE(testpictures::samePixels(used.pixels, expected, kUsedArea, bits));

    const Picture whole = decodeBitmap(bytes, kWholePicture);
    EXPECT_EQ(whole.size, size);
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, kWholePicture, bits));

    // The same file read from a device with the small area {40, 7} must match Qt inside that area
    // too.
    QByteArray copy = bytes;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const Picture streamed = readArea(PictureKind::Bitmap, device, {40, 7});
    EXPECT_EQ(streamed.size, size);
    EXPECT_TRUE(testpictures::samePixels(streamed.pixels, expected, {40, 7}, bits));
}

// Odd widths such as 131 or 201 leave padding at row ends; short palettes test coloursUsed;
// negative heights test top-down rows; and header sizes 12, the default, 108 and 124 test each
// layout encodeBitmap writes.
INSTANTIATE_TEST_SUITE_P(
    Forms, BitmapForms,
    ::testing::Values(
        FormCase{"core_1bit", {.headerSize = 12, .width = 131, .height = 140, .bitCount = 1}},
        FormCase{"core_4bit", {.headerSize = 12, .width = 133, .height = 129, .bitCount = 4}},
        FormCase{"core_8bit", {.headerSize = 12, .width = 130, .height = 131, .bitCount = 8}},
        FormCase{"core_24bit", {.headerSize = 12, .width = 129, .height = 130, .bitCount = 24}},
        FormCase{"info_1bit_odd_width", {.width = 201, .height = 150, .bitCount = 1}},
        FormCase{"info_1bit_narrow", {.width = 3, .height = 5, .bitCount = 1}},
        FormCase{"info_4bit", {.width = 203, .height = 133, .bitCount = 4}},
        FormCase{"info_4bit_short_palette",
                 {.width = 150, .height = 140, .bitCount = 4, .paletteSize = 5, .coloursUsed = 5}},
        FormCase{"info_8bit", {.width = 200, .height = 300, .bitCount = 8}},
        FormCase{
            "info_8bit_short_palette",
            {.width = 131, .height = 129, .bitCount = 8, .paletteSize = 20, .coloursUsed = 20}},
        FormCase{"info_8bit_top_down", {.width = 150, .height = -170, .bitCount = 8}},
        FormCase{"info_16bit_555", {.width = 129, .height = 131, .bitCount = 16}},
        FormCase{"info_16bit_565_fields",
                 {.width = 135,
                  .height = 130,
                  .bitCount = 16,
                  .compression = kFields,
                  .masks = {0xf800, 0x07e0, 0x001f}}},
        FormCase{"info_16bit_444_fields_top_down",
                 {.width = 77,
                  .height = -99,
                  .bitCount = 16,
                  .compression = kFields,
                  .masks = {0x0f00, 0x00f0, 0x000f}}},
        FormCase{"info_24bit_padded_rows", {.width = 201, .height = 133, .bitCount = 24}},
        FormCase{"info_24bit_one_pixel", {.width = 1, .height = 1, .bitCount = 24}},
        FormCase{"info_24bit_top_down", {.width = 130, .height = -300, .bitCount = 24}},
        FormCase{"info_32bit", {.width = 140, .height = 129, .bitCount = 32}},
        FormCase{"info_32bit_fields_bgr_order",
                 {.width = 129,
                  .height = 150,
                  .bitCount = 32,
                  .compression = kFields,
                  .masks = {0x000000ff, 0x0000ff00, 0x00ff0000}}},
        FormCase{"info_rle8", {.width = 203, .height = 150, .bitCount = 8, .compression = kRle8}},
        FormCase{"info_rle8_short_palette",
                 {.width = 130,
                  .height = 131,
                  .bitCount = 8,
                  .compression = kRle8,
                  .paletteSize = 9,
                  .coloursUsed = 9}},
        FormCase{"info_rle4", {.width = 201, .height = 140, .bitCount = 4, .compression = kRle4}},
        FormCase{"info_rle4_small", {.width = 5, .height = 3, .bitCount = 4, .compression = kRle4}},
        FormCase{"v4_8bit", {.headerSize = 108, .width = 140, .height = 133, .bitCount = 8}},
        FormCase{"v4_24bit", {.headerSize = 108, .width = 133, .height = -140, .bitCount = 24}},
        FormCase{"v4_16bit_565_fields",
                 {.headerSize = 108,
                  .width = 129,
                  .height = 129,
                  .bitCount = 16,
                  .compression = kFields,
                  .masks = {0xf800, 0x07e0, 0x001f}}},
        FormCase{"v5_32bit_fields",
                 {.headerSize = 124,
                  .width = 150,
                  .height = 130,
                  .bitCount = 32,
                  .compression = kFields,
                  .masks = {0x00ff0000, 0x0000ff00, 0x000000ff}}},
        FormCase{"v5_16bit_555", {.headerSize = 124, .width = 131, .height = 131, .bitCount = 16}},
        FormCase{
            "v5_rle8",
            {.headerSize = 124, .width = 140, .height = 140, .bitCount = 8, .compression = kRle8}}),
    tavrenel::testing::caseName);

struct BadCase
{
    const char *desc;
    BmpForm form;
    // Turns a valid encoded file into the invalid one under test.
    void (*damage)(QByteArray &bytes);
};

class BitmapRejects : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(BitmapRejects, WithTheOneMessage)
{
    const BadCase &c = GetParam();
    QByteArray bytes = testpictures::encodeBitmap(c.form);
    c.damage(bytes);
    // The placeholder makes a missing throw fail the comparison with a readable message.
    QString message = QStringLiteral("(no error)");
    try {
        decodeBitmap(bytes);
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("Bitmap image is not valid"));

    // The damaged bytes must fail in the same way when streamed from a device.
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    message = QStringLiteral("(no error)");
    try {
        readArea(PictureKind::Bitmap, device, kUsedArea);
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("Bitmap image is not valid")) << "read from a device";
}

using testpictures::kInfoAt;
using testpictures::kOffBitsAt;
using testpictures::putU16;
using testpictures::putU32;

// Base forms for the damage cases; at 8 bits a 130-pixel row is padded to 132 bytes.
const BmpForm k24{.width = 130, .height = 130, .bitCount = 24};
const BmpForm k8{.width = 130, .height = 130, .bitCount = 8};
const BmpForm k8Short{
    .width = 130, .height = 130, .bitCount = 8, .paletteSize = 4, .coloursUsed = 4};
const BmpForm kRle8Form{.width = 130, .height = 130, .bitCount = 8, .compression = kRle8};
const BmpForm kRle4Form{.width = 130, .height = 130, .bitCount = 4, .compression = kRle4};
const BmpForm kFields16{.width = 130,
                        .height = 130,
                        .bitCount = 16,
                        .compression = kFields,
                        .masks = {0xf800, 0x07e0, 0x001f}};

// Offset of the first pixel byte of a file made by encodeBitmap.
qsizetype pixelsAt(const QByteArray &bytes)
{
    // Reads only the low 16 bits of the offset field, which is enough here: for k8 it is 14 + 40 +
    // 256 * 4 = 1078. The file must have its file header.
    return qsizetype(uchar(bytes[kOffBitsAt])) | qsizetype(uchar(bytes[kOffBitsAt + 1])) << 8;
}

// Replaces the RLE stream with the given codes.
void setStream(QByteArray &bytes, QByteArray codes)
{
    // Keeps the headers and palette and drops every pixel byte after them, so the codes become the
    // whole stream.
    bytes = bytes.left(pixelsAt(bytes)) + codes;
}

// Each case damages one field or the stream. Offsets follow encodeBitmap's 40-byte header: +4
// width, +8 height, +12 planes, +14 bit count, +16 compression, and +40 the first mask, which a
// 40-byte bit-field header keeps after itself. index_past_short_palette writes 4 into a four-entry
// palette's file at size - 130. Rows are 132 bytes, so that is column 2 of the last stored row,
// the picture's top row.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapRejects,
    ::testing::Values(
        BadCase{"no_signature", k24, [](QByteArray &b) { b[0] = 'X'; }},
        BadCase{"lower_case_signature", k24, [](QByteArray &b) { b[1] = 'm'; }},
        BadCase{"empty", k24, [](QByteArray &b) { b.clear(); }},
        BadCase{"file_header_only", k24, [](QByteArray &b) { b.truncate(14); }},
        BadCase{"info_header_cut", k24, [](QByteArray &b) { b.truncate(30); }},
        BadCase{"pixels_cut_short", k24, [](QByteArray &b) { b.chop(3); }},
        BadCase{"header_size_64_os2", k24, [](QByteArray &b) { putU32(b, kInfoAt, 64); }},
        BadCase{"header_size_huge", k24, [](QByteArray &b) { putU32(b, kInfoAt, 0x7fffffff); }},
        BadCase{"zero_width", k24, [](QByteArray &b) { putU32(b, kInfoAt + 4, 0); }},
        BadCase{"negative_width", k24, [](QByteArray &b) { putU32(b, kInfoAt + 4, 0xffffff00); }},
        BadCase{"zero_height", k24, [](QByteArray &b) { putU32(b, kInfoAt + 8, 0); }},
        BadCase{"height_int_min", k24,
                [](QByteArray &b) { putU32(b, kInfoAt + 8, 0x80000000); }},
        BadCase{"width_100000_squared", k24,
                [](QByteArray &b) {
                    // 100000 x 100000 is 10^10 pixels, beyond 32 bits, while the file still holds
                    // only 130 x 130.
                    putU32(b, kInfoAt + 4, 100000);
                    putU32(b, kInfoAt + 8, 100000);
                }},
        BadCase{"stride_overflowing_32_bits", k24,
                [](QByteArray &b) { putU32(b, kInfoAt + 4, 0x7fffffff); }},
        BadCase{"two_planes", k24, [](QByteArray &b) { putU16(b, kInfoAt + 12, 2); }},
        BadCase{"bit_count_0", k24, [](QByteArray &b) { putU16(b, kInfoAt + 14, 0); }},
        BadCase{"bit_count_2", k8, [](QByteArray &b) { putU16(b, kInfoAt + 14, 2); }},
        BadCase{"bit_count_64", k24, [](QByteArray &b) { putU16(b, kInfoAt + 14, 64); }},
        BadCase{"compression_jpeg", k24, [](QByteArray &b) { putU32(b, kInfoAt + 16, 4); }},
        BadCase{"compression_unknown", k24,
                [](QByteArray &b) { putU32(b, kInfoAt + 16, 0x12345678); }},
        BadCase{"rle8_with_24_bits", k24, [](QByteArray &b) { putU32(b, kInfoAt + 16, 1); }},
        BadCase{"rle4_with_8_bits", k8, [](QByteArray &b) { putU32(b, kInfoAt + 16, 2); }},
        BadCase{"bit_fields_with_8_bits", k8, [](QByteArray &b) { putU32(b, kInfoAt + 16, 3); }},
        BadCase{"rle8_top_down", kRle8Form,
                [](QByteArray &b) { putU32(b, kInfoAt + 8, std::uint32_t(-130)); }},
        BadCase{"pixel_offset_past_end", k24,
                [](QByteArray &b) { putU32(b, kOffBitsAt, std::uint32_t(b.size() + 1)); }},
        BadCase{"pixel_offset_huge", k24, [](QByteArray &b) { putU32(b, kOffBitsAt, 0xfffffff0); }},
        BadCase{"pixel_offset_inside_header", k24, [](QByteArray &b) { putU32(b, kOffBitsAt, 20); }},
        BadCase{"index_past_short_palette", k8Short,
                [](QByteArray &b) { b[b.size() - 130] = char(4); }},
        BadCase{"palette_cut_by_pixel_offset", k8,
                [](QByteArray &b) { putU32(b, kOffBitsAt, 14 + 40 + 4); }},
        BadCase{"mask_with_holes", kFields16,
                [](QByteArray &b) { putU32(b, kInfoAt + 40, 0xf0f0); }},
        BadCase{"mask_beyond_16_bits", kFields16,
                [](QByteArray &b) { putU32(b, kInfoAt + 40, 0x1f0000); }},
        BadCase{"rle8_run_past_row_end", kRle8Form,
                [](QByteArray &b) { setStream(b, QByteArray("\x83\x01\x00\x01", 4)); }},
        BadCase{"rle8_literal_past_row_end", kRle8Form,
                [](QByteArray &b) {
                    setStream(b, QByteArray("\x7f\x01\x00\x04\x01\x02\x03\x04\x00\x01", 10));
                }},
        BadCase{"rle8_delta_past_right_edge", kRle8Form,
                [](QByteArray &b) { setStream(b, QByteArray("\x00\x02\xff\x00\x00\x01", 6)); }},
        BadCase{"rle8_delta_past_top", kRle8Form,
                [](QByteArray &b) { setStream(b, QByteArray("\x00\x02\x00\xff\x00\x01", 6)); }},
        BadCase{"rle8_run_after_last_row", kRle8Form,
                [](QByteArray &b) {
                    // 130 end-of-line codes finish all 130 rows, so what follows comes after the
                    // last row.
                    QByteArray codes;
                    for (int i = 0; i < 130; ++i)
                        codes += QByteArray("\x00\x00", 2);
                    setStream(b, codes + QByteArray("\x01\x01\x00\x01", 4));
                }},
        BadCase{"rle8_no_end_of_bitmap", kRle8Form, [](QByteArray &b) { b.chop(2); }},
        BadCase{"rle8_stops_inside_delta", kRle8Form,
                [](QByteArray &b) { setStream(b, QByteArray("\x00\x02\x01", 3)); }},
        BadCase{"rle4_run_past_row_end", kRle4Form,
                [](QByteArray &b) { setStream(b, QByteArray("\x83\x11\x00\x01", 4)); }},
        BadCase{"rle4_index_past_palette", kRle4Form,
                [](QByteArray &b) {
                    // kInfoAt + 32 is coloursUsed in the 40-byte header; it is lowered to 2, so
                    // the palette holds two entries.
                    putU32(b, kInfoAt + 32, 2);
                    setStream(b, QByteArray("\x04\x12\x00\x01", 4));
                }}),
    tavrenel::testing::caseName);

struct ScaleCase
{
    const char *desc;
    BmpForm form;
    std::uint32_t raw; // the one pixel's stored value
    QRgb expected;
    void (*patch)(QByteArray &bytes);
};

class ChannelScaling : public ::testing::TestWithParam<ScaleCase>
{
};

// Channels narrower than 8 bits repeat their bits, so that their largest
// value is 255; wider ones keep their top 8 bits.
TEST_P(ChannelScaling, OnePixel)
{
    const ScaleCase &c = GetParam();
    QByteArray bytes = testpictures::encodeBitmap(c.form);
    // The single pixel is the first word of pixel data; 16-bit forms overwrite two bytes, others
    // four.
    const qsizetype at = pixelsAt(bytes);
    if (c.form.bitCount == 16)
        putU16(bytes, at, c.raw);
    else
        putU32(bytes, at, c.raw);
    // A patch runs last, so it can change header fields after the pixel is written.
    if (c.patch)
        c.patch(bytes);
    const Picture picture = decodeBitmap(bytes);
    ASSERT_EQ(picture.pixels.size(), QSize(1, 1));
    // Printing in hex shows which channel differs.
    EXPECT_EQ(picture.pixels.pixel(0, 0), c.expected) << std::hex << picture.pixels.pixel(0, 0);
}

constexpr BmpForm k555{.width = 1, .height = 1, .bitCount = 16};
constexpr BmpForm k565{.width = 1,
                       .height = 1,
                       .bitCount = 16,
                       .compression = kFields,
                       .masks = {0xf800, 0x07e0, 0x001f}};
constexpr BmpForm k32{.width = 1, .height = 1, .bitCount = 32};

// In 5-5-5, 0x4210 holds 10000 in each channel, repeated to 10000100 = 0x84; 0x0421 holds 1,
// giving 0x08. Green 0x0020 in 5-6-5 is 000001, giving 0x04. Under 10-bit masks, 0x200554ff splits
// into 0x200, 0x155 and 0x0ff, whose top 8 bits are 0x80, 0x55 and 0x3f. One-bit channels map 1 to
// 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelScaling,
    ::testing::Values(ScaleCase{"white_555_stays_white", k555, 0x7fff, 0xffffffff, nullptr},
                      ScaleCase{"black_555", k555, 0x0000, 0xff000000, nullptr},
                      ScaleCase{"mid_555_repeats_top_bits", k555, 0x4210, 0xff848484, nullptr},
                      ScaleCase{"low_555", k555, 0x0421, 0xff080808, nullptr},
                      ScaleCase{"top_bit_of_16_ignored_in_555", k555, 0x8000, 0xff000000, nullptr},
                      ScaleCase{"white_565_stays_white", k565, 0xffff, 0xffffffff, nullptr},
                      ScaleCase{"green_565_six_bits", k565, 0x07e0, 0xff00ff00, nullptr},
                      ScaleCase{"lowest_green_565", k565, 0x0020, 0xff000400, nullptr},
                      ScaleCase{"ten_bit_masks_keep_top_bits",
                                {.width = 1,
                                 .height = 1,
                                 .bitCount = 32,
                                 .compression = kFields,
                                 .masks = {0x3ff00000, 0x000ffc00, 0x000003ff}},
                                0x200554ff,
                                0xff80553f,
                                nullptr},
                      ScaleCase{"one_bit_masks_full_scale",
                                {.width = 1,
                                 .height = 1,
                                 .bitCount = 32,
                                 .compression = kFields,
                                 .masks = {0x1, 0x2, 0x4}},
                                0x5,
                                0xffff00ff,
                                nullptr},
                      ScaleCase{"top_byte_of_32_ignored", k32, 0xab123456, 0xff123456, nullptr},
                      ScaleCase{"v4_header_masks_unused_without_bit_fields",
                                {.headerSize = 108, .width = 1, .height = 1, .bitCount = 16},
                                0x7c00,
                                0xffff0000,
                                [](QByteArray &b) {
                                    // These 5-6-5 masks sit in the V4 header's mask slots, but
                                    // compression is not bit fields, so 0x7c00 must still read as
                                    // 5-5-5 red.
                                    putU32(b, kInfoAt + 40, 0xf800);
                                    putU32(b, kInfoAt + 44, 0x07e0);
                                    putU32(b, kInfoAt + 48, 0x001f);
                                }},
                      ScaleCase{"v2_header_with_masks",
                                {.headerSize = 52,
                                 .width = 1,
                                 .height = 1,
                                 .bitCount = 16,
                                 .compression = kFields,
                                 .masks = {0xf800, 0x07e0, 0x001f}},
                                0xf800,
                                0xffff0000,
                                nullptr},
                      ScaleCase{"v3_header_alpha_ignored",
                                {.headerSize = 56,
                                 .width = 1,
                                 .height = 1,
                                 .bitCount = 32,
                                 .compression = kFields,
                                 .masks = {0x00ff0000, 0x0000ff00, 0x000000ff}},
                                0x80ff0000,
                                0xffff0000,
                                [](QByteArray &b) { putU32(b, kInfoAt + 52, 0xff000000); }}),
    tavrenel::testing::caseName);

struct RunLengthCase
{
    const char *desc;
    int bitCount;
    QSize size;
    QByteArray codes;
    // Listed top row first, so in a bottom-up file the first row of codes fills the last expected
    // row.
    std::vector<std::vector<int>> expected; // palette indices, top row first
};

class RunLengthCodes : public ::testing::TestWithParam<RunLengthCase>
{
};

TEST_P(RunLengthCodes, PlacePixels)
{
    const RunLengthCase &c = GetParam();
    // A four-entry palette; the encoded rows are discarded by setStream.
    QByteArray bytes = testpictures::encodeBitmap({.width = c.size.width(),
                                                   .height = c.size.height(),
                                                   .bitCount = c.bitCount,
                                                   .compression = c.bitCount == 8 ? kRle8 : kRle4,
                                                   .paletteSize = 4,
                                                   .coloursUsed = 4});
    setStream(bytes, c.codes);
    const QImage image = decodeBitmap(bytes).pixels;
    ASSERT_EQ(image.size(), c.size);
    // Every pixel, written or not, is checked against paletteEntry of its expected index.
    for (int y = 0; y < c.size.height(); ++y)
        for (int x = 0; x < c.size.width(); ++x)
            EXPECT_EQ(image.pixel(x, y),
                      testpictures::paletteEntry(c.expected[std::size_t(y)][std::size_t(x)]))
                << "(" << x << ", " << y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthCodes,
    ::testing::Values(
        // Row 0 (bottom): run, literal with padding; delta skips a row and two
        // columns; unwritten pixels take entry 0.
        RunLengthCase{
            "rle8_runs_literals_delta",
            8,
            {6, 4},
            QByteArray("\x03\x01\x00\x03\x02\x03\x01\x00\x00\x00"
                       "\x00\x02\x02\x01\x02\x03\x00\x00\x06\x02\x00\x01",
                       22),
            {{2, 2, 2, 2, 2, 2}, {0, 0, 3, 3, 0, 0}, {0, 0, 0, 0, 0, 0}, {1, 1, 1, 2, 3, 1}}},
        // Runs alternate the two nibbles; literals pack two pixels a byte.
        RunLengthCase{"rle4_alternating_run_and_literal",
                      4,
                      {5, 2},
                      QByteArray("\x05\x12\x00\x00\x00\x03\x30\x10\x02\x33\x00\x01", 12),
                      {{3, 0, 1, 3, 3}, {1, 2, 1, 2, 1}}},
        RunLengthCase{"rle4_odd_literal_padded",
                      4,
                      {6, 1},
                      QByteArray("\x00\x05\x12\x31\x20\x00\x01\x30\x00\x01", 10),
                      {{1, 2, 3, 1, 2, 3}}},
        RunLengthCase{
            "end_of_bitmap_at_once", 8, {3, 2}, QByteArray("\x00\x01", 2), {{0, 0, 0}, {0, 0, 0}}}),
    tavrenel::testing::caseName);

// Damage outside the used area is never read, so such a file loads.
TEST(BitmapDamage, OutsideTheUsedAreaIsNotRead)
{
    // Bottom-up: the file's first row is the picture's last.
    QByteArray bytes = testpictures::encodeBitmap(
        {.width = 200, .height = 200, .bitCount = 8, .paletteSize = 4, .coloursUsed = 4});
    // Qt reads the file before the damage, giving the pixels the used area should still show.
    const QImage expected = testpictures::readWithQt(bytes);
    const qsizetype pixels = pixelsAt(bytes);
    // At 8 bits a 200-pixel row is 200 bytes with no padding. The value 200 lies past the 4-entry
    // palette, so reading it would fail.
    bytes[pixels] = char(200);                   // row 199, column 0
    // 199 rows further on is the last stored row, the picture's top row.
    bytes[pixels + 199 * 200 + 150] = char(200); // row 0, column 150
    const Picture picture = decodeBitmap(bytes);
    // Both damaged pixels lie outside the used area, so decoding succeeds and matches.
    EXPECT_TRUE(testpictures::samePixels(picture.pixels, expected, kUsedArea));

    bytes[pixels + 199 * 200 + 127] = char(200); // row 0, column 127: used
    // Column 127 of the top row is inside the used area, so the bad index is read and decoding
    // throws.
    EXPECT_THROW(decodeBitmap(bytes), Error);
}

// Counts what the decoder reads.
class CountingBuffer : public QBuffer
{
public:
    using QBuffer::QBuffer;
    // Total bytes delivered to readers of this buffer.
    qint64 bytesRead = 0;

protected:
    qint64 readData(char *data, qint64 count) override
    {
        const qint64 got = QBuffer::readData(data, count);
        // A failed read returns -1, which must not lower the count.
        if (got > 0)
            bytesRead += got;
        return got;
    }
};

TEST(BitmapReading, OnlyTheUsedRowsAreRead)
{
    QByteArray bytes = testpictures::encodeBitmap({.width = 2000, .height = 1500, .bitCount = 24});
    // 2000 pixels at 3 bytes make 6000, already a multiple of 4, so rows carry no padding.
    ASSERT_EQ(bytes.size(), 14 + 40 + 6000 * 1500);
    CountingBuffer device(&bytes);
    // Unbuffered stops QIODevice from reading ahead into its own buffer, which would count bytes
    // the decoder never asked for.
    ASSERT_TRUE(device.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const Picture picture = readArea(PictureKind::Bitmap, device, kUsedArea);
    EXPECT_EQ(picture.size, QSize(2000, 1500));
    // Headers (14 + 4 + 40) and 128 rows of 128 pixels of 3 bytes.
    EXPECT_EQ(device.bytesRead, 58 + 128 * 128 * 3);
    EXPECT_TRUE(
        testpictures::samePixels(picture.pixels, testpictures::readWithQt(bytes), kUsedArea));
}

// The overlay format: 40-byte header, 256 colours, 128 x 128 at 8 bits, rows
// bottom-up, no file header, 17448 bytes.
TEST(Dib, OverlayDecodesWholeWithRowsBottomUp)
{
    QByteArray dib;
    // Appends v little-endian, low byte first.
    const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            dib.append(char((v >> (8 * i)) & 0xff));
    };
    u32(40);
    u32(128);
    u32(128);
    // Planes sit in the low 16 bits and the bit count in the high 16, matching the two
    // little-endian 16-bit fields.
    u32(1 | 8 << 16); // planes, bits
    u32(0);
    // 128 rows of 128 one-byte pixels with no padding make 16384.
    u32(16384);
    u32(0);
    u32(0);
    u32(0);
    u32(0);
    // Little-endian words put blue in the first byte, so 0x0000ff is blue and 0xff0000 is red.
    u32(0xffffff); // 0: white
    u32(0x0000ff); // 1: blue
    u32(0x00ff00); // 2: green
    u32(0xff0000); // 3: red
    for (int i = 4; i < 256; ++i)
        u32(0x102030);
    // Stored row 0 is the bottom row, all red. Stored row 127 is the top row, blue in its left
    // half and green in its right. The rest use entry 0, white.
    for (int fileRow = 0; fileRow < 128; ++fileRow)
        for (int x = 0; x < 128; ++x)
            dib.append(char(fileRow == 0 ? 3 : fileRow == 127 ? (x < 64 ? 1 : 2) : 0));
    // 40 + 256 * 4 + 16384 = 17448.
    ASSERT_EQ(dib.size(), 17448);

    const QImage image = decodeDib(dib);
    ASSERT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.format(), kBitmapFormat);
    EXPECT_EQ(image.pixel(0, 127), 0xffff0000u); // first stored row, red
    EXPECT_EQ(image.pixel(127, 127), 0xffff0000u);
    EXPECT_EQ(image.pixel(0, 0), 0xff0000ffu); // last stored row, blue then green
    EXPECT_EQ(image.pixel(63, 0), 0xff0000ffu);
    EXPECT_EQ(image.pixel(64, 0), 0xff00ff00u);
    EXPECT_EQ(image.pixel(50, 60), 0xffffffffu);
    EXPECT_EQ(image.pixel(127, 126), 0xffffffffu);

    // One byte short is rejected, as is a file header in front of the DIB.
    EXPECT_THROW(decodeDib(dib.left(17447)), Error);
    EXPECT_THROW(decodeDib(QByteArray("BM") + dib), Error);
}

TEST(Dib, EveryFormMatchesQtDibReader)
{
    // Headerless 8-bit, 24-bit top-down, RLE4, 16-bit 5-6-5 and 32-bit V5 forms, checked against
    // Qt's "dib" reader.
    for (const BmpForm &f :
         {BmpForm{.width = 128, .height = 128, .bitCount = 8, .fileHeader = false},
          BmpForm{.width = 31, .height = -9, .bitCount = 24, .fileHeader = false},
          BmpForm{
              .width = 20, .height = 9, .bitCount = 4, .compression = kRle4, .fileHeader = false},
          BmpForm{.width = 33,
          .height = 9,
          .bitCount = 16,
          .compression = kFields,
          .masks = {0xf800, 0x07e0, 0x001f},
          .fileHeader = false},
          BmpForm{
              .headerSize = 124, .width = 33, .height = 9, .bitCount = 32, .fileHeader = false}}) {
        const QByteArray bytes = testpictures::encodeBitmap(f);
        const QImage expected = testpictures::readWithQt(bytes, "dib");
        ASSERT_FALSE(expected.isNull());
        // 16-bit forms agree on 5 top bits, the width of the narrowest 5-6-5 channel.
        EXPECT_TRUE(testpictures::samePixels(decodeDib(bytes), expected, kWholePicture,
                                             f.bitCount == 16 ? 5 : 8))
            << f.width << "x" << f.height << " " << f.bitCount << " bits";
    }
}

// A header claiming 100000 x 100000 with run-length codes that end at once
// is a valid, mostly empty picture: only the used area is kept.
TEST(BitmapHugeHeader, RunLengthLoadsInBoundedMemory)
{
    QByteArray bytes = testpictures::encodeBitmap(kRle8Form);
    putU32(bytes, kInfoAt + 4, 100000);
    putU32(bytes, kInfoAt + 8, 100000);
    // The codes are set after the size is changed; only the declared size is huge, not the stream.
    setStream(bytes, QByteArray("\x00\x02\x00\xff\x05\x07\x00\x01", 8));
    const Picture picture = decodeBitmap(bytes);
    EXPECT_EQ(picture.size, QSize(100000, 100000));
    // The full declared size is reported, while only kUsedArea pixels are held.
    ASSERT_EQ(picture.pixels.size(), kUsedArea);
    // Unwritten pixels take palette entry 0; the run lands on row 100000-1-255.
    EXPECT_EQ(picture.pixels.pixel(0, 0), testpictures::paletteEntry(0));
    EXPECT_EQ(picture.pixels.pixel(127, 127), testpictures::paletteEntry(0));
}

// The caps of limits.h on the programs' road: a run-length bitmap declaring
// 100000 x 100000 loads at its top-left, but a placement or overview that
// would hold more than kMaxHeldPixels is refused before any pixel is decoded.
struct HugeRunLengthCase
{
    const char *desc;
    // Receives the path of the written file; expected is the error message or "(loaded)".
    std::function<void(const QString &path)> load;
    const char *expected;
};

class BitmapCapsOnTheRoad : public ::testing::TestWithParam<HugeRunLengthCase>
{
};

TEST_P(BitmapCapsOnTheRoad, LoadedOrRefused)
{
    // The same huge run-length file as in BitmapHugeHeader.
    QByteArray bytes = testpictures::encodeBitmap(kRle8Form);
    putU32(bytes, kInfoAt + 4, 100000);
    putU32(bytes, kInfoAt + 8, 100000);
    setStream(bytes, QByteArray("\x00\x02\x00\xff\x05\x07\x00\x01", 8));
    EXPECT_EQ(messageOfLoading(bytes, "huge.bmp", GetParam().load),
              QString::fromUtf8(GetParam().expected));
}

// The plain placed load needs only the top-left, while fit and an overview need the whole picture
// reduced.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapCapsOnTheRoad,
    ::testing::Values(HugeRunLengthCase{"top_left_loads",
                                        [](const QString &path) { loadPlaced(path); }, "(loaded)"},
                      // Fit needs every row down to the last, 12500 x 12500 reduced pixels.
                      HugeRunLengthCase{"fit_refused",
                                        [](const QString &path) {
                                            loadPlaced(path,
                                                       fitPlacement(QSize(100000, 100000), 0));
                                        },
                                        "Bitmap image is not valid"},
                      HugeRunLengthCase{
                          "overview_refused",
                          [](const QString &path) { loadOverview(path, QSize(20000, 20000)); },
                          "Bitmap image is not valid"}),
    tavrenel::testing::caseName);

} // namespace
