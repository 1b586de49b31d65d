/*
 * Tests how pictures are brought into sRGB from the colour description their readers report. Files
 * are written into a temporary folder by the test-picture makers and loaded through
 * loadPictureRegion, loadPlaced and loadOverview with ProfileUse::Ignore or Apply. The pixels are
 * then compared with Little CMS's own conversion of the stored pixels, or with colours worked out
 * by hand. Regions built in memory exercise convertToSrgb directly with H.273 code points.
 * Unusable profiles must leave the pixels as stored and report a ColourNote instead of throwing.
 */
#include "base/bitmap.h"
#include "preview/colourprofile.h"
#include "preview/picture.h"

#include "pictures/colour_maker.h"
#include "pictures/formats_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <lcms2.h>
#include <zlib.h>

using namespace tavrenel;
using namespace tavrenel::preview;

namespace {

// --- Comparisons

// Whether every channel of every pixel is within `levels` of the expected
// (0: the same pixels).
::testing::AssertionResult within(const QImage &actual, const QImage &expected, int levels)
{
    // Differing sizes fail at once, before any pixel is read. On a mismatch, the first offending
    // pixel in row order is reported.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            // Alpha is not compared, only red, green and blue.
            if (std::abs(qRed(a) - qRed(e)) > levels || std::abs(qGreen(a) - qGreen(e)) > levels ||
                std::abs(qBlue(a) - qBlue(e)) > levels)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << std::hex << a << ", expected " << e;
        }
    return ::testing::AssertionSuccess();
}

// Pixels that differ in any channel.
int differing(const QImage &a, const QImage &b)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

// A picture of saturated and middle colours, where Display P3 and sRGB
// differ most.
QImage colourfulPicture(int width, int height)
{
    QImage image(width, height, kBitmapFormat);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40 + x * 200 / width, 220 - y * 180 / height, (x * y) % 256));
    return image;
}

// Writes bytes to name inside dir and returns the full path for the loaders.
QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    tavrenel::testing::writeFile(path, bytes);
    return path;
}

// Loads the whole picture. When note is given, it receives the outcome of applying the profile.
PictureRegion load(const QString &path, ProfileUse use, ColourNote *note = nullptr)
{
    return loadPictureRegion(path, wholeArea(), use, note);
}

// --- Every reader keeps the profile, and with the setting on the pixels are
// Little CMS's own conversion of the pixels as stored.

struct FormatCase
{
    std::string desc;
    const char *fileName;
    // The file of the picture, with the profile when one is given.
    std::function<QByteArray(const QImage &, const QByteArray &profile)> encode;
};

class EmbeddedProfile : public ::testing::TestWithParam<FormatCase>
{
protected:
    QTemporaryDir dir;
};

// Each format is written twice from the same picture, with and without the Display P3 profile, so
// the plain file shows what the reader gives when there is no profile to apply.
TEST_P(EmbeddedProfile, IsKeptAndAppliedOnlyWhenAsked)
{
    ASSERT_TRUE(dir.isValid());
    const FormatCase &c = GetParam();
    const QImage picture = colourfulPicture(48, 40);
    const QByteArray profile = testpictures::displayP3Profile();
    const QString withProfile =
        written(dir, QStringLiteral("p3.") + c.fileName, c.encode(picture, profile));
    const QString without =
        written(dir, QStringLiteral("plain.") + c.fileName, c.encode(picture, {}));

    // The reader describes the colours: the profile exactly as embedded.
    const PictureRegion stored = load(withProfile, ProfileUse::Ignore);
    // The reader hands over the profile bytes unaltered, whether or not they are applied.
    EXPECT_EQ(stored.colour.iccProfile, profile);
    const PictureRegion plain = load(without, ProfileUse::Ignore);
    EXPECT_TRUE(plain.colour.iccProfile.isEmpty());
    // Off: the pixels as the same picture gives them without a profile.
    EXPECT_TRUE(within(stored.pixels, plain.pixels, 0));
    // Calling loadPictureRegion without the setting behaves like Ignore.
    EXPECT_TRUE(within(loadPictureRegion(withProfile, wholeArea()).pixels, plain.pixels, 0));

    // Seeded with Damaged, so the check below proves the loader wrote None rather than leaving the
    // variable alone.
    ColourNote note = ColourNote::Damaged;
    const PictureRegion applied = load(withProfile, ProfileUse::Apply, &note);
    EXPECT_EQ(note, ColourNote::None);
    // The expected pixels come from converting this same reader's unconverted pixels, so decoding
    // is identical on both sides and only the conversion is compared. One level allows for
    // rounding.
    const QImage expected = testpictures::toSrgbByLittleCms(stored.pixels, profile);
    EXPECT_TRUE(within(applied.pixels, expected, 1));
    // The conversion does change these colours: most pixels move.
    EXPECT_GT(differing(applied.pixels, stored.pixels), 48 * 40 / 2);
    EXPECT_EQ(applied.pixels.format(), kBitmapFormat);
    EXPECT_EQ(applied.info.size, QSize(48, 40));
}

