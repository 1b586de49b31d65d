/*
 * Checks how strip sets become files: the names each pattern index gives, how a file name is
 * joined to a folder, that the committed golden files hold colours worked out by hand, and that
 * saveStripFiles writes exactly those bytes. The SaveFolder fixture supplies dir and path().
 * snapshot reads a folder's files by name, so a test can compare both the listing and each file's
 * bytes with goldenFile.
 */
#include "base/error.h"
#include "export/save.h"
#include "preview/strips.h"

#include "savefolder.h"
#include "support/cases.h"
#include "support/golden_picture.h"

#include <gtest/gtest.h>

using namespace tavrenel;
using exporting::saveStripFiles;

namespace {

using tavrenel::testing::earlierStrips;
using tavrenel::testing::goldenFile;
using tavrenel::testing::names;
using tavrenel::testing::readFile;
using tavrenel::testing::Snapshot;
using tavrenel::testing::snapshot;

// pattern is the zero-based index passed to stripFiles; the case names give the one-based number a
// user sees.
struct NameCase
{
    const char *desc;
    int pattern;
    const char *title, *backgrnd, *soft;
};

class StripFileNames : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(StripFileNames, CountFromZero)
{
    const NameCase &c = GetParam();
    // An empty StripSet is enough, because only the paths are checked and they do not depend on
    // the strips' pixels.
    const auto files =
        exporting::stripFiles(QStringLiteral("/skins"), preview::StripSet(), c.pattern);
    ASSERT_EQ(files.size(), 3u);
    // Always title, background, soft-key, whatever order the texts name them in.
    EXPECT_EQ(files[0].path, QString::fromLatin1(c.title));
    EXPECT_EQ(files[1].path, QString::fromLatin1(c.backgrnd));
    EXPECT_EQ(files[2].path, QString::fromLatin1(c.soft));
}

INSTANTIATE_TEST_SUITE_P(Patterns, StripFileNames,
                         ::testing::Values(NameCase{"pattern_1_is_0", 0, "/skins/title0.ani",
                                                    "/skins/backgrnd0.ani", "/skins/soft0.ani"},
                                           NameCase{"pattern_2_is_1", 1, "/skins/title1.ani",
                                                    "/skins/backgrnd1.ani", "/skins/soft1.ani"},
                                           NameCase{"pattern_4_is_3", 3, "/skins/title3.ani",
                                                    "/skins/backgrnd3.ani", "/skins/soft3.ani"}),
                         tavrenel::testing::caseName);

struct JoinCase
{
    const char *desc;
    const char *folder;
    const char *expected;
};

class PathInFolder : public ::testing::TestWithParam<JoinCase>
{
};

// pathInFolder adds a separator only when the folder does not already end in one, so the root
// folder gives /soft2.ani.
TEST_P(PathInFolder, OneSeparatorBetween)
{
    const JoinCase &c = GetParam();
    EXPECT_EQ(exporting::pathInFolder(QString::fromLatin1(c.folder), QStringLiteral("soft2.ani")),
              QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Folders, PathInFolder,
                         ::testing::Values(JoinCase{"ordinary_folder", "/home/ann/skins",
                                                    "/home/ann/skins/soft2.ani"},
                                           JoinCase{"root_not_doubled", "/", "/soft2.ani"},
                                           JoinCase{"trailing_separator_not_doubled", "/home/ann/",
                                                    "/home/ann/soft2.ani"}),
                         tavrenel::testing::caseName);

// The committed golden files themselves, against colours worked out by hand
// from the adjustment and packing rules: title at +50, background at -50,
// soft-key at 0.
struct GoldenPixelCase
{
    const char *desc;
    const char *file;
    int x, y;
    unsigned char low, high;
};

class GoldenSet : public ::testing::TestWithParam<GoldenPixelCase>
{
};

TEST_P(GoldenSet, HoldsHandComputedColours)
{
    const GoldenPixelCase &c = GetParam();
    const QByteArray bytes = goldenFile(c.file);
    // Offset of pixel (x, y) in a 128-wide file of two-byte pixels; for example, (15, 89) sits at
    // (89 * 128 + 15) * 2 = 22814. The ASSERT_GT keeps both bytes inside the file.
    const qsizetype at = (qsizetype(c.y) * 128 + c.x) * 2;
    ASSERT_GT(bytes.size(), at + 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at]), c.low);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 1]), c.high);
}

