// The project file: its text read with every refusal naming the key, and
// written so that reading it gives the same project back.
#include "base/error.h"
#include "export/project.h"
#include "support/cases.h"
#include "support/files.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavrenel;
using exporting::Project;

namespace {

// A project written by hand, as the format describes it.
constexpr char kProjectText[] = R"({
    "format": "tavrenel-project",
    "version": 1,
    "picture": "pics/beach.jpg",
    "placement": { "turn": 90, "scale": 0.5, "at": [12, 40.5] },
    "positions": { "title": 20, "backgrnd": -35, "soft": 0 },
    "pattern": 2,
    "dithering": "ordered"
})";

// Project path that relative pictures are resolved against in most tests. Refusals name it after
// QDir::toNativeSeparators, so the expected messages convert it too. Its folder /work/skins plus
// the text's "pics/beach.jpg" gives the picture in handWritten.
const QString kProjectPath = QStringLiteral("/work/skins/beach.tavrenel");

// The Project that kProjectText must read as: the picture as an absolute path in the project's
// folder, placement and positions as written, and "ordered" as Dithering::Ordered. The pattern is
// held as 1 for the text's 2 because the file counts patterns from 1 and the Project from 0.
// WrittenTextIsTheDocumentedForm checks the same mapping the other way round.
Project handWritten()
{
    Project p;
    p.picture = QStringLiteral("/work/skins/pics/beach.jpg");
    p.placement = {90, 0.5, QPointF(12, 40.5)};
    p.positions = {20, -35, 0};
    p.pattern = 1;
    p.dithering = handset::Dithering::Ordered;
    return p;
}

// Gives the message of the Error that parseProject throws, or "<accepted>" when nothing is thrown,
// so a wrongly accepted text fails EXPECT_EQ with a readable value. Exceptions of any other type
// are not caught and end the test.
QString refusal(const QByteArray &text, const QString &projectPath = kProjectPath)
{
    try {
        exporting::parseProject(text, projectPath);
    } catch (const Error &error) {
        return error.message();
    }
    return QStringLiteral("<accepted>");
}

TEST(ProjectText, HandWrittenProjectIsRead)
{
    EXPECT_EQ(exporting::parseProject(kProjectText, kProjectPath), handWritten());
}

// Extra keys go in at the top level, inside "placement" and inside "positions", with arrays, null,
// text and an out-of-range number as values. The result still equals handWritten, so unknown keys
// are neither checked nor carried into the Project.
TEST(ProjectText, UnknownKeysAreIgnoredAtEveryLevel)
{
    QByteArray text(kProjectText);
    text.replace("\"version\": 1,", "\"version\": 1, \"comment\": [1, {\"x\": null}],");
    text.replace("\"turn\": 90,", "\"turn\": 90, \"zoom\": \"big\",");
    text.replace("\"soft\": 0", "\"soft\": 0, \"shadow\": 300");
    EXPECT_EQ(exporting::parseProject(text, kProjectPath), handWritten());
}

// One picture path: the text the file gives, the project file it is read against, and the absolute
// path the Project must hold.
struct PictureCase
{
    const char *desc;
    const char *picture; // as the file gives it
    const char *project;
    const char *resolved;
};

class ProjectPicture : public ::testing::TestWithParam<PictureCase>
{
};

// Only the "picture" value changes; the same text is read against each case's own project path.
TEST_P(ProjectPicture, PathIsResolvedFromTheProjectsFolder)
{
    const PictureCase &c = GetParam();
    QByteArray text(kProjectText);
    text.replace("pics/beach.jpg", c.picture);
    EXPECT_EQ(exporting::parseProject(text, QString::fromUtf8(c.project)).picture,
              QString::fromUtf8(c.resolved));
}

// Relative names are joined to the project's folder with "." and ".." steps folded away, so
// pics/./old/../beach.jpg becomes /a/b/pics/beach.jpg. Absolute names stay as written, any
// extension is taken, and a non-ASCII UTF-8 name passes through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProjectPicture,
    ::testing::Values(
        PictureCase{"Beside", "beach.jpg", "/a/b/p.tavrenel", "/a/b/beach.jpg"},
        PictureCase{"Below", "pics/beach.jpg", "/a/b/p.tavrenel", "/a/b/pics/beach.jpg"},
        PictureCase{"UpAndAcross", "../shared/x.png", "/a/b/p.tavrenel", "/a/shared/x.png"},
        PictureCase{"DotsInside", "pics/./old/../beach.jpg", "/a/b/p.tavrenel",
                    "/a/b/pics/beach.jpg"},
        PictureCase{"Absolute", "/photos/beach.jpg", "/a/b/p.tavrenel", "/photos/beach.jpg"},
        PictureCase{"Skin", "set/title2.ani", "/a/p.tavrenel", "/a/set/title2.ani"},
        PictureCase{"NotAscii", "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg", "/a/p.tavrenel",
                    "/a/\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.jpg"}),
    tavrenel::testing::caseName);

