/*
 * Checks the built-in resources that the preview code serves by name, and the pictures behind
 * them. Lookups are compared byte for byte with the files under assets/, and unknown names must
 * throw Error with a fixed message. The four overlay bitmaps and the handset JPEG are inspected by
 * their headers and by sampled pixels. The committed assets are also regenerated through
 * artwork::generateAssets and compared, so artwork changes that were not written back fail here.
 */
#include "artwork.h"
#include "base/error.h"
#include "preview/builtin.h"
#include "support/cases.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

namespace tavrenel::preview {
namespace {

// Reads a 32-bit little-endian field at byte offset at. The caller must keep at + 4 within bytes,
// as the DIB test does by asserting the size first.
quint32 le32(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

quint16 le16(const QByteArray &bytes, int at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

struct NameCase
{
    const char *desc;
    const char *name;
    const char *stored; // the file under assets/ it must give
};

class ResourceNameTest : public ::testing::TestWithParam<NameCase>
{
};

// The expected bytes come straight from the source tree, so the lookup must return the stored file
// unchanged whatever the case of the requested name.
TEST_P(ResourceNameTest, NameIsFoundWithoutRegardToCase)
{
    const NameCase &c = GetParam();
    QFile file(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/") + QString::fromLatin1(c.stored));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(builtInResource(QString::fromLatin1(c.name)), file.readAll());
}

// "d100" and "D100" both map to d100.jpg, and "S1" and "s4" cover both ends of the overlay range
// in either case.
INSTANTIATE_TEST_SUITE_P(Names, ResourceNameTest,
                         ::testing::Values(NameCase{"HandsetAsTheCodeNamesIt", "d100", "d100.jpg"},
                                           NameCase{"HandsetUpperCase", "D100", "d100.jpg"},
                                           NameCase{"FirstOverlay", "S1", "s1.dib"},
                                           NameCase{"LastOverlayLowerCase", "s4", "s4.dib"}),
                         tavrenel::testing::caseName);

struct MissingCase
{
    const char *desc;
    const char *name;
    const char *message;
};

class MissingResourceTest : public ::testing::TestWithParam<MissingCase>
{
};

// Only Error is caught. Any other exception escapes and fails the test through gtest, and
// returning normally reaches FAIL.
TEST_P(MissingResourceTest, MissingResourceIsAnError)
{
    try {
        builtInResource(QString::fromLatin1(GetParam().name));
        FAIL() << "no error";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QString::fromLatin1(GetParam().message));
    }
}

// Names are matched whole: "S" is not taken as a prefix of S1, and the file name with its
// extension is not accepted in place of the bare name.
INSTANTIATE_TEST_SUITE_P(
    Missing, MissingResourceTest,
    ::testing::Values(MissingCase{"FifthOverlay", "S5", "Resource S5 not found"},
                      MissingCase{"PrefixOfAName", "S", "Resource S not found"},
                      MissingCase{"NameWithExtension", "d100.jpg", "Resource d100.jpg not found"}),
    tavrenel::testing::caseName);

TEST(OverlayTest, IndexZeroIsS1AndIndexThreeIsS4)
{
    EXPECT_EQ(overlayResourceName(0), QStringLiteral("S1"));
    EXPECT_EQ(overlayResourceName(3), QStringLiteral("S4"));
}

class OverlayPatternTest : public ::testing::TestWithParam<int>
{
};

TEST_P(OverlayPatternTest, StoredAsAHeaderlessEightBitBitmap)
{
    const QByteArray dib = builtInResource(overlayResourceName(GetParam()));
    // 17448 bytes is the 40-byte information header, a 256-entry palette of four bytes each (1024)
    // and 128 × 128 one-byte pixels (16384), with no file header in front.
    ASSERT_EQ(dib.size(), 17448);
    EXPECT_EQ(le32(dib, 0), 40u);  // information header size
    EXPECT_EQ(le32(dib, 4), 128u); // width
    EXPECT_EQ(le32(dib, 8), 128u); // height, positive: bottom-up
    EXPECT_EQ(le16(dib, 12), 1u);  // planes
    EXPECT_EQ(le16(dib, 14), 8u);  // bits per pixel
    EXPECT_EQ(le32(dib, 16), 0u);  // no compression
    // Image size: 128 rows of 128 bytes, already a multiple of four, so the rows carry no padding.
    EXPECT_EQ(le32(dib, 20), 16384u);
}

TEST_P(OverlayPatternTest, DrawsOnlyInsideTheThreeMenuBands)
{
    // A row counts as drawn when any pixel's RGB is not pure white. Alpha is masked off so that it
    // cannot count as drawing.
    const QImage overlay = overlayPattern(GetParam());
    ASSERT_EQ(overlay.size(), QSize(128, 128));
    std::set<int> drawnRows;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            if ((overlay.pixel(x, y) & 0xffffff) != 0xffffff)
                drawnRows.insert(y);
    for (int y : drawnRows) {
        // Rows 0–3, 17–19, 110–112 and 125–127 are the white gaps around the bands, and a drawn
        // pixel in any of them fails with its row.
        const bool allowed = (y >= 4 && y <= 16) || (y >= 20 && y <= 109) || (y >= 113 && y <= 124);
        EXPECT_TRUE(allowed) << "row " << y;
    }
    // Every band carries something: heading, list and soft keys.
    EXPECT_TRUE(drawnRows.count(4) && drawnRows.count(16));
    // Rows 40 and 80 sample the middle band, while the first and last rows of the outer bands show
    // those bands reach both of their edges.
    EXPECT_TRUE(drawnRows.count(40) && drawnRows.count(80));
    EXPECT_TRUE(drawnRows.count(113) && drawnRows.count(124));
}

INSTANTIATE_TEST_SUITE_P(Patterns, OverlayPatternTest, ::testing::Values(0, 1, 2, 3));

TEST(OverlayTest, TheFourSchemesDiffer)
{
    const QImage patterns[] = {overlayPattern(0), overlayPattern(1), overlayPattern(2),
                               overlayPattern(3)};
    // Pixel (30, 15) lies in the heading band (rows 4–16), so the heading colour alone must tell
    // every scheme apart. The loops check all six pairs.
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b)
            EXPECT_NE(patterns[a].pixel(30, 15), patterns[b].pixel(30, 15)) << a << " vs " << b;
}

TEST(HandsetPictureTest, BaselineJfifWithThreeComponents)
{
    const QByteArray jpeg = builtInResource(QStringLiteral("D100"));
    ASSERT_GT(jpeg.size(), 20);
    EXPECT_EQ(quint8(jpeg[0]), 0xFF);
    EXPECT_EQ(quint8(jpeg[1]), 0xD8);
    // Bytes 6 to 10 follow the start-of-image marker and the APP0 marker and length, so they hold
    // the JFIF identifier with its terminating zero.
    EXPECT_EQ(jpeg.mid(6, 5), QByteArray("JFIF\0", 5));
    // The first FF C0 marks the baseline frame header. After the marker come a two-byte length and
    // a one-byte precision, so the height is big-endian at +5, the width at +7 and the component
    // count at +9.
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0) << "no baseline frame header";
    EXPECT_EQ(jpeg.indexOf(QByteArray("\xFF\xC2", 2)), -1) << "progressive";
    const auto at = [&](qsizetype i) { return quint8(jpeg[i]); };
    EXPECT_EQ(at(sof + 5) * 256 + at(sof + 6), 450); // height
    EXPECT_EQ(at(sof + 7) * 256 + at(sof + 8), 193); // width
    EXPECT_EQ(at(sof + 9), 3);                       // components
}

TEST(HandsetPictureTest, DecodesWholeAtItsControlsSize)
{
    // The name is given in lower case here, and the decoded size must equal the 193 × 450 stored
    // in the frame header.
    const QImage handset = LoadJPEGFromRes(QStringLiteral("d100"));
    EXPECT_EQ(handset.size(), QSize(193, 450));
    // The screen lies exactly under the preview: dark inside, the bezel
    // around it darker still, the window grey beyond the body.
    const auto grey = [&](int x, int y) { return qGray(handset.pixel(x, y)); };
    // (97, 135) sits inside the screen area and (1, 1) in the window grey outside the body. qGray
    // weighs the channels into one level from 0 to 255.
    EXPECT_LT(grey(97, 135), 80);
    EXPECT_GT(grey(1, 1), 170);
}

TEST(HandsetPictureTest, MissingHandsetGivesAnEmptyPicture)
{
    // Unlike builtInResource, this loader does not throw for an unknown name and returns a null
    // QImage.
    EXPECT_TRUE(LoadJPEGFromRes(QStringLiteral("D101")).isNull());
}

struct AssetCase
{
    const char *desc;
    const char *path;
};

class CommittedAssetTest : public ::testing::TestWithParam<AssetCase>
{
};

// The largest difference of one channel between two JPEG decodes of the same
// drawing: another release of the JPEG library encodes a little differently,
// while a change to the artwork moves whole areas far beyond it.
constexpr int kJpegTolerance = 8;

// The files in assets/ are what tools/make-assets draws: a change to the
// artwork code that was not regenerated and committed shows up here. The
// bitmaps are the project's own bytes and must match exactly; the JPEGs come
// from Qt's encoder, so their decoded pixels are compared instead.
TEST_P(CommittedAssetTest, MatchesTheGenerator)
{
    // Static, so the generator runs once for all six instances rather than once per case.
    static const std::vector<artwork::AssetFile> generated = artwork::generateAssets();
    const QString path = QString::fromLatin1(GetParam().path);
    const auto it = std::find_if(generated.begin(), generated.end(),
                                 [&](const auto &f) { return f.relativePath == path; });
    // A path the generator does not produce fails here, which keeps the list below in step with
    // generateAssets.
    ASSERT_NE(it, generated.end()) << GetParam().path;
    QFile file(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/") + path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().path;
    const QByteArray committed = file.readAll();
    // Any file not ending in .jpg, here the .dib overlays, must equal the generator's bytes
    // exactly.
    if (!path.endsWith(QLatin1String(".jpg"))) {
        EXPECT_TRUE(committed == it->bytes) << GetParam().path << " differs from the generator";
        return;
    }
    // Both sides go through the same decoder and into RGB32, so only the stored data can differ.
    // The sizes must match before pixels are compared.
    const QImage want = QImage::fromData(it->bytes, "JPG").convertToFormat(QImage::Format_RGB32);
    const QImage got = QImage::fromData(committed, "JPG").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(want.isNull());
    ASSERT_EQ(got.size(), want.size()) << GetParam().path;
    // worst is the largest single-channel difference over all pixels; for example, (120, 64, 30)
    // against (125, 60, 30) contributes 5.
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = want.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, kJpegTolerance) << GetParam().path << " differs from the generator";
}

INSTANTIATE_TEST_SUITE_P(Assets, CommittedAssetTest,
                         ::testing::Values(AssetCase{"Handset", "d100.jpg"},
                                           AssetCase{"Overlay1", "s1.dib"},
                                           AssetCase{"Overlay2", "s2.dib"},
                                           AssetCase{"Overlay3", "s3.dib"},
                                           AssetCase{"Overlay4", "s4.dib"},
                                           AssetCase{"DefaultBackground", "Images/xp_blue.jpg"}),
                         tavrenel::testing::caseName);

TEST(ArtworkTest, EightBitBitmapRefusesMoreThan256Colours)
{
    QImage many(17, 16, QImage::Format_RGB32);
    // Pixel i gets red i & 0xff and green i >> 8, so all 272 pixels (17 × 16) have distinct
    // colours, 16 more than an 8-bit palette holds; for example, i = 256 gives (0, 1, 7), unlike i
    // = 0's (0, 0, 7).
    for (int i = 0; i < 17 * 16; ++i)
        many.setPixel(i % 17, i / 17, qRgb(i & 0xff, i >> 8, 7));
    EXPECT_THROW(artwork::encodeDib8(many), std::logic_error);
}

} // namespace
} // namespace tavrenel::preview
