// The folder and open dialogs in a real X server with a window manager
// (tools/with-x11.sh): there the model reads and sorts folders while the
// dialog is already on screen, and the desktop's fonts size the texts.
#include "app/folderdialog.h"
#include "app/opendialog.h"
#include "app/unit1.h"
#include "export/pipeline.h"
#include "handset/screenview.h"
#include "handset/skin.h"
#include "preview/builtin.h"
#include "support/cases.h"
#include "support/fakedialogs.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace tavrenel::app;

namespace {

struct VisibleCase
{
    const char *desc;
    int siblings;       // folders d000, d001, ... beside the chosen one
    const char *chosen; // the last folder, one of them or another
};

class FolderDialogOnX11 : public ::testing::TestWithParam<VisibleCase>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run through tools/with-x11.sh";
        ASSERT_TRUE(dir.isValid());
        parent = dir.filePath(QStringLiteral("skins/set"));
        for (int i = 0; i < GetParam().siblings; ++i)
            ASSERT_TRUE(
                QDir().mkpath(parent + QStringLiteral("/d%1").arg(i, 3, 10, QLatin1Char('0'))));
        chosen = parent + u'/' + QString::fromUtf8(GetParam().chosen);
        ASSERT_TRUE(QDir().mkpath(chosen));
    }

    // Waits until the chosen folder's parent has been read and sorted and the
    // dialog has had time to settle.
    void waitUntilRead(const FolderDialog &dialog)
    {
        const auto *model = static_cast<const QFileSystemModel *>(dialog.folderTree()->model());
        const QModelIndex folder = model->index(parent);
        const auto rows = int(QDir(parent).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(folder) >= rows; }, 10000));
        QTest::qWait(1000);
    }

    QTemporaryDir dir;
    QString parent;
    QString chosen;
    tavrenel::app::testing::FakeDialogs dialogs;
};

TEST_P(FolderDialogOnX11, LastFolderIsSelectedAndInView)
{
    FolderDialog dialog(dialogs, nullptr, FolderRequest{QStringLiteral("t"), chosen});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    waitUntilRead(dialog);
    const QTreeView *tree = dialog.folderTree();
    EXPECT_EQ(dialog.selectedFolder(), QDir::toNativeSeparators(chosen));
    const QRect row = tree->visualRect(tree->currentIndex());
    const QRect view = tree->viewport()->rect();
    EXPECT_TRUE(view.contains(QPoint(view.center().x(), row.center().y())))
        << "row at " << row.y() << ", view " << view.height() << " high";
    EXPECT_GE(row.left(), 0) << "the start of the name is in view";
    EXPECT_LT(row.left(), view.width() / 2);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderDialogOnX11,
    ::testing::Values(VisibleCase{"OneOfMany", 300, "d250"}, VisibleCase{"LastOfMany", 300, "d299"},
                      VisibleCase{"LongNameAmongMany", 200,
                                  "z a folder with a long name that the dialog cannot show "
                                  "whole, so that it has to scroll sideways to show it"},
                      VisibleCase{"Alone", 0, "only"}),
    tavrenel::testing::caseName);

// Once the user has moved the view, rows that arrive later leave it alone.
TEST(FolderDialogOnX11User, ViewTheUserMovedStaysWhereItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    tavrenel::app::testing::FakeDialogs dialogs;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(
            QDir().mkpath(dir.filePath(QStringLiteral("d%1").arg(i, 3, 10, QLatin1Char('0')))));
    FolderDialog dialog(dialogs, nullptr, FolderRequest{QStringLiteral("t"), dir.filePath("d150")});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::qWait(1000);
    QTreeView *tree = dialog.folderTree();
    QScrollBar *bar = tree->verticalScrollBar();
    const QPoint at = tree->viewport()->rect().center();
    QWheelEvent wheel(at, tree->viewport()->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree->viewport(), &wheel);
    const int moved = bar->value();
    // New folders come in above the user's place.
    for (int i = 0; i < 20; ++i)
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("a%1").arg(i))));
    QTest::qWait(1500);
    EXPECT_EQ(bar->value(), moved);
}

