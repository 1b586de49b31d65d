/*
 * Tests MinimizeName, which shortens a folder path until its measured width is at most a limit. It
 * replaces leading folders with "..." one at a time, then drops the root, and finally keeps only
 * the last name, even when that is still too wide. All cases go through one parameterised test
 * with a fixed fake measure.
 */
#include "app/pathshort.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using tavrenel::app::MinimizeName;

namespace {

// A stand-in for a font: every character 10 pixels wide, except the dots,
// which are narrow as in most fonts, so width and length differ.
int fakeWidth(const QString &text)
{
    // For example, "/.../skins" is 10 + 3 * 3 + 10 + 5 * 10 = 79.
    int width = 0;
    for (QChar c : text)
        width += c == QLatin1Char('.') ? 3 : 10;
    return width;
}

struct ShortCase
{
    const char *desc;
    const char *folder;
    int maxWidth;
    const char *expected;
};

class MinimizeNameRule : public ::testing::TestWithParam<ShortCase>
{
};

// A width equal to maxWidth counts as fitting: 230 keeps the full 230-wide path. A trailing
// separator is ignored, and a bare root stays "/".
TEST_P(MinimizeNameRule, ShortensStepByStep)
{
    const ShortCase &c = GetParam();
    EXPECT_EQ(MinimizeName(QString::fromLatin1(c.folder), c.maxWidth, fakeWidth),
              QString::fromLatin1(c.expected));
}

// "/alpha/beta/gamma/skins" is 230 wide; "/.../beta/gamma/skins" 189;
// "/.../gamma/skins" 139; "/.../skins" 79; ".../skins" 69; "skins" 50.
// "C:/alpha/beta/skins" is 190; "C:/.../beta/skins" 149; "C:/.../skins" 99.
INSTANTIATE_TEST_SUITE_P(
    Paths, MinimizeNameRule,
    ::testing::Values(
        ShortCase{"fits_unchanged", "/alpha/beta/gamma/skins", 320, "/alpha/beta/gamma/skins"},
        ShortCase{"exactly_at_the_limit_fits", "/alpha/beta/gamma/skins", 230,
                  "/alpha/beta/gamma/skins"},
        ShortCase{"first_folder_replaced", "/alpha/beta/gamma/skins", 229, "/.../beta/gamma/skins"},
        ShortCase{"second_folder_replaced", "/alpha/beta/gamma/skins", 188, "/.../gamma/skins"},
        ShortCase{"only_the_last_folder_after_the_root", "/alpha/beta/gamma/skins", 138,
                  "/.../skins"},
        ShortCase{"root_dropped", "/alpha/beta/gamma/skins", 78, ".../skins"},
        ShortCase{"last_name_alone", "/alpha/beta/gamma/skins", 68, "skins"},
        ShortCase{"last_name_kept_even_when_too_wide", "/alpha/beta/gamma/skins", 20, "skins"},
        ShortCase{"trailing_separator_ignored", "/alpha/beta/gamma/skins/", 128, "/.../skins"},
        ShortCase{"folder_under_the_root", "/skins", 59, "skins"},
        ShortCase{"root_alone", "/", 1, "/"},
        ShortCase{"drive_kept_as_root", "C:/alpha/beta/skins", 189, "C:/.../beta/skins"},
        ShortCase{"drive_with_the_last_folder", "C:/alpha/beta/skins", 148, "C:/.../skins"},
        ShortCase{"drive_dropped", "C:/alpha/beta/skins", 98, ".../skins"}),
    tavrenel::testing::caseName);

} // namespace