// One refusal: the piece of kProjectText to replace, its replacement, and the part of the message
// after "Project file" and the native project path.
struct RefusalCase
{
    const char *desc;
    const char *from; // a piece of the hand-written text...
    const char *to;   // ...and what it becomes
    const char *message;
};

class ProjectRefusal : public ::testing::TestWithParam<RefusalCase>
{
};

TEST_P(ProjectRefusal, OneMessageNamesTheFileAndTheKey)
{
    const RefusalCase &c = GetParam();
    QByteArray text(kProjectText);
    // Guards the case itself: a from piece missing from the text would leave the text unchanged,
    // and the case would get "<accepted>" instead of testing its key.
    ASSERT_TRUE(text.contains(c.from)) << c.from;
    text.replace(c.from, c.to);
    const QString message = refusal(text);
    // The whole message is compared, so exactly one refusal is reported and it starts by naming
    // the file.
    EXPECT_EQ(message, QStringLiteral("Project file ") + QDir::toNativeSeparators(kProjectPath) +
                           QString::fromUtf8(c.message))
        << message.toStdString();
}

// Missing keys are cut together with the comma or space beside them, so the rest stays valid JSON
// and the refusal is about the key alone. A wrong type gets the same message as a wrong value, and
// only a version above 1 has its own message. 4294967386 is 2^32 + 90 and is refused rather than
// read as 90. 0.00390625 is 1/256, so 0.0039 lies just below the lowest scale. The last two cases
// replace the whole text.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProjectRefusal,
    ::testing::Values(
        RefusalCase{"FormatOther", "\"tavrenel-project\"", "\"tavrenel-skin\"",
                    ": \"format\" must be one of \"tavrenel-project\""},
        RefusalCase{"FormatNotText", "\"tavrenel-project\"", "7",
                    ": \"format\" must be one of \"tavrenel-project\""},
        RefusalCase{"FormatMissing", "\"format\": \"tavrenel-project\",", "",
                    ": \"format\" is missing"},
        RefusalCase{"VersionNewer", "\"version\": 1", "\"version\": 2",
                    ": \"version\" is 2, newer than this program reads"},
        RefusalCase{"VersionZero", "\"version\": 1", "\"version\": 0",
                    ": \"version\" must be one of 1"},
        RefusalCase{"VersionText", "\"version\": 1", "\"version\": \"1\"",
                    ": \"version\" must be one of 1"},
        RefusalCase{"VersionFraction", "\"version\": 1", "\"version\": 1.5",
                    ": \"version\" must be one of 1"},
        RefusalCase{"VersionMissing", "\"version\": 1,", "", ": \"version\" is missing"},
        RefusalCase{"PictureMissing", "\"picture\": \"pics/beach.jpg\",", "",
                    ": \"picture\" is missing"},
        RefusalCase{"PictureEmpty", "\"pics/beach.jpg\"", "\"\"",
                    ": \"picture\" must be a file name"},
        RefusalCase{"PictureNumber", "\"pics/beach.jpg\"", "3",
                    ": \"picture\" must be a file name"},
        RefusalCase{"PlacementMissing",
                    "\"placement\": { \"turn\": 90, \"scale\": 0.5, \"at\": [12, 40.5] },", "",
                    ": \"placement\" is missing"},
        RefusalCase{"PlacementNotObject", "{ \"turn\": 90, \"scale\": 0.5, \"at\": [12, 40.5] }",
                    "[90, 0.5]", ": \"placement\" must be an object"},
        RefusalCase{"TurnMissing", "\"turn\": 90, ", "", ": \"placement.turn\" is missing"},
        RefusalCase{"Turn45", "\"turn\": 90", "\"turn\": 45",
                    ": \"placement.turn\" must be one of 0, 90, 180, 270"},
        RefusalCase{"Turn360", "\"turn\": 90", "\"turn\": 360",
                    ": \"placement.turn\" must be one of 0, 90, 180, 270"},
        RefusalCase{"TurnMinus90", "\"turn\": 90", "\"turn\": -90",
                    ": \"placement.turn\" must be one of 0, 90, 180, 270"},
        RefusalCase{"TurnHuge", "\"turn\": 90", "\"turn\": 4294967386",
                    ": \"placement.turn\" must be one of 0, 90, 180, 270"},
        RefusalCase{"TurnText", "\"turn\": 90", "\"turn\": \"90\"",
                    ": \"placement.turn\" must be one of 0, 90, 180, 270"},
        RefusalCase{"ScaleZero", "\"scale\": 0.5", "\"scale\": 0",
                    ": \"placement.scale\" must be a number from 0.00390625 to 16"},
        RefusalCase{"ScaleBelowOneIn256", "\"scale\": 0.5", "\"scale\": 0.0039",
                    ": \"placement.scale\" must be a number from 0.00390625 to 16"},
        RefusalCase{"Scale17", "\"scale\": 0.5", "\"scale\": 17",
                    ": \"placement.scale\" must be a number from 0.00390625 to 16"},
        RefusalCase{"ScaleText", "\"scale\": 0.5", "\"scale\": \"0.5\"",
                    ": \"placement.scale\" must be a number from 0.00390625 to 16"},
        RefusalCase{"ScaleMissing", "\"scale\": 0.5, ", "", ": \"placement.scale\" is missing"},
        RefusalCase{"AtOneNumber", "[12, 40.5]", "[12]",
                    ": \"placement.at\" must be two numbers [x, y]"},
        RefusalCase{"AtThreeNumbers", "[12, 40.5]", "[12, 40.5, 0]",
                    ": \"placement.at\" must be two numbers [x, y]"},
        RefusalCase{"AtText", "[12, 40.5]", "\"12,40.5\"",
                    ": \"placement.at\" must be two numbers [x, y]"},
        RefusalCase{"AtWithText", "[12, 40.5]", "[12, \"40.5\"]",
                    ": \"placement.at\" must be two numbers [x, y]"},
        RefusalCase{"AtMissing", ", \"at\": [12, 40.5]", "", ": \"placement.at\" is missing"},
        RefusalCase{"PositionsMissing",
                    "\"positions\": { \"title\": 20, \"backgrnd\": -35, \"soft\": 0 },", "",
                    ": \"positions\" is missing"},
        RefusalCase{"PositionsNotObject", "{ \"title\": 20, \"backgrnd\": -35, \"soft\": 0 }", "20",
                    ": \"positions\" must be an object"},
        RefusalCase{"TitleMissing", "\"title\": 20, ", "", ": \"positions.title\" is missing"},
        RefusalCase{"BackgrndMissing", "\"backgrnd\": -35, ", "",
                    ": \"positions.backgrnd\" is missing"},
        RefusalCase{"SoftMissing", ", \"soft\": 0", "", ": \"positions.soft\" is missing"},
        RefusalCase{"Soft201", "\"soft\": 0", "\"soft\": 201",
                    ": \"positions.soft\" must be a whole number from -200 to 200"},
        RefusalCase{"TitleMinus201", "\"title\": 20", "\"title\": -201",
                    ": \"positions.title\" must be a whole number from -200 to 200"},
        RefusalCase{"BackgrndFraction", "\"backgrnd\": -35", "\"backgrnd\": -35.5",
                    ": \"positions.backgrnd\" must be a whole number from -200 to 200"},
        RefusalCase{"SoftText", "\"soft\": 0", "\"soft\": \"0\"",
                    ": \"positions.soft\" must be a whole number from -200 to 200"},
        RefusalCase{"PatternZero", "\"pattern\": 2", "\"pattern\": 0",
                    ": \"pattern\" must be a whole number from 1 to 4"},
        RefusalCase{"Pattern5", "\"pattern\": 2", "\"pattern\": 5",
                    ": \"pattern\" must be a whole number from 1 to 4"},
        RefusalCase{"PatternMissing", "\"pattern\": 2,", "", ": \"pattern\" is missing"},
        RefusalCase{"DitheringOther", "\"ordered\"", "\"floyd\"",
                    ": \"dithering\" must be one of \"none\", \"ordered\", \"diffusion\""},
        RefusalCase{"DitheringCapital", "\"ordered\"", "\"Ordered\"",
                    ": \"dithering\" must be one of \"none\", \"ordered\", \"diffusion\""},
        RefusalCase{"DitheringMissing", ",\n    \"dithering\": \"ordered\"", "",
                    ": \"dithering\" is missing"},
        RefusalCase{"NotAnObject", kProjectText, "[1, 2]", " does not hold a JSON object"},
        RefusalCase{"BrokenAtTheStart", kProjectText, "}", " is not valid JSON (at byte 1)"}),
    tavrenel::testing::caseName);

