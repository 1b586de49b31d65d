/*
 * Drives the main window TForm1 along its background picture path: a chosen, dropped or start-up
 * picture fills the 128 by 128 thumbnail, is cut into three strips and is drawn into the preview.
 * MainWindowTest supplies the form, the temporary folder, the scripted FakeDialogs and helpers
 * such as choose, writePicture and preview. Each call of choose makes one request to the
 * open-picture dialog and loads the answer. A failure must report exactly one message and leave
 * every image as it was, which Snapshot captures. The drop tests send drag-enter and drop events
 * straight to the form and check which data it accepts.
 */
#include "app/unit1.h"
#include "support/cases.h"
#include "support/specialfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace tavrenel::app {
namespace {

using namespace testing;

// Everything a background load can change, to show that a failure changed
// none of it.
struct Snapshot
{
    // Copies of the three shown pictures and of the source and adjusted image of each of the three
    // strips, all taken at construction.
    QImage openi, backgr, preview;
    QImage sources[3], adjusted[3];

    explicit Snapshot(const TForm1 &form)
        : openi(form.openi->picture()), backgr(form.backgr->picture()),
          preview(form.Imag->picture()), sources{form.editor().strips().TitleSource,
                                                 form.editor().strips().BackgrndSource,
                                                 form.editor().strips().SoftSource},
          adjusted{form.editor().strips().TitleAdjusted, form.editor().strips().BackgrndAdjusted,
                   form.editor().strips().SoftAdjusted}
    {
    }

