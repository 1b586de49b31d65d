#include "app/qtdialogs.h"
#include "app/title.h"
#include "app/unit1.h"
#include "app/unit3.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tavrenel::app::kApplicationTitle));
    QApplication::setWindowIcon(tavrenel::app::programIcon());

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
