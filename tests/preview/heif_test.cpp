#include "base/error.h"
#include "preview/formats.h"
#include "preview/picture.h"

#include "pictures/common.h"
#include "pictures/heif_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"
#include "support/files.h"

#include <QColorSpace>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;

namespace {

// ---------------------------------------------------------------------------
// Pictures and the peer decoder

// A picture whose samples are a hash of their coordinates, smoothed a little
// so that the lossy encoder keeps them near (any sample value may come up).
QImage source(QSize size, bool alpha, bool deep)
{
    QImage image(size, deep ? (alpha ? QImage::Format_RGBA64 : QImage::Format_RGBX64)
                            : (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32));
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const std::uint32_t h = testpictures::mix(std::uint32_t(x / 4 * 7919 + y / 4 * 104729));
            const int r = int((x * 255) / std::max(1, size.width() - 1));
            const int g = int(h & 0xff);
            const int b = int((y * 255) / std::max(1, size.height() - 1));
            const int a = alpha ? int((h >> 8) & 0xff) : 255;
            image.setPixelColor(x, y, QColor(r, g, b, a));
            if (deep) // every 16-bit value, not only 8-bit ones stretched
                image.setPixelColor(x, y,
                                    QColor::fromRgba64(quint16(r * 257 + (h >> 16 & 0xff)),
                                                       quint16(g * 257), quint16(b * 257 + (h >> 24)),
                                                       quint16(a * 257)));
        }
    return image;
}

// Runs a tool of libheif-examples (installed for the tests by
// tools/install-deps.sh test); fails the test when it does not run.
::testing::AssertionResult run(const QString &program, const QStringList &arguments)
{
    if (QStandardPaths::findExecutable(program).isEmpty())
        return ::testing::AssertionFailure() << program.toStdString() << " is not installed";
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        return ::testing::AssertionFailure()
               << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return ::testing::AssertionSuccess();
}

// One n-bit sample to 8 bits: (v * 255 + (2^n - 1) / 2) / (2^n - 1).
int eightBits(int v, int bits)
{
    const int top = (1 << bits) - 1;
    return (v * 255 + top / 2) / top;
}

// The pixels heif-convert decodes from `heif` (written to `folder`), each
// sample rounded to 8 bits from the picture's own depth and drawn over white.
// A deep picture comes out of heif-convert as a 16-bit PNG whose samples
// hold the n-bit value in their top bits.
QImage peerPixels(const QString &heif, const QString &folder, int bits)
{
    const QString png = folder + QStringLiteral("/peer.png");
    EXPECT_TRUE(run(QStringLiteral("heif-convert"), {heif, png}));
    const QImage decoded(png);
    EXPECT_FALSE(decoded.isNull());
    QImage out(decoded.size(), QImage::Format_RGB32);
    const bool deep = decoded.depth() == 64;
    for (int y = 0; y < decoded.height(); ++y)
        for (int x = 0; x < decoded.width(); ++x) {
            int c[4];
            if (deep) {
                const QRgba64 p = reinterpret_cast<const QRgba64 *>(decoded.constScanLine(y))[x];
                const int shift = 16 - bits;
                c[0] = eightBits(p.red() >> shift, bits);
                c[1] = eightBits(p.green() >> shift, bits);
                c[2] = eightBits(p.blue() >> shift, bits);
                c[3] = decoded.hasAlphaChannel() ? eightBits(p.alpha() >> shift, bits) : 255;
            } else {
                const QRgb p = decoded.pixel(x, y);
                c[0] = qRed(p);
                c[1] = qGreen(p);
                c[2] = qBlue(p);
                c[3] = qAlpha(p);
            }
            out.setPixel(x, y, qRgb(testpictures::over(c[0], c[3]), testpictures::over(c[1], c[3]),
                                    testpictures::over(c[2], c[3])));
        }
    return out;
}

PictureRegion readRect(const QString &path, QRect rect)
{
    return loadPictureRegion(path, [&](const PictureInfo &) { return DecodeArea{1, rect}; });
}

// ---------------------------------------------------------------------------
// Pictures made by heif-enc: the whole picture against heif-convert's

struct EncodedCase
{
    const char *desc;
    QSize size;
    bool alpha;
    int bits; // 8, 10 or 12
    QStringList options;
};

class EncodedHeif : public ::testing::TestWithParam<EncodedCase>
{
};

