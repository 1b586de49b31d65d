// The main window's project commands, its caption and the question about
// unsaved changes; skins opened like pictures.
#include "app/opendialog.h"
#include "app/unit1.h"
#include "export/pipeline.h"
#include "export/project.h"
#include "handset/screenview.h"
#include "preview/builtin.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMimeData>
#include <QUndoStack>
#include <QUrl>

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using namespace testing;

// The caption with no project open. Every project test expects it followed by " — " and the file
// name, with a trailing star while the edit differs from the saved project.
const QString kTitle = QStringLiteral("Tavrenel Edit v1.1");

// Each test here starts from the window built by MainWindowTest, with a banded picture on disk
// that hand-written projects refer to by a relative path.
class ProjectWindowTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The 160x160 banded bitmap is written under pics/ so that the "picture" entry of every
        // project from writeProject resolves against the project's own folder.
        writePicture(path("pics/bands.bmp"), bandsPicture({160, 160}), "bmp");
    }

    // A project written by hand beside its picture's folder.
    QString writeProject(const char *name, int title, int pattern, const char *dithering)
    {
        // The file lands directly in the temporary folder, beside pics/. Title and pattern are
        // spliced into the JSON unchecked, so a caller can write values the reader must refuse.
        // The placement puts the screen's corner at the picture's (2, 3).
        const QString file = path(QString::fromLatin1(name));
        writeFile(file, QStringLiteral(R"({"format": "tavrenel-project", "version": 1,
  "picture": "pics/bands.bmp", "placement": {"turn": 0, "scale": 1, "at": [2, 3]},
  "positions": {"title": %1, "backgrnd": 0, "soft": 0}, "pattern": %2,
  "dithering": "%3"})")
                            .arg(title)
                            .arg(pattern)
                            .arg(QLatin1String(dithering))
                            .toUtf8());
        return file;
    }

    void open(const QString &file)
    {
        // The file name is queued before the trigger because the Open project command takes its
        // answer from the fake dialog while it runs.
        dialogs.projectAnswers.push_back(file);
        form->OpenProject1->trigger();
    }

    // The exact text of the unsaved-changes question for a project file name, compared as a whole
    // string.
    QString question(const char *name) const
    {
        return QStringLiteral("The project %1 has changes that are not saved. Save them?")
            .arg(QLatin1String(name));
    }
};

// With no project, a slider change leaves the caption alone and closing asks nothing: there is no
// file to compare the edit against.
TEST_F(ProjectWindowTest, WithoutAProjectTheCaptionIsTheTitleAndClosingAsksNothing)
{
    EXPECT_EQ(form->windowTitle(), kTitle);
    form->titleL->setValue(40);
    EXPECT_EQ(form->windowTitle(), kTitle);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ProjectWindowTest, MenuItemsHaveTheirCaptionsAndKeys)
{
    EXPECT_EQ(form->OpenProject1->text(), QStringLiteral("Open project\u2026"));
    EXPECT_EQ(form->OpenProject1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(form->SaveProject1->text(), QStringLiteral("Save project"));
    EXPECT_EQ(form->SaveProject1->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    EXPECT_EQ(form->SaveProjectAs1->text(), QStringLiteral("Save project as\u2026"));
    // Save and the sheet, then the project commands, then Exit last.
    const QList<QAction *> items = form->N1->actions();
    // Exactly eight entries, so a stray action or separator added to the File menu fails here.
    ASSERT_EQ(items.size(), 8);
    EXPECT_EQ(items[0], form->N7);
    EXPECT_EQ(items[1], form->ExportSheet1);
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], form->OpenProject1);
    EXPECT_EQ(items[4], form->SaveProject1);
    EXPECT_EQ(items[5], form->SaveProjectAs1);
    EXPECT_TRUE(items[6]->isSeparator());
    EXPECT_EQ(items[7], form->N9);
}

