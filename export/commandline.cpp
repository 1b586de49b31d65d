/*
 * Implements the command-line exporter: it turns the arguments into a usage error, help, version,
 * an export or a decode request, runs that request and maps every outcome to an exit status.
 * Parsing first splits the arguments into value options, flags and positionals, refusing unknown
 * or repeated names. It then validates each value and the placement options and checks that no two
 * outputs resolve to the same file. An export places the picture, cuts and adjusts the strips,
 * builds the shown screens once and hands every output to writeWholeOrNothing. A decode turns a
 * strip file into a PNG.
 */
#include "export/commandline.h"

#include "base/error.h"
#include "base/version.h"
#include "colour/adjust.h"
#include "export/save.h"
#include "handset/screenview.h"
#include "handset/stripfile.h"
#include "preview/builtin.h"
#include "preview/picture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

#include <exception>
#include <map>
#include <new>
#include <optional>

namespace tavrenel::exporting {

namespace {

const QString kProgram = QStringLiteral("tavrenel-export");

// Value options take their value as --name=value or as the next argument, while flags take none.
// kExportOptions lists the value options a --decode run refuses.
const QStringList kValueOptions{"pattern", "title",  "backgrnd", "soft",   "out",
                                "preview", "decode", "png",      "dither", "handset-preview",
                                "zoom",    "rotate", "scale",    "at"};
const QStringList kFlagOptions{"help", "version", "fit", "fill"};
const QStringList kExportOptions{"pattern", "title",   "backgrnd",        "soft",
                                 "out",     "preview", "handset-preview", "dither",
                                 "zoom",    "rotate",  "scale",           "at"};

// A decimal number as people write it: digits with an optional point and
// sign, no exponent, no locale.
std::optional<double> parseDecimal(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

// Fills placement from --rotate, --scale, --at, --fit and --fill and returns the first problem's
// message, or nullopt when all are valid. The map is taken non-const because operator[] is used,
// but each key is looked up only after count shows it is there.
std::optional<QString> parsePlacement(std::map<QString, QString> &values, const QStringList &flags,
                                      PlacementOptions &placement)
{
    if (values.count("rotate")) {
        const QString &value = values["rotate"];
        if (value == QLatin1String("auto")) {
            placement.cameraTurn = true;
        } else {
            bool ok = false;
            const int turn = value.toInt(&ok);
            // Comparing with QString::number refuses spellings toInt would accept, such as '+90'
            // or '090', so only the exact numbers pass.
            if (!ok || !preview::isTurn(turn) || value != QString::number(turn))
                return QStringLiteral("--rotate must be 0, 90, 180, 270 or auto, not '%1'")
                    .arg(value);
            placement.turn = turn;
        }
    }
    if (values.count("scale")) {
        const auto scale = parseDecimal(values["scale"]);
        if (!scale || *scale < preview::kMinScale || *scale > preview::kMaxScale)
            return QStringLiteral(
                       "--scale must be a decimal from 0.00390625 (1/256) to 16, not '%1'")
                .arg(values["scale"]);
        placement.scale = *scale;
    }
    if (values.count("at")) {
        // Exactly one comma is needed: '3,4' and ' 3 , 4 ' give (3, 4) after trimming, while '3',
        // '3,4,5' and '3,' give no point and the error.
        const QStringList parts = values["at"].split(u',');
        const auto x = parts.size() == 2 ? parseDecimal(parts[0].trimmed()) : std::nullopt;
        const auto y = parts.size() == 2 ? parseDecimal(parts[1].trimmed()) : std::nullopt;
        if (!x || !y)
            return QStringLiteral("--at must be X,Y in picture pixels, not '%1'").arg(values["at"]);
        placement.at = QPointF(*x, *y);
    }
    const bool fit = flags.contains(QLatin1String("fit"));
    const bool fill = flags.contains(QLatin1String("fill"));
    if (fit && fill)
        return QStringLiteral("--fit and --fill do not go together");
    // Scale and position only matter for a given placement, so they are refused beside --fit or
    // --fill instead of being ignored.
    for (const char *option : {"scale", "at"})
        if ((fit || fill) && values.count(option))
            return QStringLiteral("--%1 does not go with --%2")
                .arg(QLatin1String(fit ? "fit" : "fill"), QLatin1String(option));
    // The turn is kept with any frame, because placementFor uses it for fit and fill as well.
    placement.frame = fit    ? PlacementOptions::Frame::Fit
                      : fill ? PlacementOptions::Frame::Fill
                             : PlacementOptions::Frame::Given;
    return std::nullopt;
}

std::optional<std::vector<int>> parsePatterns(const QString &value)
{
    // Patterns are numbered 1-4 on the command line and 0-3 inside, so '2' gives {1}. With 'all'
    // they come in order, and the first is the one the previews overlay.
    if (value == QLatin1String("all"))
        return std::vector<int>{0, 1, 2, 3};
    bool ok = false;
    const int pattern = value.toInt(&ok);
    if (!ok || pattern < 1 || pattern > 4 || value != QString::number(pattern))
        return std::nullopt;
    return std::vector<int>{pattern - 1};
}

std::optional<int> parsePosition(const QString &value)
{
    bool ok = false;
    const int position = value.toInt(&ok);
    if (!ok || position < colour::kMinLightnessShift || position > colour::kMaxLightnessShift)
        return std::nullopt;
    return position;
}

std::optional<int> parseZoom(const QString &value)
{
    bool ok = false;
    const int zoom = value.toInt(&ok);
    if (!ok || zoom < handset::kMinZoom || zoom > handset::kMaxZoom ||
        value != QString::number(zoom))
        return std::nullopt;
    return zoom;
}

QString absolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

#ifdef Q_OS_WIN
// Windows file names compare without regard to case, so there two outputs differing only in case
// count as the same file.
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseInsensitive;
#else
constexpr Qt::CaseSensitivity kFileNameCase = Qt::CaseSensitive;
#endif

// The run's outputs, each named as the user knows it: the strip files by
// name, the others by their option.
std::vector<NamedFile> outputsOf(const ExportRequest &request)
{
    // An empty folder means the current one. Paths stay relative here, and findOutputClash makes
    // them absolute when it compares them.
    const QString folder = request.outFolder.isEmpty() ? QStringLiteral(".") : request.outFolder;
    std::vector<NamedFile> outputs;
    for (int pattern : request.patterns)
        for (const preview::StripGeometry &g : preview::kStrips) {
            // One file for each strip for each pattern, each named by stripFileName and placed in
            // the folder.
            const QString name = handset::stripFileName(g.strip, pattern);
            outputs.push_back({name, folder + u'/' + name});
        }
    if (!request.previewPath.isEmpty())
        outputs.push_back({QStringLiteral("--preview"), request.previewPath});
    if (!request.handsetPreviewPath.isEmpty())
        outputs.push_back({QStringLiteral("--handset-preview"), request.handsetPreviewPath});
    return outputs;
}

// Shows a byte string of a command line: printable ASCII as it is, any
// other byte as \xNN.
QString escapedBytes(const QByteArray &bytes)
{
    QString shown;
    for (const char byte : bytes) {
        // Taken as unsigned so bytes from 0x80 up fall outside the printable range and are
        // escaped.
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x20 && value < 0x7F)
            shown += QLatin1Char(byte);
        else
            shown += QStringLiteral("\\x%1").arg(value, 2, 16, QLatin1Char('0'));
    }
    return shown;
}

int reportUsage(QTextStream &err, const QString &problem)
{
    // Control characters in the problem are escaped, because it may quote an argument the user
    // typed.
    err << kProgram << ": " << escapeControlCharacters(problem) << "\n"
        << usageText() << "Run '" << kProgram << " --help' for the options.\n";
    return kExitUsage;
}

int reportFailure(QTextStream &err, const QString &message)
{
    err << kProgram << ": " << escapeControlCharacters(errorBoxText(message)) << "\n";
    return kExitFailed;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode becomes an Error, which runCommandLine reports as a failure.
    if (!image.save(&buffer, "PNG"))
        throw Error(QStringLiteral("Stream write error"));
    return bytes;
}

} // namespace

QString escapeControlCharacters(const QString &text)
{
    QString shown;
    for (const QChar c : text) {
        // Each control character is written as \x and its code in hex, padded to two digits, so a
        // tab becomes \x09.
        if (c.category() == QChar::Other_Control)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Each output's absolute, cleaned path is compared with every earlier one, so 'a/../x.ani' and
// 'x.ani' clash. Index i lines up with outputs because one path is pushed per output, and the
// message names the later output first.
std::optional<UsageError> findOutputClash(const std::vector<NamedFile> &outputs)
{
    std::vector<QString> resolved;
    for (const NamedFile &output : outputs) {
        const QString path = absolute(output.path);
        for (std::size_t i = 0; i < resolved.size(); ++i)
            if (resolved[i].compare(path, kFileNameCase) == 0)
                return UsageError{
                    QStringLiteral("%1 names the same file as %2: %3")
                        .arg(output.name, outputs[i].name, QDir::toNativeSeparators(path))};
        resolved.push_back(path);
    }
    return std::nullopt;
}

preview::Placement PlacementOptions::placementFor(const preview::PictureInfo &info) const
{
    // auto takes the turn recorded with the picture. Fit and fill then size the picture for that
    // turn, while a given placement uses scale and at as set.
    const int turnNow = cameraTurn ? info.cameraTurn : turn;
    switch (frame) {
    case Frame::Fit:
        return preview::fitPlacement(info.size, turnNow);
    case Frame::Fill:
        return preview::fillPlacement(info.size, turnNow);
    case Frame::Given:
        break;
    }
    return {turnNow, scale, at};
}

CommandLine parseCommandLine(const QStringList &arguments)
{
    std::map<QString, QString> values;
    QStringList flags;
    QStringList positional;

    // One pass splits the arguments: '--' ends the options, and a lone '-' or anything without a
    // leading dash is positional. Single-dash options such as '-x' are refused.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--")) {
            positional += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(u'-') || argument == QLatin1String("-")) {
            positional << argument;
            continue;
        }
        if (!argument.startsWith(QLatin1String("--")))
            return UsageError{QStringLiteral("unknown option %1").arg(argument)};

        QString name = argument.mid(2);
        std::optional<QString> value;
        // Only the first '=' splits, so --out=a=b keeps 'a=b' as the value. '--out=' gives an
        // empty value, which is refused further on.
        if (const qsizetype equals = name.indexOf(u'='); equals >= 0) {
            value = name.mid(equals + 1);
            name.truncate(equals);
        }
        if (kFlagOptions.contains(name)) {
            if (value)
                return UsageError{QStringLiteral("--%1 takes no value").arg(name)};
            if (flags.contains(name))
                return UsageError{QStringLiteral("--%1 is given more than once").arg(name)};
            flags << name;
            continue;
        }
        if (!kValueOptions.contains(name))
            return UsageError{QStringLiteral("unknown option --%1").arg(name)};
        // Without '=', the next argument is taken as the value even when it starts with a dash, so
        // '--out --preview' names a folder called '--preview'.
        if (!value) {
            if (i + 1 >= arguments.size())
                return UsageError{QStringLiteral("--%1 needs a value").arg(name)};
            value = arguments[++i];
        }
        if (values.count(name))
            return UsageError{QStringLiteral("--%1 is given more than once").arg(name)};
        values[name] = *value;
    }

    // Help and version are answered before any value is validated, though an unknown or repeated
    // option has already failed in the loop above.
    if (flags.contains(QLatin1String("help")))
        return HelpRequest{};
    if (flags.contains(QLatin1String("version")))
        return VersionRequest{};

    // Decode is a mode of its own: it refuses every export option and flag, any PICTURE, and a
    // missing or empty --png.
    if (values.count("decode")) {
        for (const QString &option : kExportOptions)
            if (values.count(option))
                return UsageError{QStringLiteral("--decode does not go with --%1").arg(option)};
        for (const char *flag : {"fit", "fill"})
            if (flags.contains(QLatin1String(flag)))
                return UsageError{
                    QStringLiteral("--decode does not go with --%1").arg(QLatin1String(flag))};
        if (!positional.isEmpty())
            return UsageError{QStringLiteral("--decode takes no PICTURE")};
        if (!values.count("png"))
            return UsageError{QStringLiteral("--decode needs --png OUT.png")};
        if (values["decode"].isEmpty() || values["png"].isEmpty())
            return UsageError{QStringLiteral("--decode and --png need a file name")};
        // The strip file read counts too: writing the PNG over it would lose it.
        if (auto clash = findOutputClash({{QStringLiteral("--decode"), values["decode"]},
                                          {QStringLiteral("--png"), values["png"]}}))
            return *clash;
        return DecodeRequest{values["decode"], values["png"]};
    }
    if (values.count("png"))
        return UsageError{QStringLiteral("--png goes with --decode")};

    if (positional.isEmpty())
        return UsageError{QStringLiteral("no PICTURE given")};
    if (positional.size() > 1)
        return UsageError{QStringLiteral("one PICTURE only, not %1").arg(positional.size())};

    ExportRequest request;
    request.picture = positional.front();
    if (values.count("pattern")) {
        const auto patterns = parsePatterns(values["pattern"]);
        if (!patterns)
            return UsageError{QStringLiteral("--pattern must be 1, 2, 3, 4 or all, not '%1'")
                                  .arg(values["pattern"])};
        request.patterns = *patterns;
    }
    // Each position option writes straight into its field, and an absent option leaves the
    // request's default.
    const std::pair<const char *, int *> positions[] = {{"title", &request.positions.title},
                                                        {"backgrnd", &request.positions.backgrnd},
                                                        {"soft", &request.positions.soft}};
    for (const auto &[option, target] : positions) {
        if (!values.count(option))
            continue;
        const auto position = parsePosition(values[option]);
        if (!position)
            return UsageError{QStringLiteral("--%1 must be a whole number from %2 to %3, not '%4'")
                                  .arg(QLatin1String(option))
                                  .arg(colour::kMinLightnessShift)
                                  .arg(colour::kMaxLightnessShift)
                                  .arg(values[option])};
        *target = *position;
    }
    // An empty --out would otherwise mean the current folder, and an empty preview path would skip
    // that preview, so an explicit empty value is refused.
    for (const char *option : {"out", "preview", "handset-preview"}) {
        if (values.count(option) && values[option].isEmpty())
            return UsageError{QStringLiteral("--%1 needs a value").arg(QLatin1String(option))};
    }
    if (const auto problem = parsePlacement(values, flags, request.placement))
        return UsageError{*problem};
    request.outFolder = values.count("out") ? values["out"] : QString();
    request.previewPath = values.count("preview") ? values["preview"] : QString();
    request.handsetPreviewPath =
        values.count("handset-preview") ? values["handset-preview"] : QString();
    if (values.count("dither")) {
        const auto dithering = handset::ditheringFromName(values["dither"]);
        if (!dithering)
            return UsageError{
                QStringLiteral("--dither must be none, ordered or diffusion, not '%1'")
                    .arg(values["dither"])};
        request.dithering = *dithering;
    }
    if (values.count("zoom")) {
        const auto zoom = parseZoom(values["zoom"]);
        if (!zoom)
            return UsageError{
                QStringLiteral("--zoom must be a whole number from %1 to %2, not '%3'")
                    .arg(handset::kMinZoom)
                    .arg(handset::kMaxZoom)
                    .arg(values["zoom"])};
        request.zoom = *zoom;
    }
    // Strip files and both previews are checked together, so a preview named like a strip file in
    // the out folder is refused before anything is read.
    if (auto clash = findOutputClash(outputsOf(request)))
        return *clash;
    return request;
}

void runExport(const ExportRequest &request)
{
    // The placement is chosen in the callback from the picture's own info, so auto turn, fit and
    // fill are worked out once its size and camera turn are known.
    const preview::PlacedPicture picture =
        preview::loadPlaced(absolute(request.picture), [&](const preview::PictureInfo &info) {
            return request.placement.placementFor(info);
        });
    const preview::StripSet strips = stripsAt(picture.screen, request.positions);
    // The strip files and both previews come from the same screens.
    const handset::ShownScreens screens = handset::shownScreens(strips, request.dithering);

    const QString folder =
        absolute(request.outFolder.isEmpty() ? QStringLiteral(".") : request.outFolder);
    std::vector<OutputFile> files;
    // Every pattern's strip files come from the same packed screens.
    for (int pattern : request.patterns)
        for (OutputFile &file : stripFiles(folder, screens.packed, pattern))
            files.push_back(std::move(file));
    if (!request.previewPath.isEmpty() || !request.handsetPreviewPath.isEmpty()) {
        // Both previews overlay the first requested pattern's menu, so with all patterns they show
        // pattern 1's.
        const QImage overlay = preview::overlayPattern(request.patterns.front());
        if (!request.previewPath.isEmpty())
            files.push_back(
                {QDir::toNativeSeparators(absolute(request.previewPath)),
                 pngBytes(handset::enlarged(screens.shown(overlay, false), request.zoom))});
        if (!request.handsetPreviewPath.isEmpty())
            files.push_back(
                {QDir::toNativeSeparators(absolute(request.handsetPreviewPath)),
                 pngBytes(handset::enlarged(screens.shown(overlay, true), request.zoom))});
    }
    // Every output, strip files and previews alike, has been built in memory before this one call,
    // so a failed load or encode writes nothing.
    writeWholeOrNothing(files);
}

void runDecode(const DecodeRequest &request)
{
    const QImage bitmap = handset::readStripFile(absolute(request.stripFile));
    // The strip file is read in full before the PNG is handed over, so a bad strip file writes
    // nothing.
    writeWholeOrNothing({{QDir::toNativeSeparators(absolute(request.png)), pngBytes(bitmap)}});
}

QString usageText()
{
    return QStringLiteral(
        "Usage: tavrenel-export [--pattern 1|2|3|4|all] [--title L] [--backgrnd L] [--soft L]\n"
        "                       [--rotate 0|90|180|270|auto] [--scale S] [--at X,Y]\n"
        "                       [--fit | --fill] [--out DIR] [--preview FILE.png]\n"
        "                       [--handset-preview FILE.png] [--zoom K]\n"
        "                       [--dither none|ordered|diffusion] PICTURE\n"
        "       tavrenel-export --decode FILE.ani --png OUT.png\n"
        "       tavrenel-export --help | --version\n");
}

QString helpText()
{
    return usageText() +
           QStringLiteral(
               "\n"
               "Writes the skin strip files title<N>.ani, backgrnd<N>.ani and soft<N>.ani\n"
               "(N = pattern - 1) from the top-left 128 x 128 pixels of PICTURE, byte for\n"
               "byte as the editor's save writes them. PICTURE is a JPEG (.jpg, .jpeg, .jpe,\n"
               ".jfif), Windows bitmap (.bmp, .dib), PNG (.png), GIF (.gif, first frame),\n"
               "WebP (.webp) or TIFF (.tif, .tiff, first page); transparent pixels are\n"
               "drawn over white.\n"
               "The placement options choose another part, scale or turn of the picture.\n"
               "\n"
               "  --pattern P      1 to 4, or all for the four sets (default 1)\n"
               "  --title L        title strip brightness, -200 to 200 (default 0)\n"
               "  --backgrnd L     background strip brightness, -200 to 200 (default 0)\n"
               "  --soft L         soft-key strip brightness, -200 to 200 (default 0)\n"
               "  --rotate T       turn the picture clockwise by 0, 90, 180 or 270 degrees\n"
               "                   first, or auto: as the camera took it (EXIF orientation)\n"
               "  --scale S        screen pixels per picture pixel, 1/256 to 16 (default 1;\n"
               "                   0.25 shows four times as much of the picture)\n"
               "  --at X,Y         the turned picture's pixel at the screen's top-left\n"
               "                   (default 0,0)\n"
               "  --fit            the whole picture on the screen, centred, white around it\n"
               "  --fill           the screen covered, centred, the rest cut off\n"
               "  --out DIR        the folder to write into (default: the current folder)\n"
               "  --preview FILE   also write the 128 x 128 preview, with the pattern's menu\n"
               "                   drawn over the strips, as a PNG (with all: pattern 1's)\n"
               "  --handset-preview FILE\n"
               "                   the same preview in the colours the handset shows: the\n"
               "                   RGB565 values this run writes, widened to 8 bits\n"
               "  --zoom K         enlarge both previews K times, 1 to 12 (default 1);\n"
               "                   the strip files keep their size\n"
               "  --dither D       none (default: the low bits are dropped), ordered (an\n"
               "                   8 x 8 pattern) or diffusion (error diffusion)\n"
               "  --decode FILE    turn a strip file back into a picture 128 pixels wide\n"
               "  --png OUT        the PNG file --decode writes\n"
               "  --help           show this text\n"
               "  --version        show the version\n"
               "\n"
               "Every file is written completely or not at all, and a set of strip files is\n"
               "replaced whole: runs into one folder take turns, a failed run puts back what\n"
               "it replaced, and the next run into a folder finishes a run that was killed.\n"
               "The outputs of one run must be different files. Only regular files are read.\n"
               "Exit status: 0 done, 1 failed (the reason on standard error, nothing\n"
               "written), 2 bad command line (names of files must be valid UTF-8).\n");
}

QString versionText()
{
    return QStringLiteral("tavrenel-export (Tavrenel Edit v" TAVRENEL_VERSION_TEXT ")\n");
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    // Nothing thrown gets past here: every failure is a message and status 1.
    try {
        const CommandLine command = parseCommandLine(arguments);
        // A usage error goes to err with the usage text and kExitUsage. Help and version go to out
        // and count as done.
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
        if (const auto *request = std::get_if<ExportRequest>(&command))
            runExport(*request);
        else if (const auto *decode = std::get_if<DecodeRequest>(&command))
            runDecode(*decode);
    } catch (const preview::PlacementError &error) {
        // Caught before the general Error, so a placement the picture cannot take is reported as a
        // bad command line rather than as a failure.
        return reportUsage(err, error.message());
    } catch (const Error &error) {
        return reportFailure(err, error.message());
    } catch (const std::bad_alloc &) {
        // bad_alloc comes before std::exception, which it derives from, so running out of memory
        // gets its own message.
        return reportFailure(err, QStringLiteral("Out of memory"));
    } catch (const std::exception &error) {
        return reportFailure(err, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return reportFailure(err, QStringLiteral("Unexpected error"));
    }
    // An export or decode that returns without throwing counts as done.
    return kExitDone;
}

int runCommandLine(const QList<QByteArray> &arguments, QTextStream &out, QTextStream &err)
{
    try {
        QStringList decoded;
        // Argument numbers in the message count from 1, and the argument's bytes are shown escaped
        // because they cannot be shown as text.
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
        return runCommandLine(decoded, out, err);
    } catch (const std::bad_alloc &) {
        return reportFailure(err, QStringLiteral("Out of memory"));
    }
}

} // namespace tavrenel::exporting
