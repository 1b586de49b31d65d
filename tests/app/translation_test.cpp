// The editor's language. The pure choice of language is tested from tables;
// the window's texts are tested in the language the environment asks for:
// the binary is run twice by CTest, once under LANG=ru_RU.UTF-8 with the
// Russian.* tests and once under LANG=C with the English.* tests.
#include "app/folderdialog.h"
#include "app/savecommand.h"
#include "app/translations.h"
#include "app/unit1.h"
#include "support/cases.h"
#include "support/fakedialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using testing::FakeDialogs;

struct LanguageCase
{
    const char *desc;
    QStringList environment; // NAME=VALUE
    // An empty list is what every English case expects: no language to translate into.
    QStringList expected;
};

class PreferredLanguages : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(PreferredLanguages, ReadLikeGettext)
{
    const LanguageCase &c = GetParam();
    // The environment starts empty, so only the case's variables reach preferredLanguages, never
    // those of the test process.
    QProcessEnvironment environment;
    // Each entry splits at its first '=': the part before it is the name, and section(u'=', 1)
    // runs to the end. So "LANGUAGE=ru:de" gives LANGUAGE and "ru:de", and a value that holds
    // another '=' stays whole.
    for (const QString &entry : c.environment)
        environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    EXPECT_EQ(preferredLanguages(environment), c.expected);
}

// The rows trace the order of precedence: LC_ALL beats LC_MESSAGES, which beats LANG. LANGUAGE's
// colon list comes first and skips empty parts, but it is dropped when the locale is C. Encodings
// and modifiers are cut, so "en_GB.ISO-8859-15@euro" yields "en_GB".
INSTANTIATE_TEST_SUITE_P(
    Environment, PreferredLanguages,
    ::testing::Values(
        LanguageCase{"nothing_set_is_english", {}, {}},
        LanguageCase{"lang_c_is_english", {"LANG=C"}, {}},
        LanguageCase{"lang_c_utf8_is_english", {"LANG=C.UTF-8"}, {}},
        LanguageCase{"posix_is_english", {"LANG=POSIX"}, {}},
        LanguageCase{"encoding_dropped", {"LANG=ru_RU.UTF-8"}, {"ru_RU"}},
        LanguageCase{"modifier_dropped", {"LANG=en_GB.ISO-8859-15@euro"}, {"en_GB"}},
        LanguageCase{"lc_all_beats_lang", {"LC_ALL=C", "LANG=ru_RU.UTF-8"}, {}},
        LanguageCase{
            "lc_messages_beats_lang", {"LC_MESSAGES=ru_RU.UTF-8", "LANG=en_US.UTF-8"}, {"ru_RU"}},
        LanguageCase{
            "lc_all_beats_lc_messages", {"LC_ALL=en_US.UTF-8", "LC_MESSAGES=ru_RU"}, {"en_US"}},
        LanguageCase{
            "language_list_first", {"LANGUAGE=ru:de", "LANG=en_US.UTF-8"}, {"ru", "de", "en_US"}},
        LanguageCase{"language_ignored_under_c", {"LANGUAGE=ru", "LANG=C"}, {}},
        LanguageCase{"language_empty_parts_skipped",
                     {"LANGUAGE=:ru::", "LANG=ru_RU.UTF-8"},
                     {"ru", "ru_RU"}}),
    tavrenel::testing::caseName);

// The texts the user sees first: the menu titles, the folder dialog's title
// and buttons, and an error box at start-up.
struct WindowTexts
{
    QString installed; // the language installed, empty for none
    QStringList menus;
    QString dotsTip; // the "..." button's tooltip
    QString folderDialogTitle;
    QString folderPrompt;
    QString ok, cancel;
    QString startError;   // the error box when the default background is missing
    QString savedMessage; // the report after a save
};

// Installs translations for the process's real environment, then builds the main window and a
// folder dialog and reads their texts, so the expected strings depend on the LANG the binary runs
// under.
WindowTexts windowTexts()
{
    WindowTexts texts;
    texts.installed =
        installTranslations(*QCoreApplication::instance(),
                            preferredLanguages(QProcessEnvironment::systemEnvironment()));

    // With no Images folder, starting the window fails to open its default background and records
    // the error in dialogs.errors.
    QTemporaryDir folder; // no Images folder in it
    FakeDialogs dialogs;
    TForm1 window(dialogs, folder.path() + u'/');
    for (QAction *action : window.MainMenu1->actions())
        texts.menus.push_back(action->text());
    texts.dotsTip = window.Button1->toolTip();
    // Only the first recorded error is kept, with the temporary path replaced by "<dir>" so the
    // expected text does not change from run to run. If there is none, startError stays empty.
    if (!dialogs.errors.isEmpty())
        texts.startError = dialogs.errors.front().replace(folder.path(), QStringLiteral("<dir>"));

    // Index 0 gives the prompt that names backgrnd0.ani, title0.ani and soft0.ani, as both tests
    // expect.
    FolderDialog dialog(dialogs, nullptr, {saveFolderTitle(0), folder.path()});
    texts.folderDialogTitle = dialog.windowTitle();
    texts.folderPrompt = dialog.findChild<QLabel *>(QStringLiteral("title"))->text();
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    texts.ok = buttons->button(QDialogButtonBox::Ok)->text();
    texts.cancel = buttons->button(QDialogButtonBox::Cancel)->text();
    // Index 2 with folder "/home/ann" yields files numbered 2, a "\n\r" break, and the folder with
    // a '/' added.
    texts.savedMessage = savedMessage(2, QStringLiteral("/home/ann"));
    return texts;
}

