// tavrenel-export run as a process on skins (a set of strip files opened as
// a picture) and on project files.
#include "colour/hls_reference.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

using tavrenel::testing::entries;
using tavrenel::testing::readFile;
using tavrenel::testing::writeFile;

// Both paths are string macros the build defines; the test data folder's path is joined with the
// file name by literal concatenation.
const QString kProgram = QStringLiteral(TAVRENEL_EXPORT);
const QString kPicture = QStringLiteral(TAVRENEL_TEST_DATA "/skin.bmp");

using Result = tavrenel::testing::ProcessResult;

// The program is run with the given folder as its working folder, so relative paths in the
// arguments are resolved from there.
Result run(const QStringList &arguments, const QString &workingFolder)
{
    return tavrenel::testing::runProgram(kProgram, arguments, workingFolder);
}

// Each test gets a fresh temporary folder holding the empty folders A and B; A takes a first
// export and B the run under test.
class SkinExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp stops the test before its body runs.
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(path("A")));
        ASSERT_TRUE(QDir().mkpath(path("B")));
    }

    // The path of name inside the test's temporary folder.
    QString path(const QString &name) const { return dir.filePath(name); }

    // The skin of skin.bmp at these positions, into A.
    void writeSkin(const QStringList &options)
    {
        // Fixed brightness values of 60 for title and -45 for soft keep the strips away from the
        // defaults; any extra options come before the picture.
        const Result r = run(QStringList{"--out", path("A"), "--title", "60", "--soft", "-45"} +
                                 options + QStringList{kPicture},
                             dir.path());
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
    }

    QTemporaryDir dir;
};

// Written here from the file format: 5-6-5 bits widened by repeating their
// top bits, and packed by dropping the low bits.
// Moved: how many values changed; further: how many moved by more than one
// level in a channel; colours: every value seen, and those that moved.
struct Moves
{
    // Pixels whose packed value changed, counted once for each occurrence.
    int moved = 0;
    // Changed pixels where some channel moved by two or more levels.
    int further = 0;
    // Distinct packed 16-bit values seen.
    QSet<unsigned> colours;
    QSet<unsigned> movedColours;
};

// Predicts a re-export of a strip file: each packed pixel is widened to 8 bits a channel, passed
// through hlsref::shifted with 0 as its last argument, then packed again and tallied in moves.
// Example: bytes 0x1F, 0xF8 give v = 0xF81F, so r5 = 31, g6 = 0, b5 = 31, widened to 255, 0, 255;
// if the model returns those values, they pack to 0xF81F again.
QByteArray throughTheColourModel(const QByteArray &packed, Moves &moves)
{
    QByteArray out;
    // The condition stops before a final odd byte, which is ignored.
    for (qsizetype i = 0; i + 1 < packed.size(); i += 2) {
        // The low byte comes first.
        const unsigned v = unsigned(quint8(packed[i])) | (unsigned(quint8(packed[i + 1])) << 8);
        const int r5 = int(v >> 11), g6 = int((v >> 5) & 63), b5 = int(v & 31);
        const auto rgb = tavrenel::testing::hlsref::shifted(
            (r5 << 3) | (r5 >> 2), (g6 << 2) | (g6 >> 4), (b5 << 3) | (b5 >> 2), 0);
        // Dropping the low bits undoes the widening exactly: 255 >> 3 = 31 and 255 >> 2 = 63.
        const unsigned w =
            unsigned((rgb.r >> 3) << 11) | unsigned((rgb.g >> 2) << 5) | unsigned(rgb.b >> 3);
        moves.colours.insert(v);
        if (w != v) {
            ++moves.moved;
            moves.movedColours.insert(v);
            // Distances are counted in packed levels, not in 8-bit steps.
            const int dr = std::abs(int(w >> 11) - r5), dg = std::abs(int((w >> 5) & 63) - g6),
                      db = std::abs(int(w & 31) - b5);
            moves.further += std::max({dr, dg, db}) > 1 ? 1 : 0;
        }
        // Written low byte first, the order it was read in, so the result compares byte for byte
        // with the file.
        out.append(char(w & 0xFF)).append(char(w >> 8));
    }
    return out;
}