// chop(1) drops the closing brace, leaving the JSON unfinished. Only the start of the message is
// checked, so the byte offset is left free.
TEST(ProjectText, BrokenJsonIsRefusedAsSuch)
{
    QByteArray text(kProjectText);
    text.chop(1);
    EXPECT_TRUE(refusal(text).startsWith(QStringLiteral("Project file ") +
                                         QDir::toNativeSeparators(kProjectPath) +
                                         QStringLiteral(" is not valid JSON (at byte ")))
        << refusal(text).toStdString();
}

// The text as the editor writes it: Qt's indented JSON, keys in its order.
TEST(ProjectText, WrittenTextIsTheDocumentedForm)
{
    // Keys come out in alphabetical order at every level, with four spaces per level, each array
    // element on its own line and a newline at the end. The picture is written as
    // "pics/beach.jpg", relative to kProjectPath's folder, and the stored pattern 1 is written as
    // 2.
    EXPECT_EQ(exporting::projectText(handWritten(), kProjectPath),
              QByteArray("{\n"
                         "    \"dithering\": \"ordered\",\n"
                         "    \"format\": \"tavrenel-project\",\n"
                         "    \"pattern\": 2,\n"
                         "    \"picture\": \"pics/beach.jpg\",\n"
                         "    \"placement\": {\n"
                         "        \"at\": [\n"
                         "            12,\n"
                         "            40.5\n"
                         "        ],\n"
                         "        \"scale\": 0.5,\n"
                         "        \"turn\": 90\n"
                         "    },\n"
                         "    \"positions\": {\n"
                         "        \"backgrnd\": -35,\n"
                         "        \"soft\": 0,\n"
                         "        \"title\": 20\n"
                         "    },\n"
                         "    \"version\": 1\n"
                         "}\n"));
}