QByteArray jpegOf(const QImage &picture, const QByteArray &profile, bool progressive)
{
    testpictures::JpegForm form;
    form.width = picture.width();
    form.height = picture.height();
    form.progressive = progressive;
    form.iccProfile = profile;
    return testpictures::encodeJpeg(form, picture);
}

// A PNG of the maker's own samples (colours spread over the whole cube) at
// the picture's size.
QByteArray pngOf(const QImage &picture, const QByteArray &profile, int colourType)
{
    testpictures::PngForm form;
    form.width = picture.width();
    form.height = picture.height();
    form.colourType = colourType;
    form.iccProfile = profile;
    return testpictures::encodePng(form);
}

// The picture supplies only the size. encodeTiffWithProfile is given no pixels and embeds the
// profile as passed.
QByteArray tiffOf(const QImage &picture, const QByteArray &profile)
{
    testpictures::TiffForm form;
    form.width = picture.width();
    form.height = picture.height();
    form.compression = 5;
    return testpictures::encodeTiffWithProfile(form, profile);
}

QByteArray webpOf(const QImage &picture, const QByteArray &profile, bool lossless)
{
    testpictures::WebpForm form;
    form.width = picture.width();
    form.height = picture.height();
    form.lossless = lossless;
    const QByteArray file = testpictures::encodeWebp(form);
    // An empty profile leaves the maker's file untouched; otherwise withWebpProfile adds the
    // profile to it.
    return profile.isEmpty() ? file : testpictures::withWebpProfile(file, profile);
}

// The PNG cases use colour types 2 and 6, the RGB and RGBA layouts their names give. The WebP
// cases cover lossless and lossy encoding, and the JPEG cases differ only in being baseline or
// progressive.
INSTANTIATE_TEST_SUITE_P(
    Formats, EmbeddedProfile,
    ::testing::Values(
        FormatCase{"jpeg", "jpg",
                   [](const QImage &i, const QByteArray &p) { return jpegOf(i, p, false); }},
        FormatCase{"jpeg_progressive", "jpeg",
                   [](const QImage &i, const QByteArray &p) { return jpegOf(i, p, true); }},
        FormatCase{"png_rgb", "png",
                   [](const QImage &i, const QByteArray &p) { return pngOf(i, p, 2); }},
        FormatCase{"png_rgba", "png",
                   [](const QImage &i, const QByteArray &p) { return pngOf(i, p, 6); }},
        FormatCase{"tiff", "tif", tiffOf},
        FormatCase{"webp_lossless", "webp",
                   [](const QImage &i, const QByteArray &p) { return webpOf(i, p, true); }},
        FormatCase{"webp_lossy", "webp",
                   [](const QImage &i, const QByteArray &p) { return webpOf(i, p, false); }}),
    tavrenel::testing::caseName);