// Giving one strip file as the PICTURE makes the program read the whole set; each of B's files
// must equal A's file passed once more through the colour model.
TEST_F(SkinExport, SkinPassesThroughTheColourModelAgain)
{
    writeSkin({});
    // With no --pattern, title0.ani's N = 0 gives pattern 1.
    const Result r = run({"--out", path("B"), path("A/title0.ani")}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // Only the three strips of pattern 1 are written, with no preview and no other file.
    EXPECT_EQ(entries(path("B")).join(' '), QStringLiteral("backgrnd0.ani soft0.ani title0.ani"));
    Moves moves;
    int pixels = 0;
    for (const char *name : {"title0.ani", "backgrnd0.ani", "soft0.ani"}) {
        const QByteArray skin = readFile(path("A/") + name);
        // moves accumulates over all three files, so the bounds below hold for the skin as a
        // whole.
        EXPECT_TRUE(readFile(path("B/") + name) == throughTheColourModel(skin, moves)) << name;
        // Two bytes per pixel: title 5120 bytes are 2560 pixels, backgrnd 23040 are 11520, so soft
        // is 2304 pixels; that is 20 + 90 + 18 rows of 128.
        pixels += int(skin.size() / 2);
    }
    EXPECT_EQ(pixels, 128 * 128);
    // What the guides tell users: about half of the colours move, nearly
    // all by one level of one channel.
    std::printf("[ measured ] %d of %d pixels, %d of %d colours moved; %d by more than one "
                "level\n",
                moves.moved, pixels, int(moves.movedColours.size()), int(moves.colours.size()),
                moves.further);
    // More than a third of the distinct colours moved.
    EXPECT_GT(moves.movedColours.size() * 3, moves.colours.size());
    // Fewer than two thirds moved.
    EXPECT_LT(moves.movedColours.size() * 3, moves.colours.size() * 2);
    // Fewer than 1 in 100 moved pixels changed by more than one level.
    EXPECT_LT(moves.further * 100, moves.moved);
}

struct PatternCase
{
    const char *desc;
    // The chosen strip file's N is this value minus one.
    const char *written; // --pattern of the skin's own export
    // The member of A given as the PICTURE, relative to the temporary folder.
    const char *chosen;
    QStringList options;
    // B's expected file names, joined by spaces.
    const char *files;
};

class SkinPattern : public SkinExport, public ::testing::WithParamInterface<PatternCase>
{
};

TEST_P(SkinPattern, SkinBringsItsPatternUnlessOneIsGiven)
{
    const PatternCase &c = GetParam();
    // A holds only the set of the written pattern, so only those file names exist to choose from.
    writeSkin({"--pattern", QString::fromLatin1(c.written)});
    const Result r =
        run(QStringList{"--out", path("B")} + c.options + QStringList{path(c.chosen)}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(path("B")).join(' '), QString::fromLatin1(c.files));
}

// Title2 and Soft3 keep their own patterns 3 and 4, giving the sets N = 2 and N = 3; --pattern 1
// overrides a skin of pattern 3, and all writes the four sets from the one skin picture.
INSTANTIATE_TEST_SUITE_P(
    Names, SkinPattern,
    ::testing::Values(
        PatternCase{"Title2", "3", "A/title2.ani", {}, "backgrnd2.ani soft2.ani title2.ani"},
        PatternCase{"Soft3", "4", "A/soft3.ani", {}, "backgrnd3.ani soft3.ani title3.ani"},
        PatternCase{"PatternGiven",
                    "3",
                    "A/backgrnd2.ani",
                    {"--pattern", "1"},
                    "backgrnd0.ani soft0.ani title0.ani"},
        PatternCase{"AllGiven",
                    "2",
                    "A/title1.ani",
                    {"--pattern", "all"},
                    "backgrnd0.ani backgrnd1.ani backgrnd2.ani backgrnd3.ani soft0.ani soft1.ani "
                    "soft2.ani soft3.ani title0.ani title1.ani title2.ani title3.ani"}),
    tavrenel::testing::caseName);

struct BrokenSetCase
{
    const char *desc;
    const char *member;
    // Zero or more: the member is replaced by that many zero bytes.
    int bytes; // -1: removed
    // %1 is filled with the damaged member's native path.
    const char *message;
};

class BrokenSet : public SkinExport, public ::testing::WithParamInterface<BrokenSetCase>
{
};

TEST_P(BrokenSet, IsRefusedAndNothingIsWritten)
{
    const BrokenSetCase &c = GetParam();
    writeSkin({});
    const QString member = path("A/") + c.member;
    // The member is either removed or replaced by zero bytes of the wrong length.
    if (c.bytes < 0)
        ASSERT_TRUE(QFile::remove(member));
    else
        writeFile(member, QByteArray(c.bytes, '\0'));
    // A's listing before the run, to show the failed run changed nothing there.
    const QStringList before = entries(path("A"));
    const Result r = run({"--out", path("B"), path("A/title0.ani")}, dir.path());
    EXPECT_EQ(r.status, 1);
    // Exactly one line: the program's name, then the reason with the member's native path.
    EXPECT_EQ(r.err, QStringLiteral("tavrenel-export: ") +
                         QString::fromLatin1(c.message).arg(QDir::toNativeSeparators(member)) +
                         u'\n')
        << r.err.toStdString();
    // Status 1 means nothing written, so B stays empty.
    EXPECT_EQ(entries(path("B")), QStringList());
    EXPECT_EQ(entries(path("A")), before);
}

// Sizes two bytes short or two long are refused as surely as a missing member is.
INSTANTIATE_TEST_SUITE_P(Members, BrokenSet,
                         ::testing::Values(BrokenSetCase{"SoftMissing", "soft0.ani", -1,
                                                         "Cannot open file %1."},
                                           BrokenSetCase{"BackgrndShort", "backgrnd0.ani", 23038,
                                                         "Strip file %1 is not 23040 bytes long."},
                                           BrokenSetCase{"TitleLong", "title0.ani", 5122,
                                                         "Strip file %1 is not 5120 bytes long."}),
                         tavrenel::testing::caseName);

// A project as a user writes it by hand.
QByteArray projectText(const QString &picture, const char *placement, const char *positions,
                       int pattern, const char *dithering)
{
    // The first arg call fills %1 to %3 in one pass; the next calls fill the lowest number still
    // left, %4 and then %5. The extra note key is a field the reader does not use, and the runs
    // below expect success with it present.
    return QStringLiteral(R"({ "format": "tavrenel-project", "version": 1, "picture": "%1",
  "placement": %2, "positions": %3, "pattern": %4, "dithering": "%5",
  "note": "written by hand" })")
        .arg(picture, QLatin1String(placement), QLatin1String(positions))
        .arg(pattern)
        .arg(QLatin1String(dithering))
        .toUtf8();
}

