/*
 * Checks FolderDialog's behaviour: how the title's line breaks are shown, which folder is
 * preselected, the whole file system as the tree's one top item, and the path field that shows the
 * selection and also takes typed paths. It also covers making new folders, sideways scrolling for
 * long names, and the warning when a folder cannot be made. Each test builds the dialog over a
 * fresh QTemporaryDir. A FakeDialogs records warnings and errors in place of showing boxes, so the
 * tests can read what would have been shown. Parameterized suites take their rows from small
 * structs.
 */
#include "app/folderdialog.h"
#include "support/cases.h"
#include "support/fakedialogs.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

using namespace tavrenel::app;

namespace {

// A title as given and as the label must show it; each "\n\r" pair counts as one break.
struct TitleCase
{
    const char *desc;
    const char *title;
    const char *shown;
};

class FolderTitle : public ::testing::TestWithParam<TitleCase>
{
protected:
    tavrenel::app::testing::FakeDialogs dialogs;
};

// The label must show the same text that the free function gives, so both are checked with each
// row.
TEST_P(FolderTitle, LineFeedCarriageReturnIsOneBreak)
{
    const TitleCase &c = GetParam();
    EXPECT_EQ(lineBreaksForDisplay(QString::fromLatin1(c.title)), QString::fromLatin1(c.shown));
    const FolderDialog dialog(dialogs, nullptr, FolderRequest{QString::fromLatin1(c.title), {}});
    EXPECT_EQ(dialog.titleLabel()->text(), QString::fromLatin1(c.shown));
}

// two_breaks: "a\n\rb\n\rc" loses each \r and gives "a\nb\nc"; a title without breaks passes
// unchanged.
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

// Each test gets its own temporary folder; SetUp fails the test at once if it could not be made.
class FolderDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QTemporaryDir dir;
    tavrenel::app::testing::FakeDialogs dialogs;
};

TEST_F(FolderDialogTest, LastFolderPreselected)
{
    const QString skins = dir.filePath("a/b/skins");
    ASSERT_TRUE(QDir().mkpath(skins));
    // A folder that exists is selected as given, and OK is enabled from the start without any
    // click.
    const FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", skins});
    EXPECT_EQ(dialog.selectedFolder(), skins);
    EXPECT_TRUE(dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->isEnabled());
}

TEST_F(FolderDialogTest, FirstUseStartsAtHome)
{
    // An empty last folder falls back to the home folder, given back in native separators.
    const FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", QString()});
    EXPECT_EQ(dialog.selectedFolder(), QDir::toNativeSeparators(QDir::homePath()));
}

TEST_F(FolderDialogTest, VanishedLastFolderStartsAtHome)
{
    // A last folder that no longer exists also falls back to home, not to its parent, which does
    // exist.
    const FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", dir.filePath("gone")});
    EXPECT_EQ(dialog.selectedFolder(), QDir::toNativeSeparators(QDir::homePath()));
}

// The whole file system is offered: its root is an item and comes back with
// its separator, ordinary folders without a trailing one.
TEST_F(FolderDialogTest, RootIsOfferedAndAnswered)
{
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", QString()});
    const QTreeView *tree = dialog.folderTree();
    // The root index is invalid, so the model's top item, the file-system root, is itself a row of
    // the tree and can be chosen.
    EXPECT_FALSE(tree->rootIndex().isValid());
    const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
    // Exactly one top-level row: the root, which is answered as "/".
    EXPECT_EQ(tree->model()->rowCount(tree->rootIndex()), 1);
    dialog.folderTree()->setCurrentIndex(top);
    EXPECT_EQ(dialog.selectedFolder(), QStringLiteral("/"));
    // A trailing separator is dropped from the answer for any folder but the root.
    dialog.selectFolder(dir.path() + "/");
    EXPECT_EQ(dialog.selectedFolder(), dir.path());
}

