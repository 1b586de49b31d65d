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
                image.setPixelColor(
                    x, y,
                    QColor::fromRgba64(quint16(r * 257 + (h >> 16 & 0xff)), quint16(g * 257),
                                       quint16(b * 257 + (h >> 24)), quint16(a * 257)));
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
               << program.toStdString()
               << " failed: " << process.readAllStandardError().toStdString();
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
            out.setPixel(x, y,
                         qRgb(testpictures::over(c[0], c[3]), testpictures::over(c[1], c[3]),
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
    QRect aperture = {}; // the clean aperture; empty for the whole picture
    // Tiles smaller than the coder codes, so coded padded: libheif 1.15 pastes
    // one tile's padding over its neighbours when it joins them, so the peer
    // decodes each tile from a file of its own instead.
    bool padded = false;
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
    form.aperture = c.aperture;
    const QString storedPath = folder.filePath(QStringLiteral("stored.heic"));
    const QString path = folder.filePath(QStringLiteral("shown.heic"));
    writeFile(storedPath, testpictures::encodeHeif(picture, plain));
    writeFile(path, testpictures::encodeHeif(picture, form));

    // The same tiles without the turn and mirror, as the peer decodes them.
    QImage stored = peerPixels(storedPath, folder.path(), 8);
    ASSERT_EQ(stored.size(), c.size);
    if (c.padded) {
        // Each tile coded alone from the same pixels (the last column and row
        // repeated past the picture, as the maker does): the same coded data.
        for (int y = 0; y < c.size.height(); y += c.tile.height())
            for (int x = 0; x < c.size.width(); x += c.tile.width()) {
                QImage tile(c.tile, QImage::Format_RGB32);
                for (int ty = 0; ty < c.tile.height(); ++ty)
                    for (int tx = 0; tx < c.tile.width(); ++tx)
                        tile.setPixel(tx, ty,
                                      picture.pixel(std::min(x + tx, c.size.width() - 1),
                                                    std::min(y + ty, c.size.height() - 1)));
                const QString one = folder.filePath(QStringLiteral("tile.heic"));
                writeFile(one, testpictures::encodeHeif(tile, {}));
                const QImage decoded = peerPixels(one, folder.path(), 8);
                // The peer gives the whole coded (padded) picture: the tile is
                // its top-left.
                ASSERT_GE(decoded.width(), c.tile.width());
                ASSERT_GE(decoded.height(), c.tile.height());
                for (int ty = 0; ty < c.tile.height() && y + ty < c.size.height(); ++ty)
                    for (int tx = 0; tx < c.tile.width() && x + tx < c.size.width(); ++tx)
                        stored.setPixel(x + tx, y + ty, decoded.pixel(tx, ty));
            }
    }
    const QImage expected =
        shown(c.aperture.isEmpty() ? stored : stored.copy(c.aperture), c.turns, c.mirror);
    const PictureRegion whole = loadPictureRegion(path, wholeArea());
    EXPECT_EQ(whole.info.size, expected.size());
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, expected.size()));
    // The peer agrees on turns. (libheif 1.15 takes a mirror's axis the other
    // way round: mirrored pictures are held against the turn and mirror
    // applied above to the peer's stored pixels only.)
    if (c.mirror < 0 && !c.padded) {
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
    ::testing::Values(
        LayoutCase{"single", {150, 100}, {}, 0, -1},
        LayoutCase{"single_turned", {150, 100}, {}, 1, -1},
        LayoutCase{"single_mirrored_vertical_axis", {150, 100}, {}, 0, 0},
        LayoutCase{"single_turned_half_mirrored", {150, 100}, {}, 2, 1},
        LayoutCase{"grid", {300, 200}, {64, 64}, 0, -1},
        LayoutCase{"grid_turned_once", {300, 200}, {64, 64}, 1, -1},
        LayoutCase{"grid_turned_thrice", {300, 200}, {128, 64}, 3, -1},
        LayoutCase{"grid_mirrored_horizontal_axis", {300, 200}, {64, 64}, 0, 1},
        LayoutCase{"grid_turned_then_mirrored", {300, 200}, {64, 128}, 1, 0},
        // Tiles smaller than the coder codes: their coded pictures are
        // padded, and cut to the declared size.
        LayoutCase{"grid_of_small_tiles", {70, 40}, {16, 16}, 0, -1, {}, true},
        LayoutCase{"grid_of_small_tiles_turned", {70, 40}, {16, 8}, 1, 0, {}, true},
        LayoutCase{"single_cropped", {150, 100}, {}, 0, -1, {10, 6, 130, 90}},
        LayoutCase{"grid_cropped_then_turned", {300, 200}, {64, 64}, 1, -1, {33, 17, 250, 170}},
        LayoutCase{"grid_cropped_turned_mirrored", {300, 200}, {64, 64}, 3, 0, {2, 40, 291, 151}}),
    caseName);

// ---------------------------------------------------------------------------
// Overviews from the thumbnail

