#pragma once

#include "export/pipeline.h"
#include "handset/dithering.h"

#include "preview/placement.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

class QTextStream;

namespace tavrenel::exporting {

// Where the picture goes on the screen: --rotate, --scale, --at, --fit, --fill.
struct PlacementOptions
{
    enum class Frame { Given, Fit, Fill };

    int turn = 0;
    bool cameraTurn = false; // --rotate auto: the turn from the photo's EXIF data
    double scale = 1.0;
    QPointF at;
    Frame frame = Frame::Given;

    // The placement for a picture once its header is read.
    preview::Placement placementFor(const preview::PictureInfo &info) const;
};

// tavrenel-export PICTURE: the editor's load, cut, adjust and save.
struct ExportRequest
{
    QString picture;
    std::vector<int> patterns{0}; // zero-based pattern indices, in writing order
    Positions positions;
    QString outFolder;   // empty: the current folder
    QString previewPath; // empty: no preview
    handset::Dithering dithering = handset::Dithering::None;
    QString handsetPreviewPath; // empty: no preview in handset colours
    int zoom = 1;               // both previews enlarged this many times (handset/screenview.h)
    PlacementOptions placement;
};

// tavrenel-export --decode FILE.ani --png OUT.png
struct DecodeRequest
{
    QString stripFile;
    QString png;
};

struct HelpRequest
{
};

struct VersionRequest
{
};

// A command line that cannot be run, and why.
struct UsageError
{
    QString problem;
};

using CommandLine =
    std::variant<ExportRequest, DecodeRequest, HelpRequest, VersionRequest, UsageError>;

// A file a run writes (or reads) and how the user named it: a strip file by
// its name, any other by its option.
struct NamedFile
{
    QString name;
    QString path;
};

// The first file of the list that is the same file as an earlier one, once
// both are absolute and "." and ".." are resolved (names compared as the
// platform's file system compares them), as a usage error naming both. A run
// whose outputs clash writes nothing. Output options join the list in
// outputsOf() in commandline.cpp.
std::optional<UsageError> findOutputClash(const std::vector<NamedFile> &files);

// Control characters (C0, DEL and C1) shown as \xNN, so that a file name
// cannot move the terminal's cursor or change its colours.
QString escapeControlCharacters(const QString &text);

// Reads the arguments after the program's name. Options take their value as
// the next argument or after "=", in any order; "--" ends the options.
CommandLine parseCommandLine(const QStringList &arguments);

// Loads the picture exactly as the editor does, and writes the strip files of
// every requested pattern (and the preview) whole or not at all. Throws
// tavrenel::Error with the editor's message.
void runExport(const ExportRequest &request);

// Unpacks a strip file into a PNG, whole or not at all. Throws tavrenel::Error.
void runDecode(const DecodeRequest &request);

QString usageText();
QString helpText();
QString versionText();

// Exit statuses of the program.
enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitUsage = 2 };

// Parses and runs a command line: help and version on out; failures (the
// editor's message, as its error box shows it) and usage problems on err,
// control characters escaped. Every exception becomes a message and status 1
// (std::bad_alloc "Out of memory.").
int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);

// The same from the arguments' bytes as the system passed them: an argument
// that is not valid UTF-8, and so could not name the same file again once
// read as text, is refused as a usage error (status 2) before anything runs.
int runCommandLine(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err);

} // namespace tavrenel::exporting
