/*
 * Checks how pictureKind and loadPicture choose a reader from a file name. The last extension, in
 * any case, decides the kind before the file is opened, and the message then comes from opening
 * the file or from that reader, whatever the file holds. Entries that are not regular files, such
 * as pipes, links to devices and folders, must be refused without waiting. Valid files of each
 * supported format must give the header size and the same used-area pixels as a reference decode,
 * and the whole picture when it is asked for.
 */
#include "base/bitmap.h"
#include "base/error.h"
#include "preview/picture.h"

#include "pictures/bmp_maker.h"
#include "pictures/formats_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/pixels.h"
#include "pictures/png_maker.h"
#include "support/cases.h"
#include "support/decode.h"
#include "support/files.h"
#include "support/specialfiles.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace tavrenel;
using namespace tavrenel::preview;
using namespace tavrenel::testing;
using testpictures::BmpForm;
using testpictures::JpegForm;

namespace {

// Runs the action and returns the message of an Error it throws, or the placeholder when it throws
// none, so expected messages compare as plain strings. Exceptions of any other type pass through.
QString messageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Error &e) {
        return e.message();
    }
    return QStringLiteral("(no error)");
}

using tavrenel::testing::writeFile;

struct KindCase
{
    const char *desc;
    const char *path;
    PictureKind expected;
};

class PictureKindOfName : public ::testing::TestWithParam<KindCase>
{
};

