#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace tavrenel::testing {

// What a program run by a test did: its exit status (-1 when it did not
// finish or crashed) and what it wrote.
struct ProcessResult
{
    int status = -1;
    QString out, err;
};

// Runs a program to its end, in `workingFolder` (the test's own when empty)
// and `environment`. One that does not finish within two minutes is killed,
// and its standard error starts with "<did not finish>".
inline ProcessResult
runProgram(const QString &program, const QStringList &arguments, const QString &workingFolder = {},
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    ProcessResult result;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        result.err =
            QStringLiteral("<did not finish> ") + QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    result.status = process.exitCode();
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace tavrenel::testing
