#include "app/qtdialogs.h"
#include "app/title.h"
#include "app/unit1.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tavrenel::app::kApplicationTitle));

    tavrenel::app::QtDialogs dialogs;
    // Creating the window runs its start-up steps and reports their errors
    // before the window shows.
    tavrenel::app::TForm1 Form1(dialogs,
                                QDir(QApplication::applicationDirPath()).absolutePath() + u'/');
    Form1.show();
    return QApplication::exec();
}
