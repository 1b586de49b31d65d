// tavrenel-export run as a separate process, the way scripts use it.
#include "handset/dithering.h"
#include "handset/rgb565.h"
#include "preview/builtin.h"

#include "pictures/colour_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/files.h"
#include "support/process.h"
#include "support/specialfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include <webp/encode.h>

namespace {

using tavrenel::testing::entries;
using tavrenel::testing::readFile;

// The program and the data folders come from build definitions, so the tests run the built
// tavrenel-export against files in the source tree.
const QString kProgram = QStringLiteral(TAVRENEL_EXPORT);
const QString kPicture = QStringLiteral(TAVRENEL_TEST_DATA "/skin.bmp");
const QString kGoldenFolder = QStringLiteral(TAVRENEL_SOURCE_DIR "/tests/export/data");

// skin.bmp at the positions of the committed golden strip files.
const QStringList kGoldenPositions{"--title", "50", "--backgrnd", "-50", "--soft", "0"};

using tavrenel::testing::ProcessResult;

// Every run gets an explicit working folder, because without --out the strip files go into the
// current folder, which AllWritesTwelveFilesIntoTheCurrentFolder relies on.
ProcessResult run(const QStringList &arguments, const QString &workingFolder)
{
    return tavrenel::testing::runProgram(kProgram, arguments, workingFolder);
}

QString goldenFor(const QString &name)
{
    // title0.ani .. title3.ani all hold the one golden title strip.
    const QString stem = name.left(name.size() - 5);
    return kGoldenFolder + "/" + stem + "1.ani";
}

// Each test gets a fresh temporary folder holding an empty out folder; the ASSERTs in SetUp stop
// the test before any run if either cannot be made.
class ExportProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    }
    QString out() const { return dir.filePath("out"); }
    // QTemporaryDir removes the folder and everything the program wrote when the fixture is
    // destroyed, so runs never see each other's files.
    QTemporaryDir dir;
};

TEST_F(ExportProgram, Pattern2GivesTheEditorsFiles)
{
    // Output goes to out while the working folder is the parent, so the run must honour --out;
    // --pattern 2 writes the files numbered 1, which must equal the committed golden files byte
    // for byte.
    const ProcessResult r = run(QStringList{"--pattern", "2", "--out", out()} + kGoldenPositions +
                                    QStringList{kPicture},
                                dir.path());
    // Standard error is printed on failure so a broken run shows its message; a good run prints
    // nothing on either stream.
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out, QString());
    EXPECT_EQ(entries(out()).join(' '), QStringLiteral("backgrnd1.ani soft1.ani title1.ani"));
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(kGoldenFolder + "/" + name))
            << name.toStdString();
}

TEST_F(ExportProgram, AllWritesTwelveFilesIntoTheCurrentFolder)
{
    // The picture comes before the position options, and --pattern uses the = form; with no --out,
    // the twelve files (four sets of three) land in the working folder out().
    const ProcessResult r = run(QStringList{"--pattern=all", kPicture} + kGoldenPositions, out());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(out()).join(' '),
              QStringLiteral("backgrnd0.ani backgrnd1.ani backgrnd2.ani backgrnd3.ani "
                             "soft0.ani soft1.ani soft2.ani soft3.ani "
                             "title0.ani title1.ani title2.ani title3.ani"));
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(goldenFor(name)))
            << name.toStdString();
}

struct FormCase
{
    const char *desc;
    const char *fileName;
    // Turns the decoded skin.bmp into the bytes of the file written under fileName.
    std::function<QByteArray(const QImage &)> encode;
};

class ExportForms : public ExportProgram, public ::testing::WithParamInterface<FormCase>
{
};

