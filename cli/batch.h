#pragma once

#include "cli/request.h"

#include <QString>

class QTextStream;

// Running one export over several pictures: tavrenel-export --out DIR
// PICTURE1 PICTURE2...
namespace tavrenel::cli {

// Exports every picture with the request's options into DIR/<name>/
// (pictureFolderName), on request.each.jobs threads at once (0: one per
// processor). Each picture's set is written whole or not at all on its own;
// a folder made for a picture that fails is removed again. Every failure is
// one line on err; with errIsTerminal a progress line ("12/40 pictures, 1
// failed") is kept on err, redrawn at most ten times a second and cleared at
// the end. Returns kExitDone when every picture succeeded, else kExitFailed.
int runBatch(const BatchRequest &request, QTextStream &err, bool errIsTerminal);

// The progress line: "12/40 pictures", with ", 1 failed" once any has.
QString progressText(int done, int total, int failed);

// What a failure line says after the program's name: the message as the
// error box shows it, after the picture's path unless the message names it
// already (the path as the message gives it: absolute, native separators).
QString pictureFailureText(const QString &picture, const QString &message);

// Whether the process's standard error is a terminal.
bool standardErrorIsTerminal();

} // namespace tavrenel::cli
