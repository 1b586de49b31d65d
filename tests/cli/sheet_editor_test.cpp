// The preview sheet from the editor's File menu and from tavrenel-export
// --sheet: the same bytes for the same settings, and on each handset the
// screen the main window shows with the handset's colours on.
#include "app/unit1.h"
#include "editorwait.h"
#include "handset/sheet.h"
#include "support/cases.h"
#include "support/fakedialogs.h"
#include "support/files.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QProcess>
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

const QString kPicture = QStringLiteral(TAVRENEL_TEST_DATA "/skin.bmp");

struct SheetCase
{
    const char *desc;
    int pattern; // 1-4: the sheet shows all four whatever is chosen
    int title, backgrnd, soft;
    const char *dither;  // tavrenel-export's word; the editor's menu item is chosen to match
    bool handsetColours; // the view the editor is in: the sheet is the 16-bit one either way
};

class SheetFromBothPrograms : public ::testing::TestWithParam<SheetCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *folder : {"program/Images", "cli"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(folder)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/Images/xp_blue.jpg"),
                                dir.filePath("program/Images/xp_blue.jpg")));
    }
    QTemporaryDir dir;
};

TEST_P(SheetFromBothPrograms, IsTheSameFileShowingTheMainWindowsScreens)
{
    const SheetCase &c = GetParam();
    app::testing::FakeDialogs dialogs;
    dialogs.pictureAnswers.push_back(kPicture);
    dialogs.saveFileAnswers.push_back(dir.filePath("editor.png"));
    app::TForm1 form(dialogs, dir.filePath("program") + "/");
    form.N15->trigger(); // "Background images"
    ASSERT_TRUE(waitForPicture(form));
    form.titleL->setValue(c.title);
    form.backgrndL->setValue(c.backgrnd);
    form.softL->setValue(c.soft);
    const std::map<std::string, QAction *> ditherings{
        {"none", form.None1}, {"ordered", form.Ordered881}, {"diffusion", form.Errordiffusion1}};
    ditherings.at(c.dither)->trigger();
    const std::vector<QAction *> patterns{form.sx0, form.sx1, form.sx2, form.sx3};
    patterns[std::size_t(c.pattern - 1)]->trigger();
    if (c.handsetColours)
        form.Handsetcolours161->trigger();
    form.ExportSheet1->trigger(); // "Export preview sheet..."
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join('\n').toStdString();
    ASSERT_EQ(dialogs.saveFileRequests.size(), 1u);
    EXPECT_EQ(dialogs.saveFileRequests[0].title, QStringLiteral("Export preview sheet"));
    EXPECT_EQ(dialogs.saveFileRequests[0].filter, QStringLiteral("PNG pictures (*.png)"));
    EXPECT_EQ(dialogs.saveFileRequests[0].suffix, QStringLiteral("png"));
    EXPECT_EQ(dialogs.saveFileRequests[0].initialPath,
              QDir::home().filePath(QStringLiteral("preview-sheet.png")));
    EXPECT_EQ(entries(dir.path()).join(' '), QStringLiteral("cli editor.png program"));

    QProcess cli;
    cli.start(QStringLiteral(TAVRENEL_EXPORT),
              {"--pattern", QString::number(c.pattern), "--title", QString::number(c.title),
               "--backgrnd", QString::number(c.backgrnd), "--soft", QString::number(c.soft),
               "--dither", QString::fromLatin1(c.dither), "--out", dir.filePath("cli"), "--sheet",
               dir.filePath("cli.png"), kPicture});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QByteArray written = readFile(dir.filePath("editor.png"));
    EXPECT_TRUE(readFile(dir.filePath("cli.png")) == written);

    // Each handset of the sheet is the main window's handset with its screen
    // as the window shows it, 16-bit view on, for that pattern.
    const QImage sheet = QImage::fromData(written, "PNG").convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(sheet.size(), QSize(836, 479));
    if (!c.handsetColours)
        form.Handsetcolours161->trigger();
    for (int pattern = 0; pattern < 4; ++pattern) {
        patterns[std::size_t(pattern)]->trigger();
        const QRect screen = handset::sheetScreenRect(pattern);
        EXPECT_EQ(sheet.copy(screen), form.Imag->picture().convertToFormat(QImage::Format_RGB32))
            << pattern;
        const QRect box = handset::sheetHandsetRect(pattern);
        QImage handsetPart = sheet.copy(box);
        QImage shown = form.ima1->picture().convertToFormat(QImage::Format_RGB32).copy();
        ASSERT_EQ(shown.size(), box.size());
        // Where Imag covers ima1 in the window.
        const QRect covered = form.Imag->geometry();
        EXPECT_EQ(covered, screen.translated(-box.topLeft()));
        for (int y = covered.top(); y <= covered.bottom(); ++y)
            for (int x = covered.left(); x <= covered.right(); ++x) {
                handsetPart.setPixel(x, y, 0xffffffff);
                shown.setPixel(x, y, 0xffffffff);
            }
        EXPECT_EQ(handsetPart, shown) << pattern;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Settings, SheetFromBothPrograms,
    ::testing::Values(SheetCase{"defaults_24_bit_view", 1, 0, 0, 0, "none", false},
                      SheetCase{"pattern_3_positions_16_bit_view", 3, 50, -50, 120, "none", true},
                      SheetCase{"ordered", 2, -80, 30, 0, "ordered", false},
                      SheetCase{"diffusion_pattern_4", 4, 10, 200, -200, "diffusion", true}),
    tavrenel::testing::caseName);

struct OutcomeCase
{
    const char *desc;
    std::optional<QString> answer; // relative to the test's folder; nothing: Cancel
    const char *entries;           // the test's folder afterwards
    const char *error;             // the error box's text, with <dir> for the folder
};

class SheetCommandOutcome : public ::testing::TestWithParam<OutcomeCase>
{
};

// Cancel writes nothing; a file that cannot be written is reported and
// nothing is left; the answer is offered again the next time.
TEST_P(SheetCommandOutcome, WritesWholeOrNothing)
{
    const OutcomeCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkpath(dir.filePath("program/Images")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("taken.png")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/assets/Images/xp_blue.jpg"),
                            dir.filePath("program/Images/xp_blue.jpg")));
    app::testing::FakeDialogs dialogs;
    dialogs.saveFileAnswers.push_back(c.answer ? std::optional(dir.filePath(*c.answer))
                                               : std::nullopt);
    app::TForm1 form(dialogs, dir.filePath("program") + "/");
    form.ExportSheet1->trigger();
    form.ExportSheet1->trigger();
    EXPECT_EQ(entries(dir.path()).join(' '), QString::fromLatin1(c.entries));
    EXPECT_EQ(dialogs.errors.join('\n'),
              QString::fromLatin1(c.error).replace("<dir>", QDir::toNativeSeparators(dir.path())));
    ASSERT_EQ(dialogs.saveFileRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveFileRequests[1].initialPath,
              c.answer ? dir.filePath(*c.answer)
                       : QDir::home().filePath(QStringLiteral("preview-sheet.png")));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SheetCommandOutcome,
    ::testing::Values(OutcomeCase{"cancel", std::nullopt, "program taken.png", ""},
                      OutcomeCase{"written", QStringLiteral("s.png"), "program s.png taken.png",
                                  ""},
                      OutcomeCase{"a_folder_in_the_way", QStringLiteral("taken.png"),
                                  "program taken.png", "Cannot create file <dir>/taken.png."}),
    tavrenel::testing::caseName);

} // namespace
