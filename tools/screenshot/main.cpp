// tavrenel-screenshot [file.png]: starts the editor's real main window as the
// program does, waits until it has been shown, and saves what it draws
// (QWidget::grab) into the file. Without a file it quits right there, which
// times the start-up to the first shown window.
#include "app/qtdialogs.h"
#include "app/title.h"
#include "app/unit1.h"

#include <QApplication>
#include <QDir>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(tavrenel::app::kApplicationTitle));
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    tavrenel::app::QtDialogs dialogs;
    tavrenel::app::TForm1 Form1(dialogs,
                                QDir(QApplication::applicationDirPath()).absolutePath() + u'/');
    Form1.show();
    int status = 0;
    // Queued behind the show and its first paint.
    QTimer::singleShot(0, &Form1, [&] {
        if (!output.isEmpty() && !Form1.grab().save(output)) {
            std::fprintf(stderr, "tavrenel-screenshot: cannot write %s\n", qPrintable(output));
            status = 1;
        }
        QApplication::quit();
    });
    QApplication::exec();
    return status;
}