// These read the committed files, not a fresh save, so golden files regenerated from wrong code
// are caught here even when the saves below still match them.
INSTANTIATE_TEST_SUITE_P(
    Pixels, GoldenSet,
    ::testing::Values(
        // (255,0,0) at +50 -> (255,108,107) -> 0xFB6D
        GoldenPixelCase{"title_red_brightened", "title1.ani", 0, 0, 0x6D, 0xFB},
        GoldenPixelCase{"title_red_last_row", "title1.ani", 15, 19, 0x6D, 0xFB},
        // (0,0,0) at +50 -> (53,53,53) -> 0x31A6
        GoldenPixelCase{"title_black_brightened", "title1.ani", 16, 0, 0xA6, 0x31},
        // (255,255,255) at -50 -> (202,202,202) -> 0xCE59
        GoldenPixelCase{"backgrnd_white_darkened", "backgrnd1.ani", 0, 0, 0x59, 0xCE},
        GoldenPixelCase{"backgrnd_white_last_row", "backgrnd1.ani", 15, 89, 0x59, 0xCE},
        // (255,0,0) at -50 -> (150,0,0) -> 0x9000
        GoldenPixelCase{"backgrnd_red_darkened", "backgrnd1.ani", 31, 45, 0x00, 0x90},
        // (128,128,128) at 0 -> (129,129,129) -> 0x8410
        GoldenPixelCase{"soft_grey_round_trip", "soft1.ani", 0, 0, 0x10, 0x84},
        // (88,184,240) at 0 -> (90,184,240) -> 0x5DDE
        GoldenPixelCase{"soft_blue_round_trip", "soft1.ani", 16, 17, 0xDE, 0x5D}),
    tavrenel::testing::caseName);

class SaveStrips : public tavrenel::testing::SaveFolder
{
};

// golden::kPattern is index 1, hence the "1" in the names. The sizes are the 128-wide strip sizes
// for 20, 90 and 18 rows, and names lists the folder sorted.
TEST_F(SaveStrips, Pattern2WritesTheGoldenSet)
{
    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "soft1.ani", "title1.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_EQ(files.at("title1.ani").size(), 5120);
    EXPECT_EQ(files.at("backgrnd1.ani").size(), 23040);
    EXPECT_EQ(files.at("soft1.ani").size(), 4608);
    EXPECT_TRUE(files.at("title1.ani") == goldenFile("title1.ani"));
    EXPECT_TRUE(files.at("backgrnd1.ani") == goldenFile("backgrnd1.ani"));
    EXPECT_TRUE(files.at("soft1.ani") == goldenFile("soft1.ani"));
}

TEST_F(SaveStrips, SavingTwiceReplaces)
{
    // Different strips are saved first, and the ASSERT_FALSE proves they differ from the golden
    // bytes. After the second save the same three names remain and each file equals its golden
    // copy, so the old bytes are wholly replaced.
    saveStripFiles(dir.path(), earlierStrips(), golden::kPattern);
    ASSERT_FALSE(readFile(path("title1.ani")) == goldenFile("title1.ani"));

    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "soft1.ani", "title1.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_TRUE(files.at("title1.ani") == goldenFile("title1.ani"));
    EXPECT_TRUE(files.at("backgrnd1.ani") == goldenFile("backgrnd1.ani"));
    EXPECT_TRUE(files.at("soft1.ani") == goldenFile("soft1.ani"));
}

TEST_F(SaveStrips, PatternsSitSideBySide)
{
    const preview::StripSet earlier = earlierStrips();
    // Saving index 3 and then index 1 into one folder leaves both sets side by side, six files in
    // all.
    saveStripFiles(dir.path(), earlier, 3);
    saveStripFiles(dir.path(), golden::strips(), golden::kPattern);

    const Snapshot files = snapshot(dir.path());
    const std::vector<QString> expected{"backgrnd1.ani", "backgrnd3.ani", "soft1.ani",
                                        "soft3.ani",     "title1.ani",    "title3.ani"};
    EXPECT_EQ(names(files), expected);
    EXPECT_TRUE(files.at("backgrnd1.ani") == goldenFile("backgrnd1.ani"));
    // The flat green (10,200,30) packs to 0x0E43; its HLS round trip moves
    // no channel across a packing step.
    const QByteArray green = files.at("backgrnd3.ani");
    ASSERT_EQ(green.size(), 23040);
    EXPECT_EQ(static_cast<unsigned char>(green[0]), 0x43);
    EXPECT_EQ(static_cast<unsigned char>(green[1]), 0x0E);
    // 128 * 90 = 11520 pixels, so the two-byte value occurring 11520 times means every pixel of
    // the strip is the same green.
    EXPECT_EQ(green.count(green.left(2)), 11520);
}

} // namespace
