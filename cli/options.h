#pragma once

#include "cli/request.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// The options of tavrenel-export as one table. Reading the arguments, the
// "does not go with" problems, the usage and the help (and through it the
// manual page) all come from it: a new option is a new row.
namespace tavrenel::cli {

// What a command line asks for, picked by its options. When several are
// given, the first in this order wins: --help answers whatever else the line
// holds.
enum class Mode { Help, Version, Decode, Export };

// The requests the rows fill; the one of the command line's mode is run.
struct Requests
{
    ExportRequest exporting;
    DecodeRequest decoding;
};

struct Option
{
    const char *name = ""; // "pattern" for --pattern
    Mode mode = Mode::Export;
    // The option picks its mode: --decode, --help, --version. Export is the
    // mode of a command line that names none of them.
    bool picksMode = false;
    // Another option its mode needs (--png with --decode). The others are
    // optional, and bracketed in the usage.
    bool required = false;
    // The value as the usage shows it ("1|2|3|4|all") and as the help names
    // it ("P"); both null for a flag, which takes no value.
    const char *usageValue = nullptr;
    const char *helpValue = nullptr;
    // Reads the value (empty for a flag) into the requests; false refuses it.
    // Null: there is nothing to read (--help, --version).
    bool (*read)(const QString &value, Requests &requests) = nullptr;
    // What a refused value must be, for "--zoom must be <accepts>, not '13'";
    // empty: the value may be anything but empty ("--out needs a value").
    QString accepts = {};
    // The value names a file the run reads or writes (--preview, --decode):
    // no two of them, nor a strip file the run writes, may be one file.
    bool namesFile = false;
    // The option's lines of the help, after the column of names.
    const char *help = "";
    // The options this one does not go with. The problem names this one
    // first, or both together when each lists the other.
    QStringList excludes = {};
};

// The rows in the help's order, which is also the order in which the values
// of one command line are read: of several problems, the first row's is
// reported.
std::span<const Option> options();

// The row of --name, or null.
const Option *findOption(QStringView name);

} // namespace tavrenel::cli
