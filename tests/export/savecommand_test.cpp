/*
 * Drives app::saveStrips, the save command, through FakeDialogs. The user is asked once for a
 * folder, the three strip files for the chosen pattern are written there, and one information
 * message reports them with the folder shortened to fit. A width function passed in measures the
 * folder text, so the shortening can be pinned exactly; without one, the window's font is used.
 * The FolderRequest sd lives across calls and keeps the last chosen folder as the next initial
 * folder. A cancel writes and shows nothing, and a write failure comes out as a thrown Error with
 * no report.
 */
#include "app/dialogs.h"
#include "app/savecommand.h"
#include "export/save.h"
#include "preview/error.h"

#include "golden_picture.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace tavrenel;
using app::FolderRequest;

namespace {

// Records each folder request and information message, and returns folderAnswer from chooseFolder.
// Any other dialog the save opens is reported as a test failure, and shown errors are collected so
// a test can check that there were none.
class FakeDialogs : public app::Dialogs
{
public:
    std::optional<QString> folderAnswer;

    struct FolderCall
    {
        QWidget *owner;
        FolderRequest request;
    };
    struct InformationCall
    {
        QWidget *owner;
        QString caption, text;
    };
    std::vector<FolderCall> folderCalls;
    std::vector<InformationCall> informationCalls;
    std::vector<QString> errors;

    std::optional<QString> choosePicture(QWidget *, const app::OpenPictureRequest &) override
    {
        ADD_FAILURE() << "the save asked for a picture";
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(QWidget *owner, const FolderRequest &request) override
    {
        folderCalls.push_back({owner, request});
        return folderAnswer;
    }
    void showError(const QString &text) override { errors.push_back(text); }
    void showInformation(QWidget *owner, const QString &caption, const QString &text) override
    {
        informationCalls.push_back({owner, caption, text});
    }
    void openWithDesktop(const QUrl &) override { ADD_FAILURE() << "the save opened a file"; }
    void execModal(QDialog *) override { ADD_FAILURE() << "the save opened a dialog"; }
};

// Width function that measures every text as 0 pixels, so the whole folder fits in the report.
int everythingFits(const QString &)
{
    return 0;
}

// Ten pixels a character: a long folder is shortened predictably.
int tenPerCharacter(const QString &text)
{
    return int(text.size()) * 10;
}

// Reads a whole file, or gives a marker text when the file cannot be opened, so the test goes on
// to its comparison.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Lists every entry of a folder, hidden ones included and . and .. left out, sorted by name, so a
// leftover file of any kind would show up.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Each test gets a fresh temporary folder with an empty skins subfolder, a window to own the
// dialogs, an empty FolderRequest sd that saveStrips updates, and the golden strips.
class SaveCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("skins"));
    }

    QString skins() const { return dir.filePath("skins"); }

    QTemporaryDir dir;
    QWidget window;
    FakeDialogs dialogs;
    FolderRequest sd;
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

std::ostream &operator<<(std::ostream &os, const PatternCase &c)
{
    return os << c.desc;
}

class SaveCommandPattern : public SaveCommand, public ::testing::WithParamInterface<PatternCase>
{
};

// The pattern index decides the names in the folder request's title, in the written files and in
// the report. Both texts list the background, title and soft-key files in that order, with "\n\r"
// before the rest. The report ends in the folder plus "/", and the chosen folder is kept in sd.
TEST_P(SaveCommandPattern, AsksWritesAndReports)
{
    const PatternCase &c = GetParam();
    dialogs.folderAnswer = skins();

    app::saveStrips(&window, dialogs, sd, strips, c.pattern, everythingFits);

    ASSERT_EQ(dialogs.folderCalls.size(), 1u);
    EXPECT_EQ(dialogs.folderCalls[0].owner, &window);
    EXPECT_EQ(dialogs.folderCalls[0].request.title, QString::fromLatin1(c.title));
    EXPECT_EQ(entries(skins()).join(' '), QString::fromLatin1(c.files));
    ASSERT_EQ(dialogs.informationCalls.size(), 1u);
    EXPECT_EQ(dialogs.informationCalls[0].owner, nullptr); // centred on the screen
    EXPECT_EQ(dialogs.informationCalls[0].caption, QStringLiteral("Tavrenel Edit v1.1"));
    EXPECT_EQ(dialogs.informationCalls[0].text,
              QString::fromLatin1(c.message).replace("{folder}", skins()));
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(sd.initialFolder, skins());
}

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
                    "{folder}/"}));

TEST_F(SaveCommand, Pattern2WritesTheGoldenSet)
{
    dialogs.folderAnswer = skins();
    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);

    // The written files are compared byte for byte with the golden copies in the test data folder.
    for (const char *name : {"title1.ani", "backgrnd1.ani", "soft1.ani"})
        EXPECT_TRUE(readFile(skins() + "/" + name) ==
                    readFile(QStringLiteral(TAVRENEL_TEST_DATA "/") + QLatin1String(name)))
            << name;
}