// --- Colours worked out by hand: Display P3 to sRGB through XYZ (both D65,
// sRGB's curve on both sides), clipped to sRGB, rounded.

struct KnownColour
{
    std::string desc;
    QRgb p3;
    QRgb srgb;
};

class KnownColours : public ::testing::TestWithParam<KnownColour>
{
};

TEST_P(KnownColours, ComeWithinOneLevel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A 1 x 1 PNG of the colour, written from a pixel function.
    static QRgb colour;
    colour = GetParam().p3;
    testpictures::PngForm form;
    form.width = 1;
    form.height = 1;
    form.iccProfile = testpictures::displayP3Profile();
    const QString path = dir.filePath(QStringLiteral("one.png"));
    ASSERT_TRUE(testpictures::writePng(path, form, [](int, int, std::uint8_t *rgb) {
        rgb[0] = std::uint8_t(qRed(colour));
        rgb[1] = std::uint8_t(qGreen(colour));
        rgb[2] = std::uint8_t(qBlue(colour));
    }));
    const PictureRegion stored = load(path, ProfileUse::Ignore);
    // Checks that the file holds the P3 colour exactly before the conversion is tested.
    ASSERT_EQ(stored.pixels.pixel(0, 0), GetParam().p3);
    QImage expected(1, 1, kBitmapFormat);
    expected.setPixel(0, 0, GetParam().srgb);
    EXPECT_TRUE(within(load(path, ProfileUse::Apply).pixels, expected, 1));
}

// The clipped cases fall outside sRGB: for example, P3 (50, 150, 200) would need a negative red,
// which clips to 0. Grey, black and white stay put because both spaces share D65 and the sRGB
// curve.
INSTANTIATE_TEST_SUITE_P(
    DisplayP3, KnownColours,
    ::testing::Values(KnownColour{"orange", qRgb(200, 100, 50), qRgb(215, 93, 31)},
                      KnownColour{"purple", qRgb(180, 40, 160), qRgb(196, 10, 165)},
                      KnownColour{"sky_clipped", qRgb(50, 150, 200), qRgb(0, 153, 205)},
                      KnownColour{"green_clipped", qRgb(30, 200, 90), qRgb(0, 204, 73)},
                      KnownColour{"grey", qRgb(128, 128, 128), qRgb(128, 128, 128)},
                      KnownColour{"black", qRgb(0, 0, 0), qRgb(0, 0, 0)},
                      KnownColour{"white", qRgb(255, 255, 255), qRgb(255, 255, 255)}),
    tavrenel::testing::caseName);

// --- Profiles that cannot be used: the picture as if it had none, a note,
// never a refusal.

// A PNG of the maker's samples with an iCCP chunk made by hand (name "x",
// method, data) right after the header.
QByteArray pngWithChunkData(const QByteArray &iccpData)
{
    // The 24 × 16 size is fixed, and only the iCCP contents vary between cases.
    testpictures::PngForm form;
    form.width = 24;
    form.height = 16;
    const QByteArray png = testpictures::encodePng(form);
    const QByteArray typed = QByteArray("iCCP") + iccpData;
    // The chunk CRC covers the four type bytes and the data, but not the length, as PNG requires.
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef *>(typed.constData()), uInt(typed.size()));
    const auto bigEndian = [](std::uint32_t v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(b, 4);
    };
    // The length field counts the data alone, and both the length and the CRC are big-endian.
    const QByteArray chunk =
        bigEndian(std::uint32_t(iccpData.size())) + typed + bigEndian(std::uint32_t(crc));
    // 8 signature bytes, then IHDR as 4 length, 4 type, 13 data and 4 CRC bytes (25 in all).
    // Inserting there puts iCCP before any image data.
    constexpr qsizetype kAfterHeader = 8 + 25; // signature, IHDR
    return png.left(kAfterHeader) + chunk + png.mid(kAfterHeader);
}

