/*
 * Checks the picture-open dialog and its preview pane: how the editor's "name|patterns" filter
 * becomes Qt name filters, where the dialog opens and what it selects on first, later and repeated
 * use, how the pane scales a picture or falls back to "(None)", and whether the shown dialog's
 * columns and sidebar fit their text. OpenDialogTest gives each test its own temporary folder and
 * a request aimed at its Images subfolder. OpenDialogShownTest extends it by showing the dialog
 * and waiting until the rows are listed and the previous file is selected. PaneDeselectTest reuses
 * that set-up for each way of clearing the selection.
 */
#include "app/opendialog.h"
#include "app/unit1.h"
#include "pictures/formats_maker.h"
#include "support/cases.h"
#include "support/specialfiles.h"
#include "windowfixture.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

namespace tavrenel::app {
namespace {

using namespace testing;

// The editor's filter (the main window's test checks that it gives this one).
constexpr char kPictureFilter[] =
    "All "
    "(*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.webp;*.tif;*.tiff;*.heic;*.heif;*.hif;*.avif;*.jxl;*.jpe;*."
    "jfif;*.dib)|"
    "*.jpg;*.jpeg;*.bmp;*.png;*.gif;*.webp;*.tif;*.tiff;*.heic;*.heif;*.hif;*.avif;*.jxl;*.jpe;*."
    "jfif;*.dib|"
    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps (*.bmp)|*.bmp|"
    "PNG Image File (*.png)|*.png|GIF Image File (*.gif)|*.gif|WebP Image File (*.webp)|*.webp|"
    "TIFF Image File (*.tif;*.tiff)|*.tif;*.tiff|"
    "HEIF Image File (*.heic;*.heif;*.hif)|*.heic;*.heif;*.hif|AVIF Image File (*.avif)|*.avif|"
    "JPEG XL Image File (*.jxl)|*.jxl";

// One row of the filter test: desc names the case through caseName, filter is the raw string given
// to nameFilters and expected is the exact list it must return.
struct FilterCase
{
    const char *desc;
    const char *filter;
    QStringList expected;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

// Each "name|patterns" pair becomes one entry. A name that already carries its patterns in
// parentheses keeps them, with semicolons turned into spaces, and the pattern half is not added
// again. The picture filter has 11 pairs, so 11 entries.
TEST_P(NameFilterTest, BecomesQtsFilterList)
{
    EXPECT_EQ(nameFilters(QString::fromLatin1(GetParam().filter)), GetParam().expected);
}

// A name without patterns gets them appended in parentheses, a last name with no pattern half is
// dropped, and an empty string gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilterTest,
    ::testing::Values(
        FilterCase{"ThePrograms",
                   kPictureFilter,
                   {"All (*.jpg *.jpeg *.bmp *.png *.gif *.webp *.tif *.tiff *.heic *.heif *.hif "
                    "*.avif *.jxl *.jpe *.jfif *.dib)",
                    "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)",
                    "PNG Image File (*.png)", "GIF Image File (*.gif)", "WebP Image File (*.webp)",
                    "TIFF Image File (*.tif *.tiff)", "HEIF Image File (*.heic *.heif *.hif)",
                    "AVIF Image File (*.avif)", "JPEG XL Image File (*.jxl)"}},
        FilterCase{"NameWithoutPatterns", "Pictures|*.png;*.gif", {"Pictures (*.png *.gif)"}},
        FilterCase{"DanglingNameIgnored", "Bitmaps (*.bmp)|*.bmp|Other", {"Bitmaps (*.bmp)"}},
        FilterCase{"Empty", "", {}}),
    tavrenel::testing::caseName);

// The fixture's request sets only the starting folder and the filter and leaves initialFile as
// default-constructed, which is the first-use situation.
class OpenDialogTest : public ::testing::Test
{
protected:
    // Every path and request is built on this folder, so nothing can run if it was not created.
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString &name) const { return folder.filePath(name); }

    OpenPictureRequest request() const
    {
        OpenPictureRequest r;
        // The Images folder is not made here. Tests that need it on disk create it first, and
        // LaterUseOpensOnThePreviousFileAndPreviewsIt leaves it missing.
        r.initialFolder = folder.path() + QStringLiteral("/Images");
        r.filter = QString::fromLatin1(kPictureFilter);
        return r;
    }

