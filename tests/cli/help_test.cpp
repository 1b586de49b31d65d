// Both programs' --help, which their manual pages are made from, run as
// separate processes.
#include "preview/formats.h"
#include "support/cases.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

using tavrenel::preview::PictureKind;

// The names the help texts give the formats of preview::pictureFormats().
struct FormatName
{
    PictureKind kind;
    const char *name;
};

// The order must follow preview::pictureFormats(), because the tests pair the two index by index.
constexpr FormatName kFormatNames[] = {
    {PictureKind::Jpeg, "JPEG"},  {PictureKind::Bitmap, "Windows bitmap"},
    {PictureKind::Png, "PNG"},    {PictureKind::Gif, "GIF"},
    {PictureKind::Webp, "WebP"},  {PictureKind::Tiff, "TIFF"},
    {PictureKind::Heif, "HEIF"},  {PictureKind::Avif, "AVIF"},
    {PictureKind::Jxl, "JPEG XL"}};

// A format added to the table fails here until the help texts name it.
TEST(FormatNames, NameEveryFormatTheProgramsRead)
{
    const auto formats = tavrenel::preview::pictureFormats();
    // A count mismatch stops the test here, before the loop indexes kFormatNames past its end.
    ASSERT_EQ(formats.size(), std::size(kFormatNames));
    for (std::size_t i = 0; i < formats.size(); ++i)
        EXPECT_EQ(formats[i].kind, kFormatNames[i].kind) << kFormatNames[i].name;
}

// status stays -1 when the program did not finish or crashed, so a check for 0 fails.
struct Help
{
    int status = -1;
    QString out;
};

Help helpOf(const QString &program)
{
    QProcess process;
    process.start(program, {QStringLiteral("--help")});
    // The program gets 60 seconds. A timeout or crash returns the default Help, with status -1 and
    // empty text.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

struct ProgramCase
{
    const char *desc;
    const char *program;
    // Only tavrenel-export's help is expected to list each format's file extensions.
    bool namesExtensions;
};

class HelpText : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(HelpText, NamesEveryPictureFormat)
{
    const ProgramCase &c = GetParam();
    const Help help = helpOf(QString::fromUtf8(c.program));
    ASSERT_EQ(help.status, 0);
    // A name may be broken across two lines.
    const QString text = QString(help.out).replace(u'\n', u' ');
    const auto formats = tavrenel::preview::pictureFormats();
    for (std::size_t i = 0; i < formats.size(); ++i) {
        EXPECT_TRUE(text.contains(QString::fromLatin1(kFormatNames[i].name)))
            << kFormatNames[i].name;
        if (!c.namesExtensions)
            continue;
        for (const char *extension : formats[i].extensions) {
            const QString shown = u'.' + QString::fromLatin1(extension);
            // Each extension must appear after a dot and be followed by a comma or a closing
            // parenthesis. The closing character keeps a longer extension that starts the same way
            // from counting as a match.
            EXPECT_TRUE(text.contains(shown + u',') || text.contains(shown + u')')) << extension;
        }
    }
}

// The editor row checks the format names only; the export row also checks the extensions.
INSTANTIATE_TEST_SUITE_P(Programs, HelpText,
                         ::testing::Values(ProgramCase{"editor", TAVRENEL_EDIT, false},
                                           ProgramCase{"export", TAVRENEL_EXPORT, true}),
                         tavrenel::testing::caseName);

// The editor's help in full: the source of the first part of its manual page.
TEST(EditorHelp, IsTheManualPagesDescription)
{
    const Help help = helpOf(QStringLiteral(TAVRENEL_EDIT));
    EXPECT_EQ(help.status, 0);
    // Compared exactly, line breaks included, so any change to the help text must be made here
    // too.
    EXPECT_EQ(help.out,
              QStringLiteral(
                  "Usage: tavrenel-edit [--help | --version]\n"
                  "\n"
                  "Prepares the pictures of a menu skin for a handset with a 128 x 128 colour\n"
                  "screen: cuts 128 x 128 pixels of a JPEG, Windows bitmap, PNG, GIF, WebP,\n"
                  "TIFF, HEIF, AVIF or JPEG XL picture (the top-left corner, or the part, scale\n"
                  "and turn chosen with Place picture) into the title, background and soft-key\n"
                  "strips, shifts the lightness of each strip, previews them under the\n"
                  "handset's menu in one of four patterns and saves them as titleN.ani,\n"
                  "backgrndN.ani and softN.ani (N = pattern - 1).\n"
                  "\n"
                  "The window follows the user's language (LANGUAGE, LC_ALL, LC_MESSAGES,\n"
                  "LANG): English, or Russian under a Russian locale.\n"
                  "\n"
                  "  --help           show this text\n"
                  "  --version        show the version\n"));
}

} // namespace
