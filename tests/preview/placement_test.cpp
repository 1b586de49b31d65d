/*
 * These tests check how a decoded picture is turned, scaled and shifted onto a 128 x 128 screen.
 * Bitmaps and JPEGs are decoded through `decodePicture`, whose callback picks the decode area and
 * reduction from the header size. The result from `placeOnScreen` is compared with a reference
 * screen worked out independently from the whole picture turned by Qt. Further tests cover the
 * placement arithmetic (fit, fill, re-turning and re-scaling about the centre), the refusal
 * messages of `placementProblem`, the generic whole-decode route for other formats, decode areas
 * for the largest declared sizes, and EXIF orientation parsing from raw bytes and from a JPEG's
 * APP1 marker.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "preview/bmp.h"
#include "preview/exif.h"
#include "preview/jpeg.h"
#include "preview/picture.h"
#include "preview/placement.h"
#include "preview/strips.h"
#include "support/decode.h"

#include "pictures/bmp_maker.h"
#include "pictures/formats_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/pixels.h"
#include "pictures/png_maker.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTransform>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::BmpForm;
using testpictures::JpegForm;

namespace {

// The whole picture turned clockwise by Qt's own transformation.
QImage turnedByQt(const QImage &whole, int turn)
{
    // For multiples of 90 degrees this gives the picture turned, with its sides swapped at 90 and
    // 270. Converting to RGB32 keeps `pixel()` values comparable with the decoded screens.
    return whole.transformed(QTransform().rotate(turn)).convertToFormat(QImage::Format_RGB32);
}

// The screen worked out from the turned whole picture, screen pixel by
// screen pixel: at 1:1 and above the pixel under the centre, below the
// average over the pixel's square, white outside the picture.
QImage expectedScreen(const QImage &turned, const Placement &p)
{
    // The point `p.at` is in turned-picture pixels, so screen pixel `sx` spans turned x from `at.x
    // + sx/s` to `at.x + (sx+1)/s`.
    QImage screen(128, 128, QImage::Format_RGB32);
    const double s = p.scale;
    for (int sy = 0; sy < 128; ++sy) {
        for (int sx = 0; sx < 128; ++sx) {
            if (s >= 1) {
                // Example: s = 3 and at.x = 7 give u = 7 for sx = 0, 1 and 2 (7.17 to 7.83), then
                // u = 8 from sx = 3. So each picture pixel fills three screen pixels.
                const int u = int(std::floor(p.at.x() + (sx + 0.5) / s));
                const int v = int(std::floor(p.at.y() + (sy + 0.5) / s));
                const bool inside = u >= 0 && v >= 0 && u < turned.width() && v < turned.height();
                screen.setPixel(sx, sy, inside ? turned.pixel(u, v) : qRgb(255, 255, 255));
                continue;
            }
            // Below 1:1 a screen pixel spans 1/s picture pixels on each side. For s = 0.5, at.x =
            // 0 and sx = 1, it spans x from 2 to 4.
            const double x0 = p.at.x() + sx / s, x1 = p.at.x() + (sx + 1) / s;
            const double y0 = p.at.y() + sy / s, y1 = p.at.y() + (sy + 1) / s;
            double sum[3] = {0, 0, 0};
            double covered = 0;
            // The loops are clipped to the picture, and partly covered rows and columns are
            // weighted by their overlap, so a fractional point or an edge is averaged correctly.
            for (int v = std::max(0, int(std::floor(y0)));
                 v < std::min<double>(turned.height(), y1); ++v) {
                const double h = std::min(y1, v + 1.0) - std::max(y0, double(v));
                for (int u = std::max(0, int(std::floor(x0)));
                     u < std::min<double>(turned.width(), x1); ++u) {
                    // Overlap area times s squared makes the weights of a fully covered screen
                    // pixel sum to 1. At s = 0.5 that is four whole pixels at 0.25 each.
                    const double w = (std::min(x1, u + 1.0) - std::max(x0, double(u))) * h * s * s;
                    const QRgb c = turned.pixel(u, v);
                    sum[0] += w * qRed(c);
                    sum[1] += w * qGreen(c);
                    sum[2] += w * qBlue(c);
                    covered += w;
                }
            }
            // Whatever share of the screen pixel lies outside the picture counts as white. A pixel
            // half off the edge is half picture and half white.
            const double white = 255 * std::max(0.0, 1 - covered);
            // Rounds halves up and clamps to 0..255, so small floating errors cannot push a
            // channel out of range.
            const auto round = [](double x) {
                return std::clamp(int(std::floor(x + 0.5)), 0, 255);
            };
            screen.setPixel(
                sx, sy, qRgb(round(sum[0] + white), round(sum[1] + white), round(sum[2] + white)));
        }
    }
    return screen;
}

// A photo-like picture: soft shading, a few hard edges between smooth
// areas, and a little grain.
QImage photoLike(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    // A fixed seed makes the picture identical on every run. The step is a linear congruential
    // generator, and taking bits from 16 upward mod 9, minus 4, gives grain from -4 to 4.
    std::uint32_t seed = 12345;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            seed = seed * 1103515245u + 12345u;
            const int grain = int((seed >> 16) % 9) - 4;
            const double fx = double(x) / size.width(), fy = double(y) / size.height();
            const double dx = fx - 0.6, dy = fy - 0.45;
            // A disc of radius 0.2, measured in fractions of the sides, centred at (0.6, 0.45). It
            // is tested after the roof so it overrides it where they meet.
            const bool disc = dx * dx + dy * dy < 0.04;
            const bool roof = fy < 0.3 + 0.2 * fx;
            int r = int(90 + 100 * fx), g = int(120 + 60 * std::sin(6 * fy)),
                b = int(200 - 80 * fy);
            if (roof) {
                r = 200 - int(40 * fy);
                g = 150;
                b = 90;
            }
            if (disc) {
                r = 240;
                g = 210 - int(100 * dy);
                b = 40;
            }
            image.setPixel(x, y,
                           qRgb(std::clamp(r + grain, 0, 255), std::clamp(g + grain, 0, 255),
                                std::clamp(b + grain, 0, 255)));
        }
    return image;
}

// A 24-bit bottom-up Windows bitmap of the picture.
QByteArray bitmapOf(const QImage &image)
{
    // Rows are padded to a multiple of 4 bytes. A width of 301 needs 903 bytes, so the stride is
    // 904.
    const int stride = (image.width() * 3 + 3) / 4 * 4;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Zero filling leaves
    // the compression field at 0, so the bitmap is uncompressed.
    QByteArray bytes(54 + qsizetype(stride) * image.height(), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    testpictures::putU32(bytes, 2, std::uint32_t(bytes.size()));
    testpictures::putU32(bytes, 10, 54);
    testpictures::putU32(bytes, 14, 40);
    testpictures::putU32(bytes, 18, std::uint32_t(image.width()));
    // A positive height marks the rows as stored bottom-up.
    testpictures::putU32(bytes, 22, std::uint32_t(image.height()));
    testpictures::putU16(bytes, 26, 1);
    testpictures::putU16(bytes, 28, 24);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            // Picture row y is stored at row height-1-y, because the bitmap is bottom-up. Each
            // pixel is written as blue, green, red.
            const qsizetype at = 54 + qsizetype(image.height() - 1 - y) * stride + 3 * x;
            bytes[at] = char(qBlue(c));
            bytes[at + 1] = char(qGreen(c));
            bytes[at + 2] = char(qRed(c));
        }
    return bytes;
}

// The largest absolute channel difference, and the peak signal-to-noise ratio in decibels, between
// two screens.
struct Difference
{
    int largest = 0;
    double psnr = 0;
};

// Reads only the top-left 128 x 128 of each image, so both must be at least that large.
Difference compare(const QImage &a, const QImage &b)
{
    Difference d;
    double squares = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int e : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                d.largest = std::max(d.largest, std::abs(e));
                squares += double(e) * e;
            }
        }
    const double mse = squares / (128.0 * 128 * 3);
    // Identical screens report 99 instead of dividing by zero, which clears every bound used here.
    // A mean squared error of about 6.5 comes to roughly 40 dB.
    d.psnr = mse == 0 ? 99 : 10 * std::log10(255.0 * 255 / mse);
    return d;
}

// Where the screen's top-left lands, relative to the turned picture and the
// part of it the screen spans.
enum class Point { TopLeft, BottomRight, PastRightAboveTop, PastLeftBelowBottom, Centre };

// `e` is how many turned-picture pixels the screen spans. At scale 0.5 it is 256, so BottomRight
// for a 301 x 203 turned picture is (45, -53). The picture is shorter than the screen's span,
// hence the negative y.
QPointF pointFor(Point point, QSize turned, double scale)
{
    const double e = 128 / scale;
    switch (point) {
    case Point::TopLeft:
        return {0, 0};
    case Point::BottomRight:
        return {turned.width() - e, turned.height() - e};
    case Point::PastRightAboveTop:
        // Half the screen lies past the right edge and a third above the top. At scale 1 on 301 x
        // 203 this is (237, -42).
        return {turned.width() - std::floor(e / 2), -std::floor(e / 3)};
    case Point::PastLeftBelowBottom:
        return {-std::floor(e / 2), turned.height() - std::floor(e / 2)};
    case Point::Centre:
        return {std::floor((turned.width() - e) / 2), std::floor((turned.height() - e) / 2)};
    }
    return {};
}

// These names become part of test names, so they use only letters.
const char *pointName(Point point)
{
    switch (point) {
    case Point::TopLeft:
        return "topleft";
    case Point::BottomRight:
        return "bottomright";
    case Point::PastRightAboveTop:
        return "pastright";
    case Point::PastLeftBelowBottom:
        return "pastleft";
    case Point::Centre:
        return "centre";
    }
    return "";
}

// One table row: the file kind, the turn in degrees, the scale, and where the screen's top-left
// point goes.
struct PlaceCase
{
    std::string desc;
    bool jpeg;
    int turn;
    double scale;
    Point point;
};

std::ostream &operator<<(std::ostream &os, const PlaceCase &c)
{
    return os << c.desc;
}

// Builds 2 kinds x 4 turns x 6 scales x 5 points = 240 cases, named for example
// "jpeg_t90_s050_centre".
std::vector<PlaceCase> placeCases()
{
    std::vector<PlaceCase> cases;
    // Scale names avoid a decimal point, because test names allow only letters, digits and
    // underscores.
    const std::pair<double, const char *> scales[] = {{1, "s1"}, {0.5, "s050"}, {0.25, "s025"},
                                                      {3, "s3"}, {0.7, "s070"}, {0.1, "s010"}};
    for (bool jpeg : {false, true})
        for (int turn : {0, 90, 180, 270})
            for (const auto &[scale, scaleName] : scales)
                for (Point point : {Point::TopLeft, Point::BottomRight, Point::PastRightAboveTop,
                                    Point::PastLeftBelowBottom, Point::Centre})
                    cases.push_back({std::string(jpeg ? "jpeg" : "bmp") + "_t" +
                                         std::to_string(turn) + "_" + scaleName + "_" +
                                         pointName(point),
                                     jpeg, turn, scale, point});
    return cases;
}

// 301 x 203: no side a multiple of the JPEG's 16-pixel blocks.
constexpr QSize kPictureSize{301, 203};

class Placements : public ::testing::TestWithParam<PlaceCase>
{
};

// At 1:1 and above every screen pixel is exact, wherever the area lies.
// Below, an area average from pixels decoded at full size is within one
// step (rounding), and from reduced pixels (a bitmap's block averages,
// libjpeg's DCT scaling) within 40 dB and 8 steps, shown on a photo.
TEST_P(Placements, MatchTurnedWholePicture)
{
    // The file is decoded by the code under test, while `whole` holds the reference pixels the
    // expected screen is built from.
    const PlaceCase &c = GetParam();
    QByteArray file;
    QImage whole;
    if (c.jpeg) {
        // Below 1:1 the DCT-scaled path is held to its bound on a photo.
        const JpegForm form{.width = kPictureSize.width(), .height = kPictureSize.height()};
        // The photo is used only below 1:1, where reduced decoding is held to a bound on realistic
        // content. The reference is the JPEG decoded whole, so encoding loss does not count
        // against placement.
        file = c.scale < 1 ? testpictures::encodeJpeg(form, photoLike(kPictureSize))
                           : testpictures::encodeJpeg(form);
        whole = testpictures::decodeWholeJpeg(file);
    } else if (c.scale < 1) {
        // A bitmap is lossless, so the source picture itself is the reference.
        whole = photoLike(kPictureSize);
        file = bitmapOf(whole);
    } else {
        file = testpictures::encodeBitmap(
            {.width = kPictureSize.width(), .height = kPictureSize.height()});
        // The reference is rebuilt from `sampleColour`, so it must match what `encodeBitmap`
        // writes by default.
        whole = QImage(kPictureSize, QImage::Format_RGB32);
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                whole.setPixel(x, y, testpictures::sampleColour(x, y));
    }
    const QImage turned = turnedByQt(whole, c.turn);
    // Checks that `turnedSize` agrees with Qt's turn about which sides swap.
    ASSERT_EQ(turned.size(), turnedSize(kPictureSize, c.turn));
    const Placement placement{c.turn, c.scale, pointFor(c.point, turned.size(), c.scale)};
    // An empty message means the placement is accepted. Every generated point leaves part of the
    // picture on the screen.
    ASSERT_EQ(placementProblem(placement, kPictureSize), QString());

    // The callback receives the header information before any pixels are decoded, checks the
    // declared size, and returns the area and reduction to decode.
    const auto choose = [&](const PictureInfo &info) {
        EXPECT_EQ(info.size, kPictureSize);
        return decodeAreaFor(placement, info.size);
    };
    const PictureRegion region = c.jpeg ? decodePicture(PictureKind::Jpeg, file, choose)
                                        : decodePicture(PictureKind::Bitmap, file, choose);
    const QImage screen = placeOnScreen(region, placement);
    ASSERT_EQ(screen.size(), QSize(128, 128));
    const QImage expected = expectedScreen(turned, placement);
    // At 1:1 and above every screen pixel is one picture pixel, so the match must be exact.
    if (c.scale >= 1) {
        EXPECT_TRUE(testpictures::samePixels(screen, expected, QSize(128, 128)));
        return;
    }
    const Difference d = compare(screen, expected);
    // A reduction of 1 means pixels were decoded at full size, leaving only rounding to differ.
    // Otherwise reduced pixels are averaged, and the looser bounds apply.
    if (region.reduction == 1) {
        EXPECT_LE(d.largest, 1);
    } else {
        EXPECT_LE(d.largest, 8);
        EXPECT_GE(d.psnr, 40.0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Placements, ::testing::ValuesIn(placeCases()),
                         [](const auto &p) { return p.param.desc; });

// A photo through libjpeg's DCT scaling at reductions 2, 4 and 8 stays within 40 dB and 8 steps of
// the exact area average.
TEST(DctScaling, StaysWithinBound)
{
    // Large enough that screens still cover many pixels at reductions up to 8.
    const QSize size(1024, 768);
    const QByteArray file = testpictures::encodeJpeg(
        {.width = size.width(), .height = size.height(), .quality = 85}, photoLike(size));
    const QImage whole = testpictures::decodeWholeJpeg(file);
    struct Case
    {
        double scale;
        int reduction;
    };
    // In this table the expected reduction is the largest power of two no more than a quarter of
    // 1/scale, capped at 8. For example 0.1 gives 2.5, so 2, and 1/256 stays at 8.
    for (const Case c : {Case{0.125, 2}, Case{0.1, 2}, Case{0.0625, 4}, Case{0.05, 4},
                         Case{0.03125, 8}, Case{0.02, 8}, Case{1.0 / 256, 8}}) {
        for (int turn : {0, 90}) {
            // A fractional point makes the reference average partly covered pixels at every screen
            // edge.
            const Placement placed{turn, c.scale, QPointF(37.5, 21.25)};
            const PictureRegion region =
                decodePicture(PictureKind::Jpeg, file, [&](const PictureInfo &info) {
                    return decodeAreaFor(placed, info.size);
                });
            EXPECT_EQ(region.reduction, c.reduction) << c.scale;
            const Difference d = compare(placeOnScreen(region, placed),
                                         expectedScreen(turnedByQt(whole, turn), placed));
            EXPECT_GE(d.psnr, 40.0) << "scale " << c.scale << " turn " << turn;
            EXPECT_LE(d.largest, 8) << "scale " << c.scale << " turn " << turn;
        }
    }
}

TEST(PlacementModel, FitAndFill)
{
    const QSize size(300, 200);
    const Placement fit = fitPlacement(size, 0);
    // Fit scales the longer side to 128. The screen then spans 300 picture pixels both ways, so
    // the 200-high picture is centred at y = (200 - 300) / 2 = -50.
    EXPECT_DOUBLE_EQ(fit.scale, 128.0 / 300);
    EXPECT_DOUBLE_EQ(fit.at.x(), 0);
    EXPECT_DOUBLE_EQ(fit.at.y(), -50);
    const Placement fitTurned = fitPlacement(size, 90);
    EXPECT_EQ(fitTurned.turn, 90);
    // Turned right the picture is 200 x 300, so the centring offset moves to x.
    EXPECT_DOUBLE_EQ(fitTurned.at.x(), -50);
    EXPECT_DOUBLE_EQ(fitTurned.at.y(), 0);
    const Placement fill = fillPlacement(size, 0);
    // Fill scales the shorter side to 128 (128 / 200 = 0.64) and centres the longer one: (300 -
    // 200) / 2 = 50.
    EXPECT_DOUBLE_EQ(fill.scale, 0.64);
    EXPECT_DOUBLE_EQ(fill.at.x(), 50);
    EXPECT_DOUBLE_EQ(fill.at.y(), 0);
    // A tiny picture is enlarged no further than 16 times.
    const Placement tiny = fitPlacement(QSize(4, 2), 0);
    // Fitting 4 x 2 would need scale 32. At the cap of 16 the screen spans 8 pixels, so y = (2 -
    // 8) / 2 = -3.
    EXPECT_DOUBLE_EQ(tiny.scale, 16);
    EXPECT_DOUBLE_EQ(tiny.at.y(), -3);
}

TEST(PlacementModel, TurnKeepsTheCentre)
{
    // The screen's centre (64, 64) of a 300 x 200 picture is (136, 64) once
    // the picture is turned right, and (236, 136) turned upside down.
    const Placement right = withTurn(Placement{}, QSize(300, 200), 90);
    // Turned right, picture point (x, y) goes to (200 - y, x), so the centre lands at (136, 64).
    // The top-left is then 64 less on each axis.
    EXPECT_EQ(right, (Placement{90, 1, QPointF(72, 0)}));
    const Placement half = withTurn(Placement{}, QSize(300, 200), 180);
    EXPECT_EQ(half, (Placement{180, 1, QPointF(172, 72)}));
    // Turning back to 0 restores the default placement, so the centre is kept both ways.
    EXPECT_EQ(withTurn(right, QSize(300, 200), 0), Placement{});
    // At half scale the screen spans 256 pixels, so keeping the centre at 64 moves the top-left to
    // 64 - 128 = -64.
    EXPECT_EQ(withScale(Placement{}, 0.5), (Placement{0, 0.5, QPointF(-64, -64)}));
}

struct ProblemCase
{
    const char *desc;
    Placement placement;
    const char *expected;
};

std::ostream &operator<<(std::ostream &os, const ProblemCase &c)
{
    return os << c.desc;
}

class PlacementProblems : public ::testing::TestWithParam<ProblemCase>
{
};

// All cases are judged against a 300 x 200 picture.
TEST_P(PlacementProblems, RefuseWithMessage)
{
    EXPECT_EQ(placementProblem(GetParam().placement, QSize(300, 200)),
              QString::fromUtf8(GetParam().expected));
}

// The scale limits are inclusive, and a point is refused only when no picture pixel reaches the
// screen. At scale 1, x = -127 still shows column 0 in the last screen column, while -128 shows
// none. At scale 0.5 the screen spans 256 pixels, so y = -256 ends exactly at the top.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementProblems,
    ::testing::Values(
        ProblemCase{"default", {}, ""},
        ProblemCase{"turn_45", {45, 1, {}}, "the turn must be 0, 90, 180 or 270 degrees, not 45"},
        ProblemCase{
            "turn_360", {360, 1, {}}, "the turn must be 0, 90, 180 or 270 degrees, not 360"},
        ProblemCase{"scale_smallest", {0, 1.0 / 256, {}}, ""},
        ProblemCase{"scale_below", {0, 0.001, {}}, "the scale must be from 1/256 to 16, not 0.001"},
        ProblemCase{"scale_16", {0, 16, {}}, ""},
        ProblemCase{"scale_17", {0, 17, {}}, "the scale must be from 1/256 to 16, not 17"},
        ProblemCase{"scale_zero", {0, 0, {}}, "the scale must be from 1/256 to 16, not 0"},
        ProblemCase{"last_column_shown", {0, 1, QPointF(299, 0)}, ""},
        ProblemCase{"past_right",
                    {0, 1, QPointF(300, 0)},
                    "the point 300,0 puts the 300 x 200 picture wholly off the screen"},
        ProblemCase{"first_column_shown", {0, 1, QPointF(-127, 0)}, ""},
        ProblemCase{"left_of_screen",
                    {0, 1, QPointF(-128, 0)},
                    "the point -128,0 puts the 300 x 200 picture wholly off the screen"},
        ProblemCase{"below_turned",
                    {90, 1, QPointF(0, 300)},
                    "the point 0,300 puts the 200 x 300 picture wholly off the screen"},
        ProblemCase{"inside_turned_only", {90, 1, QPointF(0, 250)}, ""},
        ProblemCase{"half_scale_above",
                    {0, 0.5, QPointF(0, -256)},
                    "the point 0,-256 puts the 300 x 200 picture wholly off the screen"},
        // Numbers in plain decimals, every digit kept, never an exponent.
        ProblemCase{"far_point_in_all_its_digits",
                    {0, 1, QPointF(2147450000, 0)},
                    "the point 2147450000,0 puts the 300 x 200 picture wholly off the screen"},
        ProblemCase{"fractions_of_a_pixel",
                    {0, 1, QPointF(-128.5, 12.25)},
                    "the point -128.5,12.25 puts the 300 x 200 picture wholly off the screen"},
        ProblemCase{"tiny_fraction_without_exponent",
                    {0, 1, QPointF(0.0000001, -1000)},
                    "the point 0.0000001,-1000 puts the 300 x 200 picture wholly off the screen"},
        ProblemCase{"tiny_scale_without_exponent",
                    {0, 0.00001, {}},
                    "the scale must be from 1/256 to 16, not 0.00001"},
        ProblemCase{"huge_scale_without_exponent",
                    {0, 1e20, {}},
                    "the scale must be from 1/256 to 16, not 100000000000000000000"}),
    [](const auto &p) { return std::string(p.param.desc); });

// The default placement of a file gives the very screen of the used area.
TEST(DefaultPlacement, SameAsUsedArea)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Covers a JPEG with uneven sampling, 8-bit and 4-bit bitmaps, a negative height that makes
    // rows top-down, and a bitmap with compression 1.
    const std::pair<const char *, QByteArray> files[] = {
        {"a.jpg", testpictures::encodeJpeg({.width = 301, .height = 203})},
        {"b.jpg",
         testpictures::encodeJpeg({.width = 100, .height = 50, .hSampling = 2, .vSampling = 1})},
        {"c.bmp", testpictures::encodeBitmap({.width = 200, .height = 90, .bitCount = 8})},
        {"d.bmp", testpictures::encodeBitmap({.width = 140, .height = -150, .bitCount = 4})},
        {"e.bmp", testpictures::encodeBitmap(
                      {.width = 150, .height = 140, .bitCount = 8, .compression = 1})}};
    for (const auto &[name, bytes] : files) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        // Loading without a placement must give the default placement, and a screen equal to
        // `usedArea` of the whole loaded picture.
        const PlacedPicture placed = loadPlaced(path);
        EXPECT_EQ(placed.screen, usedArea(loadPicture(path).pixels)) << name;
        EXPECT_EQ(placed.placement, Placement{});
    }
}

// The generic route (a whole decode, then cut and reduced) gives the same
// screen as the JPEG decoder's own area at 1:1, and within a step below.
TEST(GenericRoute, SameAsTheDecodersOwnArea)
{
    const QByteArray file = testpictures::encodeJpeg({.width = 301, .height = 203});
    // Decodes every pixel at full size, so the generic route below cuts and reduces from these
    // pixels instead of asking the decoder for an area.
    const Picture whole = decodeJpeg(file, kWholePicture);
    for (const Placement p :
         {Placement{90, 1, QPointF(100, 50)}, Placement{180, 0.5, QPointF(3, 4)}}) {
        const auto choose = [&](const PictureInfo &info) { return decodeAreaFor(p, info.size); };
        const QImage generic =
            placeOnScreen(regionOf(whole.pixels, {whole.size, 0}, choose({whole.size, 0})), p);
        const QImage own = placeOnScreen(decodePicture(PictureKind::Jpeg, file, choose), p);
        // Both placements, including the one at half scale, must give identical screens.
        EXPECT_EQ(generic, own) << p.turn;
    }
}

// PNG, GIF, WebP and TIFF take the generic route: their screens at a turn,
// a point and scales 1 and 3 are cut from the pixels each generator knows.
TEST(GenericRoute, OtherFormatsPlaced)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const testpictures::GifForm gif{.width = 150, .height = 100};
    const testpictures::TiffForm tiff{.width = 150, .height = 100};
    const testpictures::WebpForm webp{.width = 150, .height = 100};
    const testpictures::PngForm png{.width = 150, .height = 100};
    // The PNG reference is rebuilt channel by channel from the generator's own sample function.
    QImage pngPixels(150, 100, QImage::Format_RGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 150; ++x)
            pngPixels.setPixel(x, y,
                               qRgb(testpictures::pngSample(png, x, y, 0),
                                    testpictures::pngSample(png, x, y, 1),
                                    testpictures::pngSample(png, x, y, 2)));
    const struct
    {
        const char *name;
        QByteArray bytes;
        QImage pixels;
    } files[] = {{"p.png", testpictures::encodePng(png), pngPixels},
                 {"g.gif", testpictures::encodeGif(gif), testpictures::expectedGifPixels(gif)},
                 {"t.tif", testpictures::encodeTiff(tiff), testpictures::expectedTiffPixels(tiff)},
                 {"w.webp", testpictures::encodeWebp(webp),
                  testpictures::expectedWebpPixels(webp, testpictures::encodeWebp(webp))}};
    for (const auto &file : files) {
        const QString path = folder.filePath(QString::fromLatin1(file.name));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(file.bytes);
        out.close();
        // Both placements turn by 90 and use scale 1 or 3, so the reference must match exactly.
        const QImage turned = turnedByQt(file.pixels, 90);
        for (const Placement p :
             {Placement{90, 1, QPointF(20, 30)}, Placement{90, 3, QPointF(7, 5)}})
            EXPECT_EQ(loadPlaced(path, p).screen, expectedScreen(turned, p))
                << file.name << " at scale " << p.scale;
    }
}

// A header may declare sides of 2^31 - 1: the decode area of any placement
// still lies inside the reduced picture, with no overflow on the way.
TEST(DecodeAreaFor, LargestDeclaredSize)
{
    // Sides of INT_MAX are used so that any sum or product of sides overflowing `int` would show
    // up as a wrong or empty area.
    const QSize huge(INT_MAX, INT_MAX);
    for (const Placement p :
         {fitPlacement(huge, 0), fillPlacement(huge, 90), Placement{0, 0.25, QPointF(8, 8)},
          Placement{90, 1, QPointF(INT_MAX - 100.0, INT_MAX - 100.0)}}) {
        const DecodeArea area = decodeAreaFor(p, huge);
        const QSize reduced = reducedSize(huge, area.reduction);
        // (INT_MAX - 1) / r + 1 is INT_MAX divided by r and rounded up, computed without overflow.
        // For r = 8 it is 268435456.
        EXPECT_EQ(reduced.width(), (INT_MAX - 1) / area.reduction + 1) << area.reduction;
        EXPECT_FALSE(area.rect.isEmpty());
        EXPECT_TRUE(QRect(QPoint(0, 0), reduced).contains(area.rect)) << p.turn << " " << p.scale;
    }
}

// A placement that does not suit the picture is refused once its size is known.
TEST(LoadPlaced, RefusesPointOffThePicture)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("p.bmp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testpictures::encodeBitmap({.width = 40, .height = 30}));
    file.close();
    // In a 40-wide bitmap x = 40 lies past the last column and is refused with `PlacementError`. x
    // = 39 still shows the last column.
    EXPECT_THROW(loadPlaced(path, Placement{0, 1, QPointF(40, 0)}), PlacementError);
    EXPECT_NO_THROW(loadPlaced(path, Placement{0, 1, QPointF(39, 0)}));
}

// EXIF data: "Exif\0\0", a TIFF header, one directory with the entries.
QByteArray exifData(bool bigEndian, std::vector<std::array<std::uint32_t, 4>> entries)
{
    // The offsets used by the malformed-data test follow from this layout: the byte order at 6,
    // the magic 42 at 8, the directory offset at 10 and the entry count at 14.
    QByteArray d("Exif\0\0", 6);
    const auto u16 = [&](std::uint32_t v) {
        if (bigEndian) {
            d.append(char(v >> 8));
            d.append(char(v & 0xff));
        } else {
            d.append(char(v & 0xff));
            d.append(char(v >> 8));
        }
    };
    const auto u32 = [&](std::uint32_t v) {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xffff);
        } else {
            u16(v & 0xffff);
            u16(v >> 16);
        }
    };
    d.append(bigEndian ? "MM" : "II");
    u16(42);
    // The directory offset counts from the start of the TIFF header, so 8 points just past it.
    u32(8);
    u16(std::uint32_t(entries.size()));
    // Each entry takes 12 bytes. A short value sits in the first two bytes of the 4-byte value
    // field, in either byte order.
    for (const auto &e : entries) {
        u16(e[0]); // tag
        u16(e[1]); // type
        u32(e[2]); // count
        u16(e[3]); // the short value, then padding
        u16(0);
    }
    // A next-directory offset of 0 ends the chain.
    u32(0);
    return d;
}

TEST(Exif, EveryOrientationBothByteOrders)
{
    // Turns that show each orientation upright, from the tag's meaning: the
    // row and column the stored picture starts with.
    const int turns[9] = {0, 0, 0, 180, 180, 90, 90, 270, 270};
    for (bool big : {false, true})
        for (std::uint32_t o = 1; o <= 8; ++o) {
            // An unrelated entry comes first, so the reader must step over an entry before it
            // finds the orientation.
            const QByteArray data = exifData(big, {{0x010f, 2, 4, 0}, {0x0112, 3, 1, o}});
            EXPECT_EQ(exifOrientation(data), int(o)) << big;
            EXPECT_EQ(turnForOrientation(int(o)), turns[o]);
        }
}

TEST(Exif, MalformedDataGivesNone)
{
    // Little-endian with a single entry: 32 bytes in all, with the entry occupying bytes 16 to 27.
    const QByteArray good = exifData(false, {{0x0112, 3, 1, 6}});
    ASSERT_EQ(exifOrientation(good), 6);
    struct Case
    {
        const char *desc;
        QByteArray data;
    };
    QByteArray badMagic = good;
    // Replaces the magic 42 with 41.
    badMagic[8] = 41;
    QByteArray farDirectory = good;
    // Makes the directory offset 240, past the end of the data.
    farDirectory[10] = char(0xf0);
    // Two entries announced, one there, and not the orientation.
    QByteArray manyEntries = exifData(false, {{0x010f, 2, 4, 0}});
    // Raises the entry count from 1 to 2 while only one entry follows.
    manyEntries[14] = 2;
    const Case cases[] = {
        {"empty", QByteArray()},
        {"no_exif_name", QByteArray("JFXX\0\0II*\0\x08\0\0\0", 14)},
        {"bad_byte_order", QByteArray("Exif\0\0XX*\0\x08\0\0\0", 14)},
        {"bad_magic", badMagic},
        {"directory_past_end", farDirectory},
        {"entries_past_end", manyEntries},
        {"truncated_entry", good.left(good.size() - 10)},
        {"wrong_type", exifData(false, {{0x0112, 4, 1, 6}})},
        {"two_values", exifData(false, {{0x0112, 3, 2, 6}})},
        {"value_zero", exifData(false, {{0x0112, 3, 1, 0}})},
        {"value_nine", exifData(false, {{0x0112, 3, 1, 9}})},
        {"no_tag", exifData(true, {{0x010f, 2, 4, 0}})},
    };
    // Every malformed case, as well as one that is simply missing the tag, must read as
    // orientation 0.
    for (const Case &c : cases)
        EXPECT_EQ(exifOrientation(c.data), 0) << c.desc;
}

// The camera's turn comes out of a real file's APP1 marker.
TEST(Exif, ReadFromJpegFile)
{
    const QByteArray plain = testpictures::encodeJpeg({.width = 40, .height = 20});
    // Includes 7, which the turn table maps to 270 degrees.
    for (std::uint32_t o : {1u, 3u, 6u, 8u, 7u}) {
        const QByteArray exif = exifData(true, {{0x0112, 3, 1, o}});
        QByteArray marker("\xff\xe1", 2);
        // The APP1 length is big-endian and counts its own two bytes besides the data.
        marker.append(char((exif.size() + 2) >> 8));
        marker.append(char((exif.size() + 2) & 0xff));
        marker.append(exif);
        // The marker goes straight after the two-byte start-of-image marker, before the encoder's
        // own segments.
        const QByteArray file = plain.left(2) + marker + plain.mid(2);
        const PictureRegion region =
            decodePicture(PictureKind::Jpeg, file, [](const PictureInfo &info) {
                return decodeAreaFor(Placement{}, info.size);
            });
        // The camera turn must come from the header alone, in the information handed to the
        // decoding callback.
        EXPECT_EQ(region.info.cameraTurn, turnForOrientation(int(o))) << o;
        EXPECT_EQ(region.info.size, QSize(40, 20));
    }
}

} // namespace