struct ProjectCase
{
    const char *desc;
    // JSON for the placement object: turn, scale and at.
    const char *placement;
    // JSON for the three brightness values.
    const char *positions;
    int pattern;
    const char *dithering;
    QStringList extra;   // options given with --project
    QStringList options; // the same edit given as options alone
};

class ProjectExport : public SkinExport, public ::testing::WithParamInterface<ProjectCase>
{
};

// Every file of one run, by name.
QStringList filesOf(const QString &folder)
{
    // Each entry is name=hexadecimal content, so a comparison covers both names and bytes.
    QStringList files;
    for (const QString &name : entries(folder))
        files << name + u'=' + QString::fromLatin1(readFile(folder + u'/' + name).toHex());
    return files;
}

// A project file in P names its picture as pics/skin.bmp; running from the temporary folder, that
// path exists only relative to the project's own folder, so a passing run shows it is resolved
// from there.
TEST_P(ProjectExport, RendersAsTheSameEditGivenAsOptions)
{
    const ProjectCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(path("P/pics")));
    ASSERT_TRUE(QFile::copy(kPicture, path("P/pics/skin.bmp")));
    writeFile(path("P/edit.tavrenel"), projectText(QStringLiteral("pics/skin.bmp"), c.placement,
                                                   c.positions, c.pattern, c.dithering));
    // The relative paths P/edit.tavrenel and A are resolved against the working folder.
    const Result a = run(
        QStringList{"--project", "P/edit.tavrenel", "--out", "A", "--preview", "A/preview.png"} +
            c.extra,
        dir.path());
    ASSERT_EQ(a.status, 0) << a.err.toStdString();
    const Result b = run(QStringList{"--out", "B", "--preview", "B/preview.png"} + c.options +
                             QStringList{kPicture},
                         dir.path());
    ASSERT_EQ(b.status, 0) << b.err.toStdString();
    // Three strip files plus preview.png.
    EXPECT_EQ(entries(path("A")).size(), 4);
    // Both runs must give the same names and the same bytes, preview included.
    EXPECT_EQ(filesOf(path("A")), filesOf(path("B")));
}