TEST_F(FolderDialogTest, OwnedResizableAndNamed)
{
    QWidget owner;
    // With an owner, the dialog is still a window of its own, can be resized by its grip, and
    // carries the object name "sd".
    const FolderDialog dialog(dialogs, &owner, FolderRequest{"t", dir.path()});
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_TRUE(dialog.isSizeGripEnabled());
    EXPECT_EQ(dialog.objectName(), QStringLiteral("sd"));
    EXPECT_TRUE(dialog.isWindow());
}

TEST_F(FolderDialogTest, PathFieldShowsTheSelectedFolder)
{
    const QString skins = dir.filePath("skins");
    ASSERT_TRUE(QDir().mkpath(skins));
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", skins});
    // The field shows native separators, and selecting another folder rewrites it.
    EXPECT_EQ(dialog.pathField()->text(), QDir::toNativeSeparators(skins));
    dialog.selectFolder(dir.path());
    EXPECT_EQ(dialog.pathField()->text(), QDir::toNativeSeparators(dir.path()));
}

// A path typed into the field and the folder it must answer; absolute rows put the temporary
// folder's path before what is typed.
struct TypedCase
{
    const char *desc;
    const char *typed; // below the test's folder; "" for the folder itself
    bool absolute;
    const char *answer; // below the folder; nullptr: none, OK disabled
};

class FolderTyped : public FolderDialogTest, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P(FolderTyped, TypedOrPastedPathIsTheAnswer)
{
    const TypedCase &c = GetParam();
    ASSERT_TRUE(QDir().mkpath(dir.filePath("a/b c")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("other")));
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", dir.filePath("other")});
    // Relative rows are typed as they stand, so "a" gets no answer even though dir/a exists, since
    // mkpath made it for "a/b c".
    const QString typed =
        c.absolute ? dir.path() + QString::fromUtf8(c.typed) : QString::fromUtf8(c.typed);
    // The field starts with the preselected "other" folder, so it is cleared first. keyClicks
    // types one character at a time, so every half-typed path passes through the field on the way.
    dialog.pathField()->clear();
    QTest::keyClicks(dialog.pathField(), typed);
    EXPECT_EQ(dialog.pathField()->text(), typed) << "the field keeps what was typed";
    auto *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
    // No answer: selectedFolder is empty and OK cannot accept.
    if (!c.answer) {
        EXPECT_EQ(dialog.selectedFolder(), QString());
        EXPECT_FALSE(ok->isEnabled());
        return;
    }
    const QString answer = dir.path() + QString::fromUtf8(c.answer);
    EXPECT_EQ(dialog.selectedFolder(), answer);
    EXPECT_TRUE(ok->isEnabled());
    // The tree follows the field.
    const auto *model = dialog.folderTree()->model();
    // FilePathRole gives the tree's current path without native conversion, so it must equal the
    // answer exactly.
    EXPECT_EQ(model->data(dialog.folderTree()->currentIndex(), QFileSystemModel::FilePathRole),
              answer);
}

// Worked: "/a/b c/.." resolves to dir + "/a", and "/a/" loses its separator. "/a/nothing" does not
// exist, and an empty field names nothing.
INSTANTIATE_TEST_SUITE_P(Paths, FolderTyped,
                         ::testing::Values(TypedCase{"folder", "/a/b c", true, "/a/b c"},
                                           TypedCase{"trailing_separator", "/a/", true, "/a"},
                                           TypedCase{"dot_dot", "/a/b c/..", true, "/a"},
                                           TypedCase{"missing", "/a/nothing", true, nullptr},
                                           TypedCase{"relative", "a", false, nullptr},
                                           TypedCase{"empty", "", false, nullptr}),
                         tavrenel::testing::caseName);

