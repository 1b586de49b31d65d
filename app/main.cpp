#include "app/qtdialogs.h"
#include "app/runsettings.h"
#include "app/title.h"
#include "app/translations.h"
#include "app/unit1.h"
#include "app/unit3.h"
#include "base/version.h"

#include <QApplication>
#include <QDir>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstring>

namespace {

// Printed for --help and --version, which the manual page is made from; they
// need no display, so they are answered before Qt starts.
constexpr char kHelpText[] =
    "Usage: tavrenel-edit [--help | --version]\n"
    "\n"
    "Prepares the pictures of a menu skin for a handset with a 128 x 128 colour\n"
    "screen: cuts 128 x 128 pixels of a JPEG, Windows bitmap, PNG, GIF, WebP,\n"
    "TIFF, HEIF, AVIF or JPEG XL picture (the top-left corner, or the part, scale\n"
    "and turn chosen with Place picture) into the title, background and soft-key\n"
    "strips, shifts the lightness of each strip, previews them under the\n"
    "handset's menu in one of four patterns and saves them as titleN.ani,\n"
    "backgrndN.ani and softN.ani (N = pattern - 1).\n"
    "\n"
    "The window follows the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,\n"
    "LANG): English, or Russian under a Russian locale.\n"
    "\n"
    "  --help           show this text\n"
    "  --version        show the version\n";

constexpr char kVersionText[] = "tavrenel-edit (Tavrenel Edit v" TAVRENEL_VERSION_TEXT ")\n";

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
        return std::fputs(kHelpText, stdout) < 0 ? 1 : 0;
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
        return std::fputs(kVersionText, stdout) < 0 ? 1 : 0;

    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tavrenel::app::kApplicationTitle));
    QApplication::setWindowIcon(tavrenel::app::programIcon());
    tavrenel::app::installTranslations(
        application, tavrenel::app::preferredLanguages(QProcessEnvironment::systemEnvironment()));

    // Before the dialogs, so they never see the user's configuration folder,
    // and dropped after them: the file dialog writes its state as it goes.
    const tavrenel::app::RunSettings settings;
    tavrenel::app::QtDialogs dialogs;
    // Creating the window runs its start-up steps and reports their errors
    // before the window shows.
    tavrenel::app::TForm1 Form1(dialogs,
                                QDir(QApplication::applicationDirPath()).absolutePath() + u'/');
    // Hidden until "About"; declared after Form1, so it goes first.
    tavrenel::app::TForm3 Form3(dialogs, &Form1);
    Form1.setAboutDialog(&Form3);
    Form1.show();
    return QApplication::exec();
}