    QTemporaryDir folder;
};

// With no initial file, the dialog opens on initialFolder, selects the first (All) filter, keeps
// all 11, uses Qt's widget dialog rather than the native one, opens for reading and has a size
// grip. Its pane starts empty.
TEST_F(OpenDialogTest, FirstUseOpensOnTheFolderWithTheFirstFilter)
{
    QDir(folder.path()).mkdir(QStringLiteral("Images"));
    const auto dialog = makeOpenPictureDialog(nullptr, request());
    EXPECT_EQ(dialog->directory().absolutePath(), folder.path() + QStringLiteral("/Images"));
    EXPECT_EQ(
        dialog->selectedNameFilter(),
        QStringLiteral("All (*.jpg *.jpeg *.bmp *.png *.gif *.webp *.tif *.tiff *.heic *.heif "
                       "*.hif *.avif *.jxl *.jpe *.jfif *.dib)"));
    EXPECT_EQ(dialog->nameFilters().size(), 11);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    PicturePreviewPane *pane = previewPaneOf(*dialog);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->pictureLabel->text(), QStringLiteral("Picture:"));
}

// A previous file wins over initialFolder, which does not exist here. The dialog opens on the
// file's folder, selects the file and previews it, the label giving the picture's size.
TEST_F(OpenDialogTest, LaterUseOpensOnThePreviousFileAndPreviewsIt)
{
    writePicture(path("pictures/last.bmp"), filled({40, 30}, kRed), "bmp");
    OpenPictureRequest r = request();
    r.initialFile = path("pictures/last.bmp");
    const auto dialog = makeOpenPictureDialog(nullptr, r);
    waitForPane(*previewPaneOf(*dialog));
    EXPECT_EQ(dialog->directory().absolutePath(), path("pictures"));
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path("pictures/last.bmp")});
    EXPECT_EQ(previewPaneOf(*dialog)->pictureLabel->text(), QStringLiteral(" (40x30)"));
}

// The dialog is made once and aimed again at each use.
TEST_F(OpenDialogTest, UsedAgainOpensOnTheNextPreviousFile)
{
    writePicture(path("a/first.bmp"), filled({40, 30}, kRed), "bmp");
    writePicture(path("b/second.jpg"), filled({50, 20}, kBlue), "jpg");
    OpenPictureRequest r = request();
    r.initialFile = path("a/first.bmp");
    const auto dialog = makeOpenPictureDialog(nullptr, r);
    r.initialFile = path("b/second.jpg");
    // aimOpenPictureDialog retargets the existing dialog. Folder, selection and preview must all
    // follow the second file, with nothing left of the first.
    aimOpenPictureDialog(*dialog, r);
    waitForPane(*previewPaneOf(*dialog));
    EXPECT_EQ(dialog->directory().absolutePath(), path("b"));
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path("b/second.jpg")});
    EXPECT_EQ(previewPaneOf(*dialog)->pictureLabel->text(), QStringLiteral(" (50x20)"));
}

// The pane reads through the program's loader, at the resolution asked for:
// twice the pixels for a screen at device scale 2.
TEST(ReadPictureToFit, AtDeviceResolution)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("wide.jpg"));
    writePicture(file, filled({2000, 1000}, kBlue), "jpg");
    QSize size;
    // The box is fitted keeping the aspect ratio: 2000 x 1000 into 320 x 320 is limited by the
    // width, 320 / 2000 = 0.16, giving 320 x 160. The out-parameter receives the full picture
    // size.
    EXPECT_EQ(readPictureToFit(file, QSize(320, 320), &size).size(), QSize(320, 160));
    EXPECT_EQ(size, QSize(2000, 1000));
    // The size pointer may be left out. A 160 box gives 160 x 80, the same ratio.
    EXPECT_EQ(readPictureToFit(file, QSize(160, 160)).size(), QSize(160, 80));
}

// A typed name that does not exist is still accepted at Open and resolved against the current
// folder, Images.
TEST_F(OpenDialogTest, TypedNameIsAcceptedUnchecked)
{
    QDir(folder.path()).mkdir(QStringLiteral("Images"));
    const auto dialog = makeOpenPictureDialog(nullptr, request());
    dialog->selectFile(QStringLiteral("typed.jpg"));
    static_cast<QDialog *>(dialog.get())->accept(); // the Open button
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path("Images/typed.jpg")});
}

