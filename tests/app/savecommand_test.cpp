/*
 * These tests cover saveStrips. It asks a fake dialog for a folder, writes the three .ani strips
 * of the given pattern there, and reports the file names and folder in an information box. The
 * folder text is shortened to a width measured by a supplied function, or by the window's font
 * when none is given. The chosen folder is remembered in the FolderRequest for the next call, even
 * when the write then fails. A cancelled choice, or one with no path, writes and shows nothing,
 * and a write failure is thrown instead of reported.
 */
#include "app/savecommand.h"
#include "base/error.h"
#include "export/save.h"
#include "support/fakedialogs.h"
#include "support/files.h"

#include "support/cases.h"
#include "support/golden_picture.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using namespace tavrenel;
using app::FolderRequest;
using app::testing::FakeDialogs;

namespace {

using tavrenel::testing::entries;
using tavrenel::testing::readFile;

int everythingFits(const QString &)
{
    // Every folder measures zero wide, so the report shows it whole.
    return 0;
}

// Ten pixels a character: a long folder is shortened predictably.
int tenPerCharacter(const QString &text)
{
    // Width is ten times the length: "skins/" measures 60.
    return int(text.size()) * 10;
}

class SaveCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The skins folder starts empty, so a listing shows exactly the files the save wrote.
        ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    }

    // The save only asks for a folder and reports; it never asks for a
    // picture, opens a file or shows another dialog.
    void TearDown() override
    {
        EXPECT_TRUE(dialogs.pictureRequests.empty()) << "the save asked for a picture";
        EXPECT_TRUE(dialogs.openedUrls.empty()) << "the save opened a file";
        EXPECT_TRUE(dialogs.modalDialogs.empty()) << "the save opened a dialog";
    }

    QString skins() const { return dir.filePath("skins"); }

    QTemporaryDir dir;
    QWidget window;
    FakeDialogs dialogs;
    // Passed by reference to every save; its initialFolder is checked afterwards as the folder
    // remembered for next time.
    FolderRequest sd;
    // The golden strips give the files exact, known contents.
    const preview::StripSet strips = golden::strips();
};

struct PatternCase
{
    const char *desc;
    int pattern;
    const char *title;
    const char *files;   // as listed in the folder, by name
    const char *message; // "{folder}" stands for the chosen folder
};

class SaveCommandPattern : public SaveCommand, public ::testing::WithParamInterface<PatternCase>
{
};

TEST_P(SaveCommandPattern, AsksWritesAndReports)
{
    const PatternCase &c = GetParam();
    dialogs.folderAnswers.push_back(skins());

    app::saveStrips(&window, dialogs, sd, strips, c.pattern, everythingFits);

    ASSERT_EQ(dialogs.folderRequests.size(), 1u);
    // The folder dialog is owned by the window passed in.
    EXPECT_EQ(dialogs.folderOwners[0], &window);
    EXPECT_EQ(dialogs.folderRequests[0].title, QString::fromLatin1(c.title));
    // Each pattern writes exactly its three files, numbered with the pattern given.
    EXPECT_EQ(entries(skins()).join(' '), QString::fromLatin1(c.files));
    ASSERT_EQ(dialogs.informations.size(), 1u);
    EXPECT_EQ(dialogs.informations[0].owner, nullptr); // centred on the screen
    EXPECT_EQ(dialogs.informations[0].caption, QStringLiteral("Tavrenel Edit v1.1"));
    EXPECT_EQ(dialogs.informations[0].text,
              QString::fromLatin1(c.message).replace("{folder}", skins()));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(sd.initialFolder, skins());
}

// Patterns 0, 1 and 3 show that the number is used as given in every file name and message.
INSTANTIATE_TEST_SUITE_P(
    Patterns, SaveCommandPattern,
    ::testing::Values(
        PatternCase{"pattern_1", 0,
                    "Will choose a folder where to save files:\n\r"
                    "backgrnd0.ani, title0.ani and soft0.ani",
                    "backgrnd0.ani soft0.ani title0.ani",
                    "Files backgrnd0.ani, title0.ani and soft0.ani were saved in a folder:\n\r"
                    "{folder}/"},
        PatternCase{"pattern_2", 1,
                    "Will choose a folder where to save files:\n\r"
                    "backgrnd1.ani, title1.ani and soft1.ani",
                    "backgrnd1.ani soft1.ani title1.ani",
                    "Files backgrnd1.ani, title1.ani and soft1.ani were saved in a folder:\n\r"
                    "{folder}/"},
        PatternCase{"pattern_4", 3,
                    "Will choose a folder where to save files:\n\r"
                    "backgrnd3.ani, title3.ani and soft3.ani",
                    "backgrnd3.ani soft3.ani title3.ani",
                    "Files backgrnd3.ani, title3.ani and soft3.ani were saved in a folder:\n\r"
                    "{folder}/"}),
    tavrenel::testing::caseName);

TEST_F(SaveCommand, Pattern2WritesTheGoldenSet)
{
    dialogs.folderAnswers.push_back(skins());
    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);

    // Each written strip must equal, byte for byte, the stored file of the same name.
    for (const char *name : {"title1.ani", "backgrnd1.ani", "soft1.ani"})
        EXPECT_TRUE(readFile(skins() + "/" + name) ==
                    readFile(QStringLiteral(TAVRENEL_SOURCE_DIR "/tests/export/data/") +
                             QLatin1String(name)))
            << name;
}

