#pragma once

#include "cli/request.h"
#include "export/wholewriter.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class QTextStream;

// Running a command line of tavrenel-export: its requests, its messages and
// its exit status.
namespace tavrenel::cli {

// The files an export writes: the strip files of every requested pattern,
// then the previews and the sheet asked for, from the picture loaded exactly
// as the editor loads it, and the warnings of the read (a colour profile that
// could not be used), each a line. Throws tavrenel::Error with the editor's
// message.
struct ExportFiles
{
    std::vector<exporting::OutputFile> files;
    QStringList warnings;
};
ExportFiles exportFiles(const ExportRequest &request);

// Writes exportFiles(request) whole or not at all, and returns its warnings.
// Throws tavrenel::Error.
QStringList runExport(const ExportRequest &request);

// Unpacks a strip file into a PNG, whole or not at all. Throws tavrenel::Error.
void runDecode(const DecodeRequest &request);

// Control characters (C0, DEL and C1) shown as \xNN, so that a file name
// cannot move the terminal's cursor or change its colours.
QString escapeControlCharacters(const QString &text);

// Exit statuses of the program.
enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2 };

// Parses and runs a command line: help and version on out; failures (the
// editor's message, as its error box shows it) and usage problems on err,
// control characters escaped. Every exception becomes a message and status 1
// (std::bad_alloc "Out of memory."). A run over several pictures shows its
// progress on err when errIsTerminal.
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err,
                   bool errIsTerminal = false);

// The same from the arguments' bytes as the system passed them: an argument
// that is not valid UTF-8, and so could not name the same file again once
// read as text, is refused as a usage error (status 2) before anything runs.
int runCommandLine(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err,
                   bool errIsTerminal = false);

} // namespace tavrenel::cli