// make creates, or deliberately does not create, the test file under the given folder and returns
// its path. label is the expected pictureLabel text and shown the expected pixmap size.
struct PaneCase
{
    const char *desc;
    std::function<QString(const QString &folder)> make;
    const char *label;
    QSize shown; // empty: "(None)"
};

class PreviewPaneTest : public ::testing::TestWithParam<PaneCase>
{
};

// The FifoWatchdog spans both showFile and the wait and is checked before it leaves scope. Per its
// failure message, fired() means the pane waited for a writer.
TEST_P(PreviewPaneTest, ShowsThePictureScaledToFitOrNone)
{
    const PaneCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PicturePreviewPane pane;
    const QString file = c.make(folder.path());
    {
        const tavrenel::testing::FifoWatchdog watchdog(file);
        pane.showFile(file);
        waitForPane(pane);
        EXPECT_FALSE(watchdog.fired()) << "the pane waited for a writer";
    }
    EXPECT_EQ(pane.pictureLabel->text(), QString::fromLatin1(c.label));
    // Failed cases must also leave a null pixmap and a disabled preview button, not just the
    // "(None)" text.
    if (c.shown.isEmpty()) {
        EXPECT_EQ(pane.pictureView->text(), QStringLiteral("(None)"));
        EXPECT_TRUE(pane.pictureView->pixmap().isNull());
        EXPECT_FALSE(pane.previewButton->isEnabled());
    } else {
        EXPECT_EQ(pane.pictureView->pixmap().size(), c.shown);
        EXPECT_TRUE(pane.previewButton->isEnabled());
    }
}

// Writes a blue picture of the given size with the given encoder under folder/name and returns the
// path. The name's extension and the format are independent, so cases can make them disagree.
QString picture(const QString &folder, const char *name, QSize size, const char *format)
{
    const QString file = folder + u'/' + QString::fromLatin1(name);
    writePicture(file, filled(size, kBlue), format);
    return file;
}

// The expected sizes fit a 160 x 160 box. 200 x 300 scales by 160 / 300 to 106.67 x 160, kept as
// 106. 2000 x 1000 gives 160 x 80 and 100 x 400 gives 40 x 160. 64 x 48 is smaller than the box
// and stays 64 x 48.
INSTANTIATE_TEST_SUITE_P(
    Pane, PreviewPaneTest,
    ::testing::Values(PaneCase{"TallPictureFitsTheHeight",
                               [](const QString &f) {
                                   return picture(f, "tall.bmp", {200, 300}, "bmp");
                               },
                               " (200x300)",
                               {106, 160}},
                      PaneCase{"WidePhotoFitsTheWidth",
                               [](const QString &f) {
                                   return picture(f, "wide.jpg", {2000, 1000}, "jpg");
                               },
                               " (2000x1000)",
                               {160, 80}},
                      PaneCase{"SmallPictureIsNotEnlarged",
                               [](const QString &f) {
                                   return picture(f, "small.jpeg", {64, 48}, "jpg");
                               },
                               " (64x48)",
                               {64, 48}},
                      PaneCase{"PngAsTheEditorLoadsIt",
                               [](const QString &f) {
                                   return picture(f, "wide.png", {400, 200}, "png");
                               },
                               " (400x200)",
                               {160, 80}},
                      PaneCase{"TiffWhichQtCannotRead",
                               [](const QString &f) {
                                   // The bytes come from encodeTiff rather than writePicture. A
                                   // label with the size shows the pane decoded a file that the
                                   // case name says Qt cannot read.
                                   writeFile(
                                       f + QStringLiteral("/tall.tif"),
                                       testpictures::encodeTiff({.width = 100, .height = 400}));
                                   return f + QStringLiteral("/tall.tif");
                               },
                               " (100x400)",
                               {40, 160}},
                      PaneCase{"BrokenPng",
                               [](const QString &f) {
                                   // The file starts like a PNG but is cut short, so a check of
                                   // the first bytes alone would pass it. Only decoding shows it
                                   // is broken.
                                   writeFile(f + QStringLiteral("/bad.png"), "\x89PNG broken");
                                   return f + QStringLiteral("/bad.png");
                               },
                               "Picture:",
                               {}},
                      PaneCase{"TextFile",
                               [](const QString &f) {
                                   writeFile(f + QStringLiteral("/notes.txt"), "just some words");
                                   return f + QStringLiteral("/notes.txt");
                               },
                               "Picture:",
                               {}},
                      PaneCase{"BrokenJpeg",
                               [](const QString &f) {
                                   // These contents begin with the bitmap marker "BM" under a .jpg
                                   // name.
                                   writeFile(f + QStringLiteral("/bad.jpg"),
                                             "BM this is no JPEG at all");
                                   return f + QStringLiteral("/bad.jpg");
                               },
                               "Picture:",
                               {}},
                      // Qt's reader would show these; the program's loader refuses them.
                      PaneCase{"JpegNamedBmp",
                               [](const QString &f) {
                                   // JPEG data under a .bmp name. The next case puts PNG data
                                   // under a .jpg name.
                                   return picture(f, "photo.bmp", {40, 30}, "jpg");
                               },
                               "Picture:",
                               {}},
                      PaneCase{"PngNamedJpg",
                               [](const QString &f) {
                                   return picture(f, "drawing.jpg", {40, 30}, "png");
                               },
                               "Picture:",
                               {}},
                      PaneCase{"MissingFile",
                               [](const QString &f) { return f + QStringLiteral("/none.jpg"); },
                               "Picture:",
                               {}},
                      PaneCase{"Folder", [](const QString &f) { return f; }, "Picture:", {}},
                      PaneCase{"Fifo",
                               [](const QString &f) {
                                   // A named pipe with a picture extension: opening it for reading
                                   // could wait for a writer, which the watchdog in the test
                                   // reports.
                                   tavrenel::testing::makeFifo(f + QStringLiteral("/p.jpg"));
                                   return f + QStringLiteral("/p.jpg");
                               },
                               "Picture:",
                               {}}),
    tavrenel::testing::caseName);