QByteArray deflated(const QByteArray &bytes)
{
    // compressBound gives the worst-case output size. compress writes the size actually used back
    // into size, which then trims out. The result is a zlib stream, the form iCCP carries.
    uLongf size = compressBound(uLong(bytes.size()));
    QByteArray out(qsizetype(size), '\0');
    compress(reinterpret_cast<Bytef *>(out.data()), &size,
             reinterpret_cast<const Bytef *>(bytes.constData()), uLong(bytes.size()));
    out.resize(qsizetype(size));
    return out;
}

// The profile with its header's size set to its length.
QByteArray sized(QByteArray profile)
{
    // The first four header bytes of an ICC profile hold its total length big-endian, so a cut
    // profile still announces a length that matches its bytes; for example, 200 bytes sets them to
    // 00 00 00 C8.
    const auto n = std::uint32_t(profile.size());
    profile[0] = char(n >> 24);
    profile[1] = char(n >> 16);
    profile[2] = char(n >> 8);
    profile[3] = char(n);
    return profile;
}

struct UnusableCase
{
    std::string desc;
    const char *fileName;
    std::function<QByteArray()> file;
    ColourNote note;
};

class UnusableProfile : public ::testing::TestWithParam<UnusableCase>
{
};

// In every case the reader keeps the profile, but the converter cannot use it.
TEST_P(UnusableProfile, LeavesThePixelsAsStoredWithANote)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const UnusableCase &c = GetParam();
    const QString path = written(dir, QString::fromLatin1(c.fileName), c.file());
    const PictureRegion stored = load(path, ProfileUse::Ignore);
    // The reader still reports the profile bytes, and refusing them is left to the conversion.
    EXPECT_FALSE(stored.colour.iccProfile.isEmpty());
    ColourNote note = ColourNote::None;
    PictureRegion applied;
    // An unusable profile must not throw. The load succeeds, and only note records the refusal.
    ASSERT_NO_THROW(applied = load(path, ProfileUse::Apply, &note));
    EXPECT_EQ(note, c.note);
    EXPECT_TRUE(within(applied.pixels, stored.pixels, 0));
    // And loadPlaced, the editor's and the exporter's load, says the same.
    const PlacedPicture placed = loadPlaced(path, Placement{}, ProfileUse::Apply);
    EXPECT_EQ(placed.colourNote, c.note);
    EXPECT_EQ(loadPlaced(path).colourNote, ColourNote::None);
}