// At ten pixels a character the deep folder does not fit. The report keeps the root, puts "..." in
// place of the leading folders and keeps the trailing names, with "/" at the end.
TEST_F(SaveCommand, LongFolderShortenedInTheReport)
{
    const QString deep = dir.filePath("first-level-folder-name/parent-folder/skins");
    ASSERT_TRUE(QDir().mkpath(deep));
    dialogs.folderAnswer = deep;

    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, tenPerCharacter);

    ASSERT_EQ(dialogs.informationCalls.size(), 1u);
    EXPECT_EQ(dialogs.informationCalls[0].text,
              QStringLiteral("Files backgrnd1.ani, title1.ani and soft1.ani were saved in a "
                             "folder:\n\r/.../parent-folder/skins/"));
}

struct FontCase
{
    const char *desc;
    int pixelSize;
    bool wholeFolder; // else only the last folder name
};

std::ostream &operator<<(std::ostream &os, const FontCase &c)
{
    return os << c.desc;
}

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
    dialogs.folderAnswer = skins();

    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern);

    ASSERT_EQ(dialogs.informationCalls.size(), 1u);
    // A one-pixel font lets the whole folder fit. With a 300-pixel font the report keeps only the
    // last folder name, without the leading "/..." of the shortened form.
    const QString expectedFolder = c.wholeFolder ? skins() + "/" : QStringLiteral("skins/");
    EXPECT_EQ(dialogs.informationCalls[0].text,
              "Files backgrnd1.ani, title1.ani and soft1.ani were saved in a folder:\n\r" +
                  expectedFolder);
}

INSTANTIATE_TEST_SUITE_P(Fonts, SaveCommandFont,
                         ::testing::Values(FontCase{"one_pixel_font_fits_whole", 1, true},
                                           FontCase{"huge_font_keeps_the_last_name", 300, false}));

// A cancelled dialog answers nullopt, and a choice with no file-system path answers an empty
// QString; both must act as a cancel.
struct CancelCase
{
    const char *desc;
    std::optional<QString> answer;
};

std::ostream &operator<<(std::ostream &os, const CancelCase &c)
{
    return os << c.desc;
}

class SaveCommandCancel : public SaveCommand, public ::testing::WithParamInterface<CancelCase>
{
};

// sd is preset so the test can see that a cancel leaves the remembered folder as it was. Nothing
// is written in skins or beside it, and no report or error is shown.
TEST_P(SaveCommandCancel, WritesAndShowsNothing)
{
    sd.initialFolder = skins();
    dialogs.folderAnswer = GetParam().answer;

    app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);

    EXPECT_EQ(dialogs.folderCalls.size(), 1u);
    EXPECT_TRUE(entries(skins()).isEmpty());
    EXPECT_TRUE(entries(dir.path()) == QStringList{"skins"});
    EXPECT_TRUE(dialogs.informationCalls.empty());
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_EQ(sd.initialFolder, skins());
}

INSTANTIATE_TEST_SUITE_P(Answers, SaveCommandCancel,
                         ::testing::Values(CancelCase{"cancel", std::nullopt},
                                           CancelCase{"no_file_system_path", QString()}));

// The first request has no initial folder, and each chosen folder becomes the next request's
// initial folder whatever the pattern. The cancelled third call still asked with the folder chosen
// last.
TEST_F(SaveCommand, LastFolderPreselectedNextTime)
{
    dialogs.folderAnswer = skins();
    app::saveStrips(&window, dialogs, sd, strips, 0, everythingFits);
    const QString other = dir.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    dialogs.folderAnswer = other;
    app::saveStrips(&window, dialogs, sd, strips, 2, everythingFits);
    dialogs.folderAnswer = std::nullopt;
    app::saveStrips(&window, dialogs, sd, strips, 2, everythingFits);

    ASSERT_EQ(dialogs.folderCalls.size(), 3u);
    EXPECT_EQ(dialogs.folderCalls[0].request.initialFolder, QString());
    EXPECT_EQ(dialogs.folderCalls[1].request.initialFolder, skins());
    EXPECT_EQ(dialogs.folderCalls[2].request.initialFolder, other);
}

// A folder named backgrnd1.ani stops that file from being created. saveStrips lets the Error
// through, naming the path joined with "/", shows no report, and leaves no title or soft-key file
// behind.
TEST_F(SaveCommand, FailureThrownWithoutReport)
{
    ASSERT_TRUE(QDir(skins()).mkdir("backgrnd1.ani"));
    dialogs.folderAnswer = skins();

    try {
        app::saveStrips(&window, dialogs, sd, strips, golden::kPattern, everythingFits);
        ADD_FAILURE() << "the save succeeded";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), "Cannot create file " + skins() + "/backgrnd1.ani");
    }
    EXPECT_TRUE(dialogs.informationCalls.empty());
    EXPECT_TRUE(entries(skins()) == QStringList{"backgrnd1.ani"});
    // The dialog still remembers where the user went.
    EXPECT_EQ(sd.initialFolder, skins());
}

} // namespace
