// The table of options and what is made from it: the usage, the help (the
// manual page's source) and the problems of a command line.
#include "cli/commandline.h"
#include "cli/options.h"
#include "support/cases.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace tavrenel::cli;

namespace {

// The exact usage text usageText() must print, compared character for character, so any change to
// an option's name, value name or the line wrapping of the table-made usage must be mirrored here.
// It holds three forms: the export with its options and PICTURE operands or --project, the
// --decode form and the --help/--version form.
constexpr char kUsage[] =
    "Usage: tavrenel-export [--pattern 1|2|3|4|all] [--title L] [--backgrnd L] [--soft L]\n"
    "                       [--rotate 0|90|180|270|auto] [--scale S] [--at X,Y]\n"
    "                       [--fit | --fill] [--out DIR] [--preview FILE.png]\n"
    "                       [--handset-preview FILE.png] [--zoom K]\n"
    "                       [--dither none|ordered|diffusion] [--colour-profile]\n"
    "                       [--sheet FILE.png] [--sheet-zoom K] [--jobs N]\n"
    "                       PICTURE...|--project FILE.tavrenel\n"
    "       tavrenel-export --decode FILE.ani --png OUT.png\n"
    "       tavrenel-export --help | --version\n";

// The rest of the help, which begins with a blank line because helpText() is expected to be the
// usage followed directly by this text. Each option's line here pairs a value name with the row's
// help string, in the table's order; that is also the order in which problems are reported, as the
// ProblemOrder cases below show.
constexpr char kHelpAfterUsage[] =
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
    "  --colour-profile\n"
    "                   use the picture's own colour profile: its colours turned\n"
    "                   into sRGB first (default: its samples taken as sRGB)\n"
    "  --sheet FILE     also write the preview sheet: the handset in the four\n"
    "                   patterns side by side, in the colours the handset shows\n"
    "  --sheet-zoom K   enlarge the sheet K times, 1 to 4 (default 1)\n"
    "  --jobs N         with several PICTUREs, work on N of them at once, 1 to 256\n"
    "                   (default: the number of processors)\n"
    "  --project FILE   render the edit a project file of the editor holds, instead\n"
    "                   of a PICTURE; the options given replace its values (any\n"
    "                   placement option its whole placement)\n"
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
    "written), 2 bad command line (names of files must be valid UTF-8).\n"
    "With several PICTUREs, each picture's set is written whole or not at all on\n"
    "its own: 1 when any failed (one line each), the others are written.\n";

// The texts made from the table are the ones the program has always printed
// (and the manual page is made from).
TEST(HelpFromTheTable, UsageIsAsAlwaysPrinted)
{
    // Both expected texts are plain ASCII, so Latin-1 conversion gives the same characters as
    // UTF-8 would.
    EXPECT_EQ(usageText(), QString::fromLatin1(kUsage));
}

TEST(HelpFromTheTable, HelpIsAsAlwaysPrinted)
{
    // The help is the whole usage followed by the rest, so the usage is never written twice in two
    // different ways.
    EXPECT_EQ(helpText(), QString::fromLatin1(kUsage) + QString::fromLatin1(kHelpAfterUsage));
}

TEST(HelpFromTheTable, VersionNamesTheProgram)
{
    // The version line is compared whole, including its final newline.
    EXPECT_EQ(versionText(), QStringLiteral("tavrenel-export (Tavrenel Edit v1.1)\n"));
}

// Checks that each table row is consistent in itself and with the others.
TEST(OptionTable, EveryRowIsWhole)
{
    // The names seen so far; a duplicate row fails on its second occurrence.
    QSet<QString> names;
    for (const Option &option : options()) {
        const QString name = QString::fromLatin1(option.name);
        // Labels any failure below with the name of the row being checked.
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(names.contains(name));
        names.insert(name);
        // The lookup must return the address of this very row, not of an equal copy; with a
        // duplicate name it would find the first row, so the second row fails here too.
        EXPECT_EQ(findOption(name), &option);
        // A flag has neither value name; an option with a value has both.
        EXPECT_EQ(option.usageValue == nullptr, option.helpValue == nullptr);
        // Every row has help text of its own.
        EXPECT_FALSE(QString::fromLatin1(option.help).isEmpty());
        // Only --help and --version have nothing to read.
        EXPECT_EQ(option.read == nullptr,
                  option.mode == Mode::Help || option.mode == Mode::Version);
        // An exclusion names another row of the same mode, so conflicts are only ever between
        // options of one mode; ASSERT_NE stops before the null row would be read on the next line.
        for (const QString &excluded : option.excludes) {
            ASSERT_NE(findOption(excluded), nullptr) << excluded.toStdString();
            EXPECT_EQ(findOption(excluded)->mode, option.mode) << excluded.toStdString();
        }
    }
    // Lookup is exact: a prefix of --colour-profile and a name with different case both find
    // nothing.
    EXPECT_EQ(findOption(u"colour"), nullptr);
    EXPECT_EQ(findOption(u"Pattern"), nullptr);
}

// A picker is an option whose presence chooses its mode; Export has none because it is what a
// command line is when no picker appears (see export_by_default below).
TEST(OptionTable, EveryModeButExportHasOnePicker)
{
    // The mode comes first in this check: it is the one the pickers are counted for.
    for (const Mode mode : {Mode::Help, Mode::Version, Mode::Decode, Mode::Export}) {
        int pickers = 0;
        for (const Option &option : options())
            pickers += option.mode == mode && option.picksMode ? 1 : 0;
        // int(mode) in the message tells which mode had the wrong count.
        EXPECT_EQ(pickers, mode == Mode::Export ? 0 : 1) << int(mode);
    }
}

// Of several problems in one command line, the one of the first row in the
// table (the help's order) is reported; problems of the mode come first.
struct OrderCase
{
    const char *desc;
    // The arguments after the program name; the program's own name is not part of the list.
    QStringList arguments;
    // The exact text expected in the UsageError's problem.
    const char *expected;
};

// Each OrderCase becomes its own test, named by the case's desc.
class ProblemOrder : public ::testing::TestWithParam<OrderCase>
{
};

TEST_P(ProblemOrder, FirstRowsProblemIsReported)
{
    const OrderCase &c = GetParam();
    // The ASSERT stops the test before std::get, which throws std::bad_variant_access if another
    // alternative is held.
    const CommandLine command = parseCommandLine(c.arguments);
    ASSERT_TRUE(std::holds_alternative<UsageError>(command));
    EXPECT_EQ(std::get<UsageError>(command).problem, QString::fromUtf8(c.expected));
}

// Row order decides, not command-line order: --pattern is reported before --title, --rotate before
// --out, --zoom before --dither. A bad value comes before a conflict (--scale 99 over --fit), a
// conflicting pair is named together before --fill's conflict with --scale, and --decode names
// --rotate, the earliest row. A wrong-mode option, a missing or extra operand, an unknown option,
// a missing value and a repeated option are each reported before any value is checked. A lone "-"
// counts as a PICTURE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProblemOrder,
    ::testing::Values(
        OrderCase{"title_before_pattern_in_the_table_order",
                  {"--title", "999", "--pattern", "9", "a.jpg"},
                  "--pattern must be 1, 2, 3, 4 or all, not '9'"},
        OrderCase{"rotate_before_out",
                  {"--out=", "--rotate", "45", "a.jpg"},
                  "--rotate must be 0, 90, 180, 270 or auto, not '45'"},
        OrderCase{"zoom_before_dither",
                  {"--dither", "x", "--zoom", "0", "a.jpg"},
                  "--zoom must be a whole number from 1 to 12, not '0'"},
        OrderCase{"value_before_what_it_does_not_go_with",
                  {"--fit", "--scale", "99", "a.jpg"},
                  "--scale must be a decimal from 0.00390625 (1/256) to 16, not '99'"},
        OrderCase{"pair_named_together",
                  {"--fill", "--fit", "--scale", "2", "a.jpg"},
                  "--fit and --fill do not go together"},
        OrderCase{"fill_with_scale",
                  {"--fill", "--scale", "2", "a.jpg"},
                  "--fill does not go with --scale"},
        OrderCase{"decode_names_the_first_row",
                  {"--decode", "t.ani", "--png", "t.png", "--zoom", "2", "--rotate", "90"},
                  "--decode does not go with --rotate"},
        OrderCase{"other_mode_before_values",
                  {"--png", "t.png", "--title", "999"},
                  "--png goes with --decode"},
        OrderCase{"other_mode_before_operands", {"--png", "t.png"}, "--png goes with --decode"},
        OrderCase{"missing_picture_before_values", {"--title", "999"}, "no PICTURE given"},
        OrderCase{"two_pictures_before_values",
                  {"--title", "999", "a.jpg", "b.jpg"},
                  "one PICTURE only, not 2"},
        OrderCase{"operand_before_required_option",
                  {"--decode", "t.ani", "a.jpg"},
                  "--decode takes no PICTURE"},
        OrderCase{"empty_names_of_decode",
                  {"--decode=", "--png", "t.png"},
                  "--decode and --png need a file name"},
        OrderCase{
            "empty_png", {"--decode", "t.ani", "--png="}, "--decode and --png need a file name"},
        OrderCase{"unknown_option_before_help", {"--help", "--bright"}, "unknown option --bright"},
        OrderCase{"missing_value_at_the_end", {"a.jpg", "--title"}, "--title needs a value"},
        OrderCase{"given_twice_before_its_value_is_read",
                  {"--zoom", "99", "--zoom=1", "a.jpg"},
                  "--zoom is given more than once"},
        OrderCase{"lone_dash_is_a_picture", {"-", "a.jpg"}, "one PICTURE only, not 2"},
        OrderCase{"values_before_the_output_clash",
                  {"--preview", "p.png", "--handset-preview", "p.png", "--zoom", "0", "a.jpg"},
                  "--zoom must be a whole number from 1 to 12, not '0'"}),
    tavrenel::testing::caseName);