// A failed showFile after a successful one must clear the earlier picture rather than leave it on
// show. Label, view text and button all return to their empty state.
TEST(PreviewPaneStateTest, NoneReplacesTheLastPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PicturePreviewPane pane;
    pane.showFile(picture(folder.path(), "a.bmp", {20, 10}, "bmp"));
    waitForPane(pane);
    ASSERT_EQ(pane.pictureLabel->text(), QStringLiteral(" (20x10)"));
    pane.showFile(folder.path() + QStringLiteral("/gone.bmp"));
    waitForPane(pane);
    EXPECT_EQ(pane.pictureLabel->text(), QStringLiteral("Picture:"));
    EXPECT_EQ(pane.pictureView->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(pane.previewButton->isEnabled());
}

// The dialog as it first opens, on a folder with a picture of 160051 bytes
// ("156.3 KiB" or so, as the system's locale writes it).
class OpenDialogShownTest : public OpenDialogTest
{
protected:
    // The order matters. The files are written first, then the dialog is made with small.bmp as
    // the previous file, shown and waited on until exposed. Next the detail view is found by its
    // object name, and the test waits until big.bmp is listed and a row is selected. Only then is
    // the pane waited on.
    void SetUp() override
    {
        OpenDialogTest::SetUp();
        writePicture(path("pictures/small.bmp"), filled({40, 30}, kRed), "bmp");
        // big.bmp is filler behind a "BM" start. Only its byte count matters, for the Size column,
        // not whether it decodes.
        QByteArray bytes(160051, 'x');
        bytes.replace(0, 2, "BM");
        writeFile(path("pictures/big.bmp"), bytes);
        OpenPictureRequest r = request();
        r.initialFile = path("pictures/small.bmp");
        dialog = makeOpenPictureDialog(nullptr, r);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return row(QStringLiteral("big.bmp")).isValid(); }));
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return !details->selectionModel()->selectedRows().isEmpty();
        })) << "the last file is selected";
        pane = previewPaneOf(*dialog);
        waitForPane(*pane);
    }

    // Scans the root's rows for the first whose column-0 text equals name and returns that row's
    // index in the asked column. It returns an invalid index when none matches, which SetUp polls
    // until the model has filled in.
    QModelIndex row(const QString &name, int column = 0) const
    {
        const QAbstractItemModel *model = details->model();
        const QModelIndex parent = details->rootIndex();
        for (int i = 0; i < model->rowCount(parent); ++i)
            if (model->index(i, 0, parent).data().toString() == name)
                return model->index(i, column, parent);
        return {};
    }

    // Whether a view shows the text whole in a width.
    static bool fitsWhole(const QAbstractItemView &view, const QString &text, int width)
    {
        // One pixel is added to the style's focus-frame margin on each side. With a 100-pixel
        // section and a margin of 4, the text must fit unelided in 92 pixels.
        const int margin =
            view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
        return view.fontMetrics().elidedText(text, Qt::ElideMiddle, width - 2 * margin) == text;
    }

    std::unique_ptr<QFileDialog> dialog;
    QTreeView *details = nullptr;
    PicturePreviewPane *pane = nullptr;
};

