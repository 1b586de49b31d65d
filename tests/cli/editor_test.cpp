// The same picture at the same slider positions, saved by the editor's menu
// command and written by tavrenel-export, gives the same files.
#include "app/unit1.h"
#include "editorwait.h"
#include "support/cases.h"
#include "support/fakedialogs.h"
#include "support/files.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace tavrenel;

namespace {

using tavrenel::testing::entries;
using tavrenel::testing::readFile;
using tavrenel::testing::waitForPicture;

// The bitmap each parameterised case loads, handed to the editor through the fake picture dialog
// and to tavrenel-export as its last argument, so both sides decode the same file.
const QString kPicture = QStringLiteral(TAVRENEL_TEST_DATA "/skin.bmp");
// The committed .ani files that a row is compared against only when its golden flag is set. Their
// names must be the names the editor and tavrenel-export write.
const QString kGoldenFolder = QStringLiteral(TAVRENEL_SOURCE_DIR "/tests/export/data");

// One row of the parameterised test. The digit in the expected file names is the pattern minus
// one: pattern 2 gives backgrnd1.ani, pattern 4 gives backgrnd3.ani.
struct SameFilesCase
{
    const char *desc;
    int pattern; // 1-4, as the menu and the command line count
    // Each value goes both onto the matching slider and into the matching command-line option, so
    // the two sides start from the same positions.
    int title, backgrnd, soft;
    // The expected listing of each output folder, joined with single spaces, the way the test
    // joins entries().
    const char *files;
    bool golden;        // the committed golden set applies
    const char *dither; // tavrenel-export's word; the editor's menu item is chosen to match
};

class EditorAndExport : public ::testing::TestWithParam<SameFilesCase>
{
};

// Sets up the editor from the row, saves through the menu, runs tavrenel-export with the same
// settings, and then compares both folders byte for byte.
TEST_P(EditorAndExport, WriteTheSameFiles)
{
    const SameFilesCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The form is given program/ as its own folder, so the default background is copied under
    // program/Images before the form is built.
    for (const char *folder : {"program/Images", "editor", "cli"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/Images/xp_blue.jpg"),
                            dir.filePath("program/Images/xp_blue.jpg")));

    app::testing::FakeDialogs dialogs;
    dialogs.pictureAnswers.push_back(kPicture);              // "Background images" asks once
    dialogs.folderAnswers.push_back(dir.filePath("editor")); // and Save asks once
    // The folder is passed with a trailing slash.
    app::TForm1 form(dialogs, dir.filePath("program") + "/");
    form.titleL->setValue(c.title);
    form.backgrndL->setValue(c.backgrnd);
    form.softL->setValue(c.soft);
    // map::at throws for a word that is not listed, so a misspelt dither word in a row fails the
    // case instead of falling back to some other dithering.
    const std::map<std::string, QAction *> ditherings{
        {"none", form.None1}, {"ordered", form.Ordered881}, {"diffusion", form.Errordiffusion1}};
    ditherings.at(c.dither)->trigger();
    const std::vector<QAction *> patterns{form.sx0, form.sx1, form.sx2, form.sx3};
    // Turns the 1-4 pattern number into an index: pattern 4 selects patterns[3], which is sx3.
    patterns[std::size_t(c.pattern - 1)]->trigger();
    form.N15->trigger(); // "Background images"
    // The picture is decoded off the window's thread. Saving before it has been taken would act on
    // no picture.
    ASSERT_TRUE(waitForPicture(form));
    form.N7->trigger(); // "Save (backgrnd, soft, title)"
    EXPECT_TRUE(dialogs.errors.empty());
    // A successful save is expected to show exactly one information box and no error through the
    // fake dialogs.
    EXPECT_EQ(dialogs.informations.size(), 1u);

    QProcess cli;
    cli.start(QStringLiteral(TAVRENEL_EXPORT),
              {"--pattern", QString::number(c.pattern), "--title", QString::number(c.title),
               "--backgrnd", QString::number(c.backgrnd), "--soft", QString::number(c.soft),
               "--dither", QString::fromLatin1(c.dither), "--out", dir.filePath("cli"), kPicture});
    // The wait is 60 seconds. On a non-zero exit, the program's standard error is printed with the
    // failure.
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    // Both folders must hold exactly the expected names. Any extra or missing file fails here,
    // before any bytes are compared.
    EXPECT_EQ(entries(dir.filePath("editor")).join(' '), QString::fromLatin1(c.files));
    EXPECT_EQ(entries(dir.filePath("cli")).join(' '), QString::fromLatin1(c.files));
    // The names come from the cli folder. Each one must have an editor copy with identical bytes.
    for (const QString &name : entries(dir.filePath("cli"))) {
        const QByteArray written = readFile(dir.filePath("cli/" + name));
        EXPECT_TRUE(readFile(dir.filePath("editor/" + name)) == written) << name.toStdString();
        if (c.golden) {
            EXPECT_TRUE(readFile(kGoldenFolder + "/" + name) == written) << name.toStdString();
        }
    }
}

// The four rows cover all four patterns and all three ditherings. Only golden_set is also held
// against the committed files.
INSTANTIATE_TEST_SUITE_P(
    Settings, EditorAndExport,
    ::testing::Values(SameFilesCase{"golden_set", 2, 50, -50, 0,
                                    "backgrnd1.ani soft1.ani title1.ani", true, "none"},
                      SameFilesCase{"pattern_4_far_positions", 4, -120, 35, 200,
                                    "backgrnd3.ani soft3.ani title3.ani", false, "none"},
                      SameFilesCase{"ordered_dithering", 1, 30, -20, 10,
                                    "backgrnd0.ani soft0.ani title0.ani", false, "ordered"},
                      SameFilesCase{"error_diffusion", 3, -60, 45, -10,
                                    "backgrnd2.ani soft2.ani title2.ani", false, "diffusion"}),
    tavrenel::testing::caseName);

// A placement set in the editor and the same one given to tavrenel-export:
// turned, scaled down, off the picture's corner, on a JPEG photo and a bitmap.
TEST(EditorAndExportPlaced, WriteTheSameFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *folder : {"program/Images", "editor", "cli"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
    const QString photo = QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/Images/xp_blue.jpg");
    ASSERT_TRUE(QFile::copy(photo, dir.filePath("program/Images/xp_blue.jpg")));

    struct Case
    {
        QString picture;
        preview::Placement placement;
        QStringList options;
    };
    // Each case gives the same placement twice: once as a preview::Placement (angle, scale, point)
    // for the editor, and once spelt as options for tavrenel-export, for example 0.7 and "0.7".
    const Case cases[] = {
        {kPicture,
         {90, 0.7, QPointF(-10.5, 20)},
         {"--rotate", "90", "--scale", "0.7", "--at", "-10.5,20"}},
        {photo, {270, 3, QPointF(50, -4)}, {"--rotate", "270", "--scale", "3", "--at", "50,-4"}},
        {photo,
         {180, 0.25, QPointF(-30, 7)},
         {"--rotate", "180", "--scale", "0.25", "--at", "-30,7"}},
    };
    for (const Case &c : cases) {
        for (const char *folder : {"editor", "cli"}) {
            // Both folders are emptied and recreated, so each case's listing and comparison see
            // only that case's files.
            QDir(dir.filePath(folder)).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
        }
        app::testing::FakeDialogs dialogs;
        dialogs.pictureAnswers.push_back(c.picture);
        dialogs.folderAnswers.push_back(dir.filePath("editor"));
        // A new form and new fake dialogs for each case, because each queue holds exactly one
        // answer per question.
        app::TForm1 form(dialogs, dir.filePath("program") + "/");
        // The same background shift goes into the command line's "--backgrnd", "-30", so the
        // lightness matches on both sides.
        form.backgrndL->setValue(-30);
        form.N15->trigger();
        ASSERT_TRUE(waitForPicture(form));
        // The placement is applied only after the picture has been taken.
        form.applyPlacement(c.placement);
        form.N7->trigger();
        ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join(u'\n').toStdString();

        QProcess cli;
        cli.start(QStringLiteral(TAVRENEL_EXPORT),
                  c.options +
                      QStringList{"--backgrnd", "-30", "--out", dir.filePath("cli"), c.picture});
        ASSERT_TRUE(cli.waitForFinished(60000));
        ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        // No pattern is chosen on either side, and the names expected carry the digit 0. Only the
        // cli folder's listing is checked; the editor copy of each listed name must match it byte
        // for byte.
        EXPECT_EQ(entries(dir.filePath("cli")).join(' '), "backgrnd0.ani soft0.ani title0.ani");
        for (const QString &name : entries(dir.filePath("cli")))
            EXPECT_TRUE(readFile(dir.filePath("editor/" + name)) ==
                        readFile(dir.filePath("cli/" + name)))
                << name.toStdString() << " " << c.options.join(' ').toStdString();
    }
}

} // namespace

namespace {

// A row for the project test. pattern and dithering are pointers to TForm1 members, so a row can
// name a menu action before any form exists. They are reached with form.*.
struct ProjectSaveCase
{
    const char *desc;
    preview::Placement placement;
    int title, backgrnd, soft;
    QAction *app::TForm1::*pattern;
    QAction *app::TForm1::*dithering;
};

class EditorProjectAndExport : public ::testing::TestWithParam<ProjectSaveCase>
{
};

// The editor's "Save project" holds exactly what its "Save" writes:
// tavrenel-export --project renders it to the same bytes.
TEST_P(EditorProjectAndExport, ProjectRendersToTheSavedFiles)
{
    const ProjectSaveCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // projects/ receives the file that Save project as writes.
    for (const char *folder : {"program/Images", "editor", "cli", "projects"})
        ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/Images/xp_blue.jpg"),
                            dir.filePath("program/Images/xp_blue.jpg")));

