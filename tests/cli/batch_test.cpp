// Several pictures in one run, the preview sheet and the number of jobs, as
// the command line reads them; the texts of a run over several pictures.
#include "cli/batch.h"
#include "cli/commandline.h"
#include "support/cases.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace tavrenel::cli;

namespace {

// One line per parse result, so a table can hold the whole expectation.
QString describe(const CommandLine &command)
{
    // Prints only the fields these cases vary, so two parses that differ elsewhere still read
    // alike. For a BatchRequest the pictures are joined with commas, and jobs, the pattern count
    // and the title position come from its each member; --pattern all counts as 4, as
    // several_with_out shows.
    if (const auto *b = std::get_if<BatchRequest>(&command))
        return QStringLiteral("batch %1 out=%2 jobs=%3 patterns=%4 title=%5")
            .arg(b->pictures.join(u','), b->outFolder)
            .arg(b->each.jobs)
            .arg(b->each.patterns.size())
            .arg(b->each.positions.title);
    // A single PICTURE parses to an ExportRequest even with --jobs, as jobs_one_picture shows;
    // with no --out its folder prints as empty, and sheet-zoom prints as 1 when not given.
    if (const auto *e = std::get_if<ExportRequest>(&command))
        return QStringLiteral("export %1 out=%2 sheet=%3 sheet-zoom=%4 jobs=%5")
            .arg(e->picture, e->outFolder, e->sheetPath)
            .arg(e->sheetZoom)
            .arg(e->jobs);
    // The problem text follows the prefix unchanged, so expected strings hold the parser's own
    // message word for word.
    if (const auto *u = std::get_if<UsageError>(&command))
        return QStringLiteral("usage: ") + u->problem;
    // Any other alternative of CommandLine lands here, so a parse that gives one can never match
    // an expected string below.
    return QStringLiteral("other");
}

// Folder names compare as the platform's file names do.
#ifdef Q_OS_WIN
constexpr char kCaseResult[] = "usage: a.jpg and A.jpg both go into the folder o\\a";
#else
// Where file names ignore case, a.jpg and A.jpg map to one folder o\a and are refused; elsewhere
// they are two folders, and the parse succeeds with jobs=0, one pattern and title 0 when none of
// these are given.
constexpr char kCaseResult[] = "batch a.jpg,A.jpg out=o jobs=0 patterns=1 title=0";
#endif

// One parse: the arguments as the program would get them, and the describe line they must give.
struct ParseCase
{
    const char *desc;
    QStringList arguments;
    const char *expected;
};

class ParseSeveral : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseSeveral, Reads)
{
    const ParseCase &c = GetParam();
    EXPECT_EQ(describe(parseCommandLine(c.arguments)), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseSeveral,
    ::testing::Values(
        ParseCase{"sheet_defaults", {"a.jpg"}, "export a.jpg out= sheet= sheet-zoom=1 jobs=0"},
        ParseCase{"sheet_and_zoom",
                  {"--sheet", "s.png", "--sheet-zoom", "4", "a.jpg"},
                  "export a.jpg out= sheet=s.png sheet-zoom=4 jobs=0"},
        ParseCase{"sheet_zoom_zero",
                  {"--sheet", "s.png", "--sheet-zoom", "0", "a.jpg"},
                  "usage: --sheet-zoom must be a whole number from 1 to 4, not '0'"},
        ParseCase{"sheet_zoom_five",
                  {"--sheet-zoom=5", "a.jpg"},
                  "usage: --sheet-zoom must be a whole number from 1 to 4, not '5'"},
        ParseCase{"sheet_empty", {"--sheet=", "a.jpg"}, "usage: --sheet needs a value"},
        ParseCase{"sheet_is_a_strip_file",
                  {"--out", "/s", "--sheet", "/s/title0.ani", "a.jpg"},
                  "usage: --sheet names the same file as title0.ani: /s/title0.ani"},
        ParseCase{"sheet_is_the_preview",
                  {"--preview", "/s/p.png", "--sheet", "/s/./p.png", "a.jpg"},
                  "usage: --sheet names the same file as --preview: /s/p.png"},
        ParseCase{"jobs_one_picture",
                  {"--jobs", "3", "a.jpg"},
                  "export a.jpg out= sheet= sheet-zoom=1 jobs=3"},
        ParseCase{"jobs_zero",
                  {"--jobs", "0", "--out", "o", "a.jpg", "b.jpg"},
                  "usage: --jobs must be a whole number from 1 to 256, not '0'"},
        ParseCase{"jobs_257",
                  {"--jobs", "257", "--out", "o", "a.jpg", "b.jpg"},
                  "usage: --jobs must be a whole number from 1 to 256, not '257'"},
        ParseCase{"jobs_256",
                  {"--jobs", "256", "--out", "o", "a.jpg", "b.jpg"},
                  "batch a.jpg,b.jpg out=o jobs=256 patterns=1 title=0"},
        ParseCase{"several_with_out",
                  {"--out", "skins", "--pattern", "all", "--title", "9", "x/a.jpg", "b.c.png", "c"},
                  "batch x/a.jpg,b.c.png,c out=skins jobs=0 patterns=4 title=9"},
        ParseCase{"several_without_out", {"a.jpg", "b.jpg"}, "usage: one PICTURE only, not 2"},
        ParseCase{"several_with_preview",
                  {"--out", "o", "--preview", "p.png", "a.jpg", "b.jpg"},
                  "usage: --preview does not go with several PICTUREs"},
        ParseCase{"several_with_handset_preview",
                  {"--out", "o", "--handset-preview", "p.png", "a.jpg", "b.jpg"},
                  "usage: --handset-preview does not go with several PICTUREs"},
        ParseCase{"several_with_sheet",
                  {"--out", "o", "--sheet", "s.png", "a.jpg", "b.jpg", "c.jpg"},
                  "usage: --sheet does not go with several PICTUREs"},
        ParseCase{"bad_value_before_several_problem",
                  {"--out", "o", "--sheet", "s.png", "--title", "300", "a.jpg", "b.jpg"},
                  "usage: --title must be a whole number from -200 to 200, not '300'"},
        ParseCase{"same_name_other_extension",
                  {"--out", "o", "a.jpg", "b.jpg", "x/a.png"},
                  "usage: a.jpg and x/a.png both go into the folder o/a"},
        ParseCase{"same_name_last_extension_only",
                  {"--out", "o/", "p.tar.jpg", "p.tar.png"},
                  "usage: p.tar.jpg and p.tar.png both go into the folder o/p.tar"},
        ParseCase{"names_differ_in_case", {"--out", "o", "a.jpg", "A.jpg"}, kCaseResult},
        ParseCase{"no_name",
                  {"--out", "o", "a.jpg", ".jpg"},
                  "usage: PICTURE .jpg has no name to make a folder of"},
        ParseCase{"dot_dot_name",
                  {"--out", "o", "...jpg", "a.jpg"},
                  "usage: PICTURE ...jpg has no name to make a folder of"}),
    tavrenel::testing::caseName);

// A picture path, and the folder name pictureFolderName must derive from it.
struct FolderNameCase
{
    const char *desc;
    const char *picture;
    const char *expected;
};

class FolderName : public ::testing::TestWithParam<FolderNameCase>
{
};

// Both sides are read as UTF-8, so the Cyrillic case compares as text.
TEST_P(FolderName, IsTheFileNameWithoutTheLastExtension)
{
    EXPECT_EQ(pictureFolderName(QString::fromUtf8(GetParam().picture)),
              QString::fromUtf8(GetParam().expected));
}

// The name is the file name without its folders and without only its last extension, upper-case
// .JPG included; a bare .jpg leaves the empty string, which the parse cases refuse as having no
// name to make a folder of.
INSTANTIATE_TEST_SUITE_P(
    Names, FolderName,
    ::testing::Values(FolderNameCase{"plain", "a.jpg", "a"},
                      FolderNameCase{"two_dots", "a.b.jpg", "a.b"},
                      FolderNameCase{"in_a_folder", "/p/q.r/photo.tiff", "photo"},
                      FolderNameCase{"no_extension", "dir/photo", "photo"},
                      FolderNameCase{"spaces_and_letters", "фото 1.JPG", "фото 1"},
                      FolderNameCase{"only_an_extension", ".jpg", ""}),
    tavrenel::testing::caseName);

// Passed to progressText in this order; done already counts failed pictures, as all_failed has 2
// done and 2 failed out of 2.
struct ProgressCase
{
    const char *desc;
    int done, total, failed;
    const char *expected;
};

class Progress : public ::testing::TestWithParam<ProgressCase>
{
};

TEST_P(Progress, CountsPicturesAndFailures)
{
    const ProgressCase &c = GetParam();
    EXPECT_EQ(progressText(c.done, c.total, c.failed), QString::fromLatin1(c.expected));
}

// The ", N failed" tail appears only when failed is above zero; at the start, 0 done is printed as
// it is.
INSTANTIATE_TEST_SUITE_P(
    Counts, Progress,
    ::testing::Values(ProgressCase{"start", 0, 40, 0, "0/40 pictures"},
                      ProgressCase{"one_failed", 12, 40, 1, "12/40 pictures, 1 failed"},
                      ProgressCase{"all_done", 40, 40, 0, "40/40 pictures"},
                      ProgressCase{"all_failed", 2, 2, 2, "2/2 pictures, 2 failed"}),
    tavrenel::testing::caseName);

// A picture path, the message a failure gave for it, and the one line that should report both.
struct FailureCase
{
    const char *desc;
    QString picture;
    QString message;
    QString expected;
};

class FailureLine : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(FailureLine, NamesThePictureOnce)
{
    const FailureCase &c = GetParam();
    EXPECT_EQ(pictureFailureText(c.picture, c.message), c.expected);
}

// The current folder in native separators, built at static initialisation, so a message holding
// the absolute path of a.jpg can be written as the program would report it.
const QString kHere = QDir::toNativeSeparators(QDir::currentPath());

// The picture is put in front, in native separators, only when the message does not already hold
// its absolute path. A message naming another file, such as a strip under /o/a, still gets the
// prefix. A full stop ends each line and is added only when missing.
INSTANTIATE_TEST_SUITE_P(
    Messages, FailureLine,
    ::testing::Values(FailureCase{"message_without_the_path", "in/a.jpg", "JPEG error #53",
                                  QDir::toNativeSeparators("in/a.jpg") + ": JPEG error #53."},
                      FailureCase{"message_naming_the_path", "a.jpg",
                                  "Cannot open file " + kHere + QDir::separator() + "a.jpg",
                                  "Cannot open file " + kHere + QDir::separator() + "a.jpg."},
                      FailureCase{"another_file_named", "a.jpg",
                                  "Cannot create file /o/a/title0.ani",
                                  "a.jpg: Cannot create file /o/a/title0.ani."},
                      FailureCase{"full_stop_kept", "b.png", "PNG image is not valid.",
                                  "b.png: PNG image is not valid."}),
    tavrenel::testing::caseName);

} // namespace