TEST_F(ProjectWindowTest, OpeningAProjectTakesTheWholeEditAsOneStep)
{
    const QString file = writeProject("p.tavrenel", 50, 3, "ordered");
    open(file);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(dialogs.projectRequests.size(), 1u);
    EXPECT_EQ(dialogs.projectRequests[0].mode, ProjectFileRequest::Mode::Open);
    EXPECT_EQ(dialogs.projectRequests[0].filter,
              QStringLiteral("Tavrenel Edit projects (*.tavrenel)"));
    // No star: the edit is identical to the file just opened.
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel"));
    // The list index the window shows for the file's pattern 3, together with the title position
    // and dithering read from the same file.
    EXPECT_EQ(form->sx->currentIndex(), 2);
    EXPECT_EQ(form->titleL->value(), 50);
    EXPECT_TRUE(form->Ordered881->isChecked());
    const edit::Edit &edit = form->editor().edit();
    EXPECT_EQ(edit.picture.path, path("pics/bands.bmp"));
    // The placement is compared as a whole value: turn 0, scale 1.0 and offset (2, 3).
    EXPECT_EQ(edit.picture.placement, (preview::Placement{0, 1.0, QPointF(2, 3)}));
    // The screen starts at the picture's (2, 3): red title rows down to 16,
    // then black; green from column 126.
    EXPECT_EQ(edit.picture.screen.pixel(0, 16), kRed);
    EXPECT_EQ(edit.picture.screen.pixel(0, 17), kBlack);
    EXPECT_EQ(edit.picture.screen.pixel(126, 50), kGreen);
    // Picture, pattern, positions and dithering all changed, yet the open is recorded as one step
    // named "Open project".
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Open project"));
    EXPECT_EQ(form->editor().history().count(), 1);

    // That one undo puts every control back to the startup state, including the default picture.
    form->Undo1->trigger();
    EXPECT_EQ(form->sx->currentIndex(), 0);
    EXPECT_EQ(form->titleL->value(), 0);
    EXPECT_TRUE(form->None1->isChecked());
    EXPECT_EQ(form->editor().edit().picture.path, path("Images/xp_blue.jpg"));
    // The project stays open; the edit now differs from it.
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel*"));
    // Redo restores the saved state and the star goes away. The caption therefore depends on the
    // edit's content, not on whether any step has run since the open.
    form->Redo1->trigger();
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel"));
}

TEST_F(ProjectWindowTest, ChangesShowAStarUntilSaved)
{
    const QString file = writeProject("p.tavrenel", 0, 1, "none");
    open(file);
    form->softL->setValue(-30);
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel*"));
    // Moving the slider back to the saved value removes the star again, with no save in between.
    form->softL->setValue(0);
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel"));
    form->sx3->trigger();
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel*"));
    // The project already has a path, so Save writes to it without a file dialog; the count of
    // project requests stays at the one made by the open.
    form->SaveProject1->trigger();
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel"));
    EXPECT_TRUE(dialogs.projectRequests.size() == 1u) << "saved without asking for a name";
    // Reading the file back shows the pattern chosen by sx3, with the picture and placement kept
    // from the open.
    const exporting::Project saved = exporting::readProject(file);
    EXPECT_EQ(saved.pattern, 3);
    EXPECT_EQ(saved.picture, path("pics/bands.bmp"));
    EXPECT_EQ(saved.placement, (preview::Placement{0, 1.0, QPointF(2, 3)}));
}

// One row per answer to the unsaved-changes question, with whether close() succeeds and the "soft"
// value found in the file afterwards.
struct CloseCase
{
    const char *desc;
    std::optional<UnsavedChoice> answer; // nothing: the box is closed
    bool closes;
    int savedSoft; // "soft" in the file afterwards
};

class ClosingWithChanges : public ProjectWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(ClosingWithChanges, AsksSaveDiscardOrCancel)
{
    const CloseCase &c = GetParam();
    const QString file = writeProject("p.tavrenel", 0, 1, "none");
    open(file);
    // Soft 25 differs from the 0 in the file, so closing must ask.
    form->softL->setValue(25);
    if (c.answer)
        dialogs.unsavedAnswers.push_back(*c.answer);
    // Save and Discard let the window close; Cancel and a dismissed box keep it open.
    EXPECT_EQ(form->close(), c.closes);
    // Whatever the answer, the question is asked exactly once, with the window as its owner.
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].caption, kTitle);
    EXPECT_EQ(dialogs.questions[0].text, question("p.tavrenel"));
    EXPECT_EQ(dialogs.questions[0].owner, form.get());
    // Only Save writes 25; every other answer leaves the file's 0 untouched.
    EXPECT_EQ(exporting::readProject(file).positions.soft, c.savedSoft);
    EXPECT_TRUE(dialogs.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Answers, ClosingWithChanges,
                         ::testing::Values(CloseCase{"Save", UnsavedChoice::Save, true, 25},
                                           CloseCase{"Discard", UnsavedChoice::Discard, true, 0},
                                           CloseCase{"Cancel", UnsavedChoice::Cancel, false, 0},
                                           CloseCase{"BoxClosed", std::nullopt, false, 0}),
                         tavrenel::testing::caseName);

