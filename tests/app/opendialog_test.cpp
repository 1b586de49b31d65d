#include "app/opendialog.h"
#include "app/unit1.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

namespace tavrenel::app {
namespace {

using namespace testing;

struct FilterCase
{
    const char *desc;
    const char *filter;
    QStringList expected;
};

class NameFilterTest : public ::testing::TestWithParam<FilterCase>
{
};

TEST_P(NameFilterTest, BecomesQtsFilterList)
{
    EXPECT_EQ(nameFilters(QString::fromLatin1(GetParam().filter)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Filters, NameFilterTest,
    ::testing::Values(
        FilterCase{"ThePrograms",
                   kPictureFilter,
                   {"All (*.jpg *.jpeg *.bmp)", "JPEG Image File (*.jpg)",
                    "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"}},
        FilterCase{"NameWithoutPatterns", "Pictures|*.png;*.gif", {"Pictures (*.png *.gif)"}},
        FilterCase{"DanglingNameIgnored", "Bitmaps (*.bmp)|*.bmp|Other", {"Bitmaps (*.bmp)"}},
        FilterCase{"Empty", "", {}}),
    tavrenel::testing::caseName);

class OpenDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString &name) const { return folder.filePath(name); }

    OpenPictureRequest request() const
    {
        OpenPictureRequest r;
        r.initialFolder = folder.path() + QStringLiteral("/Images");
        r.filter = QString::fromLatin1(kPictureFilter);
        return r;
    }

    QTemporaryDir folder;
};

TEST_F(OpenDialogTest, FirstUseOpensOnTheFolderWithTheFirstFilter)
{
    QDir(folder.path()).mkdir(QStringLiteral("Images"));
    const auto dialog = makeOpenPictureDialog(nullptr, request());
    EXPECT_EQ(dialog->directory().absolutePath(), folder.path() + QStringLiteral("/Images"));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("All (*.jpg *.jpeg *.bmp)"));
    EXPECT_EQ(dialog->nameFilters().size(), 4);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_TRUE(dialog->isSizeGripEnabled());
    PicturePreviewPane *pane = previewPaneOf(*dialog);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->pictureLabel->text(), QStringLiteral("Picture:"));
}

TEST_F(OpenDialogTest, LaterUseOpensOnThePreviousFileAndPreviewsIt)
{
    writePicture(path("pictures/last.bmp"), filled({40, 30}, kRed), "bmp");
    OpenPictureRequest r = request();
    r.initialFile = path("pictures/last.bmp");
    const auto dialog = makeOpenPictureDialog(nullptr, r);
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
    aimOpenPictureDialog(*dialog, r);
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
    EXPECT_EQ(readPictureToFit(file, QSize(320, 320), &size).size(), QSize(320, 160));
    EXPECT_EQ(size, QSize(2000, 1000));
    EXPECT_EQ(readPictureToFit(file, QSize(160, 160)).size(), QSize(160, 80));
}

TEST_F(OpenDialogTest, TypedNameIsAcceptedUnchecked)
{
    QDir(folder.path()).mkdir(QStringLiteral("Images"));
    const auto dialog = makeOpenPictureDialog(nullptr, request());
    dialog->selectFile(QStringLiteral("typed.jpg"));
    static_cast<QDialog *>(dialog.get())->accept(); // the Open button
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->selectedFiles(), QStringList{path("Images/typed.jpg")});
}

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

TEST_P(PreviewPaneTest, ShowsThePictureScaledToFitOrNone)
{
    const PaneCase &c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PicturePreviewPane pane;
    pane.showFile(c.make(folder.path()));
    EXPECT_EQ(pane.pictureLabel->text(), QString::fromLatin1(c.label));
    if (c.shown.isEmpty()) {
        EXPECT_EQ(pane.pictureView->text(), QStringLiteral("(None)"));
        EXPECT_TRUE(pane.pictureView->pixmap().isNull());
        EXPECT_FALSE(pane.previewButton->isEnabled());
    } else {
        EXPECT_EQ(pane.pictureView->pixmap().size(), c.shown);
        EXPECT_TRUE(pane.previewButton->isEnabled());
    }
}

QString picture(const QString &folder, const char *name, QSize size, const char *format)
{
    const QString file = folder + u'/' + QString::fromLatin1(name);
    writePicture(file, filled(size, kBlue), format);
    return file;
}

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
                      PaneCase{"TextFile",
                               [](const QString &f) {
                                   writeFile(f + QStringLiteral("/notes.txt"), "just some words");
                                   return f + QStringLiteral("/notes.txt");
                               },
                               "Picture:",
                               {}},
                      PaneCase{"BrokenJpeg",
                               [](const QString &f) {
                                   writeFile(f + QStringLiteral("/bad.jpg"),
                                             "BM this is no JPEG at all");
                                   return f + QStringLiteral("/bad.jpg");
                               },
                               "Picture:",
                               {}},
                      // Qt's reader would show these; the program's loader refuses them.
                      PaneCase{"JpegNamedBmp",
                               [](const QString &f) {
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
                      PaneCase{"Folder", [](const QString &f) { return f; }, "Picture:", {}}),
    tavrenel::testing::caseName);

TEST(PreviewPaneStateTest, NoneReplacesTheLastPicture)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    PicturePreviewPane pane;
    pane.showFile(picture(folder.path(), "a.bmp", {20, 10}, "bmp"));
    ASSERT_EQ(pane.pictureLabel->text(), QStringLiteral(" (20x10)"));
    pane.showFile(folder.path() + QStringLiteral("/gone.bmp"));
    EXPECT_EQ(pane.pictureLabel->text(), QStringLiteral("Picture:"));
    EXPECT_EQ(pane.pictureView->text(), QStringLiteral("(None)"));
    EXPECT_FALSE(pane.previewButton->isEnabled());
}

} // namespace
} // namespace tavrenel::app
