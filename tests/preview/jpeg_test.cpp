/*
 * Checks the JPEG loader against a plain whole-picture decode of files made in the test. Across
 * sampling forms, sizes, progressive and restart files, the used area must match pixel for pixel,
 * whether read from bytes or from a device. Broken or oversized files must fail with the library's
 * message number on every load path, while files inside the memory and scan caps still load.
 * Further cases show that reading stops soon after the used rows, and that damage below them or
 * truncation leaves the decoded rows intact. A small file can claim a huge picture because the
 * frame's size fields are rewritten in place.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "preview/jpeg.h"
#include "preview/picture.h"

#include "pictures/jpeg_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"
#include "support/decode.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::JpegForm;

namespace {

// Offset of the start-of-frame marker (baseline or progressive) in a file.
qsizetype frameHeaderAt(const QByteArray &jpeg)
{
    // Takes the first 0xFF followed by 0xC0 (baseline) or 0xC2 (progressive). The loop stops one
    // byte early so jpeg[i + 1] stays in range, and -1 means no such marker was found.
    for (qsizetype i = 0; i + 1 < jpeg.size(); ++i)
        if (uchar(jpeg[i]) == 0xff && (uchar(jpeg[i + 1]) == 0xc0 || uchar(jpeg[i + 1]) == 0xc2))
            return i;
    return -1;
}

// Rewrites the picture size in the frame header.
QByteArray withSize(QByteArray jpeg, int width, int height)
{
    // The two marker bytes are followed by a two-byte length and one precision byte, so height
    // sits big-endian at offsets 5 and 6 and width at 7 and 8; for example, 65500 is written as
    // 0xFF, 0xDC. The entropy data is not touched, so it still covers only the small picture.
    const qsizetype at = frameHeaderAt(jpeg);
    jpeg[at + 5] = char(height >> 8);
    jpeg[at + 6] = char(height & 0xff);
    jpeg[at + 7] = char(width >> 8);
    jpeg[at + 8] = char(width & 0xff);
    return jpeg;
}

// One parameterised case: desc becomes the test name through caseName, and form is the file to
// encode.
struct CropCase
{
    std::string desc;
    JpegForm form;
};

// Crosses nine encoder forms with eight sizes into 72 cases with names such as s420_129x129. The
// sizes lie below, at and just above 128, which is the side of the default area the tests below
// expect. One- and seven-pixel sides make partial MCUs appear at the right and bottom edges.
std::vector<CropCase> cropCases()
{
    struct Kind
    {
        const char *name;
        int h, v;
        bool grayscale, progressive;
        int restartRows;
    };
    // h and v are the luminance sampling factors, so s422 is 2 x 1 and s440 is 1 x 2. restartRows
    // puts a restart marker after every one or two MCU rows.
    const Kind kinds[] = {
        {"s444", 1, 1, false, false, 0},          {"s422", 2, 1, false, false, 0},
        {"s420", 2, 2, false, false, 0},          {"s440", 1, 2, false, false, 0},
        {"gray", 1, 1, true, false, 0},           {"progressive420", 2, 2, false, true, 0},
        {"progressive422", 2, 1, false, true, 0}, {"restarts420", 2, 2, false, false, 1},
        {"restarts422", 2, 1, false, false, 2},
    };
    const QSize sizes[] = {{1, 1},     {7, 300},   {129, 129}, {300, 7},
                           {200, 300}, {128, 128}, {130, 40},  {256, 256}};
    std::vector<CropCase> cases;
    for (const Kind &k : kinds)
        for (QSize s : sizes)
            cases.push_back({std::string(k.name) + "_" + std::to_string(s.width()) + "x" +
                                 std::to_string(s.height()),
                             JpegForm{.width = s.width(),
                                      .height = s.height(),
                                      .hSampling = k.h,
                                      .vSampling = k.v,
                                      .grayscale = k.grayscale,
                                      .progressive = k.progressive,
                                      .restartRows = k.restartRows}});
    return cases;
}

class JpegUsedArea : public ::testing::TestWithParam<CropCase>
{
};

// The used area must be bit-identical to the same area of a whole decode.
// A crop exactly 128 columns wide fails this with 2:1 horizontal sampling.
TEST_P(JpegUsedArea, MatchesWholeDecode)
{
    const JpegForm &form = GetParam().form;
    const QByteArray jpeg = testpictures::encodeJpeg(form);
    // The reference decode must have the header size, or the pixel comparisons below prove
    // nothing.
    const QImage whole = testpictures::decodeWholeJpeg(jpeg);
    ASSERT_EQ(whole.size(), QSize(form.width, form.height));

    // Areas range from a single pixel to the whole picture, and 64 x 200 and 17 x 3 end inside an
    // MCU in at least one direction for most forms. picture.size must report the full picture in
    // every case, while samePixels compares only the requested area.
    for (QSize area : {kUsedArea, QSize(1, 1), QSize(64, 200), QSize(17, 3), kWholePicture}) {
        const Picture picture = decodeJpeg(jpeg, area);
        EXPECT_EQ(picture.size, QSize(form.width, form.height));
        EXPECT_TRUE(testpictures::samePixels(picture.pixels, whole, area))
            << "area " << area.width() << "x" << area.height();
    }

    // QBuffer needs a non-const array, hence the copy. Reading through a device goes by readArea
    // instead of the in-memory decode.
    QByteArray copy = jpeg;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    const Picture streamed = readArea(PictureKind::Jpeg, device, kUsedArea);
    EXPECT_EQ(streamed.size, QSize(form.width, form.height));
    EXPECT_TRUE(testpictures::samePixels(streamed.pixels, whole, kUsedArea));
}

INSTANTIATE_TEST_SUITE_P(Forms, JpegUsedArea, ::testing::ValuesIn(cropCases()),
                         tavrenel::testing::caseName);

// make builds the input bytes when the case runs, and expected is the exact message the thrown
// error must carry.
struct FailureCase
{
    const char *desc;
    QByteArray (*make)();
    const char *expected;
};

class JpegFailures : public ::testing::TestWithParam<FailureCase>
{
};

// The numbers are libjpeg-turbo's message codes (jerror.h).
TEST_P(JpegFailures, ReportLibraryMessageNumber)
{
    const FailureCase &c = GetParam();
    const QByteArray data = c.make();
    // The placeholder makes a decode that throws nothing fail with a readable mismatch instead of
    // passing.
    QString message = QStringLiteral("(no error)");
    try {
        decodeJpeg(data);
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QString::fromUtf8(c.expected));

    // The same bytes go through three entry points, in memory, from a device and as a named file,
    // and each must report the same message.
    QByteArray copy = data;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    message = QStringLiteral("(no error)");
    try {
        readArea(PictureKind::Jpeg, device, kUsedArea);
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QString::fromUtf8(c.expected)) << "read from a device";

    // And from a file, as both programs load it.
    EXPECT_EQ(messageOfPlacing(data, "picture.jpg"), QString::fromUtf8(c.expected))
        << "loaded and placed";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JpegFailures,
    ::testing::Values(
        FailureCase{"empty_input", [] { return QByteArray(); }, "JPEG error #42"},
        FailureCase{"not_a_jpeg", [] { return QByteArray("BM this is no JPEG at all"); },
                    "JPEG error #53"},
        FailureCase{"start_marker_only", [] { return QByteArray("\xff\xd8", 2); },
                    "JPEG error #51"},
        FailureCase{"header_65535_square_too_big",
                    [] {
                        // A valid 16 x 16 file whose header claims 65535 square, one step past the
                        // 65500 that the baseline test below loads.
                        return withSize(testpictures::encodeJpeg({.width = 16, .height = 16}),
                                        65535, 65535);
                    },
                    "JPEG error #41"},
        FailureCase{
            "cmyk_has_no_rgb_conversion",
            [] { return testpictures::encodeJpeg({.width = 16, .height = 16, .cmyk = true}); },
            "JPEG error #27"},
        FailureCase{
            "zero_width",
            [] { return withSize(testpictures::encodeJpeg({.width = 16, .height = 16}), 0, 16); },
            "JPEG error #32"},
        // The caps on work: a coefficient buffer beyond 200 MiB is refused
        // as the library refuses memory it may not use (#49, "Backing store
        // not supported"); scan 101 as an invalid scan script (#19).
        FailureCase{"progressive_grey_18000_square",
                    [] { return testpictures::hostileJpeg({.width = 18000, .height = 18000}); },
                    "JPEG error #49"},
        FailureCase{"progressive_grey_one_block_row_past_the_cap",
                    [] { return testpictures::hostileJpeg({.width = 10240, .height = 10248}); },
                    "JPEG error #49"},
        FailureCase{"progressive_colour_4_2_0_past_the_cap",
                    [] {
                        // At 4:2:0 this needs 1500 x 1000 luma blocks plus two 750 x 500 chroma
                        // planes: 2.25 million blocks of 128 bytes, about 275 MiB.
                        return testpictures::hostileJpeg(
                            {.width = 12000, .height = 8000, .components = 3});
                    },
                    "JPEG error #49"},
        FailureCase{"sequential_scan_per_component_past_the_cap",
                    [] {
                        // With one scan per component, every component's coefficients are held
                        // until the last scan. A sequential file of this size therefore meets the
                        // same cap as a progressive one.
                        return testpictures::hostileJpeg({.width = 12000,
                                                          .height = 8000,
                                                          .components = 3,
                                                          .progressive = false,
                                                          .scanPerComponent = true});
                    },
                    "JPEG error #49"},
        FailureCase{"scan_101_refused",
                    [] {
                        // The first scan plus 100 refinements makes 101 scans, one more than
                        // allowed.
                        return testpictures::hostileJpeg(
                            {.width = 64, .height = 64, .refinementScans = 100});
                    },
                    "JPEG error #19"},
        FailureCase{"progressive_header_beyond_memory_cap",
                    [] {
                        // A progressive file's coefficient buffer is sized from the header alone:
                        // 8188 x 8188 blocks of 128 bytes is about 8 GiB. It is refused before any
                        // scan is read, unlike the baseline file of the same size below.
                        return withSize(testpictures::encodeJpeg(
                                            {.width = 16, .height = 16, .progressive = true}),
                                        65500, 65500);
                    },
                    "JPEG error #49"}),
    tavrenel::testing::caseName);

// A baseline file claiming the largest size the library accepts decodes its
// used area from the few bytes there are; the rest is never decoded.
TEST(JpegHugeHeader, BaselineLoadsUsedAreaOnly)
{
    const QByteArray small = testpictures::encodeJpeg({.width = 16, .height = 16});
    // Only the first 16 x 16 pixels have entropy data. The decoder runs out of data for the rest
    // of the area, and that must not throw.
    const Picture picture = decodeJpeg(withSize(small, 65500, 65500));
    EXPECT_EQ(picture.size, QSize(65500, 65500));
    // For a picture larger than 128 x 128, the default area gives pixels of exactly that size.
    EXPECT_EQ(picture.pixels.size(), QSize(128, 128));
    EXPECT_EQ(picture.pixels.format(), kBitmapFormat);
}

// Files that stay within the caps still load: their header size and, for
// these all-zero coefficients, a mid-grey used area (DC 0 is level 128).
struct WithinCapsCase
{
    const char *desc;
    testpictures::HostileJpegForm form;
};

class JpegWithinCaps : public ::testing::TestWithParam<WithinCapsCase>
{
};

TEST_P(JpegWithinCaps, Load)
{
    const WithinCapsCase &c = GetParam();
    const Picture picture = decodeJpeg(testpictures::hostileJpeg(c.form));
    EXPECT_EQ(picture.size, QSize(c.form.width, c.form.height));
    // Small forms such as 64 x 64 are kept whole, and larger ones are cut to the used area.
    const QSize used = QSize(c.form.width, c.form.height).boundedTo(kUsedArea);
    ASSERT_EQ(picture.pixels.size(), used);
    // Checking opposite corners covers both the first block and the last block of the used area.
    EXPECT_EQ(picture.pixels.pixel(0, 0), qRgb(128, 128, 128));
    EXPECT_EQ(picture.pixels.pixel(used.width() - 1, used.height() - 1), qRgb(128, 128, 128));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, JpegWithinCaps,
    ::testing::Values(
        // 1280 x 1280 blocks of 128 bytes: exactly 200 MiB.
        WithinCapsCase{"progressive_grey_at_the_cap", {.width = 10240, .height = 10240}},
        // 48 megapixels, 4:2:0: 1000 x 750 + 2 x 500 x 375 blocks, 137 MiB.
        WithinCapsCase{"progressive_colour_48_megapixels",
                       {.width = 8000, .height = 6000, .components = 3}},
        WithinCapsCase{"sequential_scan_per_component_48_megapixels",
                       {.width = 8000,
                        .height = 6000,
                        .components = 3,
                        .progressive = false,
                        .scanPerComponent = true}},
        // The first scan and 99 refinements: scan 100 is the last one allowed.
        WithinCapsCase{"scan_100_allowed", {.width = 64, .height = 64, .refinementScans = 99}},
        // One interleaved scan is decoded row by row, whatever its size.
        WithinCapsCase{"baseline_grey_18000_square",
                       {.width = 18000, .height = 18000, .progressive = false}}),
    tavrenel::testing::caseName);

// Counts what the decoder reads from a file held in memory.
TEST(JpegReading, StopsAfterTheUsedRows)
{
    // Quality 95 over 256 x 4000 keeps the file above 1 MB, so a tenth of it is far more than the
    // 128 used rows need, yet far less than the whole file.
    const QByteArray jpeg = testpictures::encodeJpeg({.width = 256, .height = 4000, .quality = 95});
    ASSERT_GT(jpeg.size(), 1000000);
    QByteArray copy = jpeg;
    QBuffer device(&copy);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    // Afterwards, device.pos() tells how far the decoder read into the buffer.
    const Picture picture = readArea(PictureKind::Jpeg, device, kUsedArea);
    EXPECT_EQ(picture.size, QSize(256, 4000));
    // 128 of 4000 rows, plus one read chunk of look-ahead.
    EXPECT_LT(device.pos(), jpeg.size() / 10);
}

TEST(JpegDamage, BelowTheUsedRowsLeavesThemIntact)
{
    // With 1200 rows, the entropy data of the used rows lies near the start of the file, well
    // before the half-way point where the damage begins.
    const QByteArray jpeg = testpictures::encodeJpeg({.width = 160, .height = 1200});
    const QImage whole = testpictures::decodeWholeJpeg(jpeg);
    QByteArray damaged = jpeg;
    // Overwrite the entropy data of the lower half with bytes no decoder can follow.
    for (qsizetype i = damaged.size() / 2; i < damaged.size() - 2; ++i)
        damaged[i] = char(0x5a ^ (i * 31));
    // The last two bytes, the end-of-image marker, are kept. The decode must finish the used rows
    // before it reaches the damage, and must not throw.
    const Picture picture = decodeJpeg(damaged);
    EXPECT_EQ(picture.size, QSize(160, 1200));
    EXPECT_TRUE(testpictures::samePixels(picture.pixels, whole, kUsedArea));
}

TEST(JpegDamage, TruncationInsideTheUsedRowsIsOnlyAWarning)
{
    // With the default 2 x 2 sampling an MCU row is 16 pixels tall, so only those 16 rows are
    // compared.
    const QByteArray jpeg = testpictures::encodeJpeg({.width = 128, .height = 128});
    const QImage whole = testpictures::decodeWholeJpeg(jpeg);
    // Half the file is cut off, yet the call must return a picture of the header size instead of
    // throwing.
    const Picture picture = decodeJpeg(jpeg.left(jpeg.size() / 2));
    EXPECT_EQ(picture.size, QSize(128, 128));
    // The first MCU row lies well inside the bytes that are left.
    EXPECT_TRUE(testpictures::samePixels(picture.pixels.copy(0, 0, 128, 16), whole, {128, 16}));
}

} // namespace