// --help and --version answer whatever else the command line asks for, as
// long as every option is known and well formed.
struct ModeCase
{
    const char *desc;
    // Everything after the program name.
    QStringList arguments;
    const char *expected; // "help", "version", "decode" or "export"
};

// Each ModeCase becomes its own test, named by its desc.
class ModeChoice : public ::testing::TestWithParam<ModeCase>
{
};

TEST_P(ModeChoice, PickedByItsOption)
{
    const ModeCase &c = GetParam();
    const CommandLine command = parseCommandLine(c.arguments);
    // The names follow the order of CommandLine's alternatives, so index() 4, the last one, is the
    // UsageError; this test relies on that order, and it must change if the variant's alternatives
    // are reordered.
    const char *names[] = {"export", "decode", "help", "version", "usage"};
    // EXPECT_STREQ compares the characters, not the two pointers.
    EXPECT_STREQ(names[command.index()], c.expected);
}

// --help wins over --version and over --decode, and --version is chosen even with --title 999 out
// of range and no PICTURE given. --png before --decode still picks decode, and an empty command
// line is a usage error, because an export needs a PICTURE.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModeChoice,
    ::testing::Values(
        ModeCase{"help_over_version", {"--version", "--help"}, "help"},
        ModeCase{"help_over_decode", {"--decode", "t.ani", "--help"}, "help"},
        ModeCase{"version_over_a_bad_value", {"--title", "999", "--version"}, "version"},
        ModeCase{"version_over_no_picture", {"--version"}, "version"},
        ModeCase{"decode_with_png", {"--png", "t.png", "--decode", "t.ani"}, "decode"},
        ModeCase{"export_by_default", {"a.jpg"}, "export"},
        ModeCase{"nothing_is_an_export_without_picture", {}, "usage"}),
    tavrenel::testing::caseName);

} // namespace
