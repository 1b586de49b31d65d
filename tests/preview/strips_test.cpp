/*
 * Checks the strip bitmaps of a StripSet: a new set holds three pairs of source and adjusted white
 * bitmaps, 128 wide and 20, 90 and 18 rows high. cut fills only the sources from a 128 x 128
 * screen, and adjust only one strip's adjusted bitmap. copyRect's clipping is checked too.
 */
#include "base/bitmap.h"
#include "preview/strips.h"

#include <gtest/gtest.h>

using namespace tavrenel;
using namespace tavrenel::preview;

namespace {

TEST(StripSet, CreatedWhiteAtFixedSizes)
{
    const StripSet set;
    // References, so each check reads the set's own bitmaps.
    const struct
    {
        const QImage &image;
        QSize size;
    } expected[] = {
        {set.TitleSource, {128, 20}},    {set.TitleAdjusted, {128, 20}},
        {set.BackgrndSource, {128, 90}}, {set.BackgrndAdjusted, {128, 90}},
        {set.SoftSource, {128, 18}},     {set.SoftAdjusted, {128, 18}},
    };
    for (const auto &e : expected) {
        EXPECT_EQ(e.image.size(), e.size);
        EXPECT_EQ(e.image.format(), kBitmapFormat);
        EXPECT_EQ(e.image.pixel(0, 0), qRgb(255, 255, 255));
        // The bottom-right pixel, together with the top-left one, covers both corners of each
        // bitmap.
        EXPECT_EQ(e.image.pixel(127, e.size.height() - 1), qRgb(255, 255, 255));
    }
}

TEST(StripSet, CutTakesRowsZeroTwentyAndHundredTen)
{
    QImage screen(128, 128, kBitmapFormat);
    for (int y = 0; y < 128; ++y)
        screen.setPixel(5, y, qRgb(y, 0, 0)); // row number in the red channel
    // The loop only writes column 5, so column 0 gets its own marker to show the copy starts at
    // the left edge.
    screen.setPixel(0, 0, qRgb(1, 2, 3));

    StripSet set;
    set.cut(screen);
    // The strips are 20 + 90 + 18 = 128 rows, taken in order: Title rows 0-19, Backgrnd 20-109,
    // Soft 110-127.
    EXPECT_EQ(set.TitleSource.pixel(5, 0), qRgb(0, 0, 0));
    EXPECT_EQ(set.TitleSource.pixel(5, 19), qRgb(19, 0, 0));
    EXPECT_EQ(set.BackgrndSource.pixel(5, 0), qRgb(20, 0, 0));
    EXPECT_EQ(set.BackgrndSource.pixel(5, 89), qRgb(109, 0, 0));
    EXPECT_EQ(set.SoftSource.pixel(5, 0), qRgb(110, 0, 0));
    EXPECT_EQ(set.SoftSource.pixel(5, 17), qRgb(127, 0, 0));
    EXPECT_EQ(set.TitleSource.pixel(0, 0), qRgb(1, 2, 3));
    // Cutting does not touch the adjusted bitmaps.
    EXPECT_EQ(set.TitleAdjusted.pixel(0, 0), qRgb(255, 255, 255));
}

TEST(StripSet, AdjustWritesOnlyItsOwnStrip)
{
    StripSet set;
    set.adjust(Strip::Backgrnd, -50);
    EXPECT_EQ(set.BackgrndAdjusted.pixel(64, 45), qRgb(202, 202, 202));
    EXPECT_EQ(set.TitleAdjusted.pixel(64, 10), qRgb(255, 255, 255));
    EXPECT_EQ(set.SoftAdjusted.pixel(64, 9), qRgb(255, 255, 255));
    EXPECT_EQ(set.BackgrndSource.pixel(64, 45), qRgb(255, 255, 255));
    EXPECT_EQ(set.BackgrndAdjusted.size(), QSize(128, 90));
}

TEST(Bitmap, CopyRectClipsAtBothImages)
{
    QImage target = whiteBitmap({4, 4});
    QImage source(3, 3, kBitmapFormat);
    source.fill(qRgb(9, 9, 9));
    // Only the 2 x 2 corner fits: target pixels (2..3, 2..3) change, (1, 1) stays white.
    copyRect(target, 2, 2, source, 0, 0, 3, 3);
    EXPECT_EQ(target.pixel(3, 3), qRgb(9, 9, 9));
    EXPECT_EQ(target.pixel(1, 1), qRgb(255, 255, 255));
    // Column -1 is dropped, so one source column lands at target column 0 and column 1 stays
    // white.
    copyRect(target, -1, 0, source, 0, 0, 2, 1);
    EXPECT_EQ(target.pixel(0, 0), qRgb(9, 9, 9));
    EXPECT_EQ(target.pixel(1, 0), qRgb(255, 255, 255));
}

} // namespace