TEST_F(ProjectWindowTest, ClosingAnUnchangedProjectAsksNothing)
{
    // Nothing changed since the open, so the window closes without a question.
    open(writeProject("p.tavrenel", 10, 2, "diffusion"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(ProjectWindowTest, APictureAfterUnsavedChangesAsksFirst)
{
    open(writeProject("p.tavrenel", 0, 1, "none"));
    form->titleL->setValue(5);
    // This answer is taken by the question that the picture button raises before anything else.
    dialogs.unsavedAnswers.push_back(UnsavedChoice::Cancel);
    form->Button1->click();
    // Cancel ends the command before the picture file dialog is even requested, and the star
    // stays.
    EXPECT_TRUE(dialogs.pictureRequests.empty()) << "cancelled before the picture dialog";
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 p.tavrenel*"));

    writePicture(path("other.bmp"), filled({128, 128}, kBlue), "bmp");
    dialogs.unsavedAnswers.push_back(UnsavedChoice::Discard);
    // The second question is answered with Discard, so the new picture replaces the edit and the
    // project's changes are lost.
    choose(path("other.bmp"));
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(form->editor().edit().picture.path, path("other.bmp"));
    // The picture ends the project: the caption is the title alone again,
    // and closing asks nothing.
    EXPECT_EQ(form->windowTitle(), kTitle);
    EXPECT_TRUE(form->close());
    // Still two questions: with the project ended, there is nothing left to ask about on close.
    EXPECT_EQ(dialogs.questions.size(), 2u);
}

TEST_F(ProjectWindowTest, AnotherProjectAfterUnsavedChangesAsksFirst)
{
    open(writeProject("p.tavrenel", 0, 1, "none"));
    form->titleL->setValue(5);
    // Save answers the question about p.tavrenel, raised before q.tavrenel is read.
    dialogs.unsavedAnswers.push_back(UnsavedChoice::Save);
    open(writeProject("q.tavrenel", -20, 4, "none"));
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, question("p.tavrenel"));
    // p.tavrenel holds title 5, so the save finished before the second project replaced the edit.
    EXPECT_EQ(exporting::readProject(path("p.tavrenel")).positions.title, 5);
    // The caption now names q.tavrenel with no star, and the controls show its values.
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 q.tavrenel"));
    EXPECT_EQ(form->titleL->value(), -20);
}

struct BadProjectCase
{
    const char *desc;
    const char *text;    // null: no file
    const char *message; // %1 the project file, %2 the folder
};

class BadProject : public ProjectWindowTest, public ::testing::WithParamInterface<BadProjectCase>
{
};

TEST_P(BadProject, IsReportedAndNothingChanges)
{
    const BadProjectCase &c = GetParam();
    // A good project with an unsaved soft change, so the bad open has both an edit and a history
    // to leave untouched.
    open(writeProject("good.tavrenel", 30, 2, "none"));
    form->softL->setValue(9);
    const edit::Edit before = form->editor().edit();
    const QString caption = form->windowTitle();
    const int steps = form->editor().history().count();
    const QString file = path("bad.tavrenel");
    if (c.text)
        writeFile(file, c.text);
    // Discard lets the open go on past the unsaved-changes question to reading the bad file.
    dialogs.unsavedAnswers.push_back(UnsavedChoice::Discard);
    open(file);
    // Exactly one error per bad file.
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // Each placeholder filled in by itself: a message may use only %2.
    EXPECT_EQ(dialogs.errors[0],
              QString::fromUtf8(c.message)
                  .replace(QStringLiteral("%1"), QDir::toNativeSeparators(file))
                  .replace(QStringLiteral("%2"), QDir::toNativeSeparators(folder.path())))
        << dialogs.errors[0].toStdString();
    // The whole edit is compared with the snapshot, not only a few controls.
    EXPECT_TRUE(form->editor().edit() == before);
    EXPECT_EQ(form->windowTitle(), caption);
    EXPECT_EQ(form->editor().history().count(), steps);
}

// Four failures: no file, pattern 9 outside 1 to 4, a picture named but never written, and text
// that is not JSON. The missing picture is reported by its full path in the project's folder, so
// that message uses only %2.
INSTANTIATE_TEST_SUITE_P(
    Files, BadProject,
    ::testing::Values(
        BadProjectCase{"Missing", nullptr, "Cannot open file %1."},
        BadProjectCase{"PatternOutOfRange",
                       R"({"format": "tavrenel-project", "version": 1, "picture": "x.jpg",
                       "placement": {"turn": 0, "scale": 1, "at": [0, 0]},
                       "positions": {"title": 0, "backgrnd": 0, "soft": 0}, "pattern": 9,
                       "dithering": "none"})",
                       "Project file %1: \"pattern\" must be a whole number from 1 to 4."},
        BadProjectCase{"PictureMissing",
                       R"({"format": "tavrenel-project", "version": 1, "picture": "gone.jpg",
                       "placement": {"turn": 0, "scale": 1, "at": [0, 0]},
                       "positions": {"title": 0, "backgrnd": 0, "soft": 0}, "pattern": 1,
                       "dithering": "none"})",
                       "Cannot open file %2/gone.jpg."},
        BadProjectCase{"NotJson", "tavrenel", "Project file %1 is not valid JSON (at byte 1)"}),
    tavrenel::testing::caseName);

