// A skin's three strip files opened as one 128 x 128 picture.
#include "base/error.h"
#include "handset/skin.h"
#include "preview/formats.h"
#include "preview/picture.h"
#include "support/cases.h"
#include "support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using namespace tavrenel;

namespace {

// One path and the pattern number it should yield; nullopt marks a path that is not a skin member.
struct NameCase
{
    const char *desc;
    const char *path;
    std::optional<int> pattern;
};

class SkinName : public ::testing::TestWithParam<NameCase>
{
};

// Both calls get the same path, so skinPattern and opensAsPicture must agree: a path opens as a
// picture exactly when it yields a pattern.
TEST_P(SkinName, GivesThePatternOfTheSet)
{
    const NameCase &c = GetParam();
    EXPECT_EQ(handset::skinPattern(QString::fromUtf8(c.path)), c.pattern);
    EXPECT_EQ(handset::opensAsPicture(QString::fromUtf8(c.path)), c.pattern.has_value());
}

// The cases accept the digits 0 to 3 in any letter case and refuse a 4, a missing or two-digit
// number, a longer or different stem, and ".ani" anywhere but at the end of the file name itself.
INSTANTIATE_TEST_SUITE_P(
    Names, SkinName,
    ::testing::Values(NameCase{"Title0", "/s/title0.ani", 0},
                      NameCase{"Backgrnd3", "/s/backgrnd3.ani", 3},
                      NameCase{"Soft2", "soft2.ani", 2},
                      NameCase{"CapitalsAsOnAMemoryCard", "/s/TITLE1.ANI", 1},
                      NameCase{"PatternFiveDoesNotExist", "/s/title4.ani", std::nullopt},
                      NameCase{"NoNumber", "/s/title.ani", std::nullopt},
                      NameCase{"TwoDigits", "/s/title00.ani", std::nullopt},
                      NameCase{"OtherStem", "/s/menu0.ani", std::nullopt},
                      NameCase{"PrefixedStem", "/s/mytitle0.ani", std::nullopt},
                      NameCase{"AniOnlyInTheFolder", "/s/title0.ani/x.txt", std::nullopt},
                      NameCase{"BackupCopy", "/s/soft0.ani.bak", std::nullopt}),
    tavrenel::testing::caseName);

// A strip file of `rows` rows, every value `fill` except the one at (x, y).
QByteArray stripBytes(int rows, quint16 fill, int x = -1, int y = -1, quint16 value = 0)
{
    // Each value goes in low byte first, 256 bytes a row, so a 20-row strip is 5120 bytes.
    QByteArray bytes;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < 128; ++column) {
            // With the default x and y of -1 no cell matches, so every value is fill.
            const quint16 v = row == y && column == x ? value : fill;
            bytes.append(char(v & 0xFF)).append(char(v >> 8));
        }
    return bytes;
}

// Each test writes its set into its own temporary folder, which is removed with the fixture.
class SkinSet : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins the name to the folder; the member need not exist yet.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Red title, green background, blue soft-key strip (whole 5-6-5 channels
    // widen to 255), each with one pixel of 0x1234: 5-bit 2, 6-bit 17 and
    // 5-bit 20 widen to (16, 69, 165).
    void writeSet(int pattern)
    {
        const QString n = QString::number(pattern);
        // The strips are 20 + 90 + 18 = 128 rows, and the odd pixels sit on edge rows: the title's
        // last row, the background's first row and the soft strip's last row.
        tavrenel::testing::writeFile(dir.filePath("title" + n + ".ani"),
                                     stripBytes(20, 0xF800, 3, 19, 0x1234));
        tavrenel::testing::writeFile(dir.filePath("backgrnd" + n + ".ani"),
                                     stripBytes(90, 0x07E0, 127, 0, 0x1234));
        tavrenel::testing::writeFile(dir.filePath("soft" + n + ".ani"),
                                     stripBytes(18, 0x001F, 0, 17, 0x1234));
    }

    // SetUp stops the test if this folder could not be made.
    QTemporaryDir dir;
};

