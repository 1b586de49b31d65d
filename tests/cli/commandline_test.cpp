/*
 * Tests the command-line front end of the exporter. parseCommandLine turns a list of arguments
 * into one alternative of the CommandLine variant: export, decode, help, version or a usage error.
 * Each parameterised suite renders that result as one line of text and compares it with a table
 * row. findOutputClash and escapeControlCharacters are checked on their own. runCommandLine is
 * driven with raw byte arguments through in-memory text streams, and the tests check its exit
 * status, the first line of its error text and which files end up in a temporary folder.
 */
#include "cli/commandline.h"
#include "cli/run.h"
#include "support/cases.h"

#include "support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace tavrenel::cli;
using tavrenel::handset::ditheringName;

namespace {

// One line per parse result, so a table can hold the whole expectation.
QString describe(const CommandLine &command)
{
    // Pattern numbers are stored from zero, so the table's "--pattern 3" prints patterns=2 and
    // "--pattern all" prints 0,1,2,3.
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        QStringList patterns;
        for (int p : e->patterns)
            patterns << QString::number(p);
        // Each arg call fills the lowest-numbered marker still left. The two-string calls fill two
        // markers at once, so the order of the calls must match %1 to %7.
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
    // Anything that is not one of the four requests above is read as a UsageError. If the variant
    // gains another alternative, std::get throws std::bad_variant_access, so the test fails loudly
    // instead of passing.
    return QStringLiteral("usage: ") + std::get<UsageError>(command).problem;
}

// One table row: the arguments as the program would receive them after its name, and the single
// line describe must produce for them.
struct ParseCase
{
    // Becomes the name of the generated test, so it must be unique within a suite and hold only
    // letters, digits and underscores, as googletest requires.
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
    // The expected text is ASCII, so reading it as Latin-1 gives the same characters as UTF-8.
    EXPECT_EQ(describe(parseCommandLine(c.arguments)), QString::fromLatin1(c.expected));
}

// Notable rows: "-5" after --title is taken as a value, not an option; --help wins even after an
// out-of-range --title; position values run from -200 to 200 inclusive; --pattern accepts only the
// exact texts 1 to 4 or all, so "02" is refused.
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

// One set of output files with the label each is known by. The expected text is the clash message,
// or empty when every path is distinct.
struct ClashCase
{
    const char *desc;
    // Each entry pairs a label (an option or a strip file name) with the path it resolves to; the
    // order matters, because a later entry is reported against an earlier one.
    std::vector<NamedFile> files;
    const char *expected; // empty: no clash
};

class OutputClash : public ::testing::TestWithParam<ClashCase>
{
};

TEST_P(OutputClash, FirstRepeatedFileNamesBoth)
{
    const ClashCase &c = GetParam();
    // An empty optional means no two entries name the same file; the second argument maps that
    // case to an empty string.
    const std::optional<UsageError> clash = findOutputClash(c.files);
    EXPECT_EQ(clash ? clash->problem : QString(), QString::fromUtf8(c.expected));
}

// Paths are compared after "." and ".." parts and doubled separators are resolved, but letter case
// is kept, so /s/p.png and /s/P.png do not clash. The message names the later entry, then the
// earlier one, then the resolved path, even when the two are not next to each other.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputClash,
    ::testing::Values(
        ClashCase{
            "distinct_files", {{"title0.ani", "/s/title0.ani"}, {"--preview", "/s/p.png"}}, ""},
        ClashCase{"same_text",
                  {{"title0.ani", "/s/title0.ani"}, {"--preview", "/s/title0.ani"}},
                  "--preview names the same file as title0.ani: /s/title0.ani"},
        ClashCase{"dot_and_dot_dot_resolved",
                  {{"soft0.ani", "/s/soft0.ani"}, {"--preview", "/s/x/.././soft0.ani"}},
                  "--preview names the same file as soft0.ani: /s/soft0.ani"},
        ClashCase{"doubled_separator",
                  {{"soft0.ani", "/s/soft0.ani"}, {"--preview", "/s//soft0.ani"}},
                  "--preview names the same file as soft0.ani: /s/soft0.ani"},
        ClashCase{"third_against_first",
                  {{"--decode", "/s/a.ani"}, {"title0.ani", "/s/t.ani"}, {"--png", "/s/a.ani"}},
                  "--png names the same file as --decode: /s/a.ani"},
        ClashCase{"case_differs", {{"a", "/s/p.png"}, {"b", "/s/P.png"}}, ""}),
    tavrenel::testing::caseName);