// Keeps only the first keep bytes of the Display P3 profile and leaves its length field as it was.
QByteArray p3Cut(qsizetype keep)
{
    return testpictures::displayP3Profile().left(keep);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableProfile,
    ::testing::Values(
        UnusableCase{"png_profile_cut_short", "cut.png",
                     [] { return pngWithChunkData(QByteArray("x\0\0", 3) + deflated(p3Cut(300))); },
                     ColourNote::Damaged},
        UnusableCase{"png_data_not_deflate", "bad.png",
                     [] { return pngWithChunkData(QByteArray("x\0\0not deflate data", 19)); },
                     ColourNote::Damaged},
        UnusableCase{"png_unknown_compression_method", "method.png",
                     [] {
                         // Compression method byte 1 follows the name's terminator. Only 0 is
                         // defined for iCCP, so the well-formed compressed profile after it must
                         // still be refused.
                         return pngWithChunkData(QByteArray("x\0\1", 3) +
                                                 deflated(testpictures::displayP3Profile()));
                     },
                     ColourNote::Damaged},
        UnusableCase{"jpeg_profile_without_signature", "sig.jpg",
                     [] {
                         QByteArray profile = testpictures::displayP3Profile();
                         // Only the signature at offset 36 changes, and the rest of the profile is
                         // intact.
                         profile.replace(36, 4, "xxxx"); // "acsp"
                         testpictures::JpegForm form{.width = 32, .height = 24};
                         form.iccProfile = profile;
                         return testpictures::encodeJpeg(form);
                     },
                     ColourNote::Damaged},
        UnusableCase{"jpeg_tags_cut_off", "tags.jpg",
                     [] {
                         testpictures::JpegForm form{.width = 32, .height = 24};
                         // 200 bytes with a matching length field keep the header consistent, so
                         // the damage only shows once the tags are read.
                         form.iccProfile = sized(p3Cut(200));
                         return testpictures::encodeJpeg(form);
                     },
                     ColourNote::Damaged},
        UnusableCase{"tiff_too_short_for_a_header", "short.tif",
                     [] {
                         // A hundred zero bytes are fewer than the 128-byte ICC header needs.
                         return testpictures::encodeTiffWithProfile({.width = 20, .height = 10},
                                                                    QByteArray(100, '\0'));
                     },
                     ColourNote::Damaged},
        UnusableCase{"webp_garbage", "garbage.webp",
                     [] {
                         testpictures::WebpForm form{.width = 20, .height = 10};
                         return testpictures::withWebpProfile(testpictures::encodeWebp(form),
                                                              QByteArray(400, '\x5a'));
                     },
                     ColourNote::Damaged},
        UnusableCase{"cmyk_profile", "cmyk.jpg",
                     [] {
                         testpictures::JpegForm form{.width = 20, .height = 10};
                         // Unlike the Damaged cases, these Unsuited cases are readable profiles
                         // whose colour space does not fit the pixels: CMYK here, then an abstract
                         // Lab profile and a grey profile on a colour JPEG.
                         form.iccProfile = testpictures::withColourSpace(
                             testpictures::displayP3Profile(), "CMYK");
                         return testpictures::encodeJpeg(form);
                     },
                     ColourNote::Unsuited},
        UnusableCase{"lab_abstract_profile", "lab.tif",
                     [] {
                         return testpictures::encodeTiffWithProfile({.width = 20, .height = 10},
                                                                    testpictures::labProfile());
                     },
                     ColourNote::Unsuited},
        UnusableCase{"grey_profile_on_colour_pixels", "grey.jpg",
                     [] {
                         testpictures::JpegForm form{.width = 32, .height = 24};
                         form.iccProfile = testpictures::greyProfile();
                         return testpictures::encodeJpeg(form);
                     },
                     ColourNote::Unsuited}),
    tavrenel::testing::caseName);

// None has no message at all, and the other two are matched word for word.
TEST(UnusableProfileNotes, AreTheMessagesBothProgramsShow)
{
    EXPECT_EQ(colourNoteMessage(ColourNote::None), QString());
    EXPECT_EQ(colourNoteMessage(ColourNote::Damaged),
              QStringLiteral("Colour profile damaged: not used"));
    EXPECT_EQ(colourNoteMessage(ColourNote::Unsuited),
              QStringLiteral("Colour profile unsuitable: not used"));
}

// --- Grey data with a grey profile is converted as grey.

TEST(GreyProfile, ConvertsGreyPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Single-channel JPEG data with a grey profile counts as suited, unlike the grey profile on
    // colour pixels above.
    testpictures::JpegForm form{.width = 40, .height = 30, .grayscale = true};
    form.iccProfile = testpictures::greyProfile();
    const QString path = written(dir, QStringLiteral("grey.jpg"), testpictures::encodeJpeg(form));
    const PictureRegion stored = load(path, ProfileUse::Ignore);
    ColourNote note = ColourNote::Damaged;
    const PictureRegion applied = load(path, ProfileUse::Apply, &note);
    EXPECT_EQ(note, ColourNote::None);
    // The expectation converts the grey pixels as loaded through Little CMS with the same profile.
    const QImage expected = testpictures::toSrgbByLittleCms(stored.pixels, form.iccProfile);
    EXPECT_TRUE(within(applied.pixels, expected, 1));
    // Gamma 2.2 against sRGB's curve: the dark greys move.
    EXPECT_GT(differing(applied.pixels, stored.pixels), 0);
}

