// The folder and open dialogs in a real X server with a window manager
// (tools/with-x11.sh): there the model reads and sorts folders while the
// dialog is already on screen, and the desktop's fonts size the texts.
#include "app/folderdialog.h"
#include "app/opendialog.h"
#include "support/cases.h"
#include "support/fakedialogs.h"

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

} // namespace
