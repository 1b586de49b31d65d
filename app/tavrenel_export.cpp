// tavrenel-export: the editor's pipeline on the command line, without any
// window, and a viewer for strip files. See cli/commandline.h.
#include "cli/batch.h"
#include "cli/run.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
#ifdef Q_OS_WIN
    // Windows hands the arguments over as UTF-16 text, which Qt keeps as it is.
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
#else
    // The bytes as the system passed them, so that a file name that is not
    // UTF-8 is refused rather than read as another name.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
#endif
    return tavrenel::cli::runCommandLine(arguments, out, err,
                                         tavrenel::cli::standardErrorIsTerminal());
}