TEST_F(ProjectWindowTest, SaveAsSuggestsANameBesideThePicture)
{
    // A picture is chosen first so that Save project as has a name to suggest.
    choose(path("pics/bands.bmp"));
    form->SaveProjectAs1->trigger(); // cancelled
    ASSERT_EQ(dialogs.projectRequests.size(), 1u);
    EXPECT_EQ(dialogs.projectRequests[0].mode, ProjectFileRequest::Mode::Save);
    // The suggestion is the picture's own path with the extension replaced by .tavrenel:
    // pics/bands.bmp gives pics/bands.tavrenel.
    EXPECT_EQ(dialogs.projectRequests[0].initialPath, path("pics/bands.tavrenel"));
    EXPECT_EQ(form->windowTitle(), kTitle);
    // The answer has no extension. The file is written as named.tavrenel, and the caption and
    // projectPath use that name.
    dialogs.projectAnswers.push_back(path("named"));
    form->SaveProjectAs1->trigger();
    EXPECT_EQ(form->windowTitle(), kTitle + QStringLiteral(" \u2014 named.tavrenel"));
    EXPECT_EQ(exporting::readProject(path("named.tavrenel")).picture, path("pics/bands.bmp"));
    EXPECT_EQ(form->projectPath(), path("named.tavrenel"));
}

// A skin written by the save, opened again through "...".
class SkinWindowTest : public ProjectWindowTest
{
protected:
    // writeSkin writes the three strips of one set, each 128 pixels wide with two bytes a pixel,
    // low byte first. The heights 20, 90 and 18 stack to a 128-row screen.
    void writeSkin(int pattern)
    {
        const QString n = QString::number(pattern);
        // Title 0xF800 (red), background 0x001F (blue), soft-key 0xFFFF.
        const auto strip = [](int rows, quint16 v) {
            QByteArray bytes;
            // rows * 128 pixels; each value is appended low byte, then high byte.
            for (int i = 0; i < rows * 128; ++i)
                bytes.append(char(v & 0xFF)).append(char(v >> 8));
            return bytes;
        };
        writeFile(path("skin/title" + n + ".ani"), strip(20, 0xF800));
        writeFile(path("skin/backgrnd" + n + ".ani"), strip(90, 0x001F));
        writeFile(path("skin/soft" + n + ".ani"), strip(18, 0xFFFF));
    }
};