// The startsWith check makes sure the Size text is the expected one before its width is judged.
// Name, size and type must each fit their section unelided.
TEST_F(OpenDialogShownTest, SizeAndTypeAreReadableAtFirstOpening)
{
    const QHeaderView *header = details->header();
    const QString size = row(QStringLiteral("big.bmp"), 1).data().toString();
    ASSERT_TRUE(size.startsWith(QStringLiteral("156"))) << size.toStdString();
    EXPECT_TRUE(fitsWhole(*details, size, header->sectionSize(1))) << size.toStdString();
    const QString type = row(QStringLiteral("big.bmp"), 2).data().toString();
    ASSERT_FALSE(type.isEmpty());
    EXPECT_TRUE(fitsWhole(*details, type, header->sectionSize(2))) << type.toStdString();
    EXPECT_TRUE(fitsWhole(*details, QStringLiteral("small.bmp"), header->sectionSize(0)));
    // All three in view without scrolling sideways.
    EXPECT_LE(header->sectionViewportPosition(2) + header->sectionSize(2),
              details->viewport()->width());
}

// Every sidebar entry's size hint must be no wider than the viewport. The row-count assert keeps
// the loop from passing with nothing to check.
TEST_F(OpenDialogShownTest, SidebarEntriesAreNotCut)
{
    auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    ASSERT_GT(sidebar->model()->rowCount(), 0);
    for (int i = 0; i < sidebar->model()->rowCount(); ++i) {
        const QModelIndex entry = sidebar->model()->index(i, 0);
        EXPECT_LE(sidebar->sizeHintForIndex(entry).width(), sidebar->viewport()->width())
            << entry.data().toString().toStdString();
    }
}

// deselect gets the view and the index of the selected row, and must leave the view with no
// selected rows.
struct DeselectCase
{
    const char *desc;
    std::function<void(QTreeView &, const QModelIndex &selected)> deselect;
};

class PaneDeselectTest : public OpenDialogShownTest,
                         public ::testing::WithParamInterface<DeselectCase>
{
};

// The empty state is checked straight after deselecting, with no wait, so clearing must be
// immediate. A plain click then reselects small.bmp, and the preview returns after waitForPane.
TEST_P(PaneDeselectTest, PaneClearsWhenNothingIsSelected)
{
    ASSERT_EQ(pane->pictureLabel->text(), QStringLiteral(" (40x30)"));
    GetParam().deselect(*details, row(QStringLiteral("small.bmp")));
    ASSERT_TRUE(details->selectionModel()->selectedRows().isEmpty());
    EXPECT_EQ(pane->pictureLabel->text(), QStringLiteral("Picture:"));
    EXPECT_EQ(pane->pictureView->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(pane->previewButton->isEnabled());
    // Selecting it again shows it again.
    QTest::mouseClick(details->viewport(), Qt::LeftButton, {},
                      details->visualRect(row(QStringLiteral("small.bmp"))).center());
    waitForPane(*pane);
    EXPECT_EQ(pane->pictureLabel->text(), QStringLiteral(" (40x30)"));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, PaneDeselectTest,
    ::testing::Values(DeselectCase{"ControlClickOnTheSelectedFile",
                                   [](QTreeView &view, const QModelIndex &selected) {
                                       // Ctrl+click on the selected row toggles it out of the
                                       // selection.
                                       QTest::mouseClick(view.viewport(), Qt::LeftButton,
                                                         Qt::ControlModifier,
                                                         view.visualRect(selected).center());
                                   }},
                      DeselectCase{"ClickBesideTheFiles",
                                   [](QTreeView &view, const QModelIndex &) {
                                       // Clicks 20 pixels in and 10 above the viewport's bottom, a
                                       // spot taken to be empty space below the two file rows.
                                       QTest::mouseClick(
                                           view.viewport(), Qt::LeftButton, {},
                                           QPoint(20, view.viewport()->height() - 10));
                                   }}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