    // The defaulted comparison covers every image member, so one changed pixel in any of them
    // makes two snapshots differ.
    bool operator==(const Snapshot &) const = default;
};

class BackgroundTest : public MainWindowTest
{
};

TEST_F(BackgroundTest, LargePictureGivesItsTopLeftCornerOneToOne)
{
    // Red holds the column and green the row, so each pixel tells where in the picture it came
    // from. The & 0xff keeps rows 256 to 299 in range; a 128-row area never reaches those rows.
    QImage picture(200, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(x, y & 0xff, 7));
    writePicture(path("ramp.bmp"), picture, "bmp");
    choose(path("ramp.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();

    // Only the top-left 128 by 128 corner is used, copied without scaling, so thumbnail pixel
    // (127, 127) is picture pixel (127, 127).
    const QImage &thumbnail = form->backgr->picture();
    ASSERT_EQ(thumbnail.size(), QSize(128, 128));
    EXPECT_EQ(thumbnail.pixel(0, 0), qRgb(0, 0, 7));
    EXPECT_EQ(thumbnail.pixel(127, 0), qRgb(127, 0, 7));
    EXPECT_EQ(thumbnail.pixel(0, 127), qRgb(0, 127, 7));
    EXPECT_EQ(thumbnail.pixel(127, 127), qRgb(127, 127, 7));
    const preview::StripSet &s = form->editor().strips();
    // The strips split the 128 rows into 0 to 19 for the title, 20 to 109 for the background and
    // 110 to 127 for the soft strip. Background row 89 is therefore picture row 20 + 89 = 109, and
    // soft row 17 is row 110 + 17 = 127.
    EXPECT_EQ(s.TitleSource.pixel(127, 19), qRgb(127, 19, 7));
    EXPECT_EQ(s.BackgrndSource.pixel(0, 0), qRgb(0, 20, 7));
    EXPECT_EQ(s.BackgrndSource.pixel(127, 89), qRgb(127, 109, 7));
    EXPECT_EQ(s.SoftSource.pixel(5, 0), qRgb(5, 110, 7));
    EXPECT_EQ(s.SoftSource.pixel(127, 17), qRgb(127, 127, 7));
}

TEST_F(BackgroundTest, PreviewShowsTheStripsOfTheUsedArea)
{
    // The preview must show, row for row, each strip's band across the used area.
    writePicture(path("bands.bmp"), bandsPicture({200, 300}), "bmp");
    choose(path("bands.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // Column 0 is see-through in every overlay.
    EXPECT_EQ(preview(0, 0), kRed);
    EXPECT_EQ(preview(0, 19), kRed);
    EXPECT_EQ(preview(0, 20), kBlack);
    EXPECT_EQ(preview(0, 109), kBlack);
    EXPECT_EQ(preview(0, 110), kBlue);
    EXPECT_EQ(preview(0, 127), kBlue);
    // Nothing from beyond the used area: the last column is see-through too.
    EXPECT_EQ(preview(127, 127), kBlue);
    // Unlike the preview, the thumbnail keeps the picture's colour in column 127.
    EXPECT_EQ(form->backgr->picture().pixel(127, 0), kRed);
}

TEST_F(BackgroundTest, SmallPictureSitsInTheCornerOnWhite)
{
    // A 64 by 64 picture fills only the top-left corner of the 128 by 128 area; the rest of the
    // area is white.
    writePicture(path("small.bmp"), filled({64, 64}, kRed), "bmp");
    choose(path("small.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const QImage &thumbnail = form->backgr->picture();
    EXPECT_EQ(thumbnail.pixel(63, 63), kRed);
    EXPECT_EQ(thumbnail.pixel(64, 63), kWhite);
    EXPECT_EQ(thumbnail.pixel(63, 64), kWhite);
    EXPECT_EQ(thumbnail.pixel(127, 127), kWhite);
    // Background row 43 is area row 20 + 43 = 63, the last red row, and row 44 is area row 64,
    // which is white. The soft strip starts at row 110, which is all white.
    EXPECT_EQ(form->editor().strips().BackgrndSource.pixel(0, 43), kRed);
    EXPECT_EQ(form->editor().strips().BackgrndSource.pixel(0, 44), kWhite);
    EXPECT_EQ(form->editor().strips().SoftSource.pixel(0, 0), kWhite);
    EXPECT_EQ(preview(0, 63), kRed);
    EXPECT_EQ(preview(0, 64), kWhite);
    EXPECT_EQ(preview(0, 127), kWhite);
}

TEST_F(BackgroundTest, NewPictureArrivesAtTheSlidersPositions)
{
    // Set before the load, the slider must keep its value and apply to the new picture, while the
    // strip's source image stays unchanged.
    form->titleL->setValue(50);
    writePicture(path("bands.bmp"), bandsPicture({128, 128}), "bmp");
    choose(path("bands.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(form->titleL->value(), 50);
    // Pure red at +50 turns (255, 108, 107); the other strips stay at 0.
    EXPECT_EQ(preview(0, 0), qRgb(255, 108, 107));
    EXPECT_EQ(form->editor().strips().TitleSource.pixel(0, 0), kRed);
    EXPECT_EQ(preview(0, 20), kBlack);
    EXPECT_EQ(preview(0, 110), kBlue);
}

// Both spellings of the extension, in any case, are read as JPEG. Bounds on the corner colour,
// rather than exact values, allow for lossy coding.
TEST_F(BackgroundTest, JpegExtensionInCapitalsAndLongFormLoadAlike)
{
    const QImage picture = bandsPicture({128, 128});
    writePicture(path("upper.JPG"), picture, "jpg");
    writePicture(path("long.jpeg"), picture, "jpg");
    choose(path("upper.JPG"));
    const QImage first = form->backgr->picture();
    choose(path("long.jpeg"));
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(form->backgr->picture(), first);
    const QRgb corner = first.pixel(2, 2);
    EXPECT_GT(qRed(corner), 240);
    EXPECT_LT(qGreen(corner), 16);
    EXPECT_LT(qBlue(corner), 16);
}

// One failing load: the file to choose, its contents and the exact error expected.
struct FailureCase
{
    const char *desc;
    const char *file;
    const char *contents; // nullptr: the file does not exist
    const char *message;  // %1: the temporary folder
};

class LoadFailureTest : public MainWindowTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Loads a good picture first, then the failing one. Exactly one message must appear, the snapshot
// must equal the good state, and the preview must still be red at (0, 0).
TEST_P(LoadFailureTest, ReportsAndKeepsTheLastGoodPicture)
{
    const FailureCase &c = GetParam();
    writePicture(path("good.bmp"), bandsPicture({128, 128}), "bmp");
    choose(path("good.bmp"));
    ASSERT_TRUE(dialogs.errors.isEmpty());
    const Snapshot before(*form);

    const QString file = path(QString::fromLatin1(c.file));
    if (c.contents)
        writeFile(file, QByteArray(c.contents));
    choose(file);

    // %1 is replaced by the folder written with native separators, matching how the message shows
    // the path.
    const QString expected = QString::fromLatin1(c.message).replace(
        QStringLiteral("%1"), QDir::toNativeSeparators(folder.path()));
    EXPECT_EQ(dialogs.errors, QStringList{expected});
    EXPECT_TRUE(Snapshot(*form) == before) << "a failed load changed the picture";
    EXPECT_EQ(preview(0, 0), kRed);
}

// The extension picks the reader and is quoted as typed. A .gif file holding PNG bytes is reported
// as an invalid GIF, a .PNG file reaches the PNG reader, and a name without an extension yields
// "(.)".
INSTANTIATE_TEST_SUITE_P(
    Failures, LoadFailureTest,
    ::testing::Values(
        FailureCase{"MissingFile", "typed.jpg", nullptr, "Cannot open file %1/typed.jpg."},
        FailureCase{"UnknownExtension", "picture.pcx", "\x0a\x05\x01\x08",
                    "Unknown picture file extension (.pcx)"},
        FailureCase{"ExtensionAsTyped", "picture.Psd", "8BPS",
                    "Unknown picture file extension (.Psd)"},
        FailureCase{"DamagedPng", "picture.PNG", "\x89PNG\r\n\x1a\n", "PNG image is not valid."},
        FailureCase{"GifHoldingAPng", "picture.gif", "\x89PNG\r\n\x1a\n",
                    "GIF image is not valid."},
        FailureCase{"NoExtension", "picture", "BM", "Unknown picture file extension (.)"},
        FailureCase{"BitmapWithoutSignature", "bad.bmp", "XX not a bitmap",
                    "Bitmap image is not valid."},
        FailureCase{"NotAJpeg", "bad.jpg", "BM this is no JPEG at all", "JPEG error #53."}),
    tavrenel::testing::caseName);

// No answer is queued, so the request returns nothing. The count of two includes the request made
// by the earlier choose.
TEST_F(BackgroundTest, CancelChangesNothing)
{
    writePicture(path("good.bmp"), bandsPicture({128, 128}), "bmp");
    choose(path("good.bmp"));
    const Snapshot before(*form);
    form->Button1->click(); // no answer scripted: the user cancels
    EXPECT_EQ(dialogs.pictureRequests.size(), 2u);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(Snapshot(*form) == before);
}

// The first request opens in the Images folder with no file and the full filter; later requests
// start at the last file chosen.
TEST_F(BackgroundTest, DialogOpensOnImagesThenOnTheLastChosenFile)
{
    form->Button1->click();
    writePicture(path("good.bmp"), bandsPicture({128, 128}), "bmp");
    choose(path("good.bmp"));
    form->N15->trigger();
    ASSERT_EQ(dialogs.pictureRequests.size(), 3u);
    const OpenPictureRequest &first = dialogs.pictureRequests[0];
    EXPECT_EQ(first.initialFolder, folder.path() + QStringLiteral("/Images"));
    EXPECT_EQ(first.initialFile, QString());
    EXPECT_EQ(
        first.filter,
        QStringLiteral(
            "All "
            "(*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.webp;*.tif;*.tiff;*.heic;*.heif;*.hif;*.avif;*.jxl;*"
            ".jpe;*.jfif;*.dib;*.ani)|"
            "*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.webp;*.tif;*.tiff;*.heic;*.heif;*.hif;*.avif;*.jxl;*."
            "jpe;*.jfif;*.dib;*.ani|"
            "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
            "PNG Image File (*.png)|*.png|GIF Image File (*.gif)|*.gif|"
            "WebP Image File (*.webp)|*.webp|TIFF Image File (*.tif;*.tiff)|*.tif;*.tiff|"
            "HEIF Image File (*.heic;*.heif;*.hif)|*.heic;*.heif;*.hif|"
            "AVIF Image File (*.avif)|*.avif|JPEG XL Image File (*.jxl)|*.jxl|"
            "Skins (*.ani)|*.ani"));
    // A cancelled first use leaves nothing to return to.
    EXPECT_EQ(dialogs.pictureRequests[1].initialFile, QString());
    // After a successful choose, the next request starts on that file.
    EXPECT_EQ(dialogs.pictureRequests[2].initialFile, path("good.bmp"));
}

// One way of starting the browse, as a callable run on the form.
struct CommandCase
{
    const char *desc;
    std::function<void(TForm1 &)> run;
};

class BackgroundCommandTest : public MainWindowTest,
                              public ::testing::WithParamInterface<CommandCase>
{
};

// The answer is queued before the command runs, and waitForPicture is called before the preview is
// read.
TEST_P(BackgroundCommandTest, LoadsTheChosenPicture)
{
    writePicture(path("bands.bmp"), bandsPicture({128, 128}), "bmp");
    dialogs.pictureAnswers.push_back(path("bands.bmp"));
    GetParam().run(*form);
    waitForPicture(*form);
    EXPECT_EQ(dialogs.pictureRequests.size(), 1u);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_EQ(preview(0, 0), kRed);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, BackgroundCommandTest,
    ::testing::Values(CommandCase{"BrowseButton",
                                  [](TForm1 &f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }},
                      CommandCase{"MenuItem", [](TForm1 &f) { f.N15->trigger(); }}),
    tavrenel::testing::caseName);

// The default background is written before createForm, because the form loads it while being
// built.
TEST_F(BackgroundTest, DefaultBackgroundIsLoadedAtStartUp)
{
    writePicture(path("Images/xp_blue.jpg"), bandsPicture({128, 128}), "jpg");
    createForm();
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    const QRgb corner = form->backgr->picture().pixel(2, 2);
    EXPECT_GT(qRed(corner), 240);
    EXPECT_LT(qGreen(corner), 16);
    EXPECT_GT(qRed(preview(0, 2)), 240);
    EXPECT_LT(qGreen(preview(0, 2)), 16);
    EXPECT_TRUE(form->sx0->isChecked());
}

struct StartCase
{
    const char *desc;
    const char *contents; // nullptr: no default background at all
    const char *message;  // %1: the program folder
    bool fifo = false;    // a named pipe in place of the picture
};

class DefaultBackgroundFailureTest : public MainWindowTest,
                                     public ::testing::WithParamInterface<StartCase>
{
protected:
    // Builds the form here, after placing the default background, instead of going through
    // MainWindowTest::SetUp.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        if (GetParam().contents)
            writeFile(path("Images/xp_blue.jpg"), QByteArray(GetParam().contents));
        if (GetParam().fifo) {
            ASSERT_TRUE(QDir(folder.path()).mkpath("Images"));
            ASSERT_TRUE(tavrenel::testing::makeFifo(path("Images/xp_blue.jpg")));
        }
        // The error callback notes whether any top-level window is already visible when the
        // message arrives; the test requires that none is.
        dialogs.onError = [this](const QString &) {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    shownAtError = true;
        };
        // Opening a named pipe for reading blocks until a writer appears; the watchdog reports
        // whether start-up got stuck that way.
        const tavrenel::testing::FifoWatchdog watchdog(path("Images/xp_blue.jpg"));
        createForm();
        EXPECT_FALSE(watchdog.fired()) << "start-up waited for a writer";
    }

    bool shownAtError = false;
};

// After the single start-up message the window must still work: changing the pattern, moving the
// soft slider and loading a picture all change the preview, and no second error appears.
TEST_P(DefaultBackgroundFailureTest, ReportedBeforeShowingThenTheWindowWorks)
{
    const QString expected =
        QString::fromLatin1(GetParam().message).arg(QDir::toNativeSeparators(folder.path()));
    EXPECT_EQ(dialogs.errors, QStringList{expected});
    EXPECT_FALSE(shownAtError);
    // Start-up went on: pattern checked, preview drawn over white strips,
    // window colour set.
    EXPECT_TRUE(form->sx0->isChecked());
    EXPECT_EQ(preview(30, 15), qRgb(18, 52, 132));
    EXPECT_EQ(preview(0, 0), kWhite);
    EXPECT_EQ(preview(0, 127), kWhite);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 192, 192));

    form->sx2->trigger();
    EXPECT_EQ(preview(30, 15), qRgb(150, 48, 8));
    form->softL->setValue(-200);
    EXPECT_EQ(preview(0, 127), qRgb(42, 42, 42));
    writePicture(path("bands.bmp"), bandsPicture({128, 128}), "bmp");
    choose(path("bands.bmp"));
    EXPECT_EQ(preview(0, 0), kRed);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

// A missing file, a file the JPEG reader rejects, and a named pipe; the pipe is reported as a file
// that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    StartUp, DefaultBackgroundFailureTest,
    ::testing::Values(StartCase{"Missing", nullptr, "Cannot open file %1/Images/xp_blue.jpg."},
                      StartCase{"Unreadable", "BM this is no JPEG at all", "JPEG error #53."},
                      StartCase{"NamedPipe", nullptr, "Cannot open file %1/Images/xp_blue.jpg.",
                                true}),
    tavrenel::testing::caseName);

// fill puts the dropped data into the mime object; accepted says whether the drag enter must be
// accepted.
struct DropCase
{
    const char *desc;
    std::function<void(QMimeData &, const QString &folder)> fill;
    bool accepted;
};

class DropTest : public MainWindowTest, public ::testing::WithParamInterface<DropCase>
{
protected:
    // Writes pictures under several names. The extension's case varies, .Dib holds bitmap data,
    // .pcx holds PNG data under a refused extension, and folder.jpg is a directory.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        const QImage bands = bandsPicture({128, 128});
        writePicture(path("bands.bmp"), bands, "bmp");
        writePicture(path("BANDS.BMP"), bands, "bmp");
        writePicture(path("bands.png"), bands, "png");
        writePicture(path("bands.Dib"), bands, "bmp");
        writePicture(path("bands.pcx"), bands, "png");
        QDir(folder.path()).mkdir(QStringLiteral("folder.jpg"));
    }

    // Drags the data onto the window and drops it there, as a user would.
    bool dragAndDrop(QMimeData &data)
    {
        QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        // Events are processed and the picture awaited, so any load started by the drop has
        // finished before the checks.
        QApplication::processEvents();
        waitForPicture(*form);
        // The test compares the drag-enter answer, so a refusal means the form declined the drag
        // itself.
        return enter.isAccepted();
    }
};

// File URL of a name inside the temporary folder.
QUrl local(const QString &folder, const char *name)
{
    return QUrl::fromLocalFile(folder + u'/' + QString::fromLatin1(name));
}

// A refused drop must show no error and change nothing. An accepted drop must load the bands,
// giving red at the preview's top-left.
TEST_P(DropTest, PictureFilesLoadAndAnythingElseIsRefusedSilently)
{
    const DropCase &c = GetParam();
    const Snapshot before(*form);
    QMimeData data;
    c.fill(data, folder.path());
    EXPECT_EQ(dragAndDrop(data), c.accepted);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    if (c.accepted)
        EXPECT_EQ(preview(0, 0), kRed);
    else
        EXPECT_TRUE(Snapshot(*form) == before);
}

// Only a single local file with a known picture extension, in any case, is accepted. Two files, a
// directory, a web address and plain text holding a path are all refused.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(
        DropCase{"BitmapFile",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "bands.bmp")}); }, true},
        DropCase{"ExtensionInCapitals",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "BANDS.BMP")}); }, true},
        DropCase{"PngFile",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "bands.png")}); }, true},
        DropCase{"BitmapAliasInMixedCase",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "bands.Dib")}); }, true},
        DropCase{"UnknownExtension",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "bands.pcx")}); }, false},
        DropCase{"TwoFiles",
                 [](QMimeData &d, const QString &f) {
                     d.setUrls({local(f, "bands.bmp"), local(f, "BANDS.BMP")});
                 },
                 false},
        DropCase{"FolderNamedLikeAPicture",
                 [](QMimeData &d, const QString &f) { d.setUrls({local(f, "folder.jpg")}); },
                 false},
        DropCase{"WebAddress",
                 [](QMimeData &d, const QString &) {
                     d.setUrls({QUrl(QStringLiteral("https://example.org/a.jpg"))});
                 },
                 false},
        DropCase{
            "PlainText",
            [](QMimeData &d, const QString &f) { d.setText(f + QStringLiteral("/bands.bmp")); },
            false}),
    tavrenel::testing::caseName);

// The drag is accepted on the extension alone. The load then fails with the PNG reader's message
// and leaves the snapshot untouched.
TEST_F(DropTest, DroppedPngFailsWithItsMessageAndChangesNothing)
{
    writeFile(path("bad.png"), QByteArray("\x89PNG\r\n\x1a\n but no chunks"));
    const Snapshot before(*form);
    QMimeData data;
    data.setUrls({local(folder.path(), "bad.png")});
    EXPECT_TRUE(dragAndDrop(data));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("PNG image is not valid.")});
    EXPECT_TRUE(Snapshot(*form) == before);
}

// The message is the same one the dialog path gives for this file.
TEST_F(DropTest, DroppedFileFailsWithTheDialogsMessage)
{
    writeFile(path("bad.bmp"), QByteArray("XX not a bitmap"));
    QMimeData data;
    data.setUrls({local(folder.path(), "bad.bmp")});
    EXPECT_TRUE(dragAndDrop(data));
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Bitmap image is not valid.")});
}

} // namespace
} // namespace tavrenel::app