TEST_F(SkinWindowTest, ASkinSelectsItsPatternInTheSameStep)
{
    writeSkin(2);
    // Picking any one strip loads the whole set whose number is in its name, here set 2.
    choose(path("skin/backgrnd2.ani"));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    EXPECT_EQ(form->sx->currentIndex(), 2);
    EXPECT_TRUE(form->sx2->isChecked());
    const QImage &screen = form->editor().edit().picture.screen;
    // Row 5 falls in the title strip (rows 0–19), row 60 in the background (20–109), and row 120
    // in the soft-key strip (110–127).
    EXPECT_EQ(screen.pixel(5, 5), kRed);
    EXPECT_EQ(screen.pixel(5, 60), kBlue);
    EXPECT_EQ(screen.pixel(5, 120), kWhite);
    EXPECT_EQ(form->backgr->picture().pixel(5, 60), kBlue);
    // Pattern and picture change in one step named after the picture command, so a single undo
    // reverts both and leaves the Undo action disabled.
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Background picture"));
    form->Undo1->trigger();
    EXPECT_EQ(form->sx->currentIndex(), 0);
    EXPECT_EQ(form->editor().edit().picture.path, path("Images/xp_blue.jpg"));
    EXPECT_FALSE(form->Undo1->isEnabled());
}

TEST_F(SkinWindowTest, ASkinOfTheSelectedPatternIsAPictureStepAlone)
{
    writeSkin(0);
    // Set 0 is already the selected pattern, so only the picture changes and one step is recorded.
    choose(path("skin/title0.ani"));
    EXPECT_EQ(form->sx->currentIndex(), 0);
    EXPECT_EQ(form->editor().history().count(), 1);
    EXPECT_EQ(form->editor().edit().picture.screen.pixel(0, 0), kRed);
}

TEST_F(SkinWindowTest, ABrokenSetChangesNothing)
{
    writeSkin(1);
    // The set is broken by removing its soft-key strip after it is written.
    ASSERT_TRUE(QFile::remove(path("skin/soft1.ani")));
    choose(path("skin/title1.ani"));
    ASSERT_EQ(dialogs.errors.size(), 1u);
    // The error names the missing strip, not the file that was chosen.
    EXPECT_EQ(dialogs.errors[0], QStringLiteral("Cannot open file %1.")
                                     .arg(QDir::toNativeSeparators(path("skin/soft1.ani"))));
    EXPECT_EQ(form->sx->currentIndex(), 0);
    // No step is recorded and the pattern stays at 0.
    EXPECT_EQ(form->editor().history().count(), 0);
}

TEST_F(SkinWindowTest, TheOpenDialogsPaneShowsASkin)
{
    writeSkin(3);
    QSize full;
    const QImage shown = readPictureToFit(path("skin/soft3.ani"), {160, 160}, &full);
    // The full size is the stacked strips' 128x128.
    EXPECT_EQ(full, QSize(128, 128));
    // The 160x160 pane is larger than the image, so it is shown at 128x128 rather than enlarged.
    ASSERT_EQ(shown.size(), QSize(128, 128));
    EXPECT_EQ(shown.pixel(0, 0), kRed);
    EXPECT_EQ(shown.pixel(0, 127), kWhite);
    // Scaled to fit a smaller pane, the strips keep their order.
    const QImage small = readPictureToFit(path("skin/soft3.ani"), {32, 32});
    ASSERT_EQ(small.size(), QSize(32, 32));
    // At a quarter of the size, title rows 0–19 become rows 0–4, so row 1 is red. Row 16 comes
    // from row 64, inside the background.
    EXPECT_EQ(small.pixel(16, 1), kRed);
    EXPECT_EQ(small.pixel(16, 16), kBlue);
}

struct DropCase
{
    const char *desc;
    const char *name;
    bool accepted;
};

// Only the dropped name is judged, so no window or fixture folder is needed.
class SkinDrop : public ::testing::TestWithParam<DropCase>
{
};

TEST_P(SkinDrop, StripFilesOfASkinAreDroppedAsPictures)
{
    QMimeData data;
    // The file is never created, so acceptance depends on the name alone.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/skins/") + GetParam().name)});
    EXPECT_EQ(droppedPicture(&data).has_value(), GetParam().accepted);
}

// title and soft strips with digits 0 and 3 are taken; another .ani name and the digit 4 are
// refused.
INSTANTIATE_TEST_SUITE_P(Names, SkinDrop,
                         ::testing::Values(DropCase{"Title", "title3.ani", true},
                                           DropCase{"Soft", "soft0.ani", true},
                                           DropCase{"OtherAni", "menu.ani", false},
                                           DropCase{"PatternFive", "title4.ani", false}),
                         tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