// A picture of four flat quarters: red, green / blue, yellow.
QImage quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool right = x >= size.width() / 2;
            const bool bottom = y >= size.height() / 2;
            image.setPixel(x, y,
                           bottom ? (right ? qRgb(230, 220, 20) : qRgb(20, 30, 220))
                                  : (right ? qRgb(20, 200, 30) : qRgb(220, 20, 30)));
        }
    return image;
}

// Whether two colours are within `tolerance` in each channel (the thumbnail
// is coded lossily).
::testing::AssertionResult near(QRgb actual, QRgb expected, int tolerance = 6)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= tolerance &&
        std::abs(qGreen(actual) - qGreen(expected)) <= tolerance &&
        std::abs(qBlue(actual) - qBlue(expected)) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not near " << expected;
}

struct ThumbnailCase
{
    const char *desc;
    QSize thumbnail;
    int turns;
    bool fromThumbnail; // whether the overview comes from it
};

class HeifOverview : public ::testing::TestWithParam<ThumbnailCase>
{
};

TEST_P(HeifOverview, ComesFromTheThumbnailWhenItHasTheDetail)
{
    const ThumbnailCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The picture is a smooth gradient; the thumbnail shows other colours, so
    // that the overview tells where it came from.
    const QSize size(512, 384);
    testpictures::HeifForm form;
    form.tile = QSize(128, 128);
    form.turns = c.turns;
    form.thumbnail = c.thumbnail;
    form.thumbnailPicture = quarters(QSize(64, 48));
    const QString path = folder.filePath(QStringLiteral("photo.heic"));
    writeFile(path, testpictures::encodeHeif(source(size, false, false), form));

    // Bounds of 100 x 100: reduced by 4, 128 x 96 (96 x 128 turned).
    const PictureRegion overview = loadOverview(path, QSize(100, 100));
    const QSize shownSize = c.turns % 2 ? QSize(96, 128) : QSize(128, 96);
    ASSERT_EQ(overview.reduction, 4);
    ASSERT_EQ(overview.pixels.size(), shownSize);
    EXPECT_EQ(overview.info.size, c.turns % 2 ? QSize(384, 512) : QSize(512, 384));
    // The quarters' colours, turned as the picture is: the stored top-left
    // quarter (red) shows at the bottom-left after a quarter turn.
    const QRgb red = qRgb(220, 20, 30);
    const QRgb topLeft = overview.pixels.pixel(8, 8);
    const QRgb bottomLeft = overview.pixels.pixel(8, shownSize.height() - 9);
    if (c.fromThumbnail) {
        EXPECT_TRUE(near(c.turns == 1 ? bottomLeft : topLeft, red));
        EXPECT_TRUE(near(c.turns == 1 ? topLeft : bottomLeft,
                         c.turns == 1 ? qRgb(20, 200, 30) : qRgb(20, 30, 220)));
    } else {
        // The picture's own pixels: its whole decode reduced.
        const PictureRegion whole = loadPictureRegion(path, wholeArea());
        const PictureRegion reduced =
            regionOf(whole.pixels, whole.info, DecodeArea{4, QRect(QPoint(0, 0), shownSize)});
        EXPECT_TRUE(testpictures::samePixels(overview.pixels, reduced.pixels, shownSize));
    }
    // A placement's area at the same reduction never comes from the thumbnail.
    const PictureRegion placed = loadPictureRegion(path, [&](const PictureInfo &) {
        return DecodeArea{4, QRect(QPoint(0, 0), shownSize)};
    });
    EXPECT_FALSE(near(placed.pixels.pixel(8, 8), red, 40));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeifOverview,
                         ::testing::Values(ThumbnailCase{"thumbnail_as_large", {128, 96}, 0, true},
                                           ThumbnailCase{
                                               "thumbnail_half_as_large", {64, 48}, 0, true},
                                           ThumbnailCase{"thumbnail_turned", {128, 96}, 1, true},
                                           ThumbnailCase{"thumbnail_too_small", {48, 36}, 0, false},
                                           ThumbnailCase{"no_thumbnail", {}, 0, false}),
                         caseName);

// ---------------------------------------------------------------------------
// The colour description

struct ColourCase
{
    const char *desc;
    int primaries; // an nclx description, or -1 for none
    int transfer;
    bool profile; // made by heif-enc from a PNG carrying a Display P3 profile
};

class HeifColour : public ::testing::TestWithParam<ColourCase>
{
};