// Encodes through Qt's image writers into memory; the format comes from the format argument, not
// from any file name.
QByteArray qtEncoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// skin.bmp stored losslessly in another format gives the golden files too.
TEST_P(ExportForms, LosslessCopiesGiveTheGoldenFiles)
{
    // Loaded through Qt, so every form starts from the same pixels as the committed bitmap.
    const QImage skin(kPicture);
    ASSERT_FALSE(skin.isNull());
    // The program goes by the file's extension to pick a reader, as the unknown_extension failure
    // shows, so upper-case .PNG and .dib are part of what is tested.
    const QString picture = dir.filePath(QString::fromLatin1(GetParam().fileName));
    QFile file(picture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().encode(skin));
    file.close();
    const ProcessResult r =
        run(QStringList{"--pattern", "2", "--out", out()} + kGoldenPositions + QStringList{picture},
            dir.path());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(out()).join(' '), QStringLiteral("backgrnd1.ani soft1.ani title1.ani"));
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(kGoldenFolder + "/" + name))
            << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ExportForms,
    ::testing::Values(
        FormCase{"png", "skin.png", [](const QImage &i) { return qtEncoded(i, "png"); }},
        FormCase{"png_with_opaque_alpha", "skin.PNG",
                 [](const QImage &i) {
                     // ARGB32 gives the PNG an alpha channel, all opaque because the bitmap has
                     // none, and the strips must still match the golden files.
                     return qtEncoded(i.convertToFormat(QImage::Format_ARGB32), "png");
                 }},
        FormCase{"dib_alias", "skin.dib", [](const QImage &) { return readFile(kPicture); }},
        FormCase{"webp_lossless", "skin.webp",
                 [](const QImage &i) {
                     // WebPEncodeLosslessRGB takes packed 8-bit red, green, blue triples, which
                     // RGB888 provides; bytesPerLine passes Qt's row stride, which may include
                     // padding.
                     const QImage rgb = i.convertToFormat(QImage::Format_RGB888);
                     // libwebp allocates the encoded buffer and returns its size; a size of 0
                     // gives an empty QByteArray.
                     std::uint8_t *output = nullptr;
                     const std::size_t size =
                         WebPEncodeLosslessRGB(rgb.constBits(), rgb.width(), rgb.height(),
                                               int(rgb.bytesPerLine()), &output);
                     QByteArray bytes(reinterpret_cast<const char *>(output), qsizetype(size));
                     // The buffer belongs to libwebp and goes back through WebPFree once
                     // QByteArray has copied it.
                     WebPFree(output);
                     return bytes;
                 }}),
    tavrenel::testing::caseName);

TEST_F(ExportProgram, DefaultsArePattern1AtZero)
{
    // Only the picture: pattern 1 writes the files numbered 0, with every position at 0.
    const ProcessResult r = run({kPicture}, out());
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(out()).join(' '), QStringLiteral("backgrnd0.ani soft0.ani title0.ani"));
    // The soft-key strip of the golden set is at 0 too; the title is not.
    EXPECT_TRUE(readFile(out() + "/soft0.ani") == readFile(kGoldenFolder + "/soft1.ani"));
    EXPECT_FALSE(readFile(out() + "/title0.ani") == readFile(kGoldenFolder + "/title1.ani"));
    // The title's red (255,0,0) at 0 comes back as itself: 0xF800.
    const QByteArray title = readFile(out() + "/title0.ani");
    // 5120 bytes is 128 pixels by 20 rows at 2 bytes each, the title strip height the decode cases
    // also use.
    ASSERT_EQ(title.size(), 5120);
    // Pixels are stored low byte first, so 0xF800 appears as 0x00 then 0xF8.
    EXPECT_EQ(static_cast<unsigned char>(title[0]), 0x00);
    EXPECT_EQ(static_cast<unsigned char>(title[1]), 0xF8);
}

struct PreviewCase
{
    const char *desc;
    const char *pattern;
    // The index passed to overlayPattern for the pattern: 2 gives 1, 4 gives 3, and all uses index
    // 0.
    int overlayIndex;
};

class ExportPreview : public ExportProgram, public ::testing::WithParamInterface<PreviewCase>
{
};

// The preview shows the overlay's own pixels where it has any, and the saved
// strips everywhere else.
TEST_P(ExportPreview, StripsUnderThePatternsOverlay)
{
    const PreviewCase &c = GetParam();
    const QString png = dir.filePath("preview.png");
    const ProcessResult r = run(
        QStringList{"--pattern", c.pattern, "--preview", png, kPicture} + kGoldenPositions, out());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    const QImage preview(png);
    ASSERT_EQ(preview.size(), QSize(128, 128));
    const QImage overlay =
        tavrenel::preview::overlayPattern(c.overlayIndex).convertToFormat(QImage::Format_RGB32);
    // The title, background and soft-key strips together fill the screen: 20 + 90 + 18 = 128 rows
    // of 128 pixels at 2 bytes is 32768 bytes.
    const QByteArray screen = readFile(kGoldenFolder + "/title1.ani") +
                              readFile(kGoldenFolder + "/backgrnd1.ani") +
                              readFile(kGoldenFolder + "/soft1.ani");
    ASSERT_EQ(screen.size(), 128 * 128 * 2);
    // The preview is packed back to RGB565 without dithering, so its strip pixels can be compared
    // exactly with the saved values.
    const tavrenel::handset::Rgb565Picture packed =
        tavrenel::handset::packPicture(preview, tavrenel::handset::Dithering::None);
    int overlayPixels = 0;
    int mismatches = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // The byte offset of pixel (x, y) in the stacked strips, two bytes per pixel; for (3,
            // 2) it is (256 + 3) * 2 = 518.
            const int at = (y * 128 + x) * 2;
            const QRgb o = overlay.pixel(x, y);
            // Pure white in the overlay is where the strips show through; any other colour is the
            // overlay's own pixel.
            const bool see_through = qRed(o) == 255 && qGreen(o) == 255 && qBlue(o) == 255;
            overlayPixels += see_through ? 0 : 1;
            const auto saved = quint16(quint8(screen[at]) | (quint8(screen[at + 1]) << 8));
            const bool ok =
                see_through ? packed.at(x, y) == saved : preview.pixel(x, y) == (o | 0xff000000u);
            mismatches += ok ? 0 : 1;
        }
    }
    // The overlay must be neither empty nor full, so both branches of the comparison are
    // exercised.
    EXPECT_GT(overlayPixels, 0);
    EXPECT_LT(overlayPixels, 128 * 128);
    EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Patterns, ExportPreview,
                         ::testing::Values(PreviewCase{"pattern_2", "2", 1},
                                           PreviewCase{"pattern_4", "4", 3},
                                           PreviewCase{"all_uses_pattern_1", "all", 0}),
                         tavrenel::testing::caseName);

