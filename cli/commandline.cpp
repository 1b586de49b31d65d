/*
 * Turns the argument list into one request or a usage error, and builds the usage, help and
 * version texts from the option table. parseCommandLine drives it: sortArguments splits the
 * arguments into option values and operands, and modeOf picks the mode from the mode-picking
 * options. Then stray options, operands, missing options, each option's reader and, for a single
 * export or decode, clashing outputs are checked in that order, and the first problem ends the
 * parse. The table from options() is walked in its own order throughout, so that order decides
 * which error is reported first and how the usage and help are laid out.
 */
#include "cli/commandline.h"

#include "base/version.h"
#include "cli/options.h"
#include "export/save.h"
#include "handset/stripfile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace tavrenel::cli {

namespace {

const QLatin1String kProgram(kProgramName);

#ifdef Q_OS_WIN
// On Windows, names that differ only in case name the same file, so folder and output clashes are
// compared without case there.
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

QString dashed(const char *name)
{
    return QStringLiteral("--") + QLatin1String(name);
}

// The arguments sorted by the table: the value of each option given (empty
// for a flag), and the arguments that are not options.
struct Arguments
{
    // Keyed by the row's address. The table is one vector built once, so the addresses stay valid,
    // and std::map's pointer order is the table's row order.
    std::map<const Option *, QString> values;
    QStringList operands;

