/*
 * Tests the packing between QRgb and a colour value: red goes in the lowest byte, green in the
 * middle and blue in the high byte, in both directions.
 */
#include "colour/colourvalue.h"

#include <gtest/gtest.h>

using namespace tavrenel::colour;

namespace {

// One case per channel pins which byte each channel lives in.
TEST(ColourValue, RedIsTheLowestByte)
{
    EXPECT_EQ(colourValueFromRgb(qRgb(0x12, 0, 0)), 0x000012u);
    EXPECT_EQ(rgbFromColourValue(0x000012u), qRgb(0x12, 0, 0));
}

TEST(ColourValue, GreenIsTheMiddleByte)
{
    EXPECT_EQ(colourValueFromRgb(qRgb(0, 0x34, 0)), 0x003400u);
    EXPECT_EQ(rgbFromColourValue(0x003400u), qRgb(0, 0x34, 0));
}

TEST(ColourValue, BlueIsTheHighByte)
{
    EXPECT_EQ(colourValueFromRgb(qRgb(0, 0, 0x56)), 0x560000u);
    EXPECT_EQ(rgbFromColourValue(0x560000u), qRgb(0, 0, 0x56));
}

// Alpha is dropped, so fully transparent white still equals kWhite.
TEST(ColourValue, AlphaIsNotPartOfTheValue)
{
    EXPECT_EQ(colourValueFromRgb(qRgba(255, 255, 255, 0)), kWhite);
    EXPECT_EQ(colourValueFromRgb(qRgb(255, 255, 255)), 0xFFFFFFu);
}

} // namespace
