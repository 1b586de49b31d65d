/*
 * Tests parseCommandLine by turning each parse result into one line of text and comparing it with
 * a table of expected strings. The argument lists leave out the program name, so an empty list is
 * a call with nothing after it. The first table covers the export, decode, help and version forms
 * and their usage errors. The second reads only the placement options through describePlacement. A
 * last test checks placementFor, which turns the parsed placement options and a picture's header
 * into a concrete Placement.
 */
#include "export/commandline.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using namespace tavrenel::exporting;

namespace {

// One line per parse result, so a table can hold the whole expectation.
QString describe(const CommandLine &command)
{
    // Any other alternative is read as UsageError by the final std::get.
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        QStringList patterns;
        // The request holds zero-based pattern numbers, so "--pattern 3" shows as patterns=2 and
        // "all" as 0,1,2,3.
        for (int p : e->patterns)
            patterns << QString::number(p);
        // The two-argument arg fills %1 and %2 at once, and each chained call takes the next
        // lowest marker. An unset out folder or preview path prints as nothing after its equals
        // sign.
        return QStringLiteral(
                   "export %1 patterns=%2 title=%3 backgrnd=%4 soft=%5 out=%6 preview=%7")
            .arg(e->picture, patterns.join(','))
            .arg(e->positions.title)
            .arg(e->positions.backgrnd)
            .arg(e->positions.soft)
            .arg(e->outFolder, e->previewPath);
    }
    if (const auto *d = std::get_if<DecodeRequest>(&command))
        return QStringLiteral("decode %1 png=%2").arg(d->stripFile, d->png);
    if (std::holds_alternative<HelpRequest>(command))
        return QStringLiteral("help");
    if (std::holds_alternative<VersionRequest>(command))
        return QStringLiteral("version");
    return QStringLiteral("usage: ") + std::get<UsageError>(command).problem;
}

struct ParseCase
{
    const char *desc;
    // The arguments after the program name.
    QStringList arguments;
    // The line describe must produce. Usage errors start with "usage: ".
    const char *expected;
};

class ParseCommandLine : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseCommandLine, Reads)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(describe(parseCommandLine(c.arguments)), QString::fromLatin1(c.expected));
}

