#include "app/folderdialog.h"
#include "support/cases.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrenel::app;

namespace {

struct TitleCase
{
    const char *desc;
    const char *title;
    const char *shown;
};

class FolderTitle : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(FolderTitle, LineFeedCarriageReturnIsOneBreak)
{
    const TitleCase &c = GetParam();
    EXPECT_EQ(lineBreaksForDisplay(QString::fromLatin1(c.title)), QString::fromLatin1(c.shown));
    const FolderDialog dialog(nullptr, FolderRequest{QString::fromLatin1(c.title), {}});
    EXPECT_EQ(dialog.titleLabel()->text(), QString::fromLatin1(c.shown));
}

INSTANTIATE_TEST_SUITE_P(Titles, FolderTitle,
                         ::testing::Values(TitleCase{"save_title",
                                                     "Will choose a folder where to save files:\n\r"
                                                     "backgrnd2.ani, title2.ani and soft2.ani",
                                                     "Will choose a folder where to save files:\n"
                                                     "backgrnd2.ani, title2.ani and soft2.ani"},
                                           TitleCase{"single_line_unchanged", "Pick one",
                                                     "Pick one"},
                                           TitleCase{"two_breaks", "a\n\rb\n\rc", "a\nb\nc"}),
                         tavrenel::testing::caseName);

class FolderDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
};

TEST_F(FolderDialogTest, LastFolderPreselected)
{
    const QString skins = dir.filePath("a/b/skins");
    ASSERT_TRUE(QDir().mkpath(skins));
    const FolderDialog dialog(nullptr, FolderRequest{"t", skins});
    EXPECT_EQ(dialog.selectedFolder(), skins);
    EXPECT_TRUE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(FolderDialogTest, FirstUseStartsAtHome)
{
    const FolderDialog dialog(nullptr, FolderRequest{"t", QString()});
    EXPECT_EQ(dialog.selectedFolder(), QDir::toNativeSeparators(QDir::homePath()));
}

TEST_F(FolderDialogTest, VanishedLastFolderStartsAtHome)
{
    const FolderDialog dialog(nullptr, FolderRequest{"t", dir.filePath("gone")});
    EXPECT_EQ(dialog.selectedFolder(), QDir::toNativeSeparators(QDir::homePath()));
}

// The whole file system is offered: its root is an item and comes back with
// its separator, ordinary folders without a trailing one.
TEST_F(FolderDialogTest, RootIsOfferedAndAnswered)
{
    FolderDialog dialog(nullptr, FolderRequest{"t", QString()});
    const QTreeView *tree = dialog.folderTree();
    EXPECT_FALSE(tree->rootIndex().isValid());
    const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
    EXPECT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);
    dialog.folderTree()->setCurrentIndex(top);
    EXPECT_EQ(dialog.selectedFolder(), QStringLiteral("/"));
    dialog.selectFolder(dir.path() + "/");
    EXPECT_EQ(dialog.selectedFolder(), dir.path());
}

TEST_F(FolderDialogTest, OwnedResizableAndNamed)
{
    QWidget owner;
    const FolderDialog dialog(&owner, FolderRequest{"t", dir.path()});
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("sd"));
    EXPECT_TRUE(dialog.isWindow());
}

} // namespace
