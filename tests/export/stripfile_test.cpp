/*
 * Tests the strip-file format and its readers. A strip file holds 16-bit pixels, low byte first,
 * in rows of 128 pixels (256 bytes). The suites check four things: how each pixel widens to a
 * colour; that sizes which are not whole rows are refused; the preview of the used area and each
 * strip's brightness adjustment; and reading a file from disk with a size cap, refusing anything
 * that is not a regular file. Every parameterized case carries a description that caseName turns
 * into the test's name.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "export/pipeline.h"
#include "export/rgb565.h"
#include "export/stripfile.h"
#include "support/cases.h"

#include "support/specialfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrenel;
using exporting::stripFileToBitmap;

namespace {

// A pixel's two stored bytes, low then high, and the colour it must widen to.
struct UnpackCase
{
    const char *desc;
    unsigned char low, high;
    QRgb colour;
};

class StripFileUnpack : public ::testing::TestWithParam<UnpackCase>
{
};

// One row of the same pixel; the last pixel is checked, so a wrong stride or
// byte order shows too.
TEST_P(StripFileUnpack, WidensEachChannel)
{
    const UnpackCase &c = GetParam();
    QByteArray row;
    for (int x = 0; x < 128; ++x)
        row.append(char(c.low)).append(char(c.high));
    // 256 bytes of one repeated pixel make exactly one row of 128 pixels.
    const QImage bitmap = stripFileToBitmap(row, QStringLiteral("row.ani"));
    ASSERT_EQ(bitmap.size(), QSize(128, 1));
    EXPECT_EQ(bitmap.pixel(127, 0), c.colour);
    // Packing the unpacked bitmap again must give back the very bytes, so widening and packing
    // agree for every channel.
    EXPECT_TRUE(exporting::BitmapToRGB565(bitmap) == row);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, StripFileUnpack,
    ::testing::Values(UnpackCase{"white", 0xFF, 0xFF, qRgb(255, 255, 255)},
                      UnpackCase{"black", 0x00, 0x00, qRgb(0, 0, 0)},
                      UnpackCase{"red_from_high_bits", 0x00, 0xF8, qRgb(255, 0, 0)},
                      UnpackCase{"green_from_middle_bits", 0xE0, 0x07, qRgb(0, 255, 0)},
                      UnpackCase{"blue_from_low_bits", 0x1F, 0x00, qRgb(0, 0, 255)},
                      // red 16 -> 132, green 16 -> 65, blue 4 -> 33
                      UnpackCase{"mixed_low_byte_first", 0x04, 0x82, qRgb(132, 65, 33)}),
    tavrenel::testing::caseName);

TEST(StripFileUnpack, RowsFromTheTop)
{
    // Three rows of 256 zero bytes, that is three black rows of 128 pixels.
    QByteArray bytes(256 * 3, '\0');
    bytes[256] = char(0x1F); // first pixel of the second row: blue
    const QImage bitmap = stripFileToBitmap(bytes, QStringLiteral("x.ani"));
    ASSERT_EQ(bitmap.size(), QSize(128, 3));
    EXPECT_EQ(bitmap.pixel(0, 1), qRgb(0, 0, 255));
    // The rows around the blue one stay black, so a shifted or reversed row order shows.
    EXPECT_EQ(bitmap.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(bitmap.pixel(0, 2), qRgb(0, 0, 0));
}

struct SizeCase
{
    const char *desc;
    qsizetype size;
    const char *message;
};

class StripFileSize : public ::testing::TestWithParam<SizeCase>
{
};

// Every size that is not a positive multiple of 256 must throw, with a message naming both the
// path and the size.
TEST_P(StripFileSize, PartialRowsRefused)
{
    const SizeCase &c = GetParam();
    try {
        stripFileToBitmap(QByteArray(c.size, '\0'), QStringLiteral("/skins/odd.ani"));
        // Reached only when no Error was thrown.
        ADD_FAILURE() << "accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, StripFileSize,
    ::testing::Values(
        SizeCase{"empty", 0, "Strip file /skins/odd.ani is empty"},
        SizeCase{
            "half_a_row", 128,
            "Strip file /skins/odd.ani is 128 bytes long, not a whole number of 256-byte rows"},
        SizeCase{"one_byte_over", 5121,
                 "Strip file /skins/odd.ani is 5121 bytes long, not a whole number of 256-byte "
                 "rows"}),
    tavrenel::testing::caseName);

struct AreaCase
{
    const char *desc;
    QSize pictureSize;
    int x, y;
    QRgb expected;
};

class UsedArea : public ::testing::TestWithParam<AreaCase>
{
};

// Pictures come in as their decoded top-left part (at most 128 x 128).
TEST_P(UsedArea, TopLeftAtOneToOneWhiteElsewhere)
{
    const AreaCase &c = GetParam();
    // boundedTo caps the test picture as the decoder would: {200, 300} becomes 128 x 128, while
    // {64, 64} stays as it is.
    QImage pixels(c.pictureSize.boundedTo({128, 128}), kBitmapFormat);
    pixels.fill(qRgb(10, 20, 30));
    // The result is always 128 x 128: the picture unscaled at the top left, and white to its right
    // and below it.
    const QImage screen = preview::usedArea(pixels);
    ASSERT_EQ(screen.size(), QSize(128, 128));
    EXPECT_EQ(screen.pixel(c.x, c.y), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, UsedArea,
    ::testing::Values(
        AreaCase{"small_picture_corner", {64, 64}, 63, 63, qRgb(10, 20, 30)},
        AreaCase{"small_picture_right_is_white", {64, 64}, 64, 0, qRgb(255, 255, 255)},
        AreaCase{"small_picture_below_is_white", {64, 64}, 0, 64, qRgb(255, 255, 255)},
        AreaCase{"large_picture_fills", {200, 300}, 127, 127, qRgb(10, 20, 30)}),
    tavrenel::testing::caseName);

TEST(StripsAt, EachStripAtItsOwnPosition)
{
    const QImage screen = whiteBitmap({128, 128});
    const preview::StripSet strips = exporting::stripsAt(screen, {-50, -200, 0});
    // White at -50 -> (202,202,202); at -200 -> (42,42,42); at 0 stays white.
    EXPECT_EQ(strips.TitleAdjusted.pixel(5, 5), qRgb(202, 202, 202));
    EXPECT_EQ(strips.BackgrndAdjusted.pixel(5, 5), qRgb(42, 42, 42));
    EXPECT_EQ(strips.SoftAdjusted.pixel(5, 5), qRgb(255, 255, 255));
}

// Reading a strip file: only a regular file, and never more than one byte
// past the largest strip, however long the file.
struct ReadCase
{
    const char *desc;
    // Makes the entry under the folder and returns its path; empty on failure.
    QString (*make)(const QString &folder);
    const char *expected; // "%1" for the path
};

// Creates strip.ani of exactly size bytes by resizing it. Returns an empty path when that fails,
// and the test's assertion stops there.
QString fileOfSize(const QString &folder, qint64 size)
{
    const QString path = folder + QStringLiteral("/strip.ani");
    QFile file(path);
    // Sparse beyond what is written: a reader that read it all would need
    // gigabytes.
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return QString();
    return path;
}

// Either outcome becomes one string, "width x height" or the error message, so a single
// expectation covers both successes and refusals.
QString messageOfRead(const QString &path)
{
    try {
        const QImage bitmap = exporting::readStripFile(path);
        return QStringLiteral("%1 x %2").arg(bitmap.width()).arg(bitmap.height());
    } catch (const Error &e) {
        return e.message();
    }
}

class ReadStripFile : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadStripFile, RegularFilesUpTo128Rows)
{
    const ReadCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty());

    QString message;
    {
        // The watchdog lives only for the read; fired() reports a read that waited for a writer,
        // as opening a fifo can.
        const tavrenel::testing::FifoWatchdog watchdog(path);
        message = messageOfRead(path);
        EXPECT_FALSE(watchdog.fired()) << "the read waited for a writer";
    }
    // "%1" in the expected text is replaced by the path of the entry under test.
    EXPECT_EQ(message, QString::fromUtf8(c.expected).arg(path));
}

INSTANTIATE_TEST_SUITE_P(
    Entries, ReadStripFile,
    ::testing::Values(
        ReadCase{"whole_screen_128_rows", [](const QString &f) { return fileOfSize(f, 32768); },
                 "128 x 128"},
        ReadCase{"one_byte_more", [](const QString &f) { return fileOfSize(f, 32769); },
                 "Strip file %1 is more than 32768 bytes long"},
        ReadCase{"one_row_more", [](const QString &f) { return fileOfSize(f, 33024); },
                 "Strip file %1 is more than 32768 bytes long"},
        ReadCase{"sparse_8_gib", [](const QString &f) { return fileOfSize(f, qint64(8) << 30); },
                 "Strip file %1 is more than 32768 bytes long"},
        ReadCase{"dev_zero", [](const QString &) { return QStringLiteral("/dev/zero"); },
                 "Cannot open file %1"},
        ReadCase{"fifo",
                 [](const QString &f) {
                     const QString path = f + QStringLiteral("/pipe.ani");
                     // A fifo that cannot be made gives an empty path, which the test's assertion
                     // rejects.
                     return tavrenel::testing::makeFifo(path) ? path : QString();
                 },
                 "Cannot open file %1"},
        ReadCase{"folder",
                 [](const QString &f) {
                     const QString path = f + QStringLiteral("/dir.ani");
                     // A folder that bears a strip file's name must be refused like any other
                     // entry that is not a regular file.
                     return QDir().mkdir(path) ? path : QString();
                 },
                 "Cannot open file %1"}),
    tavrenel::testing::caseName);

} // namespace