TEST_P(EncodedHeif, GivesThePeerDecodersPixels)
{
    const EncodedCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString png = folder.filePath(QStringLiteral("source.png"));
    ASSERT_TRUE(source(c.size, c.alpha, c.bits > 8).save(png));
    const QString heif = folder.filePath(QStringLiteral("picture.heic"));
    QStringList arguments = c.options;
    if (c.bits > 8)
        arguments << QStringLiteral("-b") << QString::number(c.bits);
    arguments << QStringLiteral("-o") << heif << png;
    ASSERT_TRUE(run(QStringLiteral("heif-enc"), arguments));

    const QImage expected = peerPixels(heif, folder.path(), c.bits);
    ASSERT_EQ(expected.size(), c.size);
    const PictureRegion whole = loadPictureRegion(heif, wholeArea());
    EXPECT_EQ(whole.info.size, c.size);
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, c.size));
    // The editor's own area: the top-left 128 x 128.
    const PictureRegion used = loadPictureRegion(heif, topLeftArea(kUsedArea));
    EXPECT_TRUE(testpictures::samePixels(used.pixels, expected, kUsedArea));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EncodedHeif,
    ::testing::Values(EncodedCase{"eight_bit", {200, 150}, false, 8, {"-q", "70"}},
                      EncodedCase{"ten_bit", {160, 130}, false, 10, {"-q", "70"}},
                      EncodedCase{"twelve_bit", {144, 176}, false, 12, {"-q", "70"}},
                      EncodedCase{"alpha", {150, 140}, true, 8, {"-q", "70"}},
                      EncodedCase{"ten_bit_alpha", {136, 150}, true, 10, {"-q", "70"}},
                      EncodedCase{"lossless", {130, 132}, false, 8, {"-L", "-p", "chroma=444"}}),
    caseName);

// ---------------------------------------------------------------------------
// Grids, turns and mirrors (files assembled by the maker)

struct LayoutCase
{
    const char *desc;
    QSize size;
    QSize tile; // empty: no grid
    int turns;
    int mirror;
};

class HeifLayout : public ::testing::TestWithParam<LayoutCase>
{
};

// The shown picture of a stored one: `turns` anticlockwise quarter turns,
// then the mirror (0: left and right swap, 1: top and bottom), written out
// pixel by pixel here.
QImage shown(const QImage &stored, int turns, int mirror)
{
    const int w = stored.width();
    const int h = stored.height();
    const QSize size = turns % 2 ? QSize(h, w) : QSize(w, h);
    QImage out(size, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            QPoint p(x, y);
            if (turns == 1)
                p = QPoint(y, w - 1 - x);
            else if (turns == 2)
                p = QPoint(w - 1 - x, h - 1 - y);
            else if (turns == 3)
                p = QPoint(h - 1 - y, x);
            if (mirror == 0)
                p.setX(size.width() - 1 - p.x());
            else if (mirror == 1)
                p.setY(size.height() - 1 - p.y());
            out.setPixel(p, stored.pixel(x, y));
        }
    return out;
}

TEST_P(HeifLayout, ShowsTheStoredPicturesTurnedThenMirrored)
{
    const LayoutCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QImage picture = source(c.size, false, false);
    testpictures::HeifForm plain;
    plain.tile = c.tile;
    testpictures::HeifForm form = plain;
    form.turns = c.turns;
    form.mirror = c.mirror;
    const QString storedPath = folder.filePath(QStringLiteral("stored.heic"));
    const QString path = folder.filePath(QStringLiteral("shown.heic"));
    writeFile(storedPath, testpictures::encodeHeif(picture, plain));
    writeFile(path, testpictures::encodeHeif(picture, form));

    // The same tiles without the turn and mirror, as the peer decodes them.
    const QImage stored = peerPixels(storedPath, folder.path(), 8);
    ASSERT_EQ(stored.size(), c.size);
    const QImage expected = shown(stored, c.turns, c.mirror);
    const PictureRegion whole = loadPictureRegion(path, wholeArea());
    EXPECT_EQ(whole.info.size, expected.size());
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, expected.size()));
    // The peer agrees on turns. (libheif 1.15 takes a mirror's axis the other
    // way round: mirrored pictures are held against the turn and mirror
    // applied above to the peer's stored pixels only.)
    if (c.mirror < 0) {
        EXPECT_TRUE(testpictures::samePixels(peerPixels(path, folder.path(), 8), expected,
                                             expected.size()));
    }

    // Areas inside, across tile edges, and at the shown picture's corners.
    const QSize s = expected.size();
    for (const QRect rect : {QRect(0, 0, 128, 128), QRect(37, 21, 70, 90),
                             QRect(s.width() - 50, s.height() - 40, 50, 40),
                             QRect(s.width() / 2, 0, s.width() / 2, 33)}) {
        const PictureRegion region = readRect(path, rect);
        const QRect inside = rect.intersected(QRect(QPoint(0, 0), s));
        EXPECT_EQ(region.origin, inside.topLeft());
        EXPECT_TRUE(testpictures::samePixels(region.pixels, expected.copy(inside), inside.size()))
            << rect.x() << "," << rect.y();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeifLayout,
    ::testing::Values(LayoutCase{"single", {150, 100}, {}, 0, -1},
                      LayoutCase{"single_turned", {150, 100}, {}, 1, -1},
                      LayoutCase{"single_mirrored_vertical_axis", {150, 100}, {}, 0, 0},
                      LayoutCase{"single_turned_half_mirrored", {150, 100}, {}, 2, 1},
                      LayoutCase{"grid", {300, 200}, {64, 64}, 0, -1},
                      LayoutCase{"grid_turned_once", {300, 200}, {64, 64}, 1, -1},
                      LayoutCase{"grid_turned_thrice", {300, 200}, {128, 64}, 3, -1},
                      LayoutCase{"grid_mirrored_horizontal_axis", {300, 200}, {64, 64}, 0, 1},
                      LayoutCase{"grid_turned_then_mirrored", {300, 200}, {64, 128}, 1, 0}),
    caseName);

} // namespace