// OptionsReplaceValues shows that --dither none replaces the project's ordered, as --soft and
// --pattern replace theirs. --fit discards the project's turn, scale and point, so no --rotate
// appears in the plain options; --scale 0.5 alone starts from turn 0 at 0,0.
INSTANTIATE_TEST_SUITE_P(
    Edits, ProjectExport,
    ::testing::Values(ProjectCase{"Defaults",
                                  R"({"turn": 0, "scale": 1, "at": [0, 0]})",
                                  R"({"title": 0, "backgrnd": 0, "soft": 0})",
                                  1,
                                  "none",
                                  {},
                                  {}},
                      ProjectCase{"EverythingSet",
                                  R"({"turn": 90, "scale": 0.75, "at": [10.5, -20]})",
                                  R"({"title": 40, "backgrnd": -60, "soft": 120})",
                                  3,
                                  "ordered",
                                  {},
                                  {"--rotate", "90", "--scale", "0.75", "--at", "10.5,-20",
                                   "--title", "40", "--backgrnd", "-60", "--soft", "120",
                                   "--pattern", "3", "--dither", "ordered"}},
                      ProjectCase{"ThirdScaleDiffusion",
                                  R"({"turn": 270, "scale": 0.3333333333333333, "at": [-7, 3]})",
                                  R"({"title": -200, "backgrnd": 200, "soft": 1})",
                                  4,
                                  "diffusion",
                                  {},
                                  {"--rotate", "270", "--scale", "0.3333333333333333", "--at",
                                   "-7,3", "--title", "-200", "--backgrnd", "200", "--soft", "1",
                                   "--pattern", "4", "--dither", "diffusion"}},
                      ProjectCase{"OptionsReplaceValues",
                                  R"({"turn": 180, "scale": 2, "at": [30, 30]})",
                                  R"({"title": 40, "backgrnd": -60, "soft": 120})",
                                  2,
                                  "ordered",
                                  {"--soft", "-5", "--pattern", "4", "--dither", "none"},
                                  {"--rotate", "180", "--scale", "2", "--at", "30,30", "--title",
                                   "40", "--backgrnd", "-60", "--soft", "-5", "--pattern", "4"}},
                      ProjectCase{"PlacementOptionReplacesTheWholePlacement",
                                  R"({"turn": 90, "scale": 2, "at": [30, 30]})",
                                  R"({"title": 10, "backgrnd": 0, "soft": 0})",
                                  1,
                                  "none",
                                  {"--fit"},
                                  {"--fit", "--title", "10"}},
                      ProjectCase{"ScaleAloneStartsFromTheDefaultPlacement",
                                  R"({"turn": 90, "scale": 2, "at": [30, 30]})",
                                  R"({"title": 0, "backgrnd": 0, "soft": 0})",
                                  1,
                                  "none",
                                  {"--scale", "0.5"},
                                  {"--scale", "0.5"}}),
    tavrenel::testing::caseName);

// A project whose picture is the strip file title2.ani of a pattern-3 skin, with pattern 1 in the
// project: the set written is N = 0, so the project's pattern is used rather than the one the
// strip file's name carries.
TEST_F(SkinExport, ProjectOfASkinTakesItsOwnPattern)
{
    writeSkin({"--pattern", "3"});
    writeFile(path("skin.tavrenel"),
              projectText(QStringLiteral("A/title2.ani"),
                          R"({"turn": 0, "scale": 1, "at": [0, 0]})",
                          R"({"title": 0, "backgrnd": 0, "soft": 0})", 1, "none"));
    const Result r = run({"--project", path("skin.tavrenel"), "--out", path("B")}, dir.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(path("B")).join(' '), QStringLiteral("backgrnd0.ani soft0.ani title0.ani"));
}