TEST_F(FolderDialogTest, NewFolderIsMadeInTheSelectedOneAndSelected)
{
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", dir.path()});
    EXPECT_EQ(dialog.newFolderButton()->text(), QStringLiteral("New folder"));
    // The button makes "New folder" inside the selected folder and selects it.
    dialog.newFolderButton()->click();
    EXPECT_TRUE(QFileInfo(dir.filePath("New folder")).isDir());
    EXPECT_EQ(dialog.selectedFolder(), dir.filePath("New folder"));
    // A second one does not take the first one's name.
    dialog.selectFolder(dir.path());
    EXPECT_TRUE(dialog.createFolder());
    EXPECT_TRUE(QFileInfo(dir.filePath("New folder (2)")).isDir());
    EXPECT_EQ(dialog.selectedFolder(), dir.filePath("New folder (2)"));
}

TEST_F(FolderDialogTest, LongNamesScrollSidewaysInsteadOfBeingCut)
{
    // A 200-character name: the first column must be at least as wide as the text, so the view
    // gets a horizontal scroll range and does not cut the name.
    const QString name(200, u'x');
    ASSERT_TRUE(QDir(dir.path()).mkdir(name));
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", dir.filePath(name)});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTreeView *tree = dialog.folderTree();
    // The scroll range appears only some time after showing, so the test polls for up to 3 seconds
    // before measuring.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tree->horizontalScrollBar()->maximum() > 0; }, 3000));
    const int textWidth = tree->fontMetrics().horizontalAdvance(name);
    EXPECT_GE(tree->columnWidth(0), textWidth);
    EXPECT_GT(tree->horizontalScrollBar()->maximum(), 0);
}

struct MakeFailureCase
{
    const char *desc;
    bool replaceWithFile; // a file where the selected folder was, else nothing
    bool byButton;        // the "New folder" button, else createFolder()
};

class FolderThatCannotBeMade : public FolderDialogTest,
                               public ::testing::WithParamInterface<MakeFailureCase>
{
};

// The selected folder goes away under the dialog: the new folder cannot be
// made there, which a warning over the dialog says, and the selection stays.
TEST_P(FolderThatCannotBeMade, IsReportedOverTheDialogThroughTheSeam)
{
    // The folder is selected while it exists and then taken away, so the dialog still holds a path
    // that is no longer a folder.
    const MakeFailureCase &c = GetParam();
    const QString gone = dir.filePath("gone");
    ASSERT_TRUE(QDir().mkpath(gone));
    FolderDialog dialog(dialogs, nullptr, FolderRequest{"t", gone});
    ASSERT_EQ(dialog.selectedFolder(), gone);
    ASSERT_TRUE(QDir(gone).removeRecursively());
    // Opening a QFile for writing creates an empty file at that path, which is closed when file
    // leaves scope.
    if (c.replaceWithFile) {
        QFile file(gone);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Both ways in must give the same warning; createFolder also reports the failure by returning
    // false.
    if (c.byButton)
        dialog.newFolderButton()->click();
    else
        EXPECT_FALSE(dialog.createFolder());

    // Exactly one warning through the fake, captioned "Choose Folder" and owned by the dialog.
    // There is no error box, no folder is made, and the path field still shows the folder that
    // went away.
    ASSERT_EQ(dialogs.warnings.size(), 1u);
    EXPECT_EQ(dialogs.warnings[0].caption, QStringLiteral("Choose Folder"));
    EXPECT_EQ(dialogs.warnings[0].text,
              QStringLiteral("A folder cannot be made in %1.").arg(QDir::toNativeSeparators(gone)));
    EXPECT_EQ(dialogs.warnings[0].owner, &dialog);
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(gone + QStringLiteral("/New folder")));
    EXPECT_EQ(dialog.pathField()->text(), QDir::toNativeSeparators(gone));
}

INSTANTIATE_TEST_SUITE_P(Failures, FolderThatCannotBeMade,
                         ::testing::Values(MakeFailureCase{"FolderRemoved", false, false},
                                           MakeFailureCase{"FileInItsPlace", true, false},
                                           MakeFailureCase{"ByTheButton", false, true}),
                         tavrenel::testing::caseName);

} // namespace