struct DecodeCase
{
    const char *desc;
    const char *file;
    // The rows in the strip file, each 128 pixels of 2 bytes, which is also the height of the
    // decoded PNG.
    int height;
    int x, y;
    QRgb colour;
};

class DecodeProgram : public ExportProgram, public ::testing::WithParamInterface<DecodeCase>
{
};

TEST_P(DecodeProgram, GivesBackThePackedColours)
{
    const DecodeCase &c = GetParam();
    const QString png = dir.filePath("strip.png");
    // The PNG goes to the test folder while the working folder is out(), which must stay empty.
    const ProcessResult r = run({"--decode", kGoldenFolder + "/" + c.file, "--png", png}, out());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(entries(out()).isEmpty());

    const QImage picture(png);
    ASSERT_EQ(picture.size(), QSize(128, c.height));
    EXPECT_EQ(picture.pixel(c.x, c.y), c.colour);
    // Packed again, every pixel gives back the file's value.
    const QByteArray file = readFile(kGoldenFolder + "/" + c.file);
    const tavrenel::handset::Rgb565Picture packed =
        tavrenel::handset::packPicture(picture, tavrenel::handset::Dithering::None);
    // The PNG must hold exactly as many pixels as the file has 16-bit values before any value is
    // compared.
    ASSERT_EQ(file.size(), qsizetype(packed.values.size()) * 2);
    int mismatches = 0;
    // Value i sits at bytes 2i and 2i+1, low byte first.
    for (std::size_t i = 0; i < packed.values.size(); ++i)
        mismatches +=
            packed.values[i] == quint16(quint8(file[2 * i]) | (quint8(file[2 * i + 1]) << 8)) ? 0
                                                                                              : 1;
    EXPECT_EQ(mismatches, 0);
}

// Each expected colour splits the 16-bit value into 5, 6 and 5 bits, and repeats each field's top
// bits below it: 0xFB6D has green 011011 = 27, giving 01101101 = 109, and blue 01101 = 13, giving
// 01101011 = 107.
INSTANTIATE_TEST_SUITE_P(Files, DecodeProgram,
                         ::testing::Values(
                             // 0xFB6D: red 31 -> 255, green 27 -> 109, blue 13 -> 107
                             DecodeCase{"title", "title1.ani", 20, 0, 0, qRgb(255, 109, 107)},
                             // 0xCE59: 25 -> 206, 50 -> 203, 25 -> 206
                             DecodeCase{"backgrnd", "backgrnd1.ani", 90, 0, 0, qRgb(206, 203, 206)},
                             // 0x5DDE: 11 -> 90, 46 -> 186, 30 -> 247
                             DecodeCase{"soft", "soft1.ani", 18, 16, 0, qRgb(90, 186, 247)}),
                         tavrenel::testing::caseName);

// Failures: the editor's message (as its error box shows it), status 1, and
// nothing written. Bad command lines: the usage, status 2, nothing written.
struct FailureCase
{
    const char *desc;
    QStringList arguments; // "{dir}" stands for the test's folder
    // 1 for a failure while reading or writing; 2 for a refused command line, which also prints
    // the usage.
    int status;
    const char *firstLine; // of standard error, "{dir}" likewise
};