// Opaque: the alpha byte is 0xff, as in every colour these tests expect from a skin.
constexpr QRgb kOdd = 0xff1045a5; // (16, 69, 165)

// Whichever member is opened, the same whole screen comes back: title in rows 0 to 19, background
// in rows 20 to 109, soft keys in rows 110 to 127. Each odd pixel lands at its strip offset plus
// the strip's first row, e.g. background (127, 0) at screen (127, 20).
TEST_F(SkinSet, StripsAreWidenedIntoTheirRows)
{
    writeSet(1);
    for (const char *member : {"title1.ani", "backgrnd1.ani", "soft1.ani"}) {
        SCOPED_TRACE(member);
        const QImage screen = handset::readSkin(path(member));
        ASSERT_EQ(screen.size(), QSize(128, 128));
        EXPECT_EQ(screen.pixel(0, 0), 0xffff0000u);
        EXPECT_EQ(screen.pixel(3, 19), kOdd);
        EXPECT_EQ(screen.pixel(4, 19), 0xffff0000u);
        EXPECT_EQ(screen.pixel(0, 20), 0xff00ff00u);
        EXPECT_EQ(screen.pixel(127, 20), kOdd);
        EXPECT_EQ(screen.pixel(127, 109), 0xff00ff00u);
        EXPECT_EQ(screen.pixel(0, 110), 0xff0000ffu);
        EXPECT_EQ(screen.pixel(0, 127), kOdd);
        EXPECT_EQ(screen.pixel(127, 127), 0xff0000ffu);
    }
}

TEST_F(SkinSet, ThePictureRoadPlacesASkinAsAnyPicture)
{
    writeSet(0);
    // 2 screen pixels per skin pixel from (2, 18): screen (2, 2) shows skin
    // pixel (3, 19).
    const preview::PlacedPicture placed =
        handset::loadPlaced(path("soft0.ani"), preview::Placement{0, 2.0, QPointF(2, 18)});
    EXPECT_EQ(placed.info.size, QSize(128, 128));
    EXPECT_EQ(placed.screen.pixel(0, 0), 0xffff0000u);
    // Skin pixel = origin + screen / scale, rounded down: screen (3, 3) gives (3.5, 19.5), still
    // skin (3, 19), while (4, 4) gives (4, 20), the first background row.
    EXPECT_EQ(placed.screen.pixel(2, 2), kOdd);
    EXPECT_EQ(placed.screen.pixel(3, 3), kOdd);
    EXPECT_EQ(placed.screen.pixel(4, 4), 0xff00ff00u);
    // The last screen pixel shows skin pixel (65, 81).
    EXPECT_EQ(placed.screen.pixel(127, 127), 0xff00ff00u);
    // Beyond the skin's 128 columns the screen is white.
    const preview::PlacedPicture right =
        handset::loadPlaced(path("title0.ani"), preview::Placement{0, 1.0, QPointF(100, 0)});
    EXPECT_EQ(right.screen.pixel(27, 0), 0xffff0000u);
    EXPECT_EQ(right.screen.pixel(27, 20), kOdd);
    EXPECT_EQ(right.screen.pixel(28, 0), 0xffffffffu);
    // The overview comes back at exactly the 32 x 32 asked for, while info still gives the skin's
    // own 128 x 128.
    const preview::PictureRegion overview = handset::loadOverview(path("title0.ani"), {32, 32});
    EXPECT_EQ(overview.info.size, QSize(128, 128));
    EXPECT_EQ(overview.pixels.size(), QSize(32, 32));
}

struct RefusalCase
{
    const char *desc;
    const char *chosen;
    // The member changed and its new bytes (null: removed).
    const char *member;
    // Negative removes the member; otherwise it is rewritten as that many 0x11 bytes.
    int bytes;
    const char *message; // %1 stands for the member's path
};

class SkinRefusal : public SkinSet, public ::testing::WithParamInterface<RefusalCase>
{
};

