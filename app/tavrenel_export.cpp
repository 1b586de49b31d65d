// tavrenel-export: the editor's pipeline on the command line, without any
// window, and a viewer for strip files. See export/commandline.h.
#include "export/commandline.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return tavrenel::exporting::runCommandLine(arguments, out, err);
}