TEST_P(HeifColour, IsDescribedAsTheFileGivesIt)
{
    const ColourCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QImage picture = source(QSize(150, 140), false, false);
    const QString heif = folder.filePath(QStringLiteral("picture.heif"));
    QByteArray expectedProfile;
    if (c.profile) {
        picture.setColorSpace(QColorSpace(QColorSpace::DisplayP3));
        const QString png = folder.filePath(QStringLiteral("source.png"));
        ASSERT_TRUE(picture.save(png));
        ASSERT_TRUE(run(QStringLiteral("heif-enc"), {"-o", heif, png}));
        // The profile as the PNG holds it, read back by Qt.
        expectedProfile = QImage(png).colorSpace().iccProfile();
        ASSERT_FALSE(expectedProfile.isEmpty());
    } else {
        // A grid: each tile is converted to RGB as the grid's description says.
        testpictures::HeifForm form;
        form.tile = QSize(64, 64);
        form.primaries = c.primaries;
        form.transfer = c.transfer;
        writeFile(heif, testpictures::encodeHeif(picture, form));
    }
    const PictureRegion region = loadPictureRegion(heif, wholeArea());
    EXPECT_EQ(region.colour.iccProfile, expectedProfile);
    EXPECT_EQ(region.colour.primaries, c.primaries < 0 ? 2 : c.primaries);
    EXPECT_EQ(region.colour.transfer, c.transfer < 0 ? 2 : c.transfer);
    // The pixels are left as stored: the same as the peer's.
    EXPECT_TRUE(testpictures::samePixels(region.pixels, peerPixels(heif, folder.path(), 8),
                                         picture.size()));
}

INSTANTIATE_TEST_SUITE_P(Cases, HeifColour,
                         ::testing::Values(ColourCase{"nclx_bt2020_pq", 9, 16, false},
                                           ColourCase{"nclx_p3_srgb", 12, 13, false},
                                           ColourCase{"none", -1, -1, false},
                                           ColourCase{"icc_profile", -1, -1, true}),
                         caseName);

// ---------------------------------------------------------------------------
// Damaged and unsupported files

// The first byte after the `n`th (1-based) occurrence of `name`.
qsizetype after(const QByteArray &bytes, const char *name, int n = 1)
{
    qsizetype at = -1;
    for (int i = 0; i < n; ++i)
        at = bytes.indexOf(name, at + 1);
    EXPECT_GE(at, 0) << name;
    return at + 4;
}

struct DamageCase
{
    const char *desc;
    QByteArray (*damage)(QByteArray);
    bool grid = true; // damage a grid of 64 x 64 tiles, or else a single picture
};

class DamagedHeif : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(DamagedHeif, IsRefusedWithTheMessage)
{
    const DamageCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    testpictures::HeifForm form;
    if (c.grid)
        form.tile = QSize(64, 64);
    const QByteArray good = testpictures::encodeHeif(source(QSize(160, 100), false, false), form);
    const QString goodPath = folder.filePath(QStringLiteral("good.heic"));
    writeFile(goodPath, good);
    // The undamaged file reads.
    ASSERT_EQ(loadPictureRegion(goodPath, wholeArea()).pixels.size(), QSize(160, 100));

    const QString path = folder.filePath(QStringLiteral("damaged.HEIC"));
    writeFile(path, c.damage(good));
    QString message;
    try {
        loadPictureRegion(path, wholeArea());
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QStringLiteral("HEIF image is not valid"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHeif,
    ::testing::Values(
        DamageCase{"empty", [](QByteArray) { return QByteArray(); }},
        DamageCase{"not_heif", [](QByteArray) { return QByteArray("GIF89a not a HEIF at all"); }},
        DamageCase{"cut_in_its_boxes", [](QByteArray b) { return b.left(after(b, "iprp")); }},
        DamageCase{"cut_in_the_last_tile", [](QByteArray b) { return b.left(b.size() - 100); }},
        DamageCase{"primary_item_missing",
                   [](QByteArray b) {
                       b[after(b, "pitm") + 5] = char(99);
                       return b;
                   }},
        DamageCase{"grid_lists_fewer_tiles",
                   [](QByteArray b) {
                       b[after(b, "idat") + 2] = char(5); // six rows of tiles
                       return b;
                   }},
        DamageCase{"grid_larger_than_its_tiles",
                   [](QByteArray b) {
                       b[after(b, "idat") + 4] = char(4); // 1184 columns
                       return b;
                   }},
        DamageCase{"primary_of_another_coding",
                   [](QByteArray b) {
                       b.replace(after(b, "grid") - 4, 4, "av01");
                       return b;
                   }},
        DamageCase{"tile_of_no_size",
                   [](QByteArray b) {
                       b.replace(after(b, "ispe", 2) + 4, 8, QByteArray(8, '\0'));
                       return b;
                   }},
        DamageCase{"tile_data_outside_the_file",
                   [](QByteArray b) {
                       // The first tile's offset in iloc (version 1, item 2's entry).
                       b[after(b, "iloc") + 4 + 4 + 16 + 8] = char(0x7f);
                       return b;
                   }},
        // The decoder would decode the coded 160 x 100 whatever the file
        // declares: a small file could code a huge picture.
        DamageCase{"coded_larger_than_declared",
                   [](QByteArray b) {
                       const qsizetype ispe = after(b, "ispe") + 4;
                       b.replace(ispe, 8, QByteArray::fromHex("0000002800000018")); // 40 x 24
                       return b;
                   },
                   false}),
    caseName);

} // namespace