// An absolute picture path, the project path it is saved with, and the "picture" text expected in
// the file. changed returns a copy of a Project with only the picture replaced.
struct WrittenCase
{
    const char *desc;
    const char *picture;
    const char *project;
    const char *written; // "picture" as the text holds it
    Project changed(Project p) const
    {
        p.picture = QString::fromUtf8(picture);
        return p;
    }
};

class WrittenPicture : public ::testing::TestWithParam<WrittenCase>
{
};

// The written text must hold the expected picture form, and reading it back against the same path
// must give the same Project. So both the relative and the absolute form resolve back to the
// original absolute path.
TEST_P(WrittenPicture, RelativeOnlyBelowTheProjectsFolder)
{
    const WrittenCase &c = GetParam();
    const Project project = c.changed(handWritten());
    const QString path = QString::fromUtf8(c.project);
    const QByteArray text = exporting::projectText(project, path);
    EXPECT_TRUE(text.contains(QByteArray("\"picture\": \"") + c.written + "\""))
        << text.toStdString();
    EXPECT_EQ(exporting::parseProject(text, path), project);
}

// Beside and Below become relative, while Above and Across stay absolute instead of gaining a ".."
// step. "..x" is a folder's name, not a step up, so it stays relative.
INSTANTIATE_TEST_SUITE_P(
    Paths, WrittenPicture,
    ::testing::Values(WrittenCase{"Beside", "/a/b/x.jpg", "/a/b/p.tavrenel", "x.jpg"},
                      WrittenCase{"Below", "/a/b/c/d/x.jpg", "/a/b/p.tavrenel", "c/d/x.jpg"},
                      WrittenCase{"Above", "/a/x.jpg", "/a/b/p.tavrenel", "/a/x.jpg"},
                      WrittenCase{"Across", "/a/c/x.jpg", "/a/b/p.tavrenel", "/a/c/x.jpg"},
                      WrittenCase{"FolderNamedLikeDots", "/a/b/..x/y.jpg", "/a/b/p.tavrenel",
                                  "..x/y.jpg"}),
    tavrenel::testing::caseName);

// A Project whose picture is relative to the temporary folder; the test makes it absolute before
// saving.
struct RoundCase
{
    const char *desc;
    Project project;
};

class ProjectRoundTrip : public ::testing::TestWithParam<RoundCase>
{
};

