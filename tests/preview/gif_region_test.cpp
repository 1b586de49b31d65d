// The GIF reader's areas: any part of the first frame's canvas, at 1:1 or
// reduced, from rows decoded only as far down as the area goes; and its caps,
// through the loader the programs use.
#include "base/error.h"
#include "preview/formats.h"
#include "preview/picture.h"
#include "preview/placement.h"
#include "preview/region.h"

#include "pictures/formats_maker.h"
#include "pictures/pixels.h"
#include "support/cases.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrenel;
using namespace tavrenel::preview;
using testpictures::GifForm;

namespace {

PictureRegion readGifArea(const QByteArray &bytes, const DecodeArea &area)
{
    return decodePicture(PictureKind::Gif, bytes, [&](const PictureInfo &) { return area; });
}

QString messageOf(const std::function<void()> &read)
{
    try {
        read();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

QByteArray cut(const QByteArray &bytes, double share)
{
    return bytes.left(qsizetype(double(bytes.size()) * share));
}

struct RegionCase
{
    const char *desc;
    GifForm form;
    int reduction;
    QRect rect; // in reduced pixels, cut to the reduced picture
};

class GifRegions : public ::testing::TestWithParam<RegionCase>
{
};

// Every area is the known canvas cut, and averaged where reduced, the way
// regionOf cuts a picture decoded whole; the whole decode is that canvas.
TEST_P(GifRegions, AreTheWholeCanvasCut)
{
    const RegionCase &c = GetParam();
    const QByteArray bytes = testpictures::encodeGif(c.form);
    const QImage canvas = testpictures::expectedGifPixels(c.form);
    const PictureInfo info{canvas.size(), 0};
    const DecodeArea area{c.reduction, c.rect};

    const PictureRegion whole = readGifArea(bytes, {1, QRect(QPoint(0, 0), canvas.size())});
    ASSERT_TRUE(testpictures::samePixels(whole.pixels, canvas, canvas.size())) << "whole";

    const PictureRegion expected = regionOf(canvas, info, area);
    const PictureRegion region = readGifArea(bytes, area);
    EXPECT_EQ(region.info.size, canvas.size());
    EXPECT_EQ(region.reduction, expected.reduction);
    EXPECT_EQ(region.origin, expected.origin);
    ASSERT_EQ(region.pixels.size(), expected.pixels.size());
    if (!expected.pixels.isNull()) {
        EXPECT_TRUE(
            testpictures::samePixels(region.pixels, expected.pixels, expected.pixels.size()));
    }
}

const GifForm kPlain{.width = 200, .height = 300};
// The frame starts and ends inside blocks of 2, 4 and 8 rows and columns.
const GifForm kOffset{
    .width = 161, .height = 151, .left = 21, .top = 13, .frameWidth = 117, .frameHeight = 109};
const GifForm kOffsetTransparent{.width = 161,
                                 .height = 151,
                                 .left = 21,
                                 .top = 13,
                                 .frameWidth = 117,
                                 .frameHeight = 109,
                                 .colours = 4,
                                 .transparent = 2};
const GifForm kOffsetInterlaced{.width = 161,
                                .height = 151,
                                .left = 21,
                                .top = 13,
                                .frameWidth = 117,
                                .frameHeight = 109,
                                .interlaced = true};
// The frame runs past the canvas's right and bottom edges.
const GifForm kPastTheCanvas{
    .width = 150, .height = 140, .left = 101, .top = 91, .frameWidth = 80, .frameHeight = 70};
const GifForm kPastTheCanvasInterlaced{.width = 150,
                                       .height = 140,
                                       .left = 101,
                                       .top = 91,
                                       .frameWidth = 80,
                                       .frameHeight = 70,
                                       .interlaced = true};
const GifForm kTiny{.width = 5, .height = 3, .colours = 2};
const GifForm kLocalMap{.width = 130, .height = 129, .localMap = true};
const GifForm kAnimation{
    .width = 140, .height = 140, .colours = 8, .transparent = 1, .secondFrame = true};

const QRect kEverything(0, 0, 100000, 100000);

INSTANTIATE_TEST_SUITE_P(
    Cases, GifRegions,
    ::testing::Values(
        RegionCase{"plain_top_left", kPlain, 1, QRect(0, 0, 128, 128)},
        RegionCase{"plain_halved", kPlain, 2, kEverything},
        RegionCase{"plain_eighth_bottom_right_corner", kPlain, 8, QRect(20, 30, 5, 8)},
        RegionCase{"offset_top_left", kOffset, 1, QRect(0, 0, 128, 128)},
        RegionCase{"offset_halved", kOffset, 2, kEverything},
        RegionCase{"offset_quartered", kOffset, 4, kEverything},
        RegionCase{"offset_eighth", kOffset, 8, kEverything},
        RegionCase{"offset_rows_below_the_frames_top", kOffset, 2, QRect(5, 9, 20, 30)},
        RegionCase{"offset_across_the_bottom_and_right_edges", kOffset, 4, QRect(30, 30, 50, 50)},
        RegionCase{"offset_above_the_frame", kOffset, 1, QRect(0, 0, 161, 13)},
        RegionCase{"offset_right_of_the_frame", kOffset, 1, QRect(138, 0, 23, 151)},
        RegionCase{"offset_block_holding_the_frames_corner", kOffset, 8, QRect(2, 1, 1, 1)},
        RegionCase{"offset_outside_the_picture", kOffset, 2, QRect(90, 0, 10, 10)},
        RegionCase{"transparent_top_left", kOffsetTransparent, 1, QRect(0, 0, 128, 128)},
        RegionCase{"transparent_quartered", kOffsetTransparent, 4, kEverything},
        RegionCase{"transparent_eighth_edges", kOffsetTransparent, 8, QRect(1, 1, 100, 100)},
        RegionCase{"interlaced_top_left", kOffsetInterlaced, 1, QRect(0, 0, 128, 128)},
        RegionCase{"interlaced_halved", kOffsetInterlaced, 2, kEverything},
        RegionCase{"interlaced_quartered_middle", kOffsetInterlaced, 4, QRect(7, 5, 20, 21)},
        RegionCase{"interlaced_eighth", kOffsetInterlaced, 8, kEverything},
        // One row of the frame from each of the four passes: 16, 4, 6 and 27.
        RegionCase{"interlaced_row_of_the_first_pass", kOffsetInterlaced, 1, QRect(0, 29, 161, 1)},
        RegionCase{"interlaced_row_of_the_second_pass", kOffsetInterlaced, 1, QRect(0, 17, 161, 1)},
        RegionCase{"interlaced_row_of_the_third_pass", kOffsetInterlaced, 1, QRect(0, 19, 161, 1)},
        RegionCase{"interlaced_row_of_the_fourth_pass", kOffsetInterlaced, 1, QRect(40, 40, 50, 1)},
        RegionCase{"interlaced_bottom_right_corner", kOffsetInterlaced, 1,
                   QRect(130, 111, 100, 100)},
        RegionCase{"past_the_canvas_whole", kPastTheCanvas, 1, kEverything},
        RegionCase{"past_the_canvas_quartered", kPastTheCanvas, 4, kEverything},
        RegionCase{"past_the_canvas_bottom_right", kPastTheCanvas, 2, QRect(60, 50, 20, 20)},
        RegionCase{"past_the_canvas_interlaced_eighth", kPastTheCanvasInterlaced, 8, kEverything},
        RegionCase{"past_the_canvas_interlaced_bottom_right", kPastTheCanvasInterlaced, 1,
                   QRect(120, 100, 30, 40)},
        RegionCase{"tiny_in_one_reduced_pixel", kTiny, 8, kEverything},
        RegionCase{"local_colour_table_halved", kLocalMap, 2, QRect(3, 4, 100, 100)},
        RegionCase{"animation_first_frame_quartered", kAnimation, 4, kEverything}),
    tavrenel::testing::caseName);

// Worked out by hand: one pixel of the frame and three of white canvas share
// a reduced pixel; each channel is their average, rounded to the nearest.
TEST(GifRegion, ReducedPixelAveragesTheFrameWithWhite)
{
    const GifForm form{.width = 4,
                       .height = 4,
                       .left = 1,
                       .top = 1,
                       .frameWidth = 1,
                       .frameHeight = 1,
                       .colours = 2,
                       .solid = true};
    const QRgb c = testpictures::expectedGifPixels(form).pixel(1, 1);
    ASSERT_NE(c, qRgb(255, 255, 255));
    const PictureRegion region = readGifArea(testpictures::encodeGif(form), {2, kEverything});
    ASSERT_EQ(region.pixels.size(), QSize(2, 2));
    EXPECT_EQ(region.pixels.pixel(0, 0),
              qRgb((qRed(c) + 3 * 255 + 2) / 4, (qGreen(c) + 3 * 255 + 2) / 4,
                   (qBlue(c) + 3 * 255 + 2) / 4));
    EXPECT_EQ(region.pixels.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(region.pixels.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(region.pixels.pixel(1, 1), qRgb(255, 255, 255));
}

struct DamageCase
{
    const char *desc;
    GifForm form;
    double kept; // the share of the file left
};

class DamageOutsideTheArea : public ::testing::TestWithParam<DamageCase>
{
};

// Data the used area does not need is never decoded: a file cut after it
// still gives the area, while the whole picture is refused.
TEST_P(DamageOutsideTheArea, DoesNotMatter)
{
    const DamageCase &c = GetParam();
    const QByteArray bytes = cut(testpictures::encodeGif(c.form), c.kept);
    const PictureRegion used = readGifArea(bytes, {1, QRect(QPoint(0, 0), kUsedArea)});
    EXPECT_TRUE(
        testpictures::samePixels(used.pixels, testpictures::expectedGifPixels(c.form), kUsedArea));
    EXPECT_EQ(messageOf([&] {
                  readGifArea(bytes, {1, kEverything});
              }),
              QStringLiteral("GIF image is not valid"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageOutsideTheArea,
    ::testing::Values(DamageCase{"plain_rows_below", {.width = 150, .height = 1000}, 0.6},
                      // The last pass, every odd row, starts halfway through the data; the
                      // area's odd rows come in its first eighth.
                      DamageCase{"interlaced_after_the_areas_last_row",
                                 {.width = 150, .height = 1000, .interlaced = true},
                                 0.7},
                      DamageCase{"frame_right_of_the_area",
                                 {.width = 300,
                                  .height = 300,
                                  .left = 150,
                                  .top = 0,
                                  .frameWidth = 150,
                                  .frameHeight = 300},
                                 0.3}),
    tavrenel::testing::caseName);

struct CapCase
{
    const char *desc;
    GifForm form;         // solid: every pixel has index 0
    bool fit;             // the whole picture on the screen, or its top-left 128 x 128
    const char *expected; // the message, or nullptr when it loads
};

class GifCaps : public ::testing::TestWithParam<CapCase>
{
};

// Each cap, through the programs' loader: the largest picture within it
// loads, one row more is refused; a plain frame counts the rows decoded.
TEST_P(GifCaps, HoldThroughTheLoader)
{
    const CapCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("cap.gif"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(testpictures::encodeGif(c.form)), 0);
    file.close();

    const QSize size(c.form.width, c.form.height);
    const Placement placement = c.fit ? fitPlacement(size, 0) : Placement{};
    if (c.expected) {
        EXPECT_EQ(messageOf([&] { loadPlaced(path, placement); }), QString::fromUtf8(c.expected));
        return;
    }
    const PlacedPicture placed = loadPlaced(path, placement);
    EXPECT_EQ(placed.info.size, size);
    // A solid picture covering the screen: every screen pixel is its colour.
    const QRgb colour =
        testpictures::expectedGifPixels({.width = 1, .height = 1, .solid = true}).pixel(0, 0);
    QImage expected(128, 128, QImage::Format_RGB32);
    expected.fill(colour);
    EXPECT_TRUE(testpictures::samePixels(placed.screen, expected, QSize(128, 128)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GifCaps,
    ::testing::Values(CapCase{"interlaced_frame_at_the_cap",
                              {.width = 4096, .height = 4096, .interlaced = true, .solid = true},
                              false,
                              nullptr},
                      CapCase{"interlaced_frame_one_row_over_the_cap",
                              {.width = 4096, .height = 4097, .interlaced = true, .solid = true},
                              false,
                              "GIF image is not valid"},
                      CapCase{"plain_frame_decoded_down_to_the_cap",
                              {.width = 8192, .height = 8192, .solid = true},
                              true,
                              nullptr},
                      CapCase{"plain_frame_decoded_one_row_over_the_cap",
                              {.width = 8192, .height = 8193, .solid = true},
                              true,
                              "GIF image is not valid"},
                      CapCase{"plain_frame_over_the_cap_its_top_rows_decoded",
                              {.width = 8192, .height = 8193, .solid = true},
                              false,
                              nullptr}),
    tavrenel::testing::caseName);

} // namespace
