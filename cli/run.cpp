/*
 * Runs a command line of tavrenel-export from start to exit status. The byte form decodes each
 * argument, refuses any that would not encode back to the same bytes, and hands the text to the
 * other form. That form parses the line, then answers help or version on out, runs a batch, an
 * export or a decode, and turns each exception into a message on err with status 1 or 2. An export
 * first builds every file in memory (exportFiles), merging a project's values under the options
 * given, and only then writes them all at once.
 */
#include "cli/run.h"

#include "base/error.h"
#include "cli/batch.h"
#include "cli/commandline.h"
#include "export/project.h"
#include "export/save.h"
#include "export/sheetfile.h"
#include "handset/screenview.h"
#include "handset/skin.h"
#include "handset/stripfile.h"
#include "preview/builtin.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include <exception>
#include <initializer_list>
#include <new>

namespace tavrenel::cli {

namespace {

using exporting::pngBytes;

// The prefix of every message this file writes to err.
const QLatin1String kProgram(kProgramName);

// Shows a byte string of a command line: printable ASCII as it is, any
// other byte as \xNN.
QString escapedBytes(const QByteArray &bytes)
{
    // Example: the bytes 'a', 0xE9, 0x07 show as a\xe9\x07, two lowercase hex digits each.
    QString shown;
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F)
            shown += QLatin1Char(byte);
        else
            shown += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

// The problem, then the usage and a pointer to --help; status 2.
int reportUsage(QTextStream &err, const QString &problem)
{
    err << kProgram << ": " << escapeControlCharacters(problem) << "\n"
        << usageText() << "Run '" << kProgram << " --help' for the options.\n";
    return kExitUsage;
}

// The message worded as the editor's error box words it, escaped; status 1.
int reportFailure(QTextStream &err, const QString &message)
{
    err << kProgram << ": " << escapeControlCharacters(errorBoxText(message)) << "\n";
    return kExitFailed;
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    // Other_Control covers C0, DEL and C1, all below 0x100, so two hex digits always suffice: a
    // tab shows as \x09.
    QString shown;
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

namespace {

// Compares against the names as stored in given ("pattern", "rotate"), without the leading dashes.
bool anyGiven(const ExportRequest &request, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (request.given.contains(QLatin1String(name)))
            return true;
    return false;
}

// Any option that places the picture replaces a project's whole placement.
bool placementGiven(const ExportRequest &request)
{
    return anyGiven(request, {"rotate", "scale", "at", "fit", "fill"});
}

// The request with a project's values where the command line gave none.
ExportRequest withProject(ExportRequest request, const exporting::Project &project)
{
    // The picture always comes from the project; placement is not merged here, since exportFiles
    // chooses between the project's placement and the command line's as a whole.
    request.picture = project.picture;
    // The project has one pattern, so a project without --pattern writes exactly that one.
    if (!anyGiven(request, {"pattern"}))
        request.patterns = {project.pattern};
    if (!anyGiven(request, {"title"}))
        request.positions.title = project.positions.title;
    if (!anyGiven(request, {"backgrnd"}))
        request.positions.backgrnd = project.positions.backgrnd;
    if (!anyGiven(request, {"soft"}))
        request.positions.soft = project.positions.soft;
    if (!anyGiven(request, {"dither"}))
        request.dithering = project.dithering;
    return request;
}

} // namespace

ExportFiles exportFiles(const ExportRequest &given)
{
    using namespace exporting;
    // A copy, so the project's values can be merged in while given still records what the command
    // line itself named.
    ExportRequest request = given;
    const preview::ProfileUse profiles =
        given.colourProfile ? preview::ProfileUse::Apply : preview::ProfileUse::Ignore;
    preview::PlacedPicture picture;
    if (!given.project.isEmpty()) {
        const QString projectPath = absolutePath(given.project);
        const Project project = readProject(projectPath);
        request = withProject(given, project);
        // With any placement option, the project's picture is placed from the command line alone;
        // otherwise loadProjectPicture uses the project's own placement.
        picture = placementGiven(given) ? handset::loadPlaced(
                                              project.picture,
                                              [&](const preview::PictureInfo &info) {
                                                  // request.placement is still the command line's:
                                                  // withProject leaves placement as it was.
                                                  return request.placement.placementFor(info);
                                              },
                                              profiles)
                                        : loadProjectPicture(project, projectPath, profiles);
    } else {
        // The lambda reads request by reference, so it sees the placement as parsed.
        picture = handset::loadPlaced(
            absolutePath(request.picture),
            [&](const preview::PictureInfo &info) { return request.placement.placementFor(info); },
            profiles);
        // A skin brings its own pattern.
        if (!anyGiven(request, {"pattern"}))
            if (const auto pattern = handset::skinPattern(request.picture))
                request.patterns = {*pattern};
    }
    // The strips are cut from the placed screen at the requested positions.
    const preview::StripSet strips = stripsAt(picture.screen, request.positions);
    // The strip files and both previews come from the same screens.
    const handset::ShownScreens screens = handset::shownScreens(strips, request.dithering);

    // An empty --out means the current folder, made absolute like every other path here.
    const QString folder =
        absolutePath(request.outFolder.isEmpty() ? QStringLiteral(".") : request.outFolder);
    std::vector<OutputFile> files;
    // Files come in pattern order, each pattern's strip files together, before any preview or
    // sheet.
    for (int pattern : request.patterns)
        for (OutputFile &file : stripFiles(folder, screens.packed, pattern))
            files.push_back(std::move(file));
    if (!request.previewPath.isEmpty() || !request.handsetPreviewPath.isEmpty()) {
        // Both previews share the overlay of the first pattern only; the second argument of shown
        // chooses handset colours.
        const QImage overlay = preview::overlayPattern(request.patterns.front());
        if (!request.previewPath.isEmpty())
            files.push_back(
                {QDir::toNativeSeparators(absolutePath(request.previewPath)),
                 pngBytes(handset::enlarged(screens.shown(overlay, false), request.zoom))});
        if (!request.handsetPreviewPath.isEmpty())
            files.push_back(
                {QDir::toNativeSeparators(absolutePath(request.handsetPreviewPath)),
                 pngBytes(handset::enlarged(screens.shown(overlay, true), request.zoom))});
    }
    if (!request.sheetPath.isEmpty())
        files.push_back(previewSheetFile(QDir::toNativeSeparators(absolutePath(request.sheetPath)),
                                         screens, request.sheetZoom));
    // At most one warning, and none when the read left no colour note.
    const QString note = preview::colourNoteMessage(picture.colourNote);
    return {files, note.isEmpty() ? QStringList() : QStringList{note}};
}

QStringList runExport(const ExportRequest &request)
{
    ExportFiles result = exportFiles(request);
    // Everything is built before this call, so a failure in exportFiles leaves no file written.
    exporting::writeWholeOrNothing(result.files);
    return result.warnings;
}

void runDecode(const DecodeRequest &request)
{
    // One PNG, written through the same whole-or-nothing writer as an export.
    const QImage bitmap = handset::readStripFile(absolutePath(request.stripFile));
    exporting::writeWholeOrNothing(
        {{QDir::toNativeSeparators(absolutePath(request.png)), pngBytes(bitmap)}});
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err,
                   bool errIsTerminal)
{
    // Nothing thrown gets past here: every failure is a message and status 1.
    try {
        // A usage problem is reported before anything is read or written.
        const CommandLine command = parseCommandLine(arguments);
        if (const auto *usage = std::get_if<UsageError>(&command))
            return reportUsage(err, usage->problem);
        if (std::holds_alternative<HelpRequest>(command)) {
            out << helpText();
            return kExitDone;
        }
        if (std::holds_alternative<VersionRequest>(command)) {
            out << versionText();
            return kExitDone;
        }
        if (const auto *batch = std::get_if<BatchRequest>(&command))
            return runBatch(*batch, err, errIsTerminal);
        // Warnings are printed only after runExport returns, so a write that throws shows its
        // failure and no warnings.
        if (const auto *request = std::get_if<ExportRequest>(&command)) {
            // Warnings go to the error stream; the run has done its work.
            for (const QString &warning : runExport(*request))
                err << kProgram << ": warning: " << escapeControlCharacters(warning) << "\n";
        } else if (const auto *decode = std::get_if<DecodeRequest>(&command))
            runDecode(*decode);
    } catch (const preview::PlacementError &error) {
        // A placement the picture cannot take is a usage problem, status 2, not a failure.
        return reportUsage(err, error.message());
    } catch (const Error &error) {
        // The base error type comes after PlacementError, so that catch is reached first.
        return reportFailure(err, error.message());
    } catch (const std::bad_alloc &) {
        // Before std::exception, which it derives from, so an allocation failure gets its own
        // message.
        return reportFailure(err, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        return reportFailure(err, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return reportFailure(err, QStringLiteral("Unexpected error"));
    }
    return kExitDone;
}

int runCommandLine(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err,
                   bool errIsTerminal)
{
    try {
        QStringList decoded;
        // The message counts arguments from 1: the first element of arguments is number 1.
        for (qsizetype i = 0; i < arguments.size(); ++i) {
            const QString argument = QFile::decodeName(arguments[i]);
            // A name Qt would have to change is refused rather than replaced
            // by another one.
            if (QFile::encodeName(argument) != arguments[i])
                return reportUsage(err, QStringLiteral("argument %1 ('%2') is not valid UTF-8; "
                                                       "names of files must be")
                                            .arg(i + 1)
                                            .arg(escapedBytes(arguments[i])));
            decoded << argument;
        }
        return runCommandLine(decoded, out, err, errIsTerminal);
    } catch (const std::bad_alloc &) {
        return reportFailure(err, QStringLiteral("Out of memory"));
    }
}

} // namespace tavrenel::cli