// The open dialog's sidebar in the fonts of a real desktop: the places'
// names are shown whole at the first opening.
TEST(OpenDialogOnX11, SidebarEntriesAreNotCut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    OpenPictureRequest request;
    request.initialFolder = dir.path();
    request.filter = QStringLiteral("Bitmaps (*.bmp)|*.bmp");
    const auto dialog = makeOpenPictureDialog(nullptr, request);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::qWait(300);
    auto *sidebar = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    ASSERT_NE(sidebar, nullptr);
    ASSERT_GT(sidebar->model()->rowCount(), 0);
    for (int i = 0; i < sidebar->model()->rowCount(); ++i) {
        const QModelIndex entry = sidebar->model()->index(i, 0);
        EXPECT_LE(sidebar->sizeHintForIndex(entry).width(), sidebar->viewport()->width())
            << entry.data().toString().toStdString();
    }
}

// The project commands in a real window: Ctrl+O reaches "Open project...",
// the caption follows the edit, and closing asks about unsaved changes.
class ProjectOnX11 : public tavrenel::app::testing::MainWindowTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run through tools/with-x11.sh";
        MainWindowTest::SetUp();
        showAndActivate();
    }
};

TEST_F(ProjectOnX11, WithoutAProjectTheCaptionIsExactAndClosingAsksNothing)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrenel Edit v1.1"));
    QTest::keyClick(form->titleL, Qt::Key_Right);
    EXPECT_EQ(form->titleL->value(), 1);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrenel Edit v1.1"));
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ProjectOnX11, CtrlOOpensAProjectAndTheCaptionFollowsTheEdit)
{
    using namespace tavrenel;
    tavrenel::app::testing::writePicture(path("pics/bands.bmp"),
                                         tavrenel::app::testing::bandsPicture({160, 160}), "bmp");
    tavrenel::testing::writeFile(
        path("edit.tavrenel"),
        R"({"format": "tavrenel-project", "version": 1, "picture": "pics/bands.bmp",
            "placement": {"turn": 90, "scale": 0.5, "at": [8, 4]},
            "positions": {"title": 35, "backgrnd": -20, "soft": 60},
            "pattern": 2, "dithering": "ordered"})");
    dialogs.projectAnswers.push_back(path("edit.tavrenel"));
    QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.projectRequests.size(), 1u);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrenel Edit v1.1 \u2014 edit.tavrenel"));

    // The preview: the placed picture's strips at the project's positions,
    // packed with its dithering only for the save, under pattern 2's menu.
    const preview::PlacedPicture placed =
        handset::loadPlaced(path("pics/bands.bmp"), preview::Placement{90, 0.5, QPointF(8, 4)});
    const QImage expected =
        handset::shownScreen(exporting::stripsAt(placed.screen, {35, -20, 60}),
                             preview::overlayPattern(1), false, handset::Dithering::Ordered);
    EXPECT_TRUE(form->Imag->picture() == expected);
    QTest::qWait(100);
    EXPECT_TRUE(form->Imag->grab().toImage().convertToFormat(QImage::Format_RGB32) ==
                expected.convertToFormat(QImage::Format_RGB32));

    form->softL->setFocus();
    QTest::keyClick(form->softL, Qt::Key_Left);
    EXPECT_EQ(form->softL->value(), 59);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrenel Edit v1.1 \u2014 edit.tavrenel*"));

    // Closing asks; Cancel keeps the window, Discard lets it close.
    dialogs.unsavedAnswers.push_back(tavrenel::app::UnsavedChoice::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    dialogs.unsavedAnswers.push_back(tavrenel::app::UnsavedChoice::Discard);
    EXPECT_TRUE(form->close());
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(
        dialogs.questions[0].text,
        QStringLiteral("The project edit.tavrenel has changes that are not saved. Save them?"));
}

} // namespace