// --- sRGB itself changes nothing, not even by rounding.

TEST(SrgbProfile, LeavesPixelsExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Little CMS's built-in sRGB profile is serialised in two calls, the first with no buffer to
    // learn the size.
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number size = 0;
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, nullptr, &size));
    QByteArray profile(qsizetype(size), '\0');
    ASSERT_TRUE(cmsSaveProfileToMem(srgb, profile.data(), &size));
    cmsCloseProfile(srgb);
    testpictures::PngForm form{.width = 64, .height = 64};
    form.iccProfile = profile;
    const QString path = written(dir, QStringLiteral("srgb.png"), testpictures::encodePng(form));
    ColourNote note = ColourNote::Damaged;
    const PictureRegion applied = load(path, ProfileUse::Apply, &note);
    EXPECT_EQ(note, ColourNote::None);
    // Compared with no tolerance against the maker's own pixels, so even a rounding change from a
    // round trip through XYZ would fail.
    EXPECT_TRUE(within(applied.pixels, testpictures::expectedPngPixels(form), 0));
}

// --- Regions described by H.273 code points, as the HEIF, AVIF and JPEG XL
// readers describe them, made by hand.

struct CodePointCase
{
    std::string desc;
    int primaries;
    int transfer;
    // The profile Little CMS builds for them here, or none: no change.
    bool converts;
    cmsCIExyY white;
    cmsCIExyYTRIPLE rgb;
    std::function<cmsToneCurve *()> curve;
};