// A text and the form it should take once control characters are escaped for printing.
struct EscapeCase
{
    const char *desc;
    QString text;
    QString expected;
};

class EscapeControls : public ::testing::TestWithParam<EscapeCase>
{
};

TEST_P(EscapeControls, ShowsThemAsHex)
{
    // GetParam is called twice; both calls return the same case for this test instance.
    EXPECT_EQ(escapeControlCharacters(GetParam().text), GetParam().expected);
}

// C0 controls, DEL and C1 controls each become a backslash, x and two lower-case hex digits.
// Spaces, slashes and letters beyond ASCII stay unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, EscapeControls,
    ::testing::Values(EscapeCase{"plain_kept", "/home/ann/photo 1.jpg", "/home/ann/photo 1.jpg"},
                      EscapeCase{"escape_sequence", "a\x1b[2Jb", "a\\x1b[2Jb"},
                      EscapeCase{"newline_tab_return", "a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
                      EscapeCase{"delete", "a\x7f", "a\\x7f"},
                      EscapeCase{"c1_control", QString::fromUtf16(u"a\u009bb"), "a\\x9bb"},
                      EscapeCase{"letters_beyond_ascii_kept", QString::fromUtf16(u"фото_é.jpg"),
                                 QString::fromUtf16(u"фото_é.jpg")}),
    tavrenel::testing::caseName);

// The outcome of one run: the exit status and everything written to the error stream. Standard
// output is dropped.
struct RawRun
{
    int status;
    QString err;
};

// Passes the arguments as bytes, as a process receives them, so the run itself must decide how to
// read them as file names.
RawRun runRaw(const QList<QByteArray> &arguments)
{
    QString out, err;
    QTextStream outStream(&out), errStream(&err);
    const int status = runCommandLine(arguments, outStream, errStream);
    // The stream buffers its writes, so it must be flushed before err holds the whole message. The
    // output stream is not flushed because it is never read.
    errStream.flush();
    return {status, err};
}

// The picture and the preview named by bytes: a name that is valid UTF-8
// names exactly the file it spells, whatever letters it holds; one that is
// not is refused before anything is read or written.
TEST(RawArguments, Utf8NamesRoundTripExactly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is turned into the bytes the file system uses, so every argument below is built
    // as bytes and not as decoded text.
    const QByteArray folder = QFile::encodeName(dir.path());
    // Copies the sample bitmap under a multibyte UTF-8 name, so the picture argument must be
    // decoded exactly to be found.
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/tests/cli/data/skin.bmp"),
                            QFile::decodeName(folder + "/\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.bmp")));
    // The preview name is valid UTF-8 but not plain ASCII, and it includes a control byte; it must
    // still be written with exactly these bytes.
    const QByteArray preview = folder + "/\xc3\xa9t\xc3\xa9 \xe2\x80\x94 \x01.png";

    // With no --pattern the first pattern is used, so three strip files, each ending in 0, go into
    // the folder next to the preview.
    const RawRun r = runRaw(
        {"--out", folder, "--preview", preview, folder + "/\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.bmp"});

    // The error text is streamed into the failure message, so a failing run shows why it failed.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    QList<QByteArray> names;
    for (const QString &name : tavrenel::testing::entries(dir.path()))
        names << QFile::encodeName(name);
    // Comparing bytes, not decoded names, proves that the picture and the preview names passed
    // through without being re-encoded.
    const QList<QByteArray> expected{"backgrnd0.ani", "soft0.ani", "title0.ani",
                                     "\xc3\xa9t\xc3\xa9 \xe2\x80\x94 \x01.png",
                                     "\xd1\x84\xd0\xbe\xd1\x82\xd0\xbe.bmp"};
    EXPECT_EQ(names, expected);
}