TEST_F(SaveCommand, LongFolderShortenedInTheReport)
{
    const QString deep = dir.filePath("first-level-folder-name/parent-folder/skins");
    ASSERT_TRUE(QDir().mkpath(deep));
    dialogs.folderAnswers.push_back(deep);

    // At ten pixels a character the full path is too wide, so its start is replaced by "/..." and
    // the last two folder names are kept.
    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, tenPerCharacter);

    ASSERT_EQ(dialogs.informations.size(), 1u);
    EXPECT_EQ(dialogs.informations[0].text,
              QStringLiteral("Files backgrnd1.ani, title1.ani and soft1.ani were saved in a "
                             "folder:\n\r/.../parent-folder/skins/"));
}

struct FontCase
{
    const char *desc;
    int pixelSize;
    bool wholeFolder; // else only the last folder name
};

class SaveCommandFont : public SaveCommand, public ::testing::WithParamInterface<FontCase>
{
};

// The folder is measured in the window's own font.
TEST_P(SaveCommandFont, MeasuresInTheWindowFont)
{
    const FontCase &c = GetParam();
    QFont font = window.font();
    font.setPixelSize(c.pixelSize);
    window.setFont(font);
    dialogs.folderAnswers.push_back(skins());

    // No width function is given, so the folder is measured in the window's font.
    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern);

    ASSERT_EQ(dialogs.informations.size(), 1u);
    // A 1-pixel font fits the whole path; at 300 pixels only the last folder name and its "/"
    // remain.
    const QString expectedFolder = c.wholeFolder ? skins() + "/" : QStringLiteral("skins/");
    EXPECT_EQ(dialogs.informations[0].text,
              "Files backgrnd1.ani, title1.ani and soft1.ani were saved in a folder:\n\r" +
                  expectedFolder);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SaveCommandFont,
                         ::testing::Values(FontCase{"one_pixel_font_fits_whole", 1, true},
                                           FontCase{"huge_font_keeps_the_last_name", 300, false}),
                         tavrenel::testing::caseName);

struct CancelCase
{
    const char *desc;
    std::optional<QString> answer;
};

class SaveCommandCancel : public SaveCommand, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(SaveCommandCancel, WritesAndShowsNothing)
{
    // Set beforehand to check that a cancel neither clears nor changes it.
    sd.initialFolder = skins();
    dialogs.folderAnswers.push_back(GetParam().answer);

    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);

    EXPECT_EQ(dialogs.folderRequests.size(), 1u);
    EXPECT_TRUE(entries(skins()).isEmpty());
    EXPECT_TRUE(entries(dir.path()) == QStringList{"skins"});
    EXPECT_TRUE(dialogs.informations.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(sd.initialFolder, skins());
}

// No answer is a cancel; an empty string is a choice with no file system path. Both are treated
// alike.
INSTANTIATE_TEST_SUITE_P(Answers, SaveCommandCancel,
                         ::testing::Values(CancelCase{"cancel", std::nullopt},
                                           CancelCase{"no_file_system_path", QString()}),
                         tavrenel::testing::caseName);

TEST_F(SaveCommand, LastFolderPreselectedNextTime)
{
    dialogs.folderAnswers.push_back(skins());
    app::saveStrips(&window, dialogs, sd, strips, 0, everythingFits);
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    dialogs.folderAnswers.push_back(other);
    // The third call is cancelled but still makes a request, so all three initial folders can be
    // checked.
    app::saveStrips(&window, dialogs, sd, strips, 2, everythingFits);
    dialogs.folderAnswers.push_back(std::nullopt);
    app::saveStrips(&window, dialogs, sd, strips, 2, everythingFits);

    ASSERT_EQ(dialogs.folderRequests.size(), 3u);
    // The first request has nothing to preselect; each later one starts at the previous answer.
    EXPECT_EQ(dialogs.folderRequests[0].initialFolder, QString());
    EXPECT_EQ(dialogs.folderRequests[1].initialFolder, skins());
    EXPECT_EQ(dialogs.folderRequests[2].initialFolder, other);
}

TEST_F(SaveCommand, FailureThrownWithoutReport)
{
    // A directory named backgrnd1.ani makes creating that file fail.
    ASSERT_TRUE(QDir(skins()).mkdir("backgrnd1.ani"));
    dialogs.folderAnswers.push_back(skins());

    try {
        app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);
        ADD_FAILURE() << "the save succeeded";
    } catch (const Error &e) {
        // The failure leaves saveStrips as an Error carrying the full path, not as an error box.
        EXPECT_EQ(e.message(), "Cannot create file " + skins() + "/backgrnd1.ani");
    }
    EXPECT_TRUE(dialogs.informations.empty());
    // Nothing else was written; only the blocking directory is left.
    EXPECT_TRUE(entries(skins()) == QStringList{"backgrnd1.ani"});
    // The dialog still remembers where the user went.
    EXPECT_EQ(sd.initialFolder, skins());
}

} // namespace