// The D65 white point and each gamut's red, green and blue chromaticities are given as xyY, with Y
// set to 1.
constexpr cmsCIExyY kD65{0.3127, 0.3290, 1.0};
constexpr cmsCIExyYTRIPLE kBt709{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
constexpr cmsCIExyYTRIPLE kBt2020{{0.708, 0.292, 1}, {0.170, 0.797, 1}, {0.131, 0.046, 1}};
constexpr cmsCIExyYTRIPLE kP3{{0.680, 0.320, 1}, {0.265, 0.690, 1}, {0.150, 0.060, 1}};

// Little CMS parametric type 4: Y = (aX + b)^g for X ≥ d, and Y = cX below d.
cmsToneCurve *parametric(double g, double a, double b, double c, double d)
{
    const cmsFloat64Number p[5] = {g, a, b, c, d};
    return cmsBuildParametricToneCurve(nullptr, 4, p);
}
cmsToneCurve *srgbCurve()
{
    // The sRGB curve: exponent 2.4 above 0.04045, and a linear slope of 1/12.92 below it.
    return parametric(2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045);
}
cmsToneCurve *bt709Curve()
{
    // The BT.709 curve inverted: exponent 1/0.45 above 0.081, and a slope of 1/4.5 below it.
    return parametric(1 / 0.45, 1 / 1.099, 0.099 / 1.099, 1 / 4.5, 0.081);
}

// One curve serves all three channels. The profile is serialised with the same
// size-query-then-write pair as above.
QByteArray builtProfile(const CodePointCase &c)
{
    cmsToneCurve *curve = c.curve();
    cmsToneCurve *curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&c.white, &c.rgb, curves);
    cmsFreeToneCurve(curve);
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    QByteArray bytes(qsizetype(size), '\0');
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

class CodePoints : public ::testing::TestWithParam<CodePointCase>
{
};

TEST_P(CodePoints, ConvertAsTheirProfileWould)
{
    const CodePointCase &c = GetParam();
    // Only primaries and transfer are set, so with no profile the code points alone decide the
    // conversion.
    PictureRegion region;
    region.info.size = QSize(40, 30);
    region.pixels = colourfulPicture(40, 30);
    region.colour.primaries = c.primaries;
    region.colour.transfer = c.transfer;
    // A deep copy of the pixels before conversion, the reference for both outcomes, since
    // convertToSrgb changes region.pixels in place.
    const QImage stored = region.pixels.copy();
    // No case reports a note, not even those left unconverted such as PQ and HLG.
    EXPECT_EQ(convertToSrgb(region), ColourNote::None);
    if (!c.converts) {
        EXPECT_TRUE(within(region.pixels, stored, 0));
        return;
    }
    // More than half of the 1200 pixels must move, so a conversion that returned the input
    // unchanged cannot pass.
    EXPECT_TRUE(within(region.pixels, testpictures::toSrgbByLittleCms(stored, builtProfile(c)), 1));
    EXPECT_GT(differing(region.pixels, stored), 40 * 30 / 2);
}

// An unspecified transfer with P3 primaries is expected to take the sRGB curve, and unspecified
// primaries with a gamma 2.2 transfer to take BT.709 primaries. sRGB itself, both unspecified, PQ,
// HLG and the BT.601 primaries are left unconverted.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodePoints,
    ::testing::Values(CodePointCase{"display_p3", 12, 13, true, kD65, kP3, srgbCurve},
                      CodePointCase{"bt2020_bt709_curve", 9, 1, true, kD65, kBt2020, bt709Curve},
                      CodePointCase{"bt2020_12_bit_curve", 9, 15, true, kD65, kBt2020, bt709Curve},
                      CodePointCase{"bt709_601_curve", 1, 6, true, kD65, kBt709, bt709Curve},
                      CodePointCase{"dci_p3_gamma_2_8",
                                    11,
                                    5,
                                    true,
                                    {0.314, 0.351, 1.0},
                                    kP3,
                                    [] { return cmsBuildGamma(nullptr, 2.8); }},
                      CodePointCase{"linear", 1, 8, true, kD65, kBt709,
                                    [] { return cmsBuildGamma(nullptr, 1.0); }},
                      CodePointCase{"gamma_2_2_primaries_unspecified", 2, 4, true, kD65, kBt709,
                                    [] { return cmsBuildGamma(nullptr, 2.2); }},
                      CodePointCase{"p3_transfer_unspecified", 12, 2, true, kD65, kP3, srgbCurve},
                      CodePointCase{"srgb", 1, 13, false, {}, {}, {}},
                      CodePointCase{"unspecified", 2, 2, false, {}, {}, {}},
                      CodePointCase{"pq_not_converted", 9, 16, false, {}, {}, {}},
                      CodePointCase{"hlg_not_converted", 9, 18, false, {}, {}, {}},
                      CodePointCase{"bt601_primaries_not_converted", 6, 6, false, {}, {}, {}}),
    tavrenel::testing::caseName);

TEST(CodePointsAndProfile, TheProfileComesFirst)
{
    PictureRegion region;
    region.pixels = colourfulPicture(16, 16);
    region.colour.iccProfile = testpictures::displayP3Profile();
    // The code points here describe BT.2020 with a linear curve, far from P3, so a result matching
    // the P3 profile shows the profile was used and the code points were not.
    region.colour.primaries = 9;
    region.colour.transfer = 8;
    const QImage stored = region.pixels.copy();
    EXPECT_EQ(convertToSrgb(region), ColourNote::None);
    EXPECT_TRUE(within(region.pixels,
                       testpictures::toSrgbByLittleCms(stored, region.colour.iccProfile), 1));
}

TEST(CodePointsAndProfile, ADamagedProfileIsNotReplacedByTheCodePoints)
{
    PictureRegion region;
    region.pixels = colourfulPicture(16, 16);
    // Two hundred bytes of 0x01 cannot be read as a profile, while the code points beside them
    // describe Display P3.
    region.colour.iccProfile = QByteArray(200, '\x01');
    region.colour.primaries = 12;
    region.colour.transfer = 13;
    const QImage stored = region.pixels.copy();
    // The result is Damaged rather than a fallback to the code points, and the pixels stay exactly
    // as stored.
    EXPECT_EQ(convertToSrgb(region), ColourNote::Damaged);
    EXPECT_TRUE(within(region.pixels, stored, 0));
}