    bool given(const Option &option) const { return values.count(&option) != 0; }
    bool given(const QString &name) const
    {
        // A name that is not in the table counts as not given.
        const Option *option = findOption(name);
        return option && given(*option);
    }
    // std::map::at throws when the option was not given, so callers test given first.
    const QString &value(const Option &option) const { return values.at(&option); }
};

std::variant<Arguments, UsageError> sortArguments(const QStringList &arguments)
{
    Arguments sorted;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        // Everything after "--" is an operand, even text starting with '-', such as a picture
        // named "-x.jpg".
        if (argument == QLatin1String("--")) {
            sorted.operands += arguments.mid(i + 1);
            break;
        }
        // A lone "-" is taken as an operand, not as an option.
        if (!argument.startsWith(u'-') || argument == QLatin1String("-")) {
            sorted.operands << argument;
            continue;
        }
        // There are no short options. Any other argument starting with one '-' is refused, unless
        // the option before it already took it as its value.
        if (!argument.startsWith(QLatin1String("--")))
            return UsageError{QStringLiteral("unknown option %1").arg(argument)};

        QString name = argument.mid(2);
        std::optional<QString> value;
        // Only the first '=' splits: "--out=a=b" is the name "out" with the value "a=b".
        if (const qsizetype equals = name.indexOf(u'='); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        const Option *option = findOption(name);
        if (!option)
            return UsageError{QStringLiteral("unknown option --%1").arg(name)};
        if (!option->usageValue) {
            if (value)
                return UsageError{QStringLiteral("--%1 takes no value").arg(name)};
            // A flag's value is stored empty, so given() still sees the flag.
            value = QString();
        } else if (!value) {
            if (i + 1 >= arguments.size())
                return UsageError{QStringLiteral("--%1 needs a value").arg(name)};
            // The next argument is taken whatever it looks like, so "--title -5" reads -5 rather
            // than an unknown option.
            value = arguments[++i];
        }
        // A second mention is refused, even when it has the same value.
        if (sorted.given(*option))
            return UsageError{QStringLiteral("--%1 is given more than once").arg(name)};
        sorted.values[option] = *value;
    }
    return sorted;
}

// The option that picks a mode (Export has none).
const Option *pickerOf(Mode mode)
{
    for (const Option &option : options())
        if (option.mode == mode && option.picksMode)
            return &option;
    // Export, or any mode without a picking row, gives nullptr. Callers that dereference the
    // result rely on the mode having a picker.
    return nullptr;
}

Mode modeOf(const Arguments &arguments)
{
    // The lowest mode among the picking options given wins, by the enum's order. So when two
    // pickers are given, such as --help with --decode, only one mode is taken. With none given,
    // the mode stays Export.
    Mode mode = Mode::Export;
    for (const Option &option : options())
        if (option.picksMode && arguments.given(option))
            mode = std::min(mode, option.mode);
    return mode;
}

// An option of another mode than the command line's.
std::optional<UsageError> findStranger(const Arguments &arguments, Mode mode)
{
    for (const Option &option : options()) {
        if (option.mode == mode || !arguments.given(option))
            continue;
        // In Decode mode the picker names the mode: "--decode does not go with --title".
        if (const Option *picker = pickerOf(mode))
            return UsageError{QStringLiteral("%1 does not go with %2")
                                  .arg(dashed(picker->name), dashed(option.name))};
        // Export mode has no picker, so the message names the picker of the stray option's mode
        // instead: "--png goes with --decode".
        return UsageError{QStringLiteral("%1 goes with %2")
                              .arg(dashed(option.name), dashed(pickerOf(option.mode)->name))};
    }
    return std::nullopt;
}

std::optional<UsageError> findMissing(const Arguments &arguments, Mode mode)
{
    // Only --png is marked required, and only for Decode, so the message reads "--decode needs
    // --png OUT.png".
    for (const Option &option : options())
        if (option.mode == mode && option.required && !arguments.given(option))
            return UsageError{QStringLiteral("%1 needs %2 %3")
                                  .arg(dashed(pickerOf(mode)->name), dashed(option.name),
                                       QLatin1String(option.usageValue))};
    return std::nullopt;
}

// Each lists the other: --fit and --fill, shown as "[--fit | --fill]".
bool excludeEachOther(const Option &a, const Option &b)
{
    // Both rows must list each other. --fit and --fill do. --fit lists --scale, but --scale does
    // not list --fit, so that exclusion is one-way.
    return a.excludes.contains(QLatin1String(b.name)) && b.excludes.contains(QLatin1String(a.name));
}

// Reads the given options of the mode into the requests, row by row.
std::optional<UsageError> readOptions(const Arguments &arguments, Mode mode, Requests &requests)
{
    // Options are read in table order, so when two given options both fail, the one earlier in the
    // table is reported.
    for (const Option &option : options()) {
        if (option.mode != mode || !arguments.given(option))
            continue;
        const QString &value = arguments.value(option);
        // Of the rows with no accepts text, only the file name readers can fail, and only on an
        // empty value; hence "needs a value".
        if (option.read && !option.read(value, requests))
            return UsageError{option.accepts.isEmpty()
                                  ? QStringLiteral("%1 needs a value").arg(dashed(option.name))
                                  : QStringLiteral("%1 must be %2, not '%3'")
                                        .arg(dashed(option.name), option.accepts, value)};
        // Each given option checks its own excludes list. A pair that lists each other is reported
        // by whichever row comes first in the table.
        for (const QString &excluded : option.excludes) {
            if (!arguments.given(excluded))
                continue;
            // given(excluded) has just found this name in the table, so findOption cannot return
            // null here.
            if (excludeEachOther(option, *findOption(excluded)))
                return UsageError{QStringLiteral("%1 and --%2 do not go together")
                                      .arg(dashed(option.name), excluded)};
            return UsageError{
                QStringLiteral("%1 does not go with --%2").arg(dashed(option.name), excluded)};
        }
    }
    return std::nullopt;
}

// PICTURE, the one operand of an export; a decode takes none. With --out,
// an export takes several, each into a folder of its own (batch).
std::optional<UsageError> readOperands(const Arguments &arguments, Mode mode, Requests &requests,
                                       QStringList &batch)
{
    const QStringList &operands = arguments.operands;
    if (mode == Mode::Decode) {
        if (!operands.isEmpty())
            return UsageError{QStringLiteral("--decode takes no PICTURE")};
        return std::nullopt;
    }
    // With --project the project supplies the picture, so no operand is allowed.
    if (arguments.given(QLatin1String(kProjectOption))) {
        if (!operands.isEmpty())
            return UsageError{QStringLiteral("--project takes no PICTURE")};
        return std::nullopt;
    }
    if (operands.isEmpty())
        return UsageError{QStringLiteral("no PICTURE given")};
    // Several pictures are allowed only with --out. The run then becomes a batch, and
    // requests.exporting.picture stays unset.
    if (operands.size() > 1 && arguments.given(QStringLiteral("out"))) {
        batch = operands;
        return std::nullopt;
    }
    if (operands.size() > 1)
        return UsageError{QStringLiteral("one PICTURE only, not %1").arg(operands.size())};
    requests.exporting.picture = operands.front();
    return std::nullopt;
}

// What a run over several pictures cannot do: write the files that name one
// picture's outputs (the previews, the sheet), or put two pictures into one
// folder.
std::optional<UsageError> findBatchProblem(const Arguments &arguments, const QStringList &pictures,
                                           const QString &outFolder)
{
    // Of the export rows, --preview, --handset-preview, --sheet and --project are marked
    // namesFile. --project never reaches here, because readOperands ends a project run before it
    // can become a batch.
    for (const Option &option : options())
        if (option.mode == Mode::Export && option.namesFile && arguments.given(option))
            return UsageError{
                QStringLiteral("%1 does not go with several PICTUREs").arg(dashed(option.name))};
    QStringList names;
    for (const QString &picture : pictures) {
        const QString name = pictureFolderName(picture);
        // An empty name, "." or ".." would put the files into DIR or its parent rather than into a
        // folder of the picture's own.
        if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
            return UsageError{
                QStringLiteral("PICTURE %1 has no name to make a folder of").arg(picture)};
        // Names are compared as the platform compares file names. "a.jpg" and "a.png" both give
        // "a" and clash, and on Windows "A.jpg" and "a.png" clash too. names[i] came from
        // pictures[i], so the message names the earlier picture of the pair.
        for (qsizetype i = 0; i < names.size(); ++i)
            if (names[i].compare(name, kFileNameCase) == 0)
                return UsageError{QStringLiteral("%1 and %2 both go into the folder %3")
                                      .arg(pictures[i], picture,
                                           QDir::toNativeSeparators(
                                               QDir::cleanPath(outFolder + u'/' + names[i])))};
        names << name;
    }
    return std::nullopt;
}

// The files the run writes or reads, each named as the user knows it: the
// strip files by name, the others by their option.
std::vector<NamedFile> filesOf(const Arguments &arguments, Mode mode, const ExportRequest &request)
{
    std::vector<NamedFile> files;
    if (mode == Mode::Export) {
        // With no --out the strip files go to ".", so findOutputClash resolves them against the
        // current folder.
        const QString folder =
            request.outFolder.isEmpty() ? QStringLiteral(".") : request.outFolder;
        // There is one file per chosen pattern and strip: with --pattern all, each strip in
        // preview::kStrips gets four names, one per pattern.
        for (int pattern : request.patterns)
            for (const preview::StripGeometry &g : preview::kStrips) {
                const QString name = handset::stripFileName(g.strip, pattern);
                files.push_back({name, folder + u'/' + name});
            }
    }
    // Then come the given file-naming options of the mode, each named by its option. In Decode
    // mode these are --decode and --png, so a decode cannot write its PNG over the strip file it
    // reads.
    for (const Option &option : options())
        if (option.mode == mode && option.namesFile && arguments.given(option))
            files.push_back({dashed(option.name), arguments.value(option)});
    return files;
}

// "[--pattern 1|2|3|4|all]", "[--fit | --fill]", "--png OUT.png": the
// options of a mode as the usage shows them, options that exclude each other
// in one pair of brackets.
QStringList usageClauses(Mode mode)
{
    QStringList clauses;
    const Option *previous = nullptr;
    for (const Option &option : options()) {
        if (option.mode != mode)
            continue;
        QString clause = dashed(option.name);
        if (option.usageValue)
            clause += u' ' + QLatin1String(option.usageValue);
        // An option that excludes, and is excluded by, the row just before it joins that row's
        // clause. " | --fill" is inserted before the closing bracket, so "[--fit]" becomes "[--fit
        // | --fill]". Only rows next to each other are merged.
        if (previous && excludeEachOther(*previous, option))
            clauses.back().insert(clauses.back().size() - 1, QStringLiteral(" | ") + clause);
        else
            clauses << (option.required || option.picksMode ? clause : u'[' + clause + u']');
        previous = &option;
    }
    return clauses;
}

// The clauses after "prefix", filled up to kUsageWidth columns; a clause
// that does not fit starts a line indented under the first clause. 86
// columns keeps the usage's lines where they have always been broken.
QString filledLine(const QString &prefix, const QStringList &clauses)
{
    constexpr qsizetype kUsageWidth = 86;
    QString text = prefix;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        // text.size() - lineStart is the current line's length, and adding a space and the clause
        // must keep it within 86. The first clause is never moved, however long it is.
        if (i > 0 && text.size() - lineStart + 1 + clauses[i].size() > kUsageWidth) {
            text += u'\n';
            lineStart = text.size();
            // A new line is indented by the prefix's width, so its clauses line up under the first
            // clause.
            text += QString(prefix.size(), u' ');
        } else if (i > 0) {
            text += u' ';
        }
        text += clauses[i];
    }
    return text + u'\n';
}

