#include "app/opendialog.h"
#include "app/unit1.h"
#include "formats_maker.h"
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
                   {"All (*.jpg *.jpeg *.bmp *.png *.gif *.webp *.tif *.tiff *.jpe *.jfif *.dib)",
                    "JPEG Image File (*.jpg)", "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)",
                    "PNG Image File (*.png)", "GIF Image File (*.gif)", "WebP Image File (*.webp)",
                    "TIFF Image File (*.tif *.tiff)"}},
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
    EXPECT_EQ(dialog->selectedNameFilter(),
              QStringLiteral(
                  "All (*.jpg *.jpeg *.bmp *.png *.gif *.webp *.tif *.tiff *.jpe *.jfif *.dib)"));
    EXPECT_EQ(dialog->nameFilters().size(), 8);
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
                      PaneCase{"PngAsTheEditorLoadsIt",
                               [](const QString &f) {
                                   return picture(f, "wide.png", {400, 200}, "png");
                               },
                               " (400x200)",
                               {160, 80}},
                      PaneCase{"TiffWhichQtCannotRead",
                               [](const QString &f) {
                                   writeBytes(
                                       f + QStringLiteral("/tall.tif"),
                                       testpictures::encodeTiff({.width = 100, .height = 400}));
                                   return f + QStringLiteral("/tall.tif");
                               },
                               " (100x400)",
                               {40, 160}},
                      PaneCase{"BrokenPng",
                               [](const QString &f) {
                                   writeBytes(f + QStringLiteral("/bad.png"), "\x89PNG broken");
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
                                   writeFile(f + QStringLiteral("/bad.jpg"),
                                             "BM this is no JPEG at all");
                                   return f + QStringLiteral("/bad.jpg");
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