// The cases show the rules the parser keeps: options may come before or after the picture, and
// "--" ends the options. A value may follow as the next argument or after "=". A value starting
// with "-" is still read as a value. Positions run from -200 to 200. --help wins over everything
// else, including an out-of-range value given before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLine,
    ::testing::Values(
        ParseCase{"defaults",
                  {"a.jpg"},
                  "export a.jpg patterns=0 title=0 backgrnd=0 soft=0 out= preview="},
        ParseCase{"everything",
                  {"--pattern", "3", "--title", "-200", "--backgrnd", "200", "--soft", "7", "--out",
                   "skins", "--preview", "p.png", "a.bmp"},
                  "export a.bmp patterns=2 title=-200 backgrnd=200 soft=7 out=skins preview=p.png"},
        ParseCase{"equals_form_and_picture_first",
                  {"a.jpg", "--pattern=4", "--soft=-1"},
                  "export a.jpg patterns=3 title=0 backgrnd=0 soft=-1 out= preview="},
        ParseCase{"all_in_pattern_order",
                  {"--pattern", "all", "a.jpg"},
                  "export a.jpg patterns=0,1,2,3 title=0 backgrnd=0 soft=0 out= preview="},
        ParseCase{"picture_named_like_an_option_after_double_dash",
                  {"--", "--title"},
                  "export --title patterns=0 title=0 backgrnd=0 soft=0 out= preview="},
        ParseCase{"negative_value_taken_as_value",
                  {"--title", "-5", "a.jpg"},
                  "export a.jpg patterns=0 title=-5 backgrnd=0 soft=0 out= preview="},
        ParseCase{"decode", {"--decode", "t.ani", "--png", "t.png"}, "decode t.ani png=t.png"},
        ParseCase{"help_wins", {"--title", "999", "--help"}, "help"},
        ParseCase{"version", {"--version"}, "version"},
        ParseCase{"position_above_range",
                  {"--backgrnd", "201", "a.jpg"},
                  "usage: --backgrnd must be a whole number from -200 to 200, not '201'"},
        ParseCase{"position_below_range",
                  {"--title", "-201", "a.jpg"},
                  "usage: --title must be a whole number from -200 to 200, not '-201'"},
        ParseCase{"position_fraction",
                  {"--soft", "1.5", "a.jpg"},
                  "usage: --soft must be a whole number from -200 to 200, not '1.5'"},
        ParseCase{"pattern_zero",
                  {"--pattern", "0", "a.jpg"},
                  "usage: --pattern must be 1, 2, 3, 4 or all, not '0'"},
        ParseCase{"pattern_five",
                  {"--pattern", "5", "a.jpg"},
                  "usage: --pattern must be 1, 2, 3, 4 or all, not '5'"},
        ParseCase{"pattern_with_padding",
                  {"--pattern", "02", "a.jpg"},
                  "usage: --pattern must be 1, 2, 3, 4 or all, not '02'"},
        ParseCase{"missing_value", {"a.jpg", "--out"}, "usage: --out needs a value"},
        ParseCase{"empty_value", {"--out=", "a.jpg"}, "usage: --out needs a value"},
        ParseCase{"repeated_option",
                  {"--soft", "1", "--soft", "2", "a.jpg"},
                  "usage: --soft is given more than once"},
        ParseCase{
            "unknown_long_option", {"--bright", "2", "a.jpg"}, "usage: unknown option --bright"},
        ParseCase{"short_option", {"-p", "2", "a.jpg"}, "usage: unknown option -p"},
        ParseCase{"flag_with_value", {"--help=yes"}, "usage: --help takes no value"},
        ParseCase{"no_picture", {}, "usage: no PICTURE given"},
        ParseCase{"two_pictures", {"a.jpg", "b.jpg"}, "usage: one PICTURE only, not 2"},
        ParseCase{
            "decode_without_png", {"--decode", "t.ani"}, "usage: --decode needs --png OUT.png"},
        ParseCase{
            "png_without_decode", {"--png", "t.png", "a.jpg"}, "usage: --png goes with --decode"},
        ParseCase{"decode_with_export_option",
                  {"--decode", "t.ani", "--png", "t.png", "--title", "3"},
                  "usage: --decode does not go with --title"},
        ParseCase{"decode_with_picture",
                  {"--decode", "t.ani", "--png", "t.png", "a.jpg"},
                  "usage: --decode takes no PICTURE"}),
    tavrenel::testing::caseName);

} // namespace

namespace {

// The placement options of a parse, or the usage problem.
QString describePlacement(const CommandLine &command)
{
    // Frame is one of three values, and anything other than Fit or Fill prints as "given". A
    // camera turn prints "auto" in place of the number.
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        const PlacementOptions &p = e->placement;
        const char *frame = p.frame == PlacementOptions::Frame::Fit    ? "fit"
                            : p.frame == PlacementOptions::Frame::Fill ? "fill"
                                                                       : "given";
        return QStringLiteral("turn=%1 scale=%2 at=%3,%4 %5")
            .arg(p.cameraTurn ? QStringLiteral("auto") : QString::number(p.turn))
            .arg(p.scale)
            .arg(p.at.x())
            .arg(p.at.y())
            .arg(QLatin1String(frame));
    }
    if (const auto *u = std::get_if<UsageError>(&command))
        return QStringLiteral("usage: ") + u->problem;
    // Decode, help and version carry no placement options.
    return QStringLiteral("other");
}

class ParsePlacement : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParsePlacement, Reads)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(describePlacement(parseCommandLine(c.arguments)), QString::fromLatin1(c.expected));
}