struct RefusedCase
{
    const char *desc;
    QList<QByteArray> arguments; // "{dir}" stands for the test's folder
    // Only the first line of the error text is compared; the message goes on past the given
    // prefix.
    const char *firstLine;
};

class RawArgumentsRefused : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(RawArgumentsRefused, UsageErrorAndNothingWritten)
{
    const RefusedCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVRENEL_SOURCE_DIR "/tests/cli/data/skin.bmp"),
                            dir.filePath("skin.bmp")));
    QList<QByteArray> arguments;
    // Each argument is copied, because replace changes the array in place and the table row is
    // shared by every run of this case.
    for (QByteArray a : c.arguments)
        arguments << a.replace("{dir}", QFile::encodeName(dir.path()));

    const RawRun r = runRaw(arguments);

    EXPECT_EQ(r.status, kExitUsage);
    // The expected line replaces {dir} with the decoded folder path, since the message shows the
    // argument as readable text with only the bad bytes escaped.
    EXPECT_EQ(r.err.section('\n', 0, 0),
              QString::fromUtf8(c.firstLine).replace("{dir}", dir.path()));
    // The folder still holds only the picture, so a bad argument is refused before any strip or
    // preview is written.
    EXPECT_EQ(tavrenel::testing::entries(dir.path()), QStringList{"skin.bmp"});
}

// Argument numbers count from 1 across the whole list, options included. Bytes that are not valid
// UTF-8, including an overlong two-byte form, are shown as backslash-x hex escapes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RawArgumentsRefused,
    ::testing::Values(
        RefusedCase{"latin1_preview_name",
                    {"--out", "{dir}", "--preview", "{dir}/\xe9t\xe9.png", "{dir}/skin.bmp"},
                    "tavrenel-export: argument 4 ('{dir}/\\xe9t\\xe9.png') is not valid UTF-8; "
                    "names of files must be"},
        RefusedCase{"broken_sequence_in_folder",
                    {"--out", "{dir}/\xd1", "{dir}/skin.bmp"},
                    "tavrenel-export: argument 2 ('{dir}/\\xd1') is not valid UTF-8; names of "
                    "files must be"},
        RefusedCase{"overlong_slash_in_picture",
                    {"--out", "{dir}", "{dir}/\xc0\xafskin.bmp"},
                    "tavrenel-export: argument 3 ('{dir}/\\xc0\\xafskin.bmp') is not valid "
                    "UTF-8; names of files must be"}),
    tavrenel::testing::caseName);

} // namespace

namespace {

// The handset options: how the strips are packed and how the previews grow.
QString describeHandset(const CommandLine &command)
{
    // Reports only the handset options, so these cases can ignore the fields that describe checks.
    if (const auto *e = std::get_if<ExportRequest>(&command))
        return QStringLiteral("dither=%1 zoom=%2 handset=%3 preview=%4")
            .arg(ditheringName(e->dithering))
            .arg(e->zoom)
            .arg(e->handsetPreviewPath, e->previewPath);
    // A usage error is shown in full; help, version and decode requests all collapse to "other".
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

// Dithering names must match in lower case exactly, and an empty value is refused with the same
// message. Zoom runs from 1 to 12 as plain whole numbers without padding. The handset preview is
// checked while parsing against --preview and against the strip files implied by --out and
// --pattern, e.g. soft2.ani under --pattern all.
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
                  {"--preview", "/s/p.png", "--handset-preview", "/s/./p.png", "a.jpg"},
                  "usage: --handset-preview names the same file as --preview: /s/p.png"},
        ParseCase{"handset_preview_is_a_strip_file",
                  {"--out", "/s", "--pattern", "all", "--handset-preview", "/s/soft2.ani", "a.jpg"},
                  "usage: --handset-preview names the same file as soft2.ani: /s/soft2.ani"},
        ParseCase{"decode_with_dither",
                  {"--decode", "t.ani", "--png", "t.png", "--dither", "ordered"},
                  "usage: --decode does not go with --dither"}),
    tavrenel::testing::caseName);

