#include "base/bitmap.h"
#include "export/pipeline.h"
#include "support/cases.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tavrenel;
using exporting::cutAndAdjust;
using preview::Strip;

namespace {

// A screen white in the title and soft-key rows, black in the background rows.
QImage screen()
{
    QImage image = whiteBitmap({128, 128});
    for (int y = 20; y < 110; ++y)
        for (int x = 0; x < 128; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    return image;
}

struct Step
{
    Strip strip;
    QRgb title, backgrnd, soft; // the adjusted strips' top-left pixels then
};

bool operator==(const Step &a, const Step &b)
{
    return a.strip == b.strip && a.title == b.title && a.backgrnd == b.backgrnd && a.soft == b.soft;
}

// The order a caller following each step sees: each strip adjusted in turn, the later
// ones still as they were. White at -200 is (42, 42, 42), black at +200 is
// (212, 212, 212), white at -50 is (202, 202, 202).
TEST(CutAndAdjust, AdjustsTitleThenBackgroundThenSoftKey)
{
    preview::StripSet strips;
    std::vector<Step> steps;
    cutAndAdjust(strips, screen(), {-200, 200, -50}, [&](Strip strip) {
        steps.push_back({strip, strips.TitleAdjusted.pixel(0, 0),
                         strips.BackgrndAdjusted.pixel(0, 0), strips.SoftAdjusted.pixel(0, 0)});
    });
    const QRgb white = qRgb(255, 255, 255);
    const std::vector<Step> expected{
        {Strip::Title, qRgb(42, 42, 42), white, white},
        {Strip::Backgrnd, qRgb(42, 42, 42), qRgb(212, 212, 212), white},
        {Strip::Soft, qRgb(42, 42, 42), qRgb(212, 212, 212), qRgb(202, 202, 202)},
    };
    EXPECT_TRUE(steps == expected);
    EXPECT_EQ(strips.BackgrndSource.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(strips.BackgrndSource.pixel(127, 89), qRgb(0, 0, 0));
}

TEST(CutAndAdjust, StripsAtGivesTheSameSet)
{
    preview::StripSet strips;
    cutAndAdjust(strips, screen(), {-200, 200, -50});
    const preview::StripSet fresh = exporting::stripsAt(screen(), {-200, 200, -50});
    for (Strip strip : {Strip::Title, Strip::Backgrnd, Strip::Soft}) {
        EXPECT_EQ(strips.source(strip), fresh.source(strip));
        EXPECT_EQ(strips.adjusted(strip), fresh.adjusted(strip));
    }
}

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
    QImage pixels(c.pictureSize.boundedTo({128, 128}), kBitmapFormat);
    pixels.fill(qRgb(10, 20, 30));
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

} // namespace