// The names come straight from each case's desc, not from caseName. Scale runs from 1/256 to 16
// and turn is 0, 90, 180, 270 or auto. --fit and --fill exclude each other and also exclude
// --scale and --at.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParsePlacement,
    ::testing::Values(
        ParseCase{"default", {"a.jpg"}, "turn=0 scale=1 at=0,0 given"},
        ParseCase{"all_three",
                  {"--rotate", "270", "--scale", "0.25", "--at", "10,-20.5", "a.jpg"},
                  "turn=270 scale=0.25 at=10,-20.5 given"},
        ParseCase{"auto_turn", {"--rotate=auto", "a.jpg"}, "turn=auto scale=1 at=0,0 given"},
        ParseCase{"fit", {"--fit", "--rotate", "90", "a.jpg"}, "turn=90 scale=1 at=0,0 fit"},
        ParseCase{"fill", {"a.jpg", "--fill"}, "turn=0 scale=1 at=0,0 fill"},
        ParseCase{"smallest_and_largest_scale",
                  {"--scale", "0.00390625", "a.jpg"},
                  "turn=0 scale=0.00390625 at=0,0 given"},
        ParseCase{"scale_16", {"--scale", "16", "a.jpg"}, "turn=0 scale=16 at=0,0 given"},
        ParseCase{"turn_45",
                  {"--rotate", "45", "a.jpg"},
                  "usage: --rotate must be 0, 90, 180, 270 or auto, not '45'"},
        ParseCase{"turn_360",
                  {"--rotate", "360", "a.jpg"},
                  "usage: --rotate must be 0, 90, 180, 270 or auto, not '360'"},
        ParseCase{"turn_padded",
                  {"--rotate", "090", "a.jpg"},
                  "usage: --rotate must be 0, 90, 180, 270 or auto, not '090'"},
        ParseCase{"scale_too_small",
                  {"--scale", "0.003", "a.jpg"},
                  "usage: --scale must be a decimal from 0.00390625 (1/256) to 16, not '0.003'"},
        ParseCase{"scale_too_large",
                  {"--scale", "16.5", "a.jpg"},
                  "usage: --scale must be a decimal from 0.00390625 (1/256) to 16, not '16.5'"},
        ParseCase{"scale_fraction_form",
                  {"--scale", "1/4", "a.jpg"},
                  "usage: --scale must be a decimal from 0.00390625 (1/256) to 16, not '1/4'"},
        ParseCase{"scale_exponent",
                  {"--scale", "1e-1", "a.jpg"},
                  "usage: --scale must be a decimal from 0.00390625 (1/256) to 16, not '1e-1'"},
        ParseCase{"at_one_number",
                  {"--at", "5", "a.jpg"},
                  "usage: --at must be X,Y in picture pixels, not '5'"},
        ParseCase{"at_three_numbers",
                  {"--at", "1,2,3", "a.jpg"},
                  "usage: --at must be X,Y in picture pixels, not '1,2,3'"},
        ParseCase{"at_words",
                  {"--at", "x,y", "a.jpg"},
                  "usage: --at must be X,Y in picture pixels, not 'x,y'"},
        ParseCase{"fit_and_fill",
                  {"--fit", "--fill", "a.jpg"},
                  "usage: --fit and --fill do not go together"},
        ParseCase{"fit_with_scale",
                  {"--fit", "--scale", "2", "a.jpg"},
                  "usage: --fit does not go with --scale"},
        ParseCase{"fill_with_at",
                  {"--fill", "--at", "1,1", "a.jpg"},
                  "usage: --fill does not go with --at"},
        ParseCase{"fit_twice", {"--fit", "--fit", "a.jpg"}, "usage: --fit is given more than once"},
        ParseCase{"fit_with_value", {"--fit=yes", "a.jpg"}, "usage: --fit takes no value"},
        ParseCase{"decode_with_rotate",
                  {"--decode", "t.ani", "--png", "t.png", "--rotate", "90"},
                  "usage: --decode does not go with --rotate"},
        ParseCase{"decode_with_fit",
                  {"--decode", "t.ani", "--png", "t.png", "--fit"},
                  "usage: --decode does not go with --fit"}),
    [](const auto &p) { return std::string(p.param.desc); });

// Trace of the Fit case: 128 / 400 = 0.32. At that scale the screen spans 400 picture pixels, and
// the turned picture is 300 across, 100 fewer. The x of -50 is half that shortfall. In the Given
// case the header is ignored and turn, scale and at pass through as set.
TEST(PlacementOptions, ChooseOnceTheHeaderIsRead)
{
    const tavrenel::preview::PictureInfo photo{QSize(400, 300), 90};
    PlacementOptions options;
    options.cameraTurn = true;
    options.frame = PlacementOptions::Frame::Fit;
    // Turned right, 300 x 400: 0.32 screen pixels per picture pixel, 400 across.
    EXPECT_EQ(options.placementFor(photo),
              (tavrenel::preview::Placement{90, 0.32, QPointF(-50, 0)}));
    options.frame = PlacementOptions::Frame::Given;
    options.cameraTurn = false;
    options.turn = 180;
    options.scale = 2;
    options.at = QPointF(3, 4);
    EXPECT_EQ(options.placementFor(photo), (tavrenel::preview::Placement{180, 2, QPointF(3, 4)}));
}

} // namespace