// --colour-profile: a flag, off unless given.
QString describeColourProfile(const CommandLine &command)
{
    // The flag holds no value; given at all, in any position, it turns the profile on.
    if (const auto *e = std::get_if<ExportRequest>(&command))
        return e->colourProfile ? QStringLiteral("profile=on") : QStringLiteral("profile=off");
    if (const auto *u = std::get_if<UsageError>(&command))
        return QStringLiteral("usage: ") + u->problem;
    return QStringLiteral("other");
}

class ParseColourProfile : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseColourProfile, Reads)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(describeColourProfile(parseCommandLine(c.arguments)),
              QString::fromLatin1(c.expected));
}

// Only the British spelling is known, and the flag cannot be combined with --decode.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseColourProfile,
    ::testing::Values(ParseCase{"off_by_default", {"a.jpg"}, "profile=off"},
                      ParseCase{"on", {"--colour-profile", "a.jpg"}, "profile=on"},
                      ParseCase{"after_the_picture", {"a.jpg", "--colour-profile"}, "profile=on"},
                      ParseCase{"with_a_value",
                                {"--colour-profile=yes", "a.jpg"},
                                "usage: --colour-profile takes no value"},
                      ParseCase{"american_spelling_unknown",
                                {"--color-profile", "a.jpg"},
                                "usage: unknown option --color-profile"},
                      ParseCase{"with_decode",
                                {"--decode", "t.ani", "--png", "t.png", "--colour-profile"},
                                "usage: --decode does not go with --colour-profile"}),
    tavrenel::testing::caseName);

} // namespace

namespace {

// The placement options of a parse, or the usage problem.
QString describePlacement(const CommandLine &command)
{
    // Frame has three values: Fit and Fill print their names, and any other value prints "given".
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        const PlacementOptions &p = e->placement;
        const char *frame = p.frame == PlacementOptions::Frame::Fit    ? "fit"
                            : p.frame == PlacementOptions::Frame::Fill ? "fill"
                                                                       : "given";
        // When cameraTurn is set, the turn prints as "auto" in place of the turn number.
        return QStringLiteral("turn=%1 scale=%2 at=%3,%4 %5")
            .arg(p.cameraTurn ? QStringLiteral("auto") : QString::number(p.turn))
            .arg(p.scale)
            .arg(p.at.x())
            .arg(p.at.y())
            .arg(QLatin1String(frame));
    }
    if (const auto *u = std::get_if<UsageError>(&command))
        return QStringLiteral("usage: ") + u->problem;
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

// Rotation accepts only 0, 90, 180, 270 or auto, with no padding. Scale is a plain decimal from
// 1/256 to 16 inclusive, with no exponent or fraction form. --at needs exactly two comma-separated
// numbers, which may be negative or fractional. --fit and --fill exclude each other, --fit refuses
// --scale and --fill refuses --at.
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

// The placement needs the picture's size and turn, so it can only be chosen after the picture's
// header has been read.
TEST(PlacementOptions, ChooseOnceTheHeaderIsRead)
{
    // A picture of 400 by 300 pixels whose header turns it by 90 degrees.
    const tavrenel::preview::PictureInfo photo{QSize(400, 300), 90};
    PlacementOptions options;
    // With cameraTurn set the turn is taken from the picture, 90, not from options.turn. Fit then
    // picks its own scale and offset, so the defaults of 1 and 0,0 do not show up in the result.
    options.cameraTurn = true;
    options.frame = PlacementOptions::Frame::Fit;
    // Turned right, 300 x 400: 0.32 screen pixels per picture pixel, 400 across.
    EXPECT_EQ(options.placementFor(photo),
              (tavrenel::preview::Placement{90, 0.32, QPointF(-50, 0)}));
    // Given copies turn, scale and at as they stand. With cameraTurn cleared, the picture's 90 is
    // ignored and 180 is used.
    options.frame = PlacementOptions::Frame::Given;
    options.cameraTurn = false;
    options.turn = 180;
    options.scale = 2;
    options.at = QPointF(3, 4);
    EXPECT_EQ(options.placementFor(photo), (tavrenel::preview::Placement{180, 2, QPointF(3, 4)}));
}

} // namespace

