/*
 * Builds the option table that the command line is parsed, checked and described by, and reads
 * each option's value into the requests. Each row gives an option's name, its mode, its usage and
 * help texts and a reader. parseCommandLine calls a reader with the raw text and the shared
 * Requests, and a false return becomes a usage error built from the row's accepts text. Numbers go
 * through parseWholeNumber and parseDecimal with the ranges set here, so a badly written value and
 * an out-of-range one are refused alike. The table is made once and handed out as a span, and rows
 * are found by their exact name.
 */
#include "cli/options.h"

#include "cli/number.h"
#include "colour/adjust.h"
#include "handset/sheet.h"

#include <limits>

namespace tavrenel::cli {

namespace {

QString wholeNumberFrom(int min, int max)
{
    return QStringLiteral("a whole number from %1 to %2").arg(min).arg(max);
}

bool readPosition(const QString &value, int &position)
{
    // All three strip brightness options share this range. On failure the position keeps its
    // earlier value.
    const auto read =
        parseWholeNumber(value, colour::kMinLightnessShift, colour::kMaxLightnessShift);
    if (read)
        position = *read;
    return read.has_value();
}

// A file name: anything but empty.
bool readName(const QString &value, QString &name)
{
    // The name is stored even when empty. The false return is what makes an empty --out or
    // --preview an error: "--out needs a value".
    name = value;
    return !value.isEmpty();
}

bool readPatterns(const QString &value, Requests &r)
{
    if (value == QLatin1String("all")) {
        // Patterns are stored counting from 0: "all" gives every index, and "3" gives {2}. "all"
        // is matched exactly, so "ALL" falls through to the number and is refused.
        r.exporting.patterns = {0, 1, 2, 3};
        return true;
    }
    const auto pattern = parseWholeNumber(value, 1, 4);
    if (pattern)
        r.exporting.patterns = {*pattern - 1};
    return pattern.has_value();
}

bool readTurn(const QString &value, Requests &r)
{
    PlacementOptions &placement = r.exporting.placement;
    // auto sets only cameraTurn and leaves turn as it was.
    if (value == QLatin1String("auto")) {
        placement.cameraTurn = true;
        return true;
    }
    // The range check refuses text and anything above 270 or below 0. preview::isTurn then decides
    // which numbers inside that range are accepted.
    const auto turn = parseWholeNumber(value, 0, 270);
    if (!turn || !preview::isTurn(*turn))
        return false;
    placement.turn = *turn;
    return true;
}

bool readScale(const QString &value, Requests &r)
{
    // The bounds come from the preview. The accepts text spells them out only for the error
    // message.
    const auto scale = parseDecimal(value, preview::kMinScale, preview::kMaxScale);
    if (scale)
        r.exporting.placement.scale = *scale;
    return scale.has_value();
}

bool readPoint(const QString &value, Requests &r)
{
    // Each coordinate may be any decimal a double holds. Negative values are allowed because min
    // is below zero.
    constexpr double kMax = std::numeric_limits<double>::max();
    // There must be exactly one comma: "1,2" gives (1, 2) and ".5,-3" gives (0.5, -3), while
    // "1,2,3", "1" and "1, 2" (with a space) are refused.
    const QStringList parts = value.split(u',');
    if (parts.size() != 2)
        return false;
    const auto x = parseDecimal(parts[0], -kMax, kMax);
    const auto y = parseDecimal(parts[1], -kMax, kMax);
    if (!x || !y)
        return false;
    r.exporting.placement.at = QPointF(*x, *y);
    return true;
}

bool readZoom(const QString &value, Requests &r)
{
    // On failure the request keeps its zoom. The same holds for every reader in this file that
    // returns false.
    const auto zoom = parseWholeNumber(value, handset::kMinZoom, handset::kMaxZoom);
    if (zoom)
        r.exporting.zoom = *zoom;
    return zoom.has_value();
}

bool readSheetZoom(const QString &value, Requests &r)
{
    const auto zoom = parseWholeNumber(value, handset::kMinSheetZoom, handset::kMaxSheetZoom);
    if (zoom)
        r.exporting.sheetZoom = *zoom;
    return zoom.has_value();
}

bool readJobs(const QString &value, Requests &r)
{
    const auto jobs = parseWholeNumber(value, kMinJobs, kMaxJobs);
    if (jobs)
        r.exporting.jobs = *jobs;
    return jobs.has_value();
}

bool readDithering(const QString &value, Requests &r)
{
    // Any name handset::ditheringFromName knows is accepted. The accepts text lists none, ordered
    // and diffusion for the message.
    const auto dithering = handset::ditheringFromName(value);
    if (dithering)
        r.exporting.dithering = *dithering;
    return dithering.has_value();
}

// --decode and --png take any text here; an empty one is refused with both
// names once the command line is whole.
bool readStripFile(const QString &value, Requests &r)
{
    r.decoding.stripFile = value;
    return true;
}

bool readPng(const QString &value, Requests &r)
{
    r.decoding.png = value;
    return true;
}

std::vector<Option> makeOptions()
{
    using Frame = PlacementOptions::Frame;
    // Built once for the three brightness rows, so they share one accepts text.
    const QString position =
        wholeNumberFrom(colour::kMinLightnessShift, colour::kMaxLightnessShift);
    // The rows' order is used as it stands. Options are read, listed in the usage and help, and
    // reported in errors in this order. --fit must stay just before --fill for the usage to show
    // "[--fit | --fill]". Rows without a mode take the struct's default; --decode picks the Decode
    // mode, and --png is required within it.
    return {
        {.name = "pattern",
         .usageValue = "1|2|3|4|all",
         .helpValue = "P",
         .read = readPatterns,
         .accepts = QStringLiteral("1, 2, 3, 4 or all"),
         .help = "1 to 4, or all for the four sets (default 1)"},
        {.name = "title",
         .usageValue = "L",
         .helpValue = "L",
         .read = [](const QString &v,
                    Requests &r) { return readPosition(v, r.exporting.positions.title); },
         .accepts = position,
         .help = "title strip brightness, -200 to 200 (default 0)"},
        {.name = "backgrnd",
         .usageValue = "L",
         .helpValue = "L",
         .read = [](const QString &v,
                    Requests &r) { return readPosition(v, r.exporting.positions.backgrnd); },
         .accepts = position,
         .help = "background strip brightness, -200 to 200 (default 0)"},
        {.name = "soft",
         .usageValue = "L",
         .helpValue = "L",
         .read = [](const QString &v,
                    Requests &r) { return readPosition(v, r.exporting.positions.soft); },
         .accepts = position,
         .help = "soft-key strip brightness, -200 to 200 (default 0)"},
        {.name = "rotate",
         .usageValue = "0|90|180|270|auto",
         .helpValue = "T",
         .read = readTurn,
         .accepts = QStringLiteral("0, 90, 180, 270 or auto"),
         .help = "turn the picture clockwise by 0, 90, 180 or 270 degrees\n"
                 "first, or auto: as the camera took it (EXIF orientation)"},
        {.name = "scale",
         .usageValue = "S",
         .helpValue = "S",
         .read = readScale,
         .accepts = QStringLiteral("a decimal from 0.00390625 (1/256) to 16"),
         .help = "screen pixels per picture pixel, 1/256 to 16 (default 1;\n"
                 "0.25 shows four times as much of the picture)"},
        {.name = "at",
         .usageValue = "X,Y",
         .helpValue = "X,Y",
         .read = readPoint,
         .accepts = QStringLiteral("X,Y in picture pixels"),
         .help = "the turned picture's pixel at the screen's top-left\n"
                 "(default 0,0)"},
        {.name = "fit",
         .read =
             [](const QString &, Requests &r) {
                 // --fit and --fill list each other as well as --scale and --at. --scale and --at
                 // list neither, so a clash with them reads "--fit does not go with --scale".
                 r.exporting.placement.frame = Frame::Fit;
                 return true;
             },
         .help = "the whole picture on the screen, centred, white around it",
         .excludes = {QStringLiteral("fill"), QStringLiteral("scale"), QStringLiteral("at")}},
        {.name = "fill",
         .read =
             [](const QString &, Requests &r) {
                 r.exporting.placement.frame = Frame::Fill;
                 // A flag's reader cannot fail. The only errors a flag can cause are a value after
                 // "=", a second mention, or a clash with an excluded option.
                 return true;
             },
         .help = "the screen covered, centred, the rest cut off",
         .excludes = {QStringLiteral("fit"), QStringLiteral("scale"), QStringLiteral("at")}},
        {.name = "out",
         .usageValue = "DIR",
         .helpValue = "DIR",
         .read = [](const QString &v, Requests &r) { return readName(v, r.exporting.outFolder); },
         .help = "the folder to write into (default: the current folder)"},
        {.name = "preview",
         .usageValue = "FILE.png",
         .helpValue = "FILE",
         .read = [](const QString &v, Requests &r) { return readName(v, r.exporting.previewPath); },
         .namesFile = true,
         .help = "also write the 128 x 128 preview, with the pattern's menu\n"
                 "drawn over the strips, as a PNG (with all: pattern 1's)"},
        {.name = "handset-preview",
         .usageValue = "FILE.png",
         .helpValue = "FILE",
         .read = [](const QString &v,
                    Requests &r) { return readName(v, r.exporting.handsetPreviewPath); },
         .namesFile = true,
         .help = "the same preview in the colours the handset shows: the\n"
                 "RGB565 values this run writes, widened to 8 bits"},
        {.name = "zoom",
         .usageValue = "K",
         .helpValue = "K",
         .read = readZoom,
         .accepts = wholeNumberFrom(handset::kMinZoom, handset::kMaxZoom),
         .help = "enlarge both previews K times, 1 to 12 (default 1);\n"
                 "the strip files keep their size"},
        {.name = "dither",
         .usageValue = "none|ordered|diffusion",
         .helpValue = "D",
         .read = readDithering,
         .accepts = QStringLiteral("none, ordered or diffusion"),
         .help = "none (default: the low bits are dropped), ordered (an\n"
                 "8 x 8 pattern) or diffusion (error diffusion)"},
        {.name = "colour-profile",
         .read =
             [](const QString &, Requests &r) {
                 // --colour-profile is a flag with no excludes, so it combines with every other
                 // export option.
                 r.exporting.colourProfile = true;
                 return true;
             },
         .help = "use the picture's own colour profile: its colours turned\n"
                 "into sRGB first (default: its samples taken as sRGB)"},
        {.name = "sheet",
         .usageValue = "FILE.png",
         .helpValue = "FILE",
         .read = [](const QString &v, Requests &r) { return readName(v, r.exporting.sheetPath); },
         .namesFile = true,
         .help = "also write the preview sheet: the handset in the four\n"
                 "patterns side by side, in the colours the handset shows"},
        {.name = "sheet-zoom",
         .usageValue = "K",
         .helpValue = "K",
         .read = readSheetZoom,
         .accepts = wholeNumberFrom(handset::kMinSheetZoom, handset::kMaxSheetZoom),
         .help = "enlarge the sheet K times, 1 to 4 (default 1)"},
        {.name = "jobs",
         .usageValue = "N",
         .helpValue = "N",
         .read = readJobs,
         .accepts = wholeNumberFrom(kMinJobs, kMaxJobs),
         .help = "with several PICTUREs, work on N of them at once, 1 to 256\n"
                 "(default: the number of processors)"},
        {.name = "project",
         .usageValue = "FILE.tavrenel",
         .helpValue = "FILE",
         .read = [](const QString &v, Requests &r) { return readName(v, r.exporting.project); },
         .namesFile = true,
         .help = "render the edit a project file of the editor holds, instead\n"
                 "of a PICTURE; the options given replace its values (any\n"
                 "placement option its whole placement)"},
        {.name = "decode",
         .mode = Mode::Decode,
         .picksMode = true,
         .usageValue = "FILE.ani",
         .helpValue = "FILE",
         .read = readStripFile,
         .namesFile = true,
         .help = "turn a strip file back into a picture 128 pixels wide"},
        {.name = "png",
         .mode = Mode::Decode,
         .required = true,
         .usageValue = "OUT.png",
         .helpValue = "OUT",
         .read = readPng,
         .namesFile = true,
         .help = "the PNG file --decode writes"},
        {.name = "help", .mode = Mode::Help, .picksMode = true, .help = "show this text"},
        {.name = "version", .mode = Mode::Version, .picksMode = true, .help = "show the version"},
    };
}

} // namespace

// The rows marked namesFile (--preview, --handset-preview, --sheet, --project, --decode and --png)
// are the ones checked for clashing files, and the export ones among them are refused in a batch.
// --help and --version have no reader.
std::span<const Option> options()
{
    // The function-local static is built once, on first use, with thread-safe initialisation. The
    // span and the row addresses stay valid for the whole run, which Arguments relies on by keying
    // its values by address.
    static const std::vector<Option> table = makeOptions();
    return table;
}

const Option *findOption(QStringView name)
{
    // The search is linear, exact and case-sensitive. Names are given without their leading
    // dashes, and a name not in the table gives nullptr.
    for (const Option &option : options())
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

} // namespace tavrenel::cli