// Only the part after the last dot of the file name counts, compared without case. So a dotted
// folder name is ignored, .gz hides a .jpg, and a name that is only .bmp still counts as a bitmap.
TEST_P(PictureKindOfName, FollowsTheLastExtension)
{
    EXPECT_EQ(pictureKind(QString::fromUtf8(GetParam().path)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureKindOfName,
    ::testing::Values(KindCase{"jpg", "a/photo.jpg", PictureKind::Jpeg},
                      KindCase{"jpeg_upper_case", "a/PHOTO.JPEG", PictureKind::Jpeg},
                      KindCase{"bmp_mixed_case", "photo.Bmp", PictureKind::Bitmap},
                      KindCase{"only_the_last_extension", "photo.bmp.jpg", PictureKind::Jpeg},
                      KindCase{"compressed_jpeg_is_not_one", "photo.jpg.gz", PictureKind::Unknown},
                      KindCase{"no_extension", "folder.jpg/photo", PictureKind::Unknown},
                      KindCase{"trailing_dot", "photo.", PictureKind::Unknown},
                      KindCase{"name_is_only_the_extension", "dir/.bmp", PictureKind::Bitmap},
                      KindCase{"other_picture_format", "photo.pcx", PictureKind::Unknown},
                      KindCase{"png", "photo.png", PictureKind::Png},
                      KindCase{"gif_upper_case", "ANIM.GIF", PictureKind::Gif},
                      KindCase{"webp", "photo.webp", PictureKind::Webp},
                      KindCase{"tif", "scan.tif", PictureKind::Tiff},
                      KindCase{"tiff_mixed_case", "scan.TiFf", PictureKind::Tiff},
                      KindCase{"jpe_alias", "photo.jpe", PictureKind::Jpeg},
                      KindCase{"jfif_alias", "photo.JFIF", PictureKind::Jpeg},
                      KindCase{"dib_alias", "s1.dib", PictureKind::Bitmap},
                      KindCase{"webp_is_not_web", "photo.web", PictureKind::Unknown},
                      KindCase{"heic", "IMG_0001.HEIC", PictureKind::Heif},
                      KindCase{"heif_mixed_case", "photo.Heif", PictureKind::Heif},
                      KindCase{"hif", "camera.hif", PictureKind::Heif},
                      KindCase{"heics_is_not_heic", "burst.heics", PictureKind::Unknown},
                      KindCase{"avif", "phone.avif", PictureKind::Avif},
                      KindCase{"avif_upper_case", "PHONE.AVIF", PictureKind::Avif},
                      KindCase{"jxl", "photo.jxl", PictureKind::Jxl},
                      KindCase{"jxl_mixed_case", "photo.JxL", PictureKind::Jxl},
                      KindCase{"avi_is_not_avif", "clip.avi", PictureKind::Unknown}),
    tavrenel::testing::caseName);

// fileName is looked up in the temporary folder the test fills.
struct NameCase
{
    const char *desc;
    const char *fileName;
    const char *expected; // with "%1" for the folder
};

class LoadPictureErrors : public ::testing::TestWithParam<NameCase>
{
};

// The name decides the decoder; the files that exist hold a valid JPEG
// unless their name says otherwise.
TEST_P(LoadPictureErrors, NameDecidesTheMessage)
{
    const NameCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray jpeg = testpictures::encodeJpeg({.width = 8, .height = 8});
    // Every run writes all files, whatever case it checks. These names hold a valid 8 x 8 JPEG, so
    // only the name can make them fail.
    for (const char *name : {"photo.pcx", "photo", "photo.", "archive.jpg.gz", "photo.JPG.txt"})
        writeFile(dir.filePath(QString::fromUtf8(name)), jpeg);
    // A folder with a picture name shows that opening refuses anything that is not a file.
    QDir(dir.path()).mkdir(QStringLiteral("folder.jpg"));
    writeFile(dir.filePath(QStringLiteral("empty.jpg")), QByteArray());
    writeFile(dir.filePath(QStringLiteral("empty.bmp")), QByteArray());
    // JPEG bytes under a bitmap name, and bitmap bytes under JPEG names below, make the chosen
    // reader fail on the content, so the message shows which reader the name picked.
    writeFile(dir.filePath(QStringLiteral("jpeg_named.bmp")), jpeg);
    writeFile(dir.filePath(QStringLiteral("bitmap_named.jpeg")),
              testpictures::encodeBitmap({.width = 4, .height = 4}));
    for (const char *name :
         {"jpeg_named.png", "jpeg_named.GIF", "jpeg_named.webp", "jpeg_named.tif",
          "jpeg_named.Tiff", "jpeg_named.dib", "jpeg_named.heic", "jpeg_named.HIF",
          "jpeg_named.AVIF", "jpeg_named.jxl"})
        writeFile(dir.filePath(QString::fromUtf8(name)), jpeg);
    writeFile(dir.filePath(QStringLiteral("bitmap_named.jfif")),
              testpictures::encodeBitmap({.width = 4, .height = 4}));

    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    // The temporary folder differs on every run, so its path is put in place of %1 here.
    EXPECT_EQ(messageOf([&] { loadPicture(path); }),
              QString::fromUtf8(c.expected).replace(QStringLiteral("%1"), dir.path()));
}

// Unknown extensions are named as typed, with a bare dot when there is none, and are reported even
// for files that do not exist. Known ones fail either at opening or in their own reader, and the
// JPEG reader reports the library's message number.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPictureErrors,
    ::testing::Values(
        NameCase{"unknown_extension_named_as_typed", "photo.pcx",
                 "Unknown picture file extension (.pcx)"},
        NameCase{"no_extension_gives_bare_dot", "photo", "Unknown picture file extension (.)"},
        NameCase{"trailing_dot_gives_bare_dot", "photo.", "Unknown picture file extension (.)"},
        NameCase{"only_last_extension_counts", "archive.jpg.gz",
                 "Unknown picture file extension (.gz)"},
        NameCase{"extension_case_kept_in_message", "photo.JPG.TXT",
                 "Unknown picture file extension (.TXT)"},
        NameCase{"unknown_extension_checked_before_opening", "missing.pcx",
                 "Unknown picture file extension (.pcx)"},
        NameCase{"missing_png", "missing.png", "Cannot open file %1/missing.png"},
        NameCase{"missing_jpeg_alias", "missing.jpe", "Cannot open file %1/missing.jpe"},
        NameCase{"extension_picks_png", "jpeg_named.png", "PNG image is not valid"},
        NameCase{"extension_picks_gif_in_capitals", "jpeg_named.GIF", "GIF image is not valid"},
        NameCase{"extension_picks_webp", "jpeg_named.webp", "WebP image is not valid"},
        NameCase{"extension_picks_tiff_short", "jpeg_named.tif", "TIFF image is not valid"},
        NameCase{"extension_picks_tiff_long", "jpeg_named.Tiff", "TIFF image is not valid"},
        NameCase{"dib_is_a_bitmap", "jpeg_named.dib", "Bitmap image is not valid"},
        NameCase{"extension_picks_heif", "jpeg_named.heic", "HEIF image is not valid"},
        NameCase{"hif_is_a_heif", "jpeg_named.HIF", "HEIF image is not valid"},
        NameCase{"extension_picks_avif", "jpeg_named.AVIF", "AVIF image is not valid"},
        NameCase{"extension_picks_jpeg_xl", "jpeg_named.jxl", "JPEG XL image is not valid"},
        NameCase{"jfif_is_a_jpeg", "bitmap_named.jfif", "JPEG error #53"},
        NameCase{"missing_jpeg", "missing.jpg", "Cannot open file %1/missing.jpg"},
        NameCase{"missing_bitmap_capitals", "missing.BMP", "Cannot open file %1/missing.BMP"},
        NameCase{"folder_cannot_be_opened", "folder.jpg", "Cannot open file %1/folder.jpg"},
        NameCase{"empty_jpeg_file", "empty.jpg", "JPEG error #42"},
        NameCase{"empty_bitmap_file", "empty.bmp", "Bitmap image is not valid"},
        NameCase{"extension_not_contents_picks_bitmap", "jpeg_named.bmp",
                 "Bitmap image is not valid"},
        NameCase{"extension_not_contents_picks_jpeg", "bitmap_named.jpeg", "JPEG error #53"}),
    tavrenel::testing::caseName);

// Only a regular file is read as a picture; anything else is refused at
// once, whatever its name, and a pipe with no writer never holds the load up.
struct SpecialCase
{
    const char *desc;
    const char *fileName;
    // Makes the entry; false when this system cannot.
    bool (*make)(const QString &path);
};

class LoadPictureNotARegularFile : public ::testing::TestWithParam<SpecialCase>
{
};

TEST_P(LoadPictureNotARegularFile, RefusedWithoutBlocking)
{
    const SpecialCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    // A false from make fails the test instead of skipping it.
    ASSERT_TRUE(c.make(path));

    QString message;
    {
        // The block keeps the watchdog alive only for the load. fired() then tells whether the
        // load sat waiting on the path.
        const tavrenel::testing::FifoWatchdog watchdog(path);
        message = messageOf([&] { loadPicture(path); });
        EXPECT_FALSE(watchdog.fired()) << "the load waited for a writer";
    }
    // Every entry gets the open error with its full path, whether it is a pipe, a link to a device
    // or a folder.
    EXPECT_EQ(message, QStringLiteral("Cannot open file ") + path);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, LoadPictureNotARegularFile,
    ::testing::Values(
        SpecialCase{"fifo_named_jpg", "p.jpg",
                    [](const QString &p) { return tavrenel::testing::makeFifo(p); }},
        SpecialCase{"fifo_named_bmp", "p.bmp",
                    [](const QString &p) { return tavrenel::testing::makeFifo(p); }},
        SpecialCase{"link_to_a_fifo", "link.jpg",
                    [](const QString &p) {
                        // The link carries the picture name while the pipe behind it has a
                        // different one, so the check must go by what the link points to.
                        return tavrenel::testing::makeFifo(p + ".fifo") &&
                               QFile::link(p + ".fifo", p);
                    }},
        SpecialCase{"link_to_dev_zero", "zero.jpg",
                    [](const QString &p) { return QFile::link(QStringLiteral("/dev/zero"), p); }},
        SpecialCase{"link_to_dev_null", "null.bmp",
                    [](const QString &p) { return QFile::link(QStringLiteral("/dev/null"), p); }},
        SpecialCase{"folder", "dir.jpeg", [](const QString &p) { return QDir().mkdir(p); }}),
    tavrenel::testing::caseName);

TEST(LoadPicture, ReadsUsedAreaOfJpegAndBitmapAlike)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray jpeg = testpictures::encodeJpeg({.width = 200, .height = 300});
    const QByteArray bmp = testpictures::encodeBitmap({.width = 200, .height = 300});
    // The six names cover every JPEG extension in mixed case. Each must reach the JPEG reader and
    // match the reference decode in the used area.
    for (const char *name : {"a.jpg", "a.JPG", "a.jpeg", "a.JpEg", "a.jpe", "a.JFIF"}) {
        writeFile(dir.filePath(QString::fromUtf8(name)), jpeg);
        const Picture picture = loadPicture(dir.filePath(QString::fromUtf8(name)));
        EXPECT_EQ(picture.size, QSize(200, 300)) << name;
        EXPECT_TRUE(testpictures::samePixels(picture.pixels, testpictures::decodeWholeJpeg(jpeg),
                                             kUsedArea))
            << name;
    }
    // Bitmaps are checked against Qt's reader instead, under both extensions and cases.
    for (const char *name : {"b.bmp", "b.BMP", "b.dib", "b.DIB"}) {
        writeFile(dir.filePath(QString::fromUtf8(name)), bmp);
        const Picture picture = loadPicture(dir.filePath(QString::fromUtf8(name)));
        EXPECT_EQ(picture.size, QSize(200, 300)) << name;
        EXPECT_TRUE(
            testpictures::samePixels(picture.pixels, testpictures::readWithQt(bmp), kUsedArea))
            << name;
    }
}