// Adds a folder named soft1.ani to out, so creating that strip file fails, and adds to the test
// folder the files and special entries the cases point at.
class ExportFailure : public ExportProgram, public ::testing::WithParamInterface<FailureCase>
{
protected:
    void SetUp() override
    {
        ExportProgram::SetUp();
        // A folder where soft1.ani would go makes any run that writes soft1.ani fail, and it stays
        // the only entry of out in every case.
        ASSERT_TRUE(QDir(out()).mkdir("soft1.ani"));
        // The same text under three extensions, so each format's reader must report its own
        // message.
        writeFile("broken.bmp", "BX not a bitmap at all, but long enough to have a header");
        writeFile("broken.png", "BX not a bitmap at all, but long enough to have a header");
        writeFile("broken.tiff", "BX not a bitmap at all, but long enough to have a header");
        // 300 bytes is one 256-byte row with 44 bytes left over.
        writeFile("short.ani", QByteArray(300, '\x11'));
        writeFile("notes.txt", "keep me");
        // 32769 bytes is one byte past 32768, the size of 128 rows of 256 bytes.
        writeFile("long.ani", QByteArray(32769, '\x11'));
        // A named pipe and a folder, both with picture names, which the program must report as
        // files it cannot open.
        ASSERT_TRUE(tavrenel::testing::makeFifo(dir.filePath("pipe.jpg")));
        ASSERT_TRUE(QDir(dir.path()).mkdir("folder.jpg"));
    }
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        tavrenel::testing::writeFile(dir.filePath(name), bytes);
    }
};

TEST_P(ExportFailure, ReportsAndWritesNothing)
{
    const FailureCase &c = GetParam();
    QStringList arguments;
    // Puts the test folder and the committed picture's path into each argument; a is a copy, so
    // replace can change it.
    for (QString a : c.arguments)
        arguments << a.replace("{dir}", dir.path()).replace("{picture}", kPicture);
    // The entries of both folders before the run, used afterwards to prove that nothing was
    // created or removed.
    const QStringList before = entries(dir.path()) + entries(out());

    const ProcessResult r = run(arguments, dir.path());

    EXPECT_EQ(r.status, c.status);
    // Only the first line of standard error is compared; the usage text that follows a status-2
    // failure is checked separately.
    EXPECT_EQ(r.err.section('\n', 0, 0),
              QString::fromLatin1(c.firstLine).replace("{dir}", dir.path()));
    if (c.status == 2) {
        EXPECT_TRUE(r.err.contains("Usage: tavrenel-export")) << r.err.toStdString();
    }
    EXPECT_EQ(r.out, QString());
    // Even --pattern all, which fails at the second set, must leave no files of the first set
    // behind.
    EXPECT_EQ(entries(dir.path()) + entries(out()), before);
    EXPECT_TRUE(entries(out()) == QStringList{"soft1.ani"});
}

