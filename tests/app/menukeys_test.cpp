/*
 * Drives the main window's menus with the keyboard alone. The fixture shows and activates the form
 * before each test, and press sends each key to the open popup menu, else the focused widget, else
 * the active window. TearDown closes any popup left open. Tests cover F10, a lone Alt tap,
 * Alt-letter mnemonics and, for each listed command, a path of arrow keys and Return from F10 that
 * must trigger that command exactly once and close the menus.
 */
#include "app/unit1.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using namespace testing;

class MenuKeysTest : public MainWindowTest
{
protected:
    // Menus and shortcuts react only in the active window, so showing and activating come before
    // each test body.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        showAndActivate();
    }

    // Null when no popup is open or the open popup is not a QMenu.
    static QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }

    // Keys go where the keyboard's focus is: the open menu, or the window.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        QWidget *target = QApplication::activePopupWidget();
        if (!target)
            target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        // A failed ASSERT here only returns from press; the test goes on with its next key.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, key, modifiers);
    }

    void closeMenus()
    {
        // Closing one popup can leave its parent popup active, so the loop runs until none remain;
        // an open submenu and its menu take two passes.
        while (QApplication::activePopupWidget())
            QApplication::activePopupWidget()->close();
    }

    // Runs after each test, a failed one too, so no popup stays open into the next test.
    void TearDown() override { closeMenus(); }
};

TEST_F(MenuKeysTest, F10OpensTheFileMenu)
{
    press(Qt::Key_F10);
    EXPECT_EQ(openMenu(), form->N1);
}

TEST_F(MenuKeysTest, TapOfAltReachesTheMenuBar)
{
    // Alt pressed and released with no other key must highlight File in the menu bar without
    // opening it; Down then opens it.
    QTest::keyPress(form.get(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(form.get(), Qt::Key_Alt);
    EXPECT_EQ(form->MainMenu1->activeAction(), form->N1->menuAction());
    press(Qt::Key_Down);
    EXPECT_EQ(openMenu(), form->N1);
}

struct MnemonicCase
{
    const char *desc;
    Qt::Key key;
    const char *menu;
    const char *shown;
};

class MnemonicTest : public MenuKeysTest, public ::testing::WithParamInterface<MnemonicCase>
{
};

TEST_P(MnemonicTest, AltAndTheLetterOpenTheMenu)
{
    const MnemonicCase &c = GetParam();
    auto *menu = form->findChild<QMenu *>(QString::fromLatin1(c.menu));
    ASSERT_NE(menu, nullptr);
    // The text on screen is unchanged: the marker only underlines the letter.
    EXPECT_EQ(QString(menu->title()).remove(u'&'), QString::fromLatin1(c.shown));
    // mnemonic reads the letter after the & in the title, so "&File" must give Alt+F.
    EXPECT_EQ(QKeySequence::mnemonic(menu->title()), QKeySequence(Qt::ALT | c.key));
    press(c.key, Qt::AltModifier);
    EXPECT_EQ(openMenu(), menu);
}

INSTANTIATE_TEST_SUITE_P(Menus, MnemonicTest,
                         ::testing::Values(MnemonicCase{"File", Qt::Key_F, "N1", "File"},
                                           MnemonicCase{"Editing", Qt::Key_E, "N2", "Editing"},
                                           MnemonicCase{"Help", Qt::Key_H, "N3", "Help"}),
                         tavrenel::testing::caseName);

// Every command of the menus, from F10 with arrow keys and Return alone.
struct ReachCase
{
    const char *desc;
    std::vector<Qt::Key> keys; // after F10
    const char *item;
};

class ReachTest : public MenuKeysTest, public ::testing::WithParamInterface<ReachCase>
{
};

TEST_P(ReachTest, CommandRunsFromTheKeyboard)
{
    const ReachCase &c = GetParam();
    // Something to undo, so that "Undo" is enabled and on the way.
    form->sx1->trigger();
    auto *item = form->findChild<QAction *>(QString::fromLatin1(c.item));
    ASSERT_NE(item, nullptr);
    // Counting triggered signals shows that the path reached this very action, and only once.
    int runs = 0;
    QObject::connect(item, &QAction::triggered, [&runs] { ++runs; });
    // Any modal dialog a command runs is handed to this empty hook.
    dialogs.onModal = [](QDialog *) {};
    press(Qt::Key_F10);
    for (Qt::Key key : c.keys)
        press(key);
    EXPECT_EQ(runs, 1);
    // Return must also close every open menu.
    EXPECT_EQ(openMenu(), nullptr);
}

// F10 opens File with no item active, so one Down reaches Save and six reach Exit past a
// separator. For Pattern3: Right opens Editing with Undo active; Down passes the disabled Redo to
// Skin; Right opens Skin at Pattern 1; two Downs reach Pattern 3. Left from File wraps to Help.
INSTANTIATE_TEST_SUITE_P(
    Items, ReachTest,
    ::testing::Values(
        ReachCase{"Save", {Qt::Key_Down, Qt::Key_Return}, "N7"},
        ReachCase{
            "ExportPreviewSheet", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "ExportSheet1"},
        ReachCase{"OpenProject",
                  {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
                  "OpenProject1"},
        ReachCase{"SaveProject",
                  {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
                  "SaveProject1"},
        ReachCase{
            "SaveProjectAs",
            {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
            "SaveProjectAs1"},
        ReachCase{"Exit",
                  {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                   Qt::Key_Down, Qt::Key_Return},
                  "N9"},
        // A menu reached with Left or Right opens with its first command
        // active; disabled ones ("Redo" here) are passed over.
        ReachCase{"Undo", {Qt::Key_Right, Qt::Key_Return}, "Undo1"},
        ReachCase{"Pattern3",
                  {Qt::Key_Right, Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down,
                   Qt::Key_Return},
                  "sx2"},
        ReachCase{
            "BackgroundImages", {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "N15"},
        ReachCase{"Information", {Qt::Key_Left, Qt::Key_Return}, "N4"},
        ReachCase{"InformationRu", {Qt::Key_Left, Qt::Key_Down, Qt::Key_Return}, "Informationru1"},
        ReachCase{"About", {Qt::Key_Left, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, "N6"}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