// The chosen member may be sound: any member's fault refuses the whole set, and the message names
// the faulty member's native path, not the chosen one.
TEST_P(SkinRefusal, WholeSetIsRefusedNamingTheMember)
{
    const RefusalCase &c = GetParam();
    writeSet(2);
    const QString member = path(c.member);
    if (c.bytes < 0)
        ASSERT_TRUE(QFile::remove(member));
    else
        tavrenel::testing::writeFile(member, QByteArray(c.bytes, '\x11'));
    try {
        handset::loadPlaced(path(c.chosen));
        FAIL() << "loaded";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
                  QString::fromLatin1(c.message).arg(QDir::toNativeSeparators(member)));
    }
}

// Each member's size must be its rows times 256: title 20 -> 5120, background 90 -> 23040, soft 18
// -> 4608. So 4864 is one row short, and a soft file of the title's 5120 bytes is refused too.
INSTANTIATE_TEST_SUITE_P(
    Members, SkinRefusal,
    ::testing::Values(RefusalCase{"SoftMissing", "title2.ani", "soft2.ani", -1,
                                  "Cannot open file %1"},
                      RefusalCase{"TitleMissingWhenBackgrndChosen", "backgrnd2.ani", "title2.ani",
                                  -1, "Cannot open file %1"},
                      RefusalCase{"TitleOneRowShort", "soft2.ani", "title2.ani", 4864,
                                  "Strip file %1 is not 5120 bytes long"},
                      RefusalCase{"BackgrndOneByteLong", "title2.ani", "backgrnd2.ani", 23041,
                                  "Strip file %1 is not 23040 bytes long"},
                      RefusalCase{"BackgrndAsLongAsTheScreen", "title2.ani", "backgrnd2.ani", 32768,
                                  "Strip file %1 is not 23040 bytes long"},
                      RefusalCase{"SoftEmpty", "title2.ani", "soft2.ani", 0,
                                  "Strip file %1 is not 4608 bytes long"},
                      RefusalCase{"SoftWithTitleSize", "soft2.ani", "soft2.ani", 5120,
                                  "Strip file %1 is not 4608 bytes long"}),
    tavrenel::testing::caseName);

// The members are read title first: of two faults the title's is reported.
TEST_F(SkinSet, FirstMemberAtFaultIsTheOneReported)
{
    writeSet(3);
    tavrenel::testing::writeFile(path("title3.ani"), QByteArray(10, 0));
    ASSERT_TRUE(QFile::remove(path("soft3.ani")));
    try {
        // The chosen file itself is missing, yet the title's fault is the one reported, so the
        // chosen member is not the first one read.
        handset::readSkin(path("soft3.ani"));
        FAIL() << "read";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Strip file %1 is not 5120 bytes long")
                                       .arg(QDir::toNativeSeparators(path("title3.ani"))));
    }
}

// "Skins" comes after the picture formats' entries, and "All" takes in its
// pattern after theirs.
TEST(SkinFilter, SkinsFollowThePictureFormatsAndJoinAll)
{
    // A filter string alternates descriptions and patterns separated by '|', so the skin entry
    // adds two items: "Skins (*.ani)" and "*.ani".
    const auto name = [](const char *text) { return QString::fromLatin1(text); };
    const QStringList pictures = preview::pictureFilter(name).split(u'|');
    const QStringList skins = handset::openFilter(name).split(u'|');
    ASSERT_EQ(skins.size(), pictures.size() + 2);
    QString all = pictures[0];
    // Inserting before the last character puts ";*.ani" inside the closing parenthesis of the "All
    // (...)" description.
    all.insert(all.size() - 1, QStringLiteral(";*.ani"));
    EXPECT_EQ(skins[0], all);
    EXPECT_EQ(skins[1], pictures[1] + QStringLiteral(";*.ani"));
    // Every entry between "All" and the skin pair is left as the picture filter has it.
    EXPECT_EQ(skins.mid(2, pictures.size() - 2), pictures.mid(2));
    EXPECT_EQ(skins.mid(pictures.size()), (QStringList{"Skins (*.ani)", "*.ani"}));
    EXPECT_TRUE(skins[0].startsWith(QStringLiteral("All (*.jpg;"))) << skins[0].toStdString();
}

} // namespace