    app::testing::FakeDialogs dialogs;
    dialogs.pictureAnswers.push_back(kPicture);
    dialogs.folderAnswers.push_back(dir.filePath("editor"));
    // Typed without the extension: the editor adds it.
    dialogs.projectAnswers.push_back(dir.filePath("projects/mine"));
    app::TForm1 form(dialogs, dir.filePath("program") + "/");
    form.N15->trigger();
    ASSERT_TRUE(waitForPicture(form));
    form.applyPlacement(c.placement);
    form.titleL->setValue(c.title);
    form.backgrndL->setValue(c.backgrnd);
    form.softL->setValue(c.soft);
    (form.*c.pattern)->trigger();
    (form.*c.dithering)->trigger();
    form.N7->trigger();           // "Save (backgrnd, soft, title)"
    form.SaveProject1->trigger(); // no project yet: "Save project as..."
    EXPECT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    // Exactly one entry, named with the .tavrenel extension the editor added to the typed name.
    ASSERT_EQ(entries(dir.filePath("projects")), QStringList{"mine.tavrenel"});
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tavrenel Edit v1.1 \u2014 mine.tavrenel"));

    QProcess cli;
    // With the working directory set to the temporary folder, the relative "--out cli" lands in
    // dir/cli beside the editor's output.
    cli.setWorkingDirectory(dir.path());
    // Only the project file and the output folder are given. The picture, placement, sliders,
    // pattern and dithering must all come from the project.
    cli.start(QStringLiteral(TAVRENEL_EXPORT),
              {"--project", dir.filePath("projects/mine.tavrenel"), "--out", "cli"});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QStringList files = entries(dir.filePath("editor"));
    // Three files: the title, background and soft-key strips of the one chosen pattern.
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(entries(dir.filePath("cli")), files);
    for (const QString &name : files)
        EXPECT_TRUE(readFile(dir.filePath("editor/" + name)) ==
                    readFile(dir.filePath("cli/" + name)))
            << name.toStdString();
}

using app::TForm1;

// The rows go from an empty placement with every setting at zero to a third scale at a fractional
// point, whose values cannot be written out exactly in decimal.
INSTANTIATE_TEST_SUITE_P(
    Edits, EditorProjectAndExport,
    ::testing::Values(ProjectSaveCase{"Defaults", {}, 0, 0, 0, &TForm1::sx0, &TForm1::None1},
                      ProjectSaveCase{"TurnedAndScaled",
                                      {90, 0.7, QPointF(-10.5, 20)},
                                      50,
                                      -50,
                                      0,
                                      &TForm1::sx2,
                                      &TForm1::Ordered881},
                      ProjectSaveCase{"ThirdScaleDiffusion",
                                      {270, 1.0 / 3, QPointF(3.25, -1.0 / 7)},
                                      -120,
                                      35,
                                      200,
                                      &TForm1::sx3,
                                      &TForm1::Errordiffusion1}),
    tavrenel::testing::caseName);

} // namespace