struct ProjectRefusalCase
{
    const char *desc;
    // Empty means no project file is written at all.
    QByteArray text; // empty: no project file
    int status;
    const char *message; // %1 the project file, %2 the folder
};

class ProjectRefusal : public SkinExport, public ::testing::WithParamInterface<ProjectRefusalCase>
{
};

TEST_P(ProjectRefusal, IsReportedAndNothingIsWritten)
{
    const ProjectRefusalCase &c = GetParam();
    const QString project = path("p.tavrenel");
    // With empty text the project path is never created.
    if (!c.text.isEmpty())
        writeFile(project, c.text);
    const Result r = run({"--project", project, "--out", path("B")}, dir.path());
    EXPECT_EQ(r.status, c.status);
    // Each placeholder filled in by itself: a message may use only %2.
    const QString message =
        QString::fromUtf8(c.message)
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(project))
            .replace(QStringLiteral("%2"), QDir::toNativeSeparators(dir.path()));
    EXPECT_EQ(r.err, QStringLiteral("tavrenel-export: ") + message + u'\n') << r.err.toStdString();
    EXPECT_EQ(entries(path("B")), QStringList());
}

// The default placement: no turn, scale 1, point 0,0.
const char kPlaced[] = R"({"turn": 0, "scale": 1, "at": [0, 0]})";
// All three brightness values at 0.
const char kZero[] = R"({"title": 0, "backgrnd": 0, "soft": 0})";

// A missing project file gives status 1, not 2, since the command line itself is valid. A relative
// picture is reported under the project's folder, here the temporary folder. The format and
// version are reported although the other keys are absent, and the point 500,0 at scale 1 is
// refused for the given picture.
INSTANTIATE_TEST_SUITE_P(
    Files, ProjectRefusal,
    ::testing::Values(
        ProjectRefusalCase{"NoProjectFile", {}, 1, "Cannot open file %1."},
        ProjectRefusalCase{"PictureMissing",
                           projectText(QStringLiteral("gone.jpg"), kPlaced, kZero, 1, "none"), 1,
                           "Cannot open file %2/gone.jpg."},
        ProjectRefusalCase{"SoftOutOfRange",
                           projectText(QString(kPicture), kPlaced,
                                       R"({"title": 0, "backgrnd": 0, "soft": -250})", 1, "none"),
                           1,
                           "Project file %1: \"positions.soft\" must be a whole number from -200 "
                           "to 200."},
        ProjectRefusalCase{"NewerVersion", R"({"format": "tavrenel-project", "version": 3})", 1,
                           "Project file %1: \"version\" is 3, newer than this program reads."},
        ProjectRefusalCase{"OtherFormat", R"({"format": "something-else", "version": 1})", 1,
                           "Project file %1: \"format\" must be one of \"tavrenel-project\""},
        ProjectRefusalCase{"PlacementOffThePicture",
                           projectText(QString(kPicture),
                                       R"({"turn": 0, "scale": 1, "at": [500, 0]})", kZero, 1,
                                       "none"),
                           1,
                           "Project file %1: \"placement\" does not suit the picture: the point "
                           "500,0 puts the 128 x 128 picture wholly off the screen."}),
    tavrenel::testing::caseName);

// --project and a PICTURE together fail with status 2 before anything is read or written; only the
// first line of the error is checked.
TEST_F(SkinExport, ProjectAndPictureTogetherAreAUsageError)
{
    writeFile(path("p.tavrenel"), projectText(QString(kPicture), kPlaced, kZero, 1, "none"));
    const Result r =
        run({"--project", path("p.tavrenel"), "--out", path("B"), kPicture}, dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("tavrenel-export: --project takes no PICTURE\n")))
        << r.err.toStdString();
    EXPECT_EQ(entries(path("B")), QStringList());
}

} // namespace
