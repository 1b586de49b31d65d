#pragma once

// cli/: tavrenel-export's command line: the table of its options
// (options.h), the one rule its numbers are read by (number.h), reading the
// arguments into a request, the usage and help made from the table, and
// running the request (run.h). It may use export/ and the layers below, and
// Qt Gui, never Widgets.

#include "cli/request.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace tavrenel::cli {

// The name the program's usage and messages give it.
constexpr char kProgramName[] = "tavrenel-export";
// The option that names a project file in place of the PICTURE.
constexpr char kProjectOption[] = "project";

// A file a run writes (or reads) and how the user named it: a strip file by
// its name, any other by its option.
struct NamedFile
{
    QString name;
    QString path;
};

// The folder a picture's files go into when a run has several: its file
// name without the last extension ("a.b.jpg" gives "a.b").
QString pictureFolderName(const QString &picture);

// The path made absolute, "." and ".." resolved.
QString absolutePath(const QString &path);

// The first file of the list that is the same file as an earlier one, once
// both are absolute and "." and ".." are resolved (names compared as the
// platform's file system compares them), as a usage error naming both. A run
// whose outputs clash writes nothing. The options the table marks as naming
// files join the list after the strip files.
std::optional<UsageError> findOutputClash(const std::vector<NamedFile> &files);

// Reads the arguments after the program's name. Options take their value as
// the next argument or after "=", in any order; "--" ends the options.
CommandLine parseCommandLine(const QStringList &arguments);

QString usageText();
QString helpText();
QString versionText();

} // namespace tavrenel::cli