// Relative arguments resolve against the test folder, where each run starts, so
// ./out/../out/./soft3.ani is reported as {dir}/out/soft3.ani. ESC and newline in a name appear as
// \x1b and \x0a, so the whole message stays on the one line compared.
INSTANTIATE_TEST_SUITE_P(
    Causes, ExportFailure,
    ::testing::Values(
        FailureCase{"missing_picture",
                    {"--out", "{dir}/out", "{dir}/none.jpg"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/none.jpg."},
        FailureCase{"unknown_extension",
                    {"--out", "{dir}/out", "{dir}/notes.txt"},
                    1,
                    "tavrenel-export: Unknown picture file extension (.txt)"},
        FailureCase{"png_holding_a_bitmap",
                    {"--out", "{dir}/out", "{dir}/broken.png"},
                    1,
                    "tavrenel-export: PNG image is not valid."},
        FailureCase{"tiff_holding_a_bitmap",
                    {"--out", "{dir}/out", "{dir}/broken.tiff"},
                    1,
                    "tavrenel-export: TIFF image is not valid."},
        FailureCase{"not_a_bitmap",
                    {"--out", "{dir}/out", "{dir}/broken.bmp"},
                    1,
                    "tavrenel-export: Bitmap image is not valid."},
        FailureCase{"folder_in_place_of_a_file",
                    {"--pattern", "2", "--out", "{dir}/out", "{picture}"},
                    1,
                    "tavrenel-export: Cannot create file {dir}/out/soft1.ani."},
        FailureCase{"all_stops_at_the_second_set",
                    {"--pattern", "all", "--out", "{dir}/out", "{picture}"},
                    1,
                    "tavrenel-export: Cannot create file {dir}/out/soft1.ani."},
        FailureCase{"out_is_a_file",
                    {"--out", "{dir}/notes.txt", "{picture}"},
                    1,
                    "tavrenel-export: Cannot create file {dir}/notes.txt/title0.ani."},
        FailureCase{"preview_into_a_missing_folder",
                    {"--out", "{dir}/out", "--preview", "{dir}/gone/p.png", "{picture}"},
                    1,
                    "tavrenel-export: Cannot create file {dir}/gone/p.png."},
        FailureCase{"decode_partial_row",
                    {"--decode", "{dir}/short.ani", "--png", "{dir}/s.png"},
                    1,
                    "tavrenel-export: Strip file {dir}/short.ani is 300 bytes long, not a whole "
                    "number of 256-byte rows."},
        FailureCase{"decode_missing_file",
                    {"--decode", "{dir}/none.ani", "--png", "{dir}/s.png"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/none.ani."},
        FailureCase{"position_out_of_range",
                    {"--title", "201", "{picture}"},
                    2,
                    "tavrenel-export: --title must be a whole number from -200 to 200, not '201'"},
        FailureCase{"position_not_a_number",
                    {"--soft", "bright", "{picture}"},
                    2,
                    "tavrenel-export: --soft must be a whole number from -200 to 200, not "
                    "'bright'"},
        FailureCase{"pattern_out_of_range",
                    {"--pattern", "0", "{picture}"},
                    2,
                    "tavrenel-export: --pattern must be 1, 2, 3, 4 or all, not '0'"},
        FailureCase{"unknown_option",
                    {"--colour", "red", "{picture}"},
                    2,
                    "tavrenel-export: unknown option --colour"},
        FailureCase{"no_picture", {"--pattern", "1"}, 2, "tavrenel-export: no PICTURE given"},
        FailureCase{"turn_not_in_list",
                    {"--rotate", "45", "{picture}"},
                    2,
                    "tavrenel-export: --rotate must be 0, 90, 180, 270 or auto, not '45'"},
        FailureCase{"scale_out_of_range",
                    {"--scale", "20", "{picture}"},
                    2,
                    "tavrenel-export: --scale must be a decimal from 0.00390625 (1/256) to 16, "
                    "not '20'"},
        FailureCase{"fit_with_at",
                    {"--fit", "--at", "1,2", "{picture}"},
                    2,
                    "tavrenel-export: --fit does not go with --at"},
        FailureCase{"point_off_the_picture",
                    {"--out", "{dir}/out", "--rotate", "90", "--at", "0,128", "{picture}"},
                    2,
                    "tavrenel-export: the point 0,128 puts the 128 x 128 picture wholly off the "
                    "screen"},
        FailureCase{"point_left_of_the_screen",
                    {"--out", "{dir}/out", "--scale", "0.5", "--at", "-256,0", "{picture}"},
                    2,
                    "tavrenel-export: the point -256,0 puts the 128 x 128 picture wholly off the "
                    "screen"},
        FailureCase{"point_far_off_in_plain_digits",
                    {"--out", "{dir}/out", "--at", "2147450000,0.5", "{picture}"},
                    2,
                    "tavrenel-export: the point 2147450000,0.5 puts the 128 x 128 picture wholly "
                    "off the screen"},
        FailureCase{"decode_without_png",
                    {"--decode", "{dir}/short.ani"},
                    2,
                    "tavrenel-export: --decode needs --png OUT.png"},
        // Not regular files, and strip files past 128 rows.
        FailureCase{"picture_is_a_fifo",
                    {"--out", "{dir}/out", "{dir}/pipe.jpg"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/pipe.jpg."},
        FailureCase{"picture_is_a_folder",
                    {"--out", "{dir}/out", "{dir}/folder.jpg"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/folder.jpg."},
        FailureCase{"decode_dev_zero",
                    {"--decode", "/dev/zero", "--png", "{dir}/z.png"},
                    1,
                    "tavrenel-export: Cannot open file /dev/zero."},
        FailureCase{"decode_fifo",
                    {"--decode", "{dir}/pipe.jpg", "--png", "{dir}/z.png"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/pipe.jpg."},
        FailureCase{"decode_one_byte_too_long",
                    {"--decode", "{dir}/long.ani", "--png", "{dir}/l.png"},
                    1,
                    "tavrenel-export: Strip file {dir}/long.ani is more than 32768 bytes long."},
        // Outputs of one run naming one file.
        FailureCase{"preview_names_a_strip_file",
                    {"--out", "{dir}/out", "--preview", "{dir}/out/title0.ani", "{picture}"},
                    2,
                    "tavrenel-export: --preview names the same file as title0.ani: "
                    "{dir}/out/title0.ani"},
        FailureCase{"preview_through_dot_and_dot_dot",
                    {"--pattern", "all", "--out", "out", "--preview", "./out/../out/./soft3.ani",
                     "{picture}"},
                    2,
                    "tavrenel-export: --preview names the same file as soft3.ani: "
                    "{dir}/out/soft3.ani"},
        FailureCase{"png_names_the_decoded_file",
                    {"--decode", "{dir}/short.ani", "--png", "{dir}/out/../short.ani"},
                    2,
                    "tavrenel-export: --png names the same file as --decode: {dir}/short.ani"},
        // A name with control characters is shown escaped, on one line.
        FailureCase{"control_characters_escaped",
                    {"--out", "{dir}/out", "{dir}/a\x1b[31mred\nb.jpg"},
                    1,
                    "tavrenel-export: Cannot open file {dir}/a\\x1b[31mred\\x0ab.jpg."}),
    tavrenel::testing::caseName);

struct InfoCase
{
    const char *desc;
    // The option run alone, with the line its standard output must start with.
    const char *option;
    const char *firstLine;
};

class InfoProgram : public ExportProgram, public ::testing::WithParamInterface<InfoCase>
{
};

// Each extension must be followed by a comma or a closing parenthesis, so .jpe is not found merely
// inside .jpeg, nor .tif inside .tiff.
TEST_F(ExportProgram, HelpNamesEveryPictureFormat)
{
    const ProcessResult r = run({QStringLiteral("--help")}, out());
    EXPECT_EQ(r.status, 0);
    for (const char *extension : {".jpg", ".jpeg", ".jpe", ".jfif", ".bmp", ".dib", ".png", ".gif",
                                  ".webp", ".tif", ".tiff"})
        EXPECT_TRUE(r.out.contains(QString::fromLatin1(extension) + u',') ||
                    r.out.contains(QString::fromLatin1(extension) + u')'))
            << extension;
}

TEST_P(InfoProgram, PrintsOnStandardOutput)
{
    const InfoCase &c = GetParam();
    // Run in out(), so any stray file would show in the empty check below.
    const ProcessResult r = run({QString::fromLatin1(c.option)}, out());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out.section('\n', 0, 0), QString::fromLatin1(c.firstLine));
    EXPECT_TRUE(entries(out()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Options, InfoProgram,
    ::testing::Values(
        InfoCase{"help", "--help",
                 "Usage: tavrenel-export [--pattern 1|2|3|4|all] [--title L] [--backgrnd L] "
                 "[--soft L]"},
        InfoCase{"version", "--version", "tavrenel-export (Tavrenel Edit v1.1)"}),
    tavrenel::testing::caseName);

} // namespace

namespace {

// More cases for the same ExportFailure test and SetUp, covering --dither, --zoom and
// --handset-preview; a clash with --preview or a strip file is status 2, and a missing folder is
// status 1.
INSTANTIATE_TEST_SUITE_P(
    HandsetOptions, ExportFailure,
    ::testing::Values(
        FailureCase{"unknown_dithering",
                    {"--out", "{dir}/out", "--dither", "random", "{picture}"},
                    2,
                    "tavrenel-export: --dither must be none, ordered or diffusion, not 'random'"},
        FailureCase{"zoom_out_of_range",
                    {"--out", "{dir}/out", "--preview", "{dir}/p.png", "--zoom", "13", "{picture}"},
                    2,
                    "tavrenel-export: --zoom must be a whole number from 1 to 12, not '13'"},
        FailureCase{"zoom_not_a_number",
                    {"--out", "{dir}/out", "--zoom", "big", "{picture}"},
                    2,
                    "tavrenel-export: --zoom must be a whole number from 1 to 12, not 'big'"},
        FailureCase{
            "handset_preview_over_the_preview",
            {"--out", "{dir}/out", "--preview", "{dir}/p.png", "--handset-preview", "{dir}/p.png",
             "{picture}"},
            2,
            "tavrenel-export: --handset-preview names the same file as --preview: {dir}/p.png"},
        FailureCase{
            "handset_preview_over_a_strip_file",
            {"--out", "{dir}/out", "--handset-preview", "{dir}/out/title0.ani", "{picture}"},
            2,
            "tavrenel-export: --handset-preview names the same file as title0.ani: "
            "{dir}/out/title0.ani"},
        FailureCase{"handset_preview_into_a_missing_folder",
                    {"--out", "{dir}/out", "--handset-preview", "{dir}/gone/h.png", "{picture}"},
                    1,
                    "tavrenel-export: Cannot create file {dir}/gone/h.png."}),
    tavrenel::testing::caseName);

struct HandsetPreviewCase
{
    const char *desc;
    const char *dither;
    // The factor --zoom scales both previews by; 1 leaves them 128 pixels wide.
    int zoom;
};

class HandsetPreview : public ExportProgram,
                       public ::testing::WithParamInterface<HandsetPreviewCase>
{
};

// The handset preview is the written strip files widened back to 8 bits, the
// overlay drawn over them; --zoom makes every pixel a square of both previews
// and leaves the strip files alone.
TEST_P(HandsetPreview, IsTheWrittenFilesWidenedUnderTheOverlay)
{
    const HandsetPreviewCase &c = GetParam();
    const int k = c.zoom;
    const ProcessResult r =
        run(QStringList{"--pattern", "2", "--dither", c.dither, "--zoom", QString::number(k),
                        "--handset-preview", dir.filePath("h.png"), "--preview",
                        dir.filePath("p.png"), kPicture} +
                kGoldenPositions,
            out());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(entries(out()).join(' '), QStringLiteral("backgrnd1.ani soft1.ani title1.ani"));

    // The run's own strip files, not the golden ones, because ordered and diffusion dithering
    // change them.
    const QByteArray screen = readFile(out() + "/title1.ani") + readFile(out() + "/backgrnd1.ani") +
                              readFile(out() + "/soft1.ani");
    ASSERT_EQ(screen.size(), 128 * 128 * 2);
    const QImage handset = QImage(dir.filePath("h.png")).convertToFormat(QImage::Format_RGB32);
    const QImage preview = QImage(dir.filePath("p.png")).convertToFormat(QImage::Format_RGB32);
    // Both previews grow to 128 times k pixels a side; with k at 3 that is 384.
    ASSERT_EQ(handset.size(), QSize(128 * k, 128 * k));
    ASSERT_EQ(preview.size(), QSize(128 * k, 128 * k));
    const QImage overlay =
        tavrenel::preview::overlayPattern(1).convertToFormat(QImage::Format_RGB32);
    int mismatches = 0;
    for (int y = 0; y < 128 * k; ++y) {
        for (int x = 0; x < 128 * k; ++x) {
            // Each zoomed pixel reads its source pixel (x / k, y / k): with k at 3, (7, 5) reads
            // (2, 1), at byte (128 + 2) * 2 = 260.
            const int at = ((y / k) * 128 + x / k) * 2;
            const auto v = quint16(quint8(screen[at]) | (quint8(screen[at + 1]) << 8));
            const QRgb o = overlay.pixel(x / k, y / k);
            // Where the overlay is white, ignoring alpha, the handset preview shows the saved
            // value widened by rgbFromRgb565; elsewhere it shows the overlay pixel itself.
            const QRgb expected =
                (o & 0xffffff) == 0xffffff ? tavrenel::handset::rgbFromRgb565(v) : o;
            mismatches += handset.pixel(x, y) == expected ? 0 : 1;
        }
    }
    EXPECT_EQ(mismatches, 0);
    // The 24-bit preview grows the same way: each square one colour.
    EXPECT_EQ(preview.pixel(k * 40, k * 60), preview.pixel(k * 40 + k - 1, k * 60 + k - 1));
}

INSTANTIATE_TEST_SUITE_P(Settings, HandsetPreview,
                         ::testing::Values(HandsetPreviewCase{"none_at_1", "none", 1},
                                           HandsetPreviewCase{"ordered_at_3", "ordered", 3},
                                           HandsetPreviewCase{"diffusion_at_2", "diffusion", 2}),
                         tavrenel::testing::caseName);

// Without dithering the strip files stay the committed golden files.
TEST_F(ExportProgram, DitherNoneWritesTheGoldenFiles)
{
    // The same pattern and positions as Pattern2GivesTheEditorsFiles, with --dither none given
    // explicitly.
    const ProcessResult r =
        run(QStringList{"--pattern", "2", "--dither", "none", kPicture} + kGoldenPositions, out());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(kGoldenFolder + "/" + name))
            << name.toStdString();
    // Exactly three files, so the loop above compared every file written.
    EXPECT_EQ(entries(out()).size(), 3);
}

// --colour-profile: the picture's colours turned into sRGB by its profile
// first; a profile that cannot be used is a warning, never a failure.
struct ColourProfileCase
{
    std::string desc;
    const char *fileName;
    // Builds the bytes of the picture file, which is written under fileName.
    std::function<QByteArray()> file;
    // The pixels the strips must then be cut from, or null: the strips of
    // the run without the option.
    std::function<QImage(const QByteArray &file)> converted;
    const char *warning; // the standard error of the run, "" for none
};

class ExportColourProfile : public ExportProgram,
                            public ::testing::WithParamInterface<ColourProfileCase>
{
};

// A 160 by 144 JPEG carrying the Display P3 profile.
QByteArray p3Jpeg()
{
    testpictures::JpegForm form{.width = 160, .height = 144};
    form.iccProfile = testpictures::displayP3Profile();
    return testpictures::encodeJpeg(form);
}

// A 140 by 130 PNG carrying the given profile; the display_p3_png case rebuilds the same form to
// get its pixels.
QByteArray pngWithProfile(const QByteArray &profile)
{
    testpictures::PngForm form{.width = 140, .height = 130};
    form.iccProfile = profile;
    return testpictures::encodePng(form);
}

// PNG is lossless, so the converted pixels reach the program unchanged.
QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return bytes;
}

TEST_P(ExportColourProfile, ConvertsOrWarns)
{
    const ColourProfileCase &c = GetParam();
    // Built once and shared by the profile run, the plain run and the converted reference.
    const QByteArray file = c.file();
    const QString picture = dir.filePath(QString::fromLatin1(c.fileName));
    tavrenel::testing::writeFile(picture, file);
    // plain takes the run without the option, and expected takes the run from the converted
    // pixels.
    ASSERT_TRUE(QDir(dir.path()).mkdir("plain"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("expected"));
    const QString plain = dir.filePath("plain");
    const QString expected = dir.filePath("expected");

    // The run under test: profile applied, default pattern, strips into out().
    const ProcessResult on = run(QStringList{"--colour-profile", "--out", out()} +
                                     kGoldenPositions + QStringList{picture},
                                 dir.path());
    EXPECT_EQ(on.status, 0) << on.err.toStdString();
    // Standard error must be exactly the warning, or empty for a usable profile.
    EXPECT_EQ(on.err, QString::fromLatin1(c.warning));
    EXPECT_EQ(on.out, QString());
    // The same picture without the option; its strips are the reference when no conversion is
    // expected.
    const ProcessResult off =
        run(QStringList{"--out", plain} + kGoldenPositions + QStringList{picture}, dir.path());
    ASSERT_EQ(off.status, 0) << off.err.toStdString();
    EXPECT_EQ(off.err, QString());

    QString reference = plain;
    // Only cases with a usable profile supply converted pixels.
    if (c.converted) {
        // The same strips from a plain picture of the converted pixels.
        const QString convertedPicture = dir.filePath("converted.png");
        tavrenel::testing::writeFile(convertedPicture, pngOf(c.converted(file)));
        const ProcessResult r =
            run(QStringList{"--out", expected} + kGoldenPositions + QStringList{convertedPicture},
                dir.path());
        ASSERT_EQ(r.status, 0) << r.err.toStdString();
        reference = expected;
        // The converted background must differ from the plain one, so a conversion that did
        // nothing would fail here.
        EXPECT_FALSE(readFile(out() + "/backgrnd0.ani") == readFile(plain + "/backgrnd0.ani"));
    }
    // With no --pattern, pattern 1 writes the files numbered 0.
    EXPECT_EQ(entries(out()).join(' '), QStringLiteral("backgrnd0.ani soft0.ani title0.ani"));
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(reference + "/" + name))
            << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExportColourProfile,
    ::testing::Values(
        ColourProfileCase{"display_p3_jpeg", "p3.jpg", p3Jpeg,
                          [](const QByteArray &file) {
                              // The JPEG is decoded whole and converted from Display P3 to sRGB
                              // with LittleCMS; the program's strips must match those cut from
                              // this result.
                              return testpictures::toSrgbByLittleCms(
                                  testpictures::decodeWholeJpeg(file),
                                  testpictures::displayP3Profile());
                          },
                          ""},
        ColourProfileCase{"display_p3_png", "p3.png",
                          [] { return pngWithProfile(testpictures::displayP3Profile()); },
                          [](const QByteArray &) {
                              // The same size as the form in pngWithProfile, so these are the
                              // pixels of that PNG, converted the same way.
                              testpictures::PngForm form{.width = 140, .height = 130};
                              return testpictures::toSrgbByLittleCms(
                                  testpictures::expectedPngPixels(form),
                                  testpictures::displayP3Profile());
                          },
                          ""},
        ColourProfileCase{"damaged_profile", "damaged.jpg",
                          [] {
                              testpictures::JpegForm form{.width = 150, .height = 130};
                              // 300 bytes of one letter as the profile; the run must warn and
                              // write what it writes without the option.
                              form.iccProfile = QByteArray(300, 'Z');
                              return testpictures::encodeJpeg(form);
                          },
                          nullptr, "tavrenel-export: warning: Colour profile damaged: not used\n"},
        ColourProfileCase{
            "cmyk_profile", "cmyk.jpg",
            [] {
                testpictures::JpegForm form{.width = 150, .height = 130};
                // The Display P3 profile with its colour space given as CMYK, which the run must
                // report as unsuitable.
                form.iccProfile =
                    testpictures::withColourSpace(testpictures::displayP3Profile(), "CMYK");
                return testpictures::encodeJpeg(form);
            },
            nullptr, "tavrenel-export: warning: Colour profile unsuitable: not used\n"}),
    tavrenel::testing::caseName);

// The committed picture has no profile: with the option the golden files.
TEST_F(ExportProgram, ColourProfileKeepsTheGoldenFiles)
{
    // The committed bitmap has no profile, so --colour-profile must change nothing and print
    // nothing.
    const ProcessResult r =
        run(QStringList{"--pattern", "2", "--colour-profile", kPicture} + kGoldenPositions, out());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    for (const QString &name : entries(out()))
        EXPECT_TRUE(readFile(out() + "/" + name) == readFile(kGoldenFolder + "/" + name))
            << name.toStdString();
    EXPECT_EQ(entries(out()).size(), 3);
}

} // namespace