// One option of the help: its name and value, then its lines from column 19
// (on a line of their own when the name is wider).
QString helpEntry(const Option &option)
{
    constexpr qsizetype kTextColumn = 19;
    QString name = QStringLiteral("  ") + dashed(option.name);
    if (option.helpValue)
        name += u' ' + QLatin1String(option.helpValue);
    const QString indent(kTextColumn, u' ');
    // The name shares a line with its text only when two spaces are left before the text column. "
    // --pattern P" is 13 wide and is padded to 19. "  --handset-preview FILE" is 24 wide and gets
    // a line of its own.
    QString entry =
        name.size() + 2 <= kTextColumn ? name.leftJustified(kTextColumn) : name + u'\n' + indent;
    // Each further line of the option's help starts at the same column.
    entry += QString::fromLatin1(option.help).replace(u'\n', u'\n' + indent);
    return entry + u'\n';
}

} // namespace

QString pictureFolderName(const QString &picture)
{
    // completeBaseName drops only the last suffix and keeps the name's other dots.
    return QFileInfo(picture).completeBaseName();
}

QString absolutePath(const QString &path)
{
    // A relative path is taken from the current folder, and cleanPath then removes "." and ".."
    // textually, so "out/../a.ani" and "./a.ani" give the same path.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

std::optional<UsageError> findOutputClash(const std::vector<NamedFile> &outputs)
{
    std::vector<QString> resolved;
    for (const NamedFile &output : outputs) {
        const QString path = absolutePath(output.path);
        // resolved[i] belongs to outputs[i], so the message names the earlier file as the user
        // gave it. Each file is checked against all earlier ones, and the first repeat ends the
        // check.
        for (std::size_t i = 0; i < resolved.size(); ++i)
            if (resolved[i].compare(path, kFileNameCase) == 0)
                return UsageError{
                    QStringLiteral("%1 names the same file as %2: %3")
                        .arg(output.name, outputs[i].name, QDir::toNativeSeparators(path))};
        resolved.push_back(path);
    }
    return std::nullopt;
}

CommandLine parseCommandLine(const QStringList &argumentList)
{
    const auto sorted = sortArguments(argumentList);
    if (const auto *usage = std::get_if<UsageError>(&sorted))
        return *usage;
    const Arguments &arguments = std::get<Arguments>(sorted);

    const Mode mode = modeOf(arguments);
    // --help and --version win over every other option and operand. Only errors in sorting the
    // arguments, such as an unknown option, come before them.
    if (mode == Mode::Help)
        return HelpRequest{};
    if (mode == Mode::Version)
        return VersionRequest{};
    Requests requests;
    QStringList batch;
    // The order of these checks decides the error reported: stray options first, then operands,
    // missing options, and last the values themselves.
    if (auto stranger = findStranger(arguments, mode))
        return *stranger;
    if (auto problem = readOperands(arguments, mode, requests, batch))
        return *problem;
    if (auto missing = findMissing(arguments, mode))
        return *missing;
    if (auto problem = readOptions(arguments, mode, requests))
        return *problem;
    // A batch returns before the decode check and the output clash check; findBatchProblem has
    // already checked its folder names.
    if (!batch.isEmpty()) {
        if (auto problem = findBatchProblem(arguments, batch, requests.exporting.outFolder))
            return *problem;
        return BatchRequest{requests.exporting, batch, requests.exporting.outFolder};
    }
    const DecodeRequest &decode = requests.decoding;
    // Both names are checked together, so either one being empty gives the same message.
    if (mode == Mode::Decode && (decode.stripFile.isEmpty() || decode.png.isEmpty()))
        return UsageError{QStringLiteral("--decode and --png need a file name")};
    // The map's pointer keys follow the table's order, so given lists the names in table order,
    // not in the order they were typed.
    for (const auto &[option, value] : arguments.values)
        requests.exporting.given << QLatin1String(option->name);
    // For an export, the strip files of every pattern come before the files named by options, so
    // in a clash message the strip file is the earlier name.
    if (auto clash = findOutputClash(filesOf(arguments, mode, requests.exporting)))
        return *clash;
    if (mode == Mode::Decode)
        return decode;
    return requests.exporting;
}

QString usageText()
{
    const QString first = QStringLiteral("Usage: ") + kProgram + u' ';
    // other is as wide as first, with the program's name under the same name in the first line:
    // "Usage: " becomes seven spaces.
    const QString other = QString(first.size() - kProgram.size() - 1, u' ') + kProgram + u' ';
    // A project stands in place of the PICTURE.
    QStringList exportClauses = usageClauses(Mode::Export);
    const Option &project = *findOption(QString::fromLatin1(kProjectOption));
    // The removed text must match usageClauses' bracketed form of --project exactly, or the
    // project would be listed twice.
    exportClauses.removeOne(
        QStringLiteral("[--%1 %2]")
            .arg(QLatin1String(project.name), QLatin1String(project.usageValue)));
    // Appended after all the export clauses, so the picture or project ends the export usage.
    exportClauses << QStringLiteral("PICTURE...|--%1 %2")
                         .arg(QLatin1String(project.name), QLatin1String(project.usageValue));
    // The last line joins the two unbracketed pickers into one choice: "--help | --version".
    return filledLine(first, exportClauses) + filledLine(other, usageClauses(Mode::Decode)) +
           filledLine(other, {(usageClauses(Mode::Help) + usageClauses(Mode::Version))
                                  .join(QStringLiteral(" | "))});
}

QString helpText()
{
    QString options;
    // Every option of every mode is listed, in table order.
    for (const Option &option : cli::options())
        options += helpEntry(option);
    return usageText() +
           QStringLiteral(
               "\n"
               "Writes the skin strip files title<N>.ani, backgrnd<N>.ani and soft<N>.ani\n"
               "(N = pattern - 1) from the top-left 128 x 128 pixels of PICTURE, byte for\n"
               "byte as the editor's save writes them. PICTURE is a JPEG (.jpg, .jpeg, .jpe,\n"
               ".jfif), Windows bitmap (.bmp, .dib), PNG (.png), GIF (.gif, first frame),\n"
               "WebP (.webp), TIFF (.tif, .tiff, first page), HEIF (.heic, .heif, .hif),\n"
               "AVIF (.avif) or JPEG XL (.jxl); transparent pixels are drawn over white.\n"
               "PICTURE may also be a skin's strip file (title<N>.ani, backgrnd<N>.ani or\n"
               "soft<N>.ani): the three files of that folder and N, widened as --decode\n"
               "widens them, make the picture, and pattern N + 1 is used unless --pattern\n"
               "is given.\n"
               "The placement options choose another part, scale or turn of the picture.\n"
               "With --out DIR and several PICTUREs, each picture's files go into\n"
               "DIR/<name>/, <name> being its file name without the last extension.\n"
               "\n") +
           options +
           QStringLiteral(
               "\n"
               "Every file is written completely or not at all, and a set of strip files is\n"
               "replaced whole: runs into one folder take turns, a failed run puts back what\n"
               "it replaced, and the next run into a folder finishes a run that was killed.\n"
               "The outputs of one run must be different files. Only regular files are read.\n"
               "Exit status: 0 done, 1 failed (the reason on standard error, nothing\n"
               "written), 2 bad command line (names of files must be valid UTF-8).\n"
               "With several PICTUREs, each picture's set is written whole or not at all on\n"
               "its own: 1 when any failed (one line each), the others are written.\n");
}

QString versionText()
{
    // TAVRENEL_VERSION_TEXT must be a string literal, since it is joined to the literals around it
    // at compile time.
    return kProgram + QStringLiteral(" (Tavrenel Edit v" TAVRENEL_VERSION_TEXT ")\n");
}

} // namespace tavrenel::cli