TEST(Russian, WindowSpeaksRussian)
{
    const WindowTexts texts = windowTexts();
    EXPECT_EQ(texts.installed, QStringLiteral("ru_RU"));
    EXPECT_EQ(texts.menus, QStringList({"&Файл", "&Правка", "&Вид", "&Справка"}));
    EXPECT_EQ(texts.dotsTip, QStringLiteral("Выбрать фоновую картинку"));
    EXPECT_EQ(texts.folderDialogTitle, QStringLiteral("Выбор папки"));
    EXPECT_EQ(texts.folderPrompt, QStringLiteral("Выберите папку для сохранения файлов:\n"
                                                 "backgrnd0.ani, title0.ani и soft0.ani"));
    // Qt's own translation of its standard buttons.
    EXPECT_EQ(texts.ok, QStringLiteral("OK"));
    EXPECT_EQ(texts.cancel, QStringLiteral("Отмена"));
    // The path in the box is the program folder plus Images/xp_blue.jpg, the default background
    // the window looks for.
    EXPECT_EQ(texts.startError,
              QStringLiteral("Не удаётся открыть файл <dir>/Images/xp_blue.jpg."));
    EXPECT_EQ(texts.savedMessage,
              QStringLiteral("Файлы backgrnd2.ani, title2.ani и soft2.ani сохранены в папке:\n\r"
                             "/home/ann/"));
}

// With no language installed, every text is the program's own English source string, and Qt's
// buttons are untranslated too.
TEST(English, WindowAsWithoutTranslation)
{
    const WindowTexts texts = windowTexts();
    EXPECT_EQ(texts.installed, QString());
    EXPECT_EQ(texts.menus, QStringList({"&File", "&Editing", "&View", "&Help"}));
    EXPECT_EQ(texts.dotsTip, QStringLiteral("Choose a background picture"));
    EXPECT_EQ(texts.folderDialogTitle, QStringLiteral("Choose Folder"));
    EXPECT_EQ(texts.folderPrompt, QStringLiteral("Will choose a folder where to save files:\n"
                                                 "backgrnd0.ani, title0.ani and soft0.ani"));
    EXPECT_EQ(texts.ok, QStringLiteral("OK"));
    EXPECT_EQ(texts.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(texts.startError, QStringLiteral("Cannot open file <dir>/Images/xp_blue.jpg."));
    EXPECT_EQ(texts.savedMessage,
              QStringLiteral("Files backgrnd2.ani, title2.ani and soft2.ani were saved in a "
                             "folder:\n\r/home/ann/"));
}

// A message outside the known forms passes unchanged, whatever the language.
TEST(Russian, UnknownMessageUnchanged)
{
    // Russian is installed by name rather than read from the environment, so these messages are
    // tested the same way whatever the environment says.
    installTranslations(*QCoreApplication::instance(), {QStringLiteral("ru_RU")});
    EXPECT_EQ(translatedMessage(QStringLiteral("Cannot open the door")),
              QStringLiteral("Cannot open the door"));
    // A known form keeps its variable part: the number 42 is carried into the Russian text.
    EXPECT_EQ(translatedMessage(QStringLiteral("JPEG error #42")),
              QStringLiteral("Ошибка JPEG #42"));
    EXPECT_EQ(translatedMessage(QStringLiteral("Stream write error")),
              QStringLiteral("Ошибка записи в поток"));
}

// One message in English and the Russian text expected for it, both given as UTF-8 and read with
// fromUtf8.
struct RussianMessageCase
{
    const char *desc;
    const char *message;
    const char *russian;
};

class RussianMessages : public ::testing::TestWithParam<RussianMessageCase>
{
};

// Messages with several parts: each part goes to its place, and a name that
// holds "%2" or the form's own words stays as it is.
TEST_P(RussianMessages, PartsGoToTheirPlaces)
{
    installTranslations(*QCoreApplication::instance(), {QStringLiteral("ru_RU")});
    EXPECT_EQ(translatedMessage(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().russian));
}

// NameHoldsAPlaceholder shows that the file name is copied as it stands, "%2 %1" included, while
// the Russian form moves the key after its words: "нет ключа \"pattern\"".
INSTANTIATE_TEST_SUITE_P(
    Russian, RussianMessages,
    ::testing::Values(
        RussianMessageCase{"StripSize", "Strip file /s/soft0.ani is not 4608 bytes long",
                           "Размер файла полосы /s/soft0.ani - не 4608 байт"},
        RussianMessageCase{"WholeNumber",
                           "Project file /p/a.tavrenel: \"positions.soft\" must be a whole "
                           "number from -200 to 200",
                           "Файл проекта /p/a.tavrenel: \"positions.soft\" должно быть целым "
                           "числом от -200 до 200"},
        RussianMessageCase{"NameHoldsAPlaceholder",
                           "Project file /p/%2 %1.tavrenel: \"pattern\" is missing",
                           "Файл проекта /p/%2 %1.tavrenel: нет ключа \"pattern\""},
        RussianMessageCase{"NewerVersion",
                           "Project file /p/a.tavrenel: \"version\" is 2, newer than this "
                           "program reads",
                           "Файл проекта /p/a.tavrenel: \"version\" равно 2 - эта версия новее, "
                           "чем читает программа"}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
