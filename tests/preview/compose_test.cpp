/*
 * Composing a preview stacks three strips top to bottom and lays an overlay bitmap over them,
 * where exact white lets the strip show through and any other colour covers it. Each test fills
 * the strips with a distinct colour, so one read pixel tells whether it came from a strip and
 * which one. The last test reuses one target image to check that a second composition replaces the
 * first entirely.
 */
#include "base/bitmap.h"
#include "preview/compose.h"

#include <gtest/gtest.h>

using namespace tavrenel;
using namespace tavrenel::preview;

namespace {

// The three colours differ in every channel and none is white, so a read pixel names its strip
// without doubt and can never be taken for a see-through overlay pixel.
const QRgb kTitle = qRgb(200, 0, 0);
const QRgb kBackgrnd = qRgb(0, 200, 0);
const QRgb kSoft = qRgb(0, 0, 200);

StripSet colouredStrips()
{
    StripSet set;
    set.TitleAdjusted.fill(kTitle);
    set.BackgrndAdjusted.fill(kBackgrnd);
    set.SoftAdjusted.fill(kSoft);
    return set;
}

// With a fully white overlay only strips show: rows 0 to 19 are title, 20 to 109 background and
// 110 to 127 soft, checked at both edge columns on the first and last row of each.
TEST(ComposePreview, StripBoundariesAtRowsTwentyAndHundredTen)
{
    const QImage preview = composePreview(colouredStrips(), whiteBitmap({128, 128}));
    ASSERT_EQ(preview.size(), QSize(128, 128));
    for (int x : {0, 127}) {
        EXPECT_EQ(preview.pixel(x, 0), kTitle);
        EXPECT_EQ(preview.pixel(x, 19), kTitle);
        EXPECT_EQ(preview.pixel(x, 20), kBackgrnd);
        EXPECT_EQ(preview.pixel(x, 109), kBackgrnd);
        EXPECT_EQ(preview.pixel(x, 110), kSoft);
        EXPECT_EQ(preview.pixel(x, 127), kSoft);
    }
}

// Each off-white pixel is one step from white in a single channel, yet it still covers the strip;
// the untouched pixel at x 13 shows the background colour because row 30 lies in rows 20 to 109.
TEST(ComposePreview, OnlyExactWhiteIsSeeThrough)
{
    QImage overlay = whiteBitmap({128, 128});
    overlay.setPixel(10, 30, qRgb(255, 255, 254));
    overlay.setPixel(11, 30, qRgb(254, 255, 255));
    overlay.setPixel(12, 30, qRgb(0, 0, 0));
    const QImage preview = composePreview(colouredStrips(), overlay);
    EXPECT_EQ(preview.pixel(10, 30), qRgb(255, 255, 254));
    EXPECT_EQ(preview.pixel(11, 30), qRgb(254, 255, 255));
    EXPECT_EQ(preview.pixel(12, 30), qRgb(0, 0, 0));
    EXPECT_EQ(preview.pixel(13, 30), kBackgrnd);
    EXPECT_EQ(preview.pixel(0, 0), kTitle);
}

// A default StripSet puts plain white under the overlay, so an untouched overlay pixel reads as
// white rather than any strip colour.
TEST(ComposePreview, BeforeAnyBackgroundOverlayOverWhite)
{
    QImage overlay = whiteBitmap({128, 128});
    overlay.setPixel(64, 115, qRgb(1, 2, 3));
    const QImage preview = composePreview(StripSet(), overlay);
    EXPECT_EQ(preview.pixel(64, 115), qRgb(1, 2, 3));
    EXPECT_EQ(preview.pixel(63, 115), qRgb(255, 255, 255));
}

// After the second call the black pixel at (5, 5) from the first overlay must be gone, leaving the
// title colour because row 5 lies in rows 0 to 19.
TEST(ComposePreview, NothingOfAnEarlierCompositionSurvives)
{
    QImage overlay = whiteBitmap({128, 128});
    overlay.setPixel(5, 5, qRgb(0, 0, 0));
    QImage target;
    composePreviewInto(target, colouredStrips(), overlay);
    EXPECT_EQ(target.pixel(5, 5), qRgb(0, 0, 0));
    composePreviewInto(target, colouredStrips(), whiteBitmap({128, 128}));
    EXPECT_EQ(target.pixel(5, 5), kTitle);
}

} // namespace