// bytes and expected are functions, so each case builds its file and its reference only when it
// runs.
struct FormatFileCase
{
    const char *desc;
    const char *fileName;
    std::function<QByteArray()> bytes;
    std::function<QImage()> expected;
};

class LoadPictureFormats : public ::testing::TestWithParam<FormatFileCase>
{
};

// Each extension reaches its reader, which reads the file's used area.
TEST_P(LoadPictureFormats, ReadTheUsedArea)
{
    const FormatFileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    writeFile(path, c.bytes());
    const QImage expected = c.expected();
    // The default load must match in the used area, and a second load with kWholePicture must
    // match over the whole picture.
    const Picture picture = loadPicture(path);
    EXPECT_EQ(picture.size, expected.size());
    EXPECT_TRUE(testpictures::samePixels(picture.pixels, expected, kUsedArea));
    const Picture whole = loadPicture(path, kWholePicture);
    EXPECT_TRUE(testpictures::samePixels(whole.pixels, expected, kWholePicture));
}

// PNG colour type 6 is truecolour with alpha.
const testpictures::PngForm kPng{.width = 200, .height = 150, .colourType = 6};
// The interlaced GIF is taller than the used area, so its first 128 rows come from all four
// interlace passes.
const testpictures::GifForm kGif{.width = 140, .height = 300, .interlaced = true};
// TIFF compression 5 is LZW, and with 64-pixel tiles the used area spans two tiles in each
// direction.
const testpictures::TiffForm kTiff{.width = 300, .height = 200, .compression = 5, .tileSize = 64};
const testpictures::WebpForm kWebp{.width = 150, .height = 150, .alpha = true};

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadPictureFormats,
    ::testing::Values(
        FormatFileCase{"png", "a.png", [] { return testpictures::encodePng(kPng); },
                       [] { return testpictures::expectedPngPixels(kPng); }},
        FormatFileCase{"png_capitals", "a.PNG", [] { return testpictures::encodePng(kPng); },
                       [] { return testpictures::expectedPngPixels(kPng); }},
        FormatFileCase{"gif", "a.gif", [] { return testpictures::encodeGif(kGif); },
                       [] { return testpictures::expectedGifPixels(kGif); }},
        FormatFileCase{"tif", "a.tif", [] { return testpictures::encodeTiff(kTiff); },
                       [] { return testpictures::expectedTiffPixels(kTiff); }},
        FormatFileCase{"tiff", "a.TIFF", [] { return testpictures::encodeTiff(kTiff); },
                       [] { return testpictures::expectedTiffPixels(kTiff); }},
        FormatFileCase{"webp", "a.WebP", [] { return testpictures::encodeWebp(kWebp); },
                       [] {
                           // The expected WebP pixels are worked out from the very bytes that are
                           // written, as well as from the form.
                           return testpictures::expectedWebpPixels(kWebp,
                                                                   testpictures::encodeWebp(kWebp));
                       }}),
    tavrenel::testing::caseName);

} // namespace