namespace {

// --project in place of the PICTURE, and which options the line gave.
struct ProjectParseCase
{
    const char *desc;
    QStringList arguments;
    // A project line prints as the project file, the picture and the sorted list of options given;
    // anything else prints as describe would print it.
    const char *expected; // "project <file> given=<names>" or "usage: ..."
};

QString describeProject(const CommandLine &command)
{
    if (const auto *e = std::get_if<ExportRequest>(&command)) {
        // Sorted so that only which options appeared is compared, not the order they appeared in.
        QStringList given = e->given;
        given.sort();
        return QStringLiteral("project %1 picture=%2 given=%3")
            .arg(e->project, e->picture, given.join(','));
    }
    // Usage errors and other requests go through the shared describe, so their messages match the
    // main parse table.
    return describe(command);
}

class ParseProject : public ::testing::TestWithParam<ProjectParseCase>
{
};

TEST_P(ParseProject, Reads)
{
    const ProjectParseCase &c = GetParam();
    EXPECT_EQ(describeProject(parseCommandLine(c.arguments)), QString::fromLatin1(c.expected));
}

// Given holds option names without their dashes, one per option on the line, and that includes
// project itself. A project excludes a PICTURE, and --project with no value or an empty value is
// refused. A line with a picture and no project still records its options, with an empty project.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseProject,
    ::testing::Values(
        ProjectParseCase{
            "Alone", {"--project", "p.tavrenel"}, "project p.tavrenel picture= given=project"},
        ProjectParseCase{"WithOptions",
                         {"--soft=-5", "--project", "p.tavrenel", "--fit", "--out", "o"},
                         "project p.tavrenel picture= given=fit,out,project,soft"},
        ProjectParseCase{"PictureToo",
                         {"--project", "p.tavrenel", "a.jpg"},
                         "usage: --project takes no PICTURE"},
        ProjectParseCase{"NoValue", {"a.jpg", "--project"}, "usage: --project needs a value"},
        ProjectParseCase{"EmptyValue", {"--project", ""}, "usage: --project needs a value"},
        ProjectParseCase{"WithDecode",
                         {"--decode", "a.ani", "--png", "a.png", "--project", "p.tavrenel"},
                         "usage: --decode does not go with --project"},
        ProjectParseCase{"PictureOnlyGivesNoProject",
                         {"--pattern", "2", "a/title1.ani"},
                         "project  picture=a/title1.ani given=pattern"}),
    tavrenel::testing::caseName);

// The project is read by the run: no output may be the same file.
TEST(ParseProjectClash, PreviewOverTheProjectIsRefused)
{
    // The project file counts as a file that must not clash with any output. The message shows the
    // resolved path as absolute to the current folder, in native separators, so the expected text
    // is built the same way.
    EXPECT_EQ(describe(parseCommandLine({"--project", "p.tavrenel", "--preview", "./p.tavrenel"})),
              QStringLiteral("usage: --project names the same file as --preview: ") +
                  QDir::toNativeSeparators(QDir::current().absoluteFilePath("p.tavrenel")));
}

} // namespace