// --- The loaders that call loadPictureRegion pass the setting on.

TEST(Loaders, PlaceAndOverviewTheConvertedPixels)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // 300 × 200 is larger than both the 128 × 128 screen and the 60 × 60 overview, so both the
    // crop and the reduction paths run.
    testpictures::PngForm form{.width = 300, .height = 200};
    form.iccProfile = testpictures::displayP3Profile();
    const QString path = written(dir, QStringLiteral("big.png"), testpictures::encodePng(form));
    const QImage converted =
        testpictures::toSrgbByLittleCms(testpictures::expectedPngPixels(form), form.iccProfile);

    const PlacedPicture placed = loadPlaced(path, Placement{}, ProfileUse::Apply);
    EXPECT_EQ(placed.colourNote, ColourNote::None);
    // With the default placement, the screen is the top-left 128 × 128 of the converted picture.
    // Comparing it with the unconverted screen confirms the setting reached it.
    EXPECT_TRUE(within(placed.screen, converted.copy(0, 0, 128, 128), 1));
    EXPECT_GT(differing(placed.screen, loadPlaced(path).screen), 128 * 128 / 2);

    const PlacedPicture chosen = loadPlaced(
        path,
        [](const PictureInfo &) {
            // With this placement, the screen must match the converted picture's 128 × 128 block
            // at (100, 50).
            return Placement{0, 1, QPointF(100, 50)};
        },
        ProfileUse::Apply);
    EXPECT_TRUE(within(chosen.screen, converted.copy(100, 50, 128, 128), 1));

    // The overview's pixels are averaged as stored, then converted.
    const PictureRegion stored = loadOverview(path, QSize(60, 60));
    const PictureRegion overview = loadOverview(path, QSize(60, 60), ProfileUse::Apply);
    // A reduction above 1 proves pixels were averaged, so the comparison tests conversion after
    // averaging rather than before it.
    ASSERT_GT(overview.reduction, 1);
    EXPECT_TRUE(within(overview.pixels,
                       testpictures::toSrgbByLittleCms(stored.pixels, form.iccProfile), 1));
}

// --- The committed pictures carry no colour description: with the setting
// on they load exactly as they do without it.

struct CommittedCase
{
    std::string desc;
    const char *path; // below the source folder
};

class CommittedPictures : public ::testing::TestWithParam<CommittedCase>
{
};

TEST_P(CommittedPictures, LoadTheSameWithTheSettingOn)
{
    // Paths are relative to the source folder, so the files are read as committed.
    const QString path = QStringLiteral(TAVRENEL_SOURCE_DIR "/") + GetParam().path;
    const PictureRegion stored = load(path, ProfileUse::Ignore);
    EXPECT_TRUE(stored.colour.iccProfile.isEmpty());
    ColourNote note = ColourNote::Damaged;
    const PictureRegion applied = load(path, ProfileUse::Apply, &note);
    EXPECT_EQ(note, ColourNote::None);
    // Exact equality with no tolerance: Apply must leave these pictures untouched, including the
    // one with gamma chunks.
    EXPECT_EQ(applied.pixels, stored.pixels);
    EXPECT_FALSE(stored.pixels.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    Files, CommittedPictures,
    ::testing::Values(CommittedCase{"default_background", "assets/Images/xp_blue.jpg"},
                      CommittedCase{"handset", "assets/d100.jpg"},
                      CommittedCase{"skin", "tests/cli/data/skin.bmp"},
                      CommittedCase{"icon", "assets/icon/tavrenel-edit-48.png"},
                      CommittedCase{"screenshot_with_gamma_chunks", "assets/zoom-window.png"}),
    tavrenel::testing::caseName);

} // namespace