// Every number comes back exactly: the editor's project renders to the
// same bytes as its own save.
TEST_P(ProjectRoundTrip, WrittenProjectReadsBackTheSame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The project is saved into a subfolder, under a file name holding a space. That folder is
    // made first, so the test does not rely on saveProject creating it.
    const QString path = dir.filePath(QStringLiteral("set/my skin.tavrenel"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("set"))));
    Project project = GetParam().project;
    // The picture files are never created, so saving and reading do not need the picture to exist.
    project.picture = dir.filePath(project.picture);
    exporting::saveProject(project, path);
    EXPECT_EQ(exporting::readProject(path), project);
    // After the save the folder holds only the project file: no temporary or backup file is left
    // beside it.
    EXPECT_EQ(tavrenel::testing::entries(dir.filePath(QStringLiteral("set"))),
              QStringList{"my skin.tavrenel"});
}

// Defaults keeps the default placement and positions with pattern 0. Thirds puts the picture above
// the project's folder, so it is written absolute, and uses numbers such as 1/3 and 1e6 + 1/7 that
// need every digit to come back equal. SmallestScale uses 1/256, the lowest scale accepted, with a
// picture in a subfolder below the project's.
INSTANTIATE_TEST_SUITE_P(
    Projects, ProjectRoundTrip,
    ::testing::Values(RoundCase{"Defaults",
                                {QStringLiteral("set/a.jpg"), {}, {}, 0, handset::Dithering::None}},
                      RoundCase{"Thirds",
                                {QStringLiteral("b.png"),
                                 {270, 1.0 / 3, QPointF(-0.1, 1e6 + 1.0 / 7)},
                                 {-200, 200, -1},
                                 3,
                                 handset::Dithering::Diffusion}},
                      RoundCase{"SmallestScale",
                                {QStringLiteral("set/sub/c.bmp"),
                                 {180, 1.0 / 256, QPointF(1e-9, -123456.789)},
                                 {7, -7, 77},
                                 2,
                                 handset::Dithering::Ordered}}),
    tavrenel::testing::caseName);

// A file that cannot be opened gives the open error naming the native path, not a "Project file"
// refusal.
TEST(ProjectFile, MissingFileCannotBeOpened)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("none.tavrenel"));
    try {
        exporting::readProject(path);
        FAIL() << "read";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Cannot open file ") + QDir::toNativeSeparators(path));
    }
}

TEST(ProjectFile, OverlongFileIsRefusedUnread)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("big.tavrenel"));
    QByteArray text(kProjectText);
    // Pads the text with spaces to (1 << 20) + 1 = 1048577 bytes, one byte past the limit the
    // message names.
    text.append(QByteArray((1 << 20) + 1 - text.size(), ' '));
    tavrenel::testing::writeFile(path, text);
    try {
        exporting::readProject(path);
        FAIL() << "read";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(), QStringLiteral("Project file %1 is more than 1048576 bytes long")
                                       .arg(QDir::toNativeSeparators(path)));
    }
    // One byte less is still read.
    text.chop(1);
    // At exactly 1048576 bytes the file is read, since trailing spaces are valid JSON, and its
    // picture resolves against the temporary folder.
    tavrenel::testing::writeFile(path, text);
    Project expected = handWritten();
    expected.picture = dir.filePath(QStringLiteral("pics/beach.jpg"));
    EXPECT_EQ(exporting::readProject(path), expected);
}

// loadProjectPicture reads the picture file from disk and lays it on the screen by the Project's
// placement.
TEST(ProjectFile, PlacementThatDoesNotSuitThePictureNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(16, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("small.bmp")), "BMP"));
    Project project = handWritten();
    project.picture = dir.filePath(QStringLiteral("small.bmp"));
    // At scale 1 and turn 0 the point (16, 0) is refused for this 16 x 8 picture, while (15, 0)
    // further down leaves the picture's red on the screen's top-left pixel. The refusal names the
    // point, the picture's size and the project file.
    project.placement = {0, 1.0, QPointF(16, 0)};
    const QString path = dir.filePath(QStringLiteral("p.tavrenel"));
    try {
        exporting::loadProjectPicture(project, path);
        FAIL() << "loaded";
    } catch (const Error &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("Project file %1: \"placement\" does not suit the picture: the "
                                 "point 16,0 puts the 16 x 8 picture wholly off the screen")
                      .arg(QDir::toNativeSeparators(path)));
    }
    project.placement.at = QPointF(15, 0);
    // 0xffff0000 is opaque red as a QRgb.
    EXPECT_EQ(exporting::loadProjectPicture(project, path).screen.pixel(0, 0), 0xffff0000u);
}

} // namespace
