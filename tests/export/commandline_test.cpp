#include "export/commandline.h"
#include "support/cases.h"

#include <gtest/gtest.h>

using namespace tavrenel::exporting;

namespace {

// One line per parse result, so a table can hold the whole expectation.
QString describe(const CommandLine &command)
{
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        QStringList patterns;
        for (int p : e->patterns)
            patterns << QString::number(p);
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
    QStringList arguments;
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

// The handset options: how the strips are packed and how the previews grow.
QString describeHandset(const CommandLine &command)
{
    if (const auto *e = std::get_if<ExportRequest>(&command))
        return QStringLiteral("dither=%1 zoom=%2 handset=%3 preview=%4")
            .arg(ditheringName(e->dithering))
            .arg(e->zoom)
            .arg(e->handsetPreviewPath, e->previewPath);
    if (const auto *u = std::get_if<UsageError>(&command))
        return QStringLiteral("usage: ") + u->problem;
    return QStringLiteral("other");
}

class ParseHandsetOptions : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseHandsetOptions, Reads)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(describeHandset(parseCommandLine(c.arguments)), QString::fromLatin1(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHandsetOptions,
    ::testing::Values(
        ParseCase{"defaults", {"a.jpg"}, "dither=none zoom=1 handset= preview="},
        ParseCase{"all_three",
                  {"--dither", "diffusion", "--zoom", "12", "--handset-preview", "h.png", "a.jpg"},
                  "dither=diffusion zoom=12 handset=h.png preview="},
        ParseCase{"ordered_equals_form",
                  {"--dither=ordered", "a.jpg"},
                  "dither=ordered zoom=1 handset= preview="},
        ParseCase{"none_said_aloud",
                  {"--dither", "none", "--zoom", "1", "a.jpg"},
                  "dither=none zoom=1 handset= preview="},
        ParseCase{"unknown_dithering",
                  {"--dither", "floyd", "a.jpg"},
                  "usage: --dither must be none, ordered or diffusion, not 'floyd'"},
        ParseCase{"dithering_in_capitals",
                  {"--dither", "Ordered", "a.jpg"},
                  "usage: --dither must be none, ordered or diffusion, not 'Ordered'"},
        ParseCase{"empty_dithering",
                  {"--dither=", "a.jpg"},
                  "usage: --dither must be none, ordered or diffusion, not ''"},
        ParseCase{"zoom_zero",
                  {"--zoom", "0", "a.jpg"},
                  "usage: --zoom must be a whole number from 1 to 12, not '0'"},
        ParseCase{"zoom_thirteen",
                  {"--zoom", "13", "a.jpg"},
                  "usage: --zoom must be a whole number from 1 to 12, not '13'"},
        ParseCase{"zoom_fraction",
                  {"--zoom", "2.5", "a.jpg"},
                  "usage: --zoom must be a whole number from 1 to 12, not '2.5'"},
        ParseCase{"zoom_padded",
                  {"--zoom", "03", "a.jpg"},
                  "usage: --zoom must be a whole number from 1 to 12, not '03'"},
        ParseCase{"empty_handset_preview",
                  {"--handset-preview=", "a.jpg"},
                  "usage: --handset-preview needs a value"},
        ParseCase{"handset_preview_is_the_preview",
                  {"--preview", "p.png", "--handset-preview", "./p.png", "a.jpg"},
                  "usage: --handset-preview names the same file as --preview"},
        ParseCase{
            "handset_preview_is_a_strip_file",
            {"--out", "skins", "--pattern", "all", "--handset-preview", "skins/soft2.ani", "a.jpg"},
            "usage: --handset-preview names the strip file soft2.ani"},
        ParseCase{"decode_with_dither",
                  {"--decode", "t.ani", "--png", "t.png", "--dither", "ordered"},
                  "usage: --decode does not go with --dither"}),
    tavrenel::testing::caseName);

} // namespace
