// The AVIF and JPEG XL readers against what the libraries' own tools decode
// from the same files (committed, made by tools/make-avif-jxl-fixtures.sh),
// the orientations, the colour description, damaged files and the caps.
#include "base/error.h"
#include "preview/formats.h"
#include "preview/picture.h"
#include "preview/placement.h"
#include "preview/region.h"
#include "preview/strips.h"

#include "support/cases.h"
#include "support/decode.h"
#include "support/files.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <jxl/encode.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;

namespace {

QString dataPath(const char *name)
{
    return QStringLiteral(TAVRENEL_TEST_DATA "/") + QString::fromUtf8(name);
}

QByteArray dataFile(const char *name)
{
    QFile file(dataPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One channel with straight alpha over white, as the PNG route draws it.
int overWhite8(int c, int a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// An n-bit sample to 8 bits, rounded to the nearest.
int rounded(int v, int bits)
{
    const int maximum = (1 << bits) - 1;
    return (v * 255 + maximum / 2) / maximum;
}

// The pixels the peer tool wrote, as the programs must show them: 8-bit
// samples over white; or, from a 16-bit file, each sample taken back to the
// picture's own depth (the tool scales n bits to 16, rounded), rounded to 8
// bits, then over white.
QImage shownPixels(const QString &peerPng, int bits)
{
    const QImage peer(peerPng);
    QImage out(peer.size(), QImage::Format_RGB32);
    if (bits == 8) {
        const QImage straight = peer.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < peer.height(); ++y)
            for (int x = 0; x < peer.width(); ++x) {
                const QRgb p = straight.pixel(x, y);
                const int a = qAlpha(p);
                out.setPixel(x, y,
                             qRgb(overWhite8(qRed(p), a), overWhite8(qGreen(p), a),
                                  overWhite8(qBlue(p), a)));
            }
        return out;
    }
    const QImage wide = peer.convertToFormat(QImage::Format_RGBA64);
    const int maximum = (1 << bits) - 1;
    const auto own = [&](int v16) {
        return rounded(int((qint64(v16) * maximum + 32767) / 65535), bits);
    };
    for (int y = 0; y < wide.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgba64 *>(wide.constScanLine(y));
        for (int x = 0; x < wide.width(); ++x) {
            const int a = own(line[x].alpha());
            out.setPixel(x, y,
                         qRgb(overWhite8(own(line[x].red()), a),
                              overWhite8(own(line[x].green()), a),
                              overWhite8(own(line[x].blue()), a)));
        }
    }
    return out;
}

// The rotation (quarter turns anticlockwise) and then the mirror (0 top and
// bottom exchanged, 1 left and right, -1 none) that the tool leaves undone.
QImage turned(const QImage &stored, int quarterTurns, int mirror)
{
    QImage image = stored.transformed(QTransform().rotate(-90.0 * quarterTurns));
    if (mirror == 0)
        image = image.mirrored(false, true);
    else if (mirror == 1)
        image = image.mirrored(true, false);
    return image.convertToFormat(QImage::Format_RGB32);
}

// The first differing pixel, for the failure message.
std::string firstDifference(const QImage &got, const QImage &expected)
{
    if (got.size() != expected.size())
        return "sizes differ";
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x)
            if (got.pixel(x, y) != expected.pixel(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": got " +
                       std::to_string(got.pixel(x, y) & 0xffffff) + ", expected " +
                       std::to_string(expected.pixel(x, y) & 0xffffff);
    return "none";
}

// The raw bytes of each strip cut from a 128 x 128 screen.
std::vector<QByteArray> stripBytesOf(const QImage &screen)
{
    StripSet strips;
    strips.cut(screen);
    std::vector<QByteArray> bytes;
    for (const StripGeometry &g : kStrips) {
        const QImage &source = strips.source(g.strip);
        QByteArray rows;
        for (int y = 0; y < source.height(); ++y)
            rows.append(reinterpret_cast<const char *>(source.constScanLine(y)),
                        qsizetype(source.width()) * 4);
        bytes.push_back(rows);
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// The peers' decodes

struct PeerCase
{
    const char *desc;
    const char *file; // in tests/preview/data, next to <stem>.expected.png
    int bits;         // of the picture's samples (8, or the depth of a deep one)
    int quarterTurns = 0;
    int mirror = -1;
};

QString expectedPath(const char *file)
{
    QString path = dataPath(file);
    return path.left(path.lastIndexOf(u'.')) + QStringLiteral(".expected.png");
}

class PeerDecodes : public ::testing::TestWithParam<PeerCase>
{
protected:
    QImage expected() const
    {
        const PeerCase &c = GetParam();
        return turned(shownPixels(expectedPath(c.file), c.bits), c.quarterTurns, c.mirror);
    }
};

TEST_P(PeerDecodes, WholePictureIsTheToolsPixels)
{
    const QImage want = expected();
    ASSERT_FALSE(want.isNull());
    const Picture got = loadPicture(dataPath(GetParam().file), kWholePicture);
    EXPECT_EQ(got.size, want.size());
    EXPECT_TRUE(got.pixels.convertToFormat(QImage::Format_RGB32) == want)
        << firstDifference(got.pixels, want);
}

TEST_P(PeerDecodes, StripsAreByteIdentical)
{
    const QImage want = expected();
    ASSERT_FALSE(want.isNull());
    const PlacedPicture placed = loadPlaced(dataPath(GetParam().file));
    const std::vector<QByteArray> got = stripBytesOf(placed.screen);
    const std::vector<QByteArray> expectedStrips = stripBytesOf(usedArea(want));
    ASSERT_EQ(got.size(), 3u);
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expectedStrips[i]) << kStrips[i].stem;
}

// A reduced overview averages the same pixels as the common region builder
// does from the whole picture.
TEST_P(PeerDecodes, OverviewAveragesTheSamePixels)
{
    const QImage want = expected();
    for (const int bounds : {20, 10}) {
        const PictureRegion got = loadOverview(dataPath(GetParam().file), QSize(bounds, bounds));
        const DecodeArea area = overviewArea(want.size(), QSize(bounds, bounds));
        ASSERT_GT(area.reduction, 1) << bounds;
        const PictureRegion fromPeer = regionOf(want, {want.size(), 0}, area);
        EXPECT_EQ(got.reduction, area.reduction);
        EXPECT_TRUE(got.pixels.convertToFormat(QImage::Format_RGB32) ==
                    fromPeer.pixels.convertToFormat(QImage::Format_RGB32))
            << bounds << ": " << firstDifference(got.pixels, fromPeer.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, PeerDecodes,
    ::testing::Values(PeerCase{"avif_lossy_8_bit_420", "avif-lossy8.avif", 8},
                      PeerCase{"avif_lossless_10_bit", "avif-lossless10.avif", 10},
                      PeerCase{"avif_lossless_12_bit", "avif-lossless12.avif", 12},
                      PeerCase{"avif_alpha", "avif-alpha8.avif", 8},
                      PeerCase{"avif_turned_left_then_mirrored", "avif-irot1-imir1.avif", 8, 1, 1},
                      PeerCase{"avif_turned_right_with_alpha", "avif-irot3.avif", 8, 3},
                      PeerCase{"avif_upside_down_422", "avif-imir0.avif", 8, 0, 0},
                      PeerCase{"jxl_lossy_8_bit", "jxl-lossy8.jxl", 8},
                      PeerCase{"jxl_lossless_16_bit", "jxl-lossless16.jxl", 16},
                      PeerCase{"jxl_alpha", "jxl-alpha8.jxl", 8}),
    caseName);

// ---------------------------------------------------------------------------
// JPEG XL orientations

// A 3 x 2 picture stored as A B C over D E F, encoded losslessly with the
// orientation field set.
constexpr QRgb kA = qRgb(250, 0, 0), kB = qRgb(0, 250, 0), kC = qRgb(0, 0, 250),
               kD = qRgb(250, 250, 0), kE = qRgb(0, 250, 250), kF = qRgb(250, 0, 250);

// A lossless JPEG XL of 3 x 2 pixels: each frame given row by row, shown
// for a tenth of a second when there are more than one.
QByteArray encodeJxl(const std::vector<std::vector<QRgb>> &frames, int orientation)
{
    JxlEncoder *encoder = JxlEncoderCreate(nullptr);
    JxlBasicInfo info;
    JxlEncoderInitBasicInfo(&info);
    info.xsize = 3;
    info.ysize = 2;
    info.bits_per_sample = 8;
    info.num_color_channels = 3;
    info.uses_original_profile = JXL_TRUE;
    info.orientation = JxlOrientation(orientation);
    if (frames.size() > 1) {
        info.have_animation = JXL_TRUE;
        info.animation.tps_numerator = 10;
        info.animation.tps_denominator = 1;
    }
    JxlColorEncoding colour;
    JxlColorEncodingSetToSRGB(&colour, JXL_FALSE);
    JxlEncoderFrameSettings *settings = JxlEncoderFrameSettingsCreate(encoder, nullptr);
    const JxlPixelFormat format{3, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    bool ok = JxlEncoderSetBasicInfo(encoder, &info) == JXL_ENC_SUCCESS &&
              JxlEncoderSetColorEncoding(encoder, &colour) == JXL_ENC_SUCCESS &&
              JxlEncoderSetFrameLossless(settings, JXL_TRUE) == JXL_ENC_SUCCESS;
    for (const std::vector<QRgb> &frame : frames) {
        if (frames.size() > 1) {
            JxlFrameHeader header;
            JxlEncoderInitFrameHeader(&header);
            header.duration = 1;
            ok = ok && JxlEncoderSetFrameHeader(settings, &header) == JXL_ENC_SUCCESS;
        }
        std::vector<std::uint8_t> rgb;
        for (const QRgb p : frame)
            rgb.insert(rgb.end(),
                       {std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)), std::uint8_t(qBlue(p))});
        ok = ok &&
             JxlEncoderAddImageFrame(settings, &format, rgb.data(), rgb.size()) == JXL_ENC_SUCCESS;
    }
    JxlEncoderCloseInput(encoder);
    QByteArray bytes(4096, '\0');
    auto *next = reinterpret_cast<std::uint8_t *>(bytes.data());
    std::size_t room = std::size_t(bytes.size());
    ok = ok && JxlEncoderProcessOutput(encoder, &next, &room) == JXL_ENC_SUCCESS;
    JxlEncoderDestroy(encoder);
    EXPECT_TRUE(ok) << orientation;
    bytes.resize(bytes.size() - qsizetype(room));
    return bytes;
}

// The pixels of a region, row by row, opaque.
std::vector<QRgb> pixelsOf(const QImage &image)
{
    std::vector<QRgb> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y) | 0xff000000u);
    return pixels;
}

struct OrientationCase
{
    const char *desc;
    int orientation;
    QSize size;
    std::vector<QRgb> shown; // row by row
};

class JxlOrientations : public ::testing::TestWithParam<OrientationCase>
{
};

TEST_P(JxlOrientations, AreApplied)
{
    const OrientationCase &c = GetParam();
    const PictureRegion region =
        decodePicture(PictureKind::Jxl, encodeJxl({{kA, kB, kC, kD, kE, kF}}, c.orientation),
                      topLeftArea(kUsedArea));
    ASSERT_EQ(region.info.size, c.size);
    ASSERT_EQ(region.pixels.size(), c.size);
    EXPECT_EQ(pixelsOf(region.pixels), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, JxlOrientations,
    ::testing::Values(OrientationCase{"as_stored", 1, {3, 2}, {kA, kB, kC, kD, kE, kF}},
                      OrientationCase{"mirrored_left_right", 2, {3, 2}, {kC, kB, kA, kF, kE, kD}},
                      OrientationCase{"half_turn", 3, {3, 2}, {kF, kE, kD, kC, kB, kA}},
                      OrientationCase{"mirrored_top_bottom", 4, {3, 2}, {kD, kE, kF, kA, kB, kC}},
                      OrientationCase{"transposed", 5, {2, 3}, {kA, kD, kB, kE, kC, kF}},
                      OrientationCase{"turned_right", 6, {2, 3}, {kD, kA, kE, kB, kF, kC}},
                      OrientationCase{"transversed", 7, {2, 3}, {kF, kC, kE, kB, kD, kA}},
                      OrientationCase{"turned_left", 8, {2, 3}, {kC, kF, kB, kE, kA, kD}}),
    caseName);

// An animation shows its first frame; the second is never decoded.
TEST(JxlAnimation, ShowsItsFirstFrame)
{
    const std::vector<QRgb> first{kA, kB, kC, kD, kE, kF};
    const std::vector<QRgb> second{kF, kF, kF, kF, kF, kF};
    const PictureRegion region =
        decodePicture(PictureKind::Jxl, encodeJxl({first, second}, 1), topLeftArea(kUsedArea));
    EXPECT_EQ(region.info.size, QSize(3, 2));
    EXPECT_EQ(pixelsOf(region.pixels), first);
}

// ---------------------------------------------------------------------------
// The colour description

TEST(AvifColour, ProfileAsStored)
{
    const PictureRegion region =
        decodePicture(PictureKind::Avif, dataFile("avif-icc.avif"), topLeftArea(kUsedArea));
    const QByteArray profile = dataFile("profile.icc");
    ASSERT_EQ(profile.size(), 732);
    EXPECT_EQ(region.colour.iccProfile, profile);
    EXPECT_EQ(region.colour.primaries, 2);
    EXPECT_EQ(region.colour.transfer, 2);
}

TEST(AvifColour, NclxCodePointsWithoutProfile)
{
    const PictureRegion region =
        decodePicture(PictureKind::Avif, dataFile("avif-lossy8.avif"), topLeftArea(kUsedArea));
    // avifenc writes BT.709 primaries and the sRGB transfer for an sRGB PNG.
    EXPECT_TRUE(region.colour.iccProfile.isEmpty());
    EXPECT_EQ(region.colour.primaries, 1);
    EXPECT_EQ(region.colour.transfer, 13);
}

TEST(JxlColour, ProfileOfThePixels)
{
    const PictureRegion region =
        decodePicture(PictureKind::Jxl, dataFile("jxl-lossy8.jxl"), topLeftArea(kUsedArea));
    const QByteArray &icc = region.colour.iccProfile;
    ASSERT_GE(icc.size(), 128);
    // The header: its own size, the signature and an RGB data colour space.
    const auto at = [&](int i) { return std::uint32_t(std::uint8_t(icc[i])); };
    EXPECT_EQ(at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3), std::uint32_t(icc.size()));
    EXPECT_EQ(icc.mid(36, 4), QByteArray("acsp"));
    EXPECT_EQ(icc.mid(16, 4), QByteArray("RGB "));
    EXPECT_EQ(region.colour.primaries, 2);
    EXPECT_EQ(region.colour.transfer, 2);
}

// ---------------------------------------------------------------------------
// Damaged files and the caps

struct RefusalCase
{
    const char *desc;
    PictureKind kind;
    std::function<QByteArray()> bytes;
    const char *message;
    bool headerRead; // whether the area is chosen before the refusal
};

QByteArray cutTo(const char *file, double fraction)
{
    const QByteArray bytes = dataFile(file);
    return bytes.left(qsizetype(double(bytes.size()) * fraction));
}

// Every third byte of [from, to) changed.
QByteArray garbled(const char *file, qsizetype from, qsizetype to)
{
    QByteArray bytes = dataFile(file);
    for (qsizetype i = from; i < std::min(to, bytes.size()); i += 3)
        bytes[i] = char(bytes[i] ^ 0x5a);
    return bytes;
}

class Refusals : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(Refusals, GiveTheFormatsMessage)
{
    const RefusalCase &c = GetParam();
    const QByteArray bytes = c.bytes();
    ASSERT_FALSE(bytes.isEmpty());
    bool chosen = false;
    QString message = QStringLiteral("(loaded)");
    try {
        decodePicture(c.kind, bytes, [&](const PictureInfo &info) {
            chosen = true;
            return DecodeArea{1, QRect(QPoint(0, 0), info.size)};
        });
    } catch (const Error &e) {
        message = e.message();
    }
    EXPECT_EQ(message, QString::fromUtf8(c.message));
    EXPECT_EQ(chosen, c.headerRead);
}

const char kAvifInvalid[] = "AVIF image is not valid";
const char kJxlInvalid[] = "JPEG XL image is not valid";

INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(
        RefusalCase{"avif_holding_a_jpeg_xl", PictureKind::Avif,
                    [] { return dataFile("jxl-lossy8.jxl"); }, kAvifInvalid, false},
        RefusalCase{"avif_cut_in_its_header", PictureKind::Avif,
                    [] { return cutTo("avif-lossy8.avif", 0.05); }, kAvifInvalid, false},
        RefusalCase{"avif_cut_in_its_data", PictureKind::Avif,
                    [] { return cutTo("avif-lossy8.avif", 0.7); }, kAvifInvalid, false},
        RefusalCase{"avif_holding_a_png", PictureKind::Avif,
                    [] { return dataFile("avif-alpha8.expected.png"); }, kAvifInvalid, false},
        RefusalCase{"avif_box_sizes_garbled", PictureKind::Avif,
                    [] { return garbled("avif-lossless10.avif", 0, 200); }, kAvifInvalid, false},
        RefusalCase{"jxl_data_garbled", PictureKind::Jxl,
                    [] { return garbled("jxl-lossless16.jxl", 100, 4444); }, kJxlInvalid, true},
        RefusalCase{"jxl_holding_an_avif", PictureKind::Jxl,
                    [] { return dataFile("avif-lossy8.avif"); }, kJxlInvalid, false},
        RefusalCase{"jxl_cut_in_its_data", PictureKind::Jxl,
                    [] { return cutTo("jxl-lossy8.jxl", 0.6); }, kJxlInvalid, true},
        RefusalCase{"jxl_signature_only", PictureKind::Jxl,
                    [] { return cutTo("jxl-lossy8.jxl", 0.001); }, kJxlInvalid, false},
        // 8000 x 6000 pictures of a few kilobytes, refused by their headers'
        // size before anything is decoded.
        RefusalCase{"avif_48_megapixels_with_alpha", PictureKind::Avif,
                    [] { return dataFile("avif-48mp-alpha.avif"); }, kAvifInvalid, false},
        RefusalCase{"avif_48_megapixels_of_10_bits", PictureKind::Avif,
                    [] { return dataFile("avif-48mp-10bit.avif"); }, kAvifInvalid, false},
        RefusalCase{"jxl_48_megapixels", PictureKind::Jxl, [] { return dataFile("jxl-48mp.jxl"); },
                    kJxlInvalid, false},
        RefusalCase{"jxl_8_megapixels_with_alpha", PictureKind::Jxl,
                    [] { return dataFile("jxl-8mp-alpha.jxl"); }, kJxlInvalid, false}),
    caseName);

// Pictures within the caps load: an 8-bit 4:2:0 phone photo of 48
// megapixels, a JPEG XL of 8.4 without alpha. Both are flat: the top-left
// pixel says the picture came out.
struct WithinCase
{
    const char *desc;
    const char *file;
    QSize size;
    QRgb topLeft;
    int tolerance;
};

class WithinCaps : public ::testing::TestWithParam<WithinCase>
{
};

TEST_P(WithinCaps, Load)
{
    const WithinCase &c = GetParam();
    const Picture got = loadPicture(dataPath(c.file));
    EXPECT_EQ(got.size, c.size);
    ASSERT_EQ(got.pixels.size(), kUsedArea);
    const QRgb p = got.pixels.pixel(0, 0);
    EXPECT_NEAR(qRed(p), qRed(c.topLeft), c.tolerance);
    EXPECT_NEAR(qGreen(p), qGreen(c.topLeft), c.tolerance);
    EXPECT_NEAR(qBlue(p), qBlue(c.topLeft), c.tolerance);
}

// The sources' first rows are (0, 90, 0).
INSTANTIATE_TEST_SUITE_P(
    Files, WithinCaps,
    ::testing::Values(
        WithinCase{"avif_48_megapixels", "avif-48mp.avif", {8000, 6000}, qRgb(0, 90, 0), 12},
        WithinCase{"jxl_8_megapixels", "jxl-8mp.jxl", {2896, 2896}, qRgb(0, 90, 0), 12}),
    caseName);

} // namespace
