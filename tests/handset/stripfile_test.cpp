/*
 * Tests the handset strip files: naming them from strip and zero-based pattern, cutting a strip's
 * rows out of a 128-column RGB565 screen as low-byte-first bytes, and packing adjusted strips
 * without dithering exactly as Qt's RGB16 conversion does. It also covers widening file bytes into
 * a bitmap and packing that bitmap back to the same values, refusing byte counts that are not
 * whole 256-byte rows, and reading only regular files of at most 32768 bytes. Each parameterised
 * suite pairs an input with its expected value or message. The read cases build their entry in a
 * fresh temporary folder, and a watchdog reports any read that waited on a fifo.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "handset/screenview.h"
#include "handset/stripfile.h"
#include "support/cases.h"

#include "support/gradient.h"
#include "support/specialfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrenel;
using handset::Dithering;
using handset::stripFileToBitmap;

namespace {

// pattern is zero based and goes into the name as it is.
struct NameCase
{
    const char *desc;
    preview::Strip strip;
    int pattern;
    const char *name;
};

class StripFileName : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(StripFileName, StemAndZeroBasedPattern)
{
    const NameCase &c = GetParam();
    // E.g. (Backgrnd, 1) must give "backgrnd1.ani", with no offset added.
    EXPECT_EQ(handset::stripFileName(c.strip, c.pattern), QString::fromLatin1(c.name));
}

INSTANTIATE_TEST_SUITE_P(
    Strips, StripFileName,
    ::testing::Values(NameCase{"title_pattern_1", preview::Strip::Title, 0, "title0.ani"},
                      NameCase{"backgrnd_pattern_2", preview::Strip::Backgrnd, 1, "backgrnd1.ani"},
                      NameCase{"soft_pattern_4", preview::Strip::Soft, 3, "soft3.ani"}),
    tavrenel::testing::caseName);

TEST(StripBytes, TakeTheStripsRowsLowByteFirst)
{
    // Values are row major, the pixel (x, y) at y * 128 + x; the background strip runs over rows
    // 20 to 109, 90 rows of 256 bytes.
    handset::Rgb565Picture screen{128, 128, std::vector<quint16>(128 * 128, 0)};
    screen.values[20 * 128] = 0x1234;      // first pixel of the background strip
    screen.values[20 * 128 + 1] = 0xABCD;  // its second pixel
    screen.values[109 * 128 + 127] = 0x0F; // its last pixel
    screen.values[110 * 128] = 0xFFFF;     // first pixel of the soft-key strip
    const QByteArray bytes = handset::stripBytes(screen, preview::Strip::Backgrnd);
    ASSERT_EQ(bytes.size(), 23040);
    auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    EXPECT_EQ(at(0), 0x34);
    EXPECT_EQ(at(1), 0x12);
    EXPECT_EQ(at(2), 0xCD);
    EXPECT_EQ(at(3), 0xAB);
    // The last background pixel (127, 109) is value (89 * 128 + 127) of the strip, at bytes 23038
    // and 23039; its high byte is 0 and the soft row after it does not leak in.
    EXPECT_EQ(at(23038), 0x0F);
    EXPECT_EQ(at(23039), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(handset::stripBytes(screen, preview::Strip::Soft)[0]),
              0xFF);
}

// Without dithering each strip file holds its adjusted strip with the low
// bits of every channel dropped, as the strip files have always been written.
// Qt's own conversion to RGB565 drops them the same way.
TEST(NoDithering, PacksEveryStripAsQtRgb16)
{
    preview::StripSet strips;
    strips.cut(tavrenel::testing::gradientPicture());
    for (const preview::StripGeometry &g : preview::kStrips)
        strips.adjust(g.strip, 0);
    const handset::Rgb565Picture screen = handset::handsetValues(strips, Dithering::None);
    for (const preview::StripGeometry &g : preview::kStrips) {
        const QImage qt = strips.adjusted(g.strip).convertToFormat(QImage::Format_RGB16);
        QByteArray expected;
        for (int y = 0; y < qt.height(); ++y) {
            // RGB16 holds one 16-bit value per pixel; reading width values per row keeps any
            // scanline padding out of the expected bytes.
            const auto *line = reinterpret_cast<const quint16 *>(qt.constScanLine(y));
            for (int x = 0; x < qt.width(); ++x)
                expected.append(char(line[x] & 0xFF)).append(char(line[x] >> 8));
        }
        // QByteArray equality keeps the failure output to the strip's stem instead of the whole
        // byte arrays.
        EXPECT_TRUE(handset::stripBytes(screen, g.strip) == expected) << g.stem;
    }
}

// low and high are one pixel's two file bytes in file order; colour is what widening must give.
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
    // The name is only used in messages; the bytes alone set the picture: 256 bytes make one
    // 128-pixel row.
    const QImage bitmap = stripFileToBitmap(row, QStringLiteral("row.ani"));
    ASSERT_EQ(bitmap.size(), QSize(128, 1));
    EXPECT_EQ(bitmap.pixel(127, 0), c.colour);
    // Packed again, every pixel gives back the value it was read from.
    const handset::Rgb565Picture packed = handset::packPicture(bitmap, Dithering::None);
    for (int x = 0; x < 128; ++x)
        ASSERT_EQ(packed.at(x, 0), quint16(c.high << 8 | c.low)) << "at " << x;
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
    // Three rows of 256 bytes; byte 256 starts the second row, which must become bitmap row 1,
    // with no bottom-up flip.
    QByteArray bytes(256 * 3, '\0');
    bytes[256] = char(0x1F); // first pixel of the second row: blue
    const QImage bitmap = stripFileToBitmap(bytes, QStringLiteral("x.ani"));
    ASSERT_EQ(bitmap.size(), QSize(128, 3));
    EXPECT_EQ(bitmap.pixel(0, 1), qRgb(0, 0, 255));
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

// The path in the message is the one passed in, unchanged.
TEST_P(StripFileSize, PartialRowsRefused)
{
    const SizeCase &c = GetParam();
    try {
        stripFileToBitmap(QByteArray(c.size, '\0'), QStringLiteral("/skins/odd.ani"));
        ADD_FAILURE() << "accepted";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
    }
}

// 5121 is twenty whole rows and one byte, so a single stray byte is enough to refuse.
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

// Reading a strip file: only a regular file, and never more than one byte
// past the largest strip, however long the file.
struct ReadCase
{
    const char *desc;
    // Makes the entry under the folder and returns its path; empty on failure.
    QString (*make)(const QString &folder);
    const char *expected; // "%1" for the path
};

// Returns an empty string on failure, which the test's ASSERT_FALSE then stops on.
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

// Folds success and failure into one string, "width x height" or the error message, so each case
// needs just one expected text.
QString messageOfRead(const QString &path)
{
    try {
        const QImage bitmap = handset::readStripFile(path);
        return QStringLiteral("%1 x %2").arg(bitmap.width()).arg(bitmap.height());
    } catch (const Error &e) {
        return e.message();
    }
}

class ReadStripFile : public ::testing::TestWithParam<ReadCase>
{
};

// 32768 bytes is 128 rows of 256, a whole screen; one byte more is refused before the content is
// read.
TEST_P(ReadStripFile, RegularFilesUpTo128Rows)
{
    const ReadCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = c.make(dir.path());
    ASSERT_FALSE(path.isEmpty());

    QString message;
    {
        // The watchdog lives only for the read; its fired() tells whether the read blocked.
        const tavrenel::testing::FifoWatchdog watchdog(path);
        message = messageOfRead(path);
        EXPECT_FALSE(watchdog.fired()) << "the read waited for a writer";
    }
    EXPECT_EQ(message, QString::fromUtf8(c.expected).arg(path));
}

// Non-regular entries (/dev/zero, a fifo, a folder) are all refused with the open message, not a
// size message.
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
                     return tavrenel::testing::makeFifo(path) ? path : QString();
                 },
                 "Cannot open file %1"},
        ReadCase{"folder",
                 [](const QString &f) {
                     const QString path = f + QStringLiteral("/dir.ani");
                     return QDir().mkdir(path) ? path : QString();
                 },
                 "Cannot open file %1"}),
    tavrenel::testing::caseName);

} // namespace
