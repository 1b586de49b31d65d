/*
 * Checks the main editor window through its widgets and a fake dialog layer. Each test gets a
 * built form from the MainWindowTest fixture and drives it by triggering actions, sending keys and
 * mouse clicks, or setting values. It then compares widget geometry, captions, the checked
 * pattern, preview pixels and files written to disk. The fake dialogs record errors, information
 * boxes, opened URLs and modal dialogs, and answer folder prompts from a queue, so user-facing
 * outcomes can be asserted without a real dialog. Tests that need missing pictures unregister the
 * compiled-in resources for one scope and register them again on leaving it.
 */
#include "app/qtdialogs.h"
#include "app/unit1.h"
#include "app/unit3.h"
#include "support/cases.h"
#include "support/fakedialogs.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Outside any namespace, as the resource macros need.
static void unregisterBuiltInPictures()
{
    Q_CLEANUP_RESOURCE(tavrenel_assets);
}

static void registerBuiltInPictures()
{
    Q_INIT_RESOURCE(tavrenel_assets);
}

namespace tavrenel::app {
namespace {

using testing::FakeDialogs;
using testing::MainWindowTest;

// The heading bar colour of each pattern's overlay at a pixel where the
// heading bar has no text: blue, green, amber, violet.
constexpr QPoint kHeadingPixel{30, 15};
// Indexed by pattern: entry i is what the preview must show at kHeadingPixel once the pattern at
// list index i is chosen, so the third pattern (index 2) gives the third colour.
const QRgb kHeadingColour[4] = {qRgb(18, 52, 132), qRgb(22, 96, 38), qRgb(150, 48, 8),
                                qRgb(78, 28, 118)};

// Unregisters the compiled-in pictures for one test, as if the program had
// been built without them.
class WithoutBuiltInPictures
{
public:
    // Construction unregisters and destruction registers again, so the pictures return at the end
    // of the scope even when an ASSERT inside it returns early, and later tests still find them.
    WithoutBuiltInPictures() { unregisterBuiltInPictures(); }
    ~WithoutBuiltInPictures() { registerBuiltInPictures(); }
};

// One expected placement: the widget is found by objectName, and place is its geometry in its
// parent's coordinates, since QWidget::geometry is parent-relative.
struct PlaceCase
{
    const char *desc;
    const char *name;
    const char *parent; // objectName of the parent widget
    QRect place;
    bool visible;
};

class ControlPlaceTest : public MainWindowTest, public ::testing::WithParamInterface<PlaceCase>
{
};

TEST_P(ControlPlaceTest, ControlSitsWhereTheLayoutPutsIt)
{
    const PlaceCase &c = GetParam();
    // isVisible stays false for every widget until its window is shown, so without this even the
    // visible cases would fail.
    form->show();
    auto *widget = form->findChild<QWidget *>(QString::fromLatin1(c.name));
    ASSERT_NE(widget, nullptr) << c.name;
    EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    EXPECT_EQ(widget->geometry(), c.place);
    EXPECT_EQ(widget->isVisible(), c.visible);
}

// The client area is 399 by 469: the 193-wide handset column, controls from x 200, and the 19-row
// status bar under the 450-row handset; the picture holder at x 401 sits past the right edge.
INSTANTIATE_TEST_SUITE_P(
    Layout, ControlPlaceTest,
    ::testing::Values(
        PlaceCase{"HandsetFillsTheLeftColumn", "ima1", "client", {0, 0, 193, 450}, true},
        PlaceCase{"PreviewOnTheHandsetScreen", "Imag", "client", {34, 72, 128, 128}, true},
        PlaceCase{"PictureHolderOutsideAndHidden", "openi", "client", {401, 8, 128, 128}, false},
        PlaceCase{"StatusBarAtTheBottom", "StatusBar1", "client", {0, 450, 399, 19}, true},
        PlaceCase{"PatternListInSkinBox", "sx", "GroupBox1", {24, 16, 145, 21}, true},
        PlaceCase{
            "BackgrndSliderInBrightnessBox", "backgrndL", "GroupBox2", {11, 88, 166, 25}, true},
        PlaceCase{"BackgroundBox", "GroupBox3", "client", {200, 248, 193, 169}, true},
        PlaceCase{"BrowseButtonBesideThumbnail", "Button1", "GroupBox3", {152, 24, 27, 17}, true},
        PlaceCase{"Thumbnail", "backgr", "GroupBox3", {16, 24, 128, 128}, true}),
    tavrenel::testing::caseName);

// Captions keep their leading and trailing spaces; the list must hold exactly four fixed,
// non-editable entries, of which the first and last are checked by text.
TEST_F(MainWindowTest, CaptionsAndListAreTheProgramsOwn)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Tavrenel Edit v1.1"));
    EXPECT_EQ(form->GroupBox1->title(), QStringLiteral(" Skin "));
    EXPECT_EQ(form->GroupBox2->title(), QStringLiteral(" Brightness "));
    EXPECT_EQ(form->GroupBox3->title(), QStringLiteral(" Background images "));
    EXPECT_EQ(form->Label1->text(), QStringLiteral("Title"));
    EXPECT_EQ(form->Label2->text(), QStringLiteral("Backgrnd"));
    EXPECT_EQ(form->Label3->text(), QStringLiteral("Soft"));
    EXPECT_EQ(form->Button1->text(), QStringLiteral("..."));
    EXPECT_EQ(form->statusPanel0->text(), QString());
    EXPECT_EQ(form->statusPanel1->text(), QStringLiteral("by Quorvane"));
    // Only a lower bound is fixed for the second status panel's width, so its text has room.
    EXPECT_GE(form->statusPanel1->width(), 50);
    ASSERT_EQ(form->sx->count(), 4);
    EXPECT_EQ(form->sx->itemText(0), QStringLiteral("Pattern 1"));
    EXPECT_EQ(form->sx->itemText(3), QStringLiteral("Pattern 4"));
    EXPECT_FALSE(form->sx->isEditable());
    // Height -11: 8 point at 96 dpi.
    EXPECT_EQ(form->font().pixelSize(), 11);
}

// shortcut is compared with the action's own QKeySequence; an empty sequence means the item must
// have none.
struct MenuCase
{
    const char *desc;
    const char *name;
    const char *menu; // objectName of the menu holding it
    const char *caption;
    QKeySequence shortcut;
};

class MenuItemTest : public MainWindowTest, public ::testing::WithParamInterface<MenuCase>
{
};

TEST_P(MenuItemTest, ItemHasItsCaptionAndShortcut)
{
    const MenuCase &c = GetParam();
    auto *menu = form->findChild<QMenu *>(QString::fromLatin1(c.menu));
    ASSERT_NE(menu, nullptr) << c.menu;
    // Only actions added directly to that menu are searched; if two share a name, the last one
    // wins.
    QAction *found = nullptr;
    for (QAction *action : menu->actions())
        if (action->objectName() == QString::fromLatin1(c.name))
            found = action;
    ASSERT_NE(found, nullptr) << c.name;
    EXPECT_EQ(found->text(), QString::fromUtf8(c.caption));
    EXPECT_EQ(found->shortcut(), c.shortcut);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuItemTest,
    ::testing::Values(
        MenuCase{"Save", "N7", "N1", "Save (backgrnd, soft, title)",
                 QKeySequence(Qt::CTRL | Qt::Key_S)},
        MenuCase{"Exit", "N9", "N1", "Exit", QKeySequence(Qt::ALT | Qt::Key_F4)},
        MenuCase{"Pattern1", "sx0", "N10", "Pattern 1", QKeySequence()},
        MenuCase{"Pattern4", "sx3", "N10", "Pattern 4", QKeySequence()},
        MenuCase{"BackgroundImages", "N15", "N2", "Background images", QKeySequence()},
        MenuCase{"Information", "N4", "N3", "Information", QKeySequence(Qt::Key_F1)},
        MenuCase{"InformationRu", "Informationru1", "N3", "Information_ru", QKeySequence()},
        MenuCase{"About", "N6", "N3", "About", QKeySequence()}),
    tavrenel::testing::caseName);

// The menu bar's actions are the menus' own menu actions, so their order here is the order on
// screen; the Skin submenu is checked by title only.
TEST_F(MainWindowTest, MenuBarHoldsTheFourMenusInOrder)
{
    const QList<QAction *> top = form->MainMenu1->actions();
    ASSERT_EQ(top.size(), 4);
    EXPECT_EQ(top[0]->menu(), form->N1);
    EXPECT_EQ(top[1]->menu(), form->N2);
    EXPECT_EQ(top[2]->menu(), form->View1);
    EXPECT_EQ(top[3]->menu(), form->N3);
    // The "&" marks the mnemonic letter; it is not shown.
    EXPECT_EQ(form->N1->title(), QStringLiteral("&File"));
    EXPECT_EQ(form->N2->title(), QStringLiteral("&Editing"));
    EXPECT_EQ(form->View1->title(), QStringLiteral("&View"));
    EXPECT_EQ(form->N10->title(), QStringLiteral("Skin"));
    EXPECT_EQ(form->N3->title(), QStringLiteral("&Help"));
    // N8 and N5 must be separator actions, not commands.
    EXPECT_TRUE(form->N8->isSeparator());
    EXPECT_TRUE(form->N5->isSeparator());
}

TEST_F(MainWindowTest, ClientAreaIsFixedAndCannotBeResized)
{
    showAndActivate();
    EXPECT_EQ(form->centralWidget()->size(), QSize(399, 469));
    // The window is fixed when its minimum and maximum sizes both equal its current size; the
    // resize by 120 by 80 is then refused, and processEvents lets any pending resize land before
    // the size is compared again.
    const QSize before = form->size();
    EXPECT_EQ(form->minimumSize(), before);
    EXPECT_EQ(form->maximumSize(), before);
    form->resize(before + QSize(120, 80));
    QApplication::processEvents();
    EXPECT_EQ(form->size(), before);
    // No maximize button for a window that cannot grow, while minimizing stays available.
    EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(form->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
}

// The start state: index 0 in both the list and the Skin menu, the first pattern's heading colour,
// a handset picture of the widget's size (193 by 450) and a grey window background.
TEST_F(MainWindowTest, StartsWithPatternOneCheckedOverWhiteStrips)
{
    EXPECT_EQ(form->sx->currentIndex(), 0);
    EXPECT_TRUE(form->sx0->isChecked());
    EXPECT_FALSE(form->sx1->isChecked());
    EXPECT_FALSE(form->sx2->isChecked());
    EXPECT_FALSE(form->sx3->isChecked());
    EXPECT_EQ(preview(kHeadingPixel), kHeadingColour[0]);
    EXPECT_EQ(form->ima1->picture().size(), QSize(193, 450));
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(192, 192, 192));
    // Any errors are joined into the failure message, so a failing run shows their text.
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

struct CloseCase
{
    const char *desc;
    bool byShortcut;
};

class CloseTest : public MainWindowTest, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(CloseTest, ClosesTheWindow)
{
    // The window must be shown and active for the Alt+F4 shortcut, which the Exit action N9
    // carries, to reach it.
    showAndActivate();
    ASSERT_TRUE(form->isVisible());
    if (GetParam().byShortcut)
        QTest::keyClick(form.get(), Qt::Key_F4, Qt::AltModifier);
    else
        form->N9->trigger();
    // Closing hides the widget, so a false isVisible is the sign of a close in both cases.
    EXPECT_FALSE(form->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Exit, CloseTest,
                         ::testing::Values(CloseCase{"AltF4", true}, CloseCase{"ExitItem", false}),
                         tavrenel::testing::caseName);

TEST_F(MainWindowTest, HelpItemsAskTheDesktopForTheHelpFilesBesideTheProgram)
{
    // The fake records each URL handed to the desktop; the two items must ask for Help.txt and
    // Help_ru.txt in the program folder, in trigger order.
    form->N4->trigger();
    form->Informationru1->trigger();
    ASSERT_EQ(dialogs.openedUrls.size(), 2u);
    EXPECT_EQ(dialogs.openedUrls[0], QUrl::fromLocalFile(path("Help.txt")));
    EXPECT_EQ(dialogs.openedUrls[1], QUrl::fromLocalFile(path("Help_ru.txt")));
    // Neither file exists in the program folder here: no message of ours.
    EXPECT_TRUE(dialogs.errors.isEmpty());
    EXPECT_TRUE(dialogs.informations.empty());
}

TEST_F(MainWindowTest, AboutShowsTheSameAboutDialogEachTime)
{
    // The about dialog is built here and handed in, so the fake can record its objectName each
    // time it is run modally.
    TForm3 about(dialogs, form.get());
    form->setAboutDialog(&about);
    form->N6->trigger();
    form->N6->trigger();
    EXPECT_EQ(dialogs.modalDialogs,
              (std::vector<QString>{QStringLiteral("Form3"), QStringLiteral("Form3")}));
}

TEST_F(MainWindowTest, SaveWritesTheSelectedPatternsFilesIntoTheChosenFolder)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    // sx2 selects the third pattern, whose files carry the suffix 2; the queued answer is what the
    // folder prompt returns.
    form->sx2->trigger();
    dialogs.folderAnswers.push_back(target.path());
    form->N7->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // Exact sizes pin the written format, and one information box with the program's title
    // confirms the save.
    EXPECT_EQ(QFileInfo(target.filePath("title2.ani")).size(), 5120);
    EXPECT_EQ(QFileInfo(target.filePath("backgrnd2.ani")).size(), 23040);
    EXPECT_EQ(QFileInfo(target.filePath("soft2.ani")).size(), 4608);
    ASSERT_EQ(dialogs.informations.size(), 1u);
    EXPECT_EQ(dialogs.informations[0].caption, QStringLiteral("Tavrenel Edit v1.1"));
}

TEST_F(MainWindowTest, CtrlSRunsTheSaveCommand)
{
    QTemporaryDir target;
    ASSERT_TRUE(target.isValid());
    dialogs.folderAnswers.push_back(target.path());
    showAndActivate();
    QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // The answer queue empties only when the folder prompt takes its answer, so an empty queue
    // proves Ctrl+S reached Save; no pattern was chosen, so the files end in 0.
    EXPECT_TRUE(dialogs.folderAnswers.empty()) << "the folder dialog was not asked";
    EXPECT_EQ(QFileInfo(target.filePath("title0.ani")).size(), 5120);
    EXPECT_EQ(QFileInfo(target.filePath("soft0.ani")).size(), 4608);
    EXPECT_EQ(dialogs.informations.size(), 1u);
}

// How a test picks a pattern: through the Skin menu's action or by arrow keys on the list.
enum class Chooser { Menu, List };

struct PatternCase
{
    const char *desc;
    Chooser chooser;
    int index;
};

class PatternChoiceTest : public MainWindowTest, public ::testing::WithParamInterface<PatternCase>
{
};

TEST_P(PatternChoiceTest, SelectsTheItemMovesTheCheckAndRedraws)
{
    const PatternCase &c = GetParam();
    showAndActivate();
    if (c.chooser == Chooser::Menu) {
        const QAction *items[] = {form->sx0, form->sx1, form->sx2, form->sx3};
        // The array holds pointers to const, so the cast is needed to call trigger.
        const_cast<QAction *>(items[c.index])->trigger();
    } else {
        // The user steps down the closed list with the arrow key.
        form->sx->setFocus();
        // Each Down moves the closed list one entry from index 0, so index 2 takes two presses and
        // index 1 takes one.
        for (int i = 0; i < c.index; ++i)
            QTest::keyClick(form->sx, Qt::Key_Down);
    }
    EXPECT_EQ(form->sx->currentIndex(), c.index);
    const QAction *items[] = {form->sx0, form->sx1, form->sx2, form->sx3};
    // Exactly one menu item, the chosen one, may be checked.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[i]->isChecked(), i == c.index) << "menu item " << i;
    EXPECT_EQ(preview(kHeadingPixel), kHeadingColour[c.index]);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Patterns, PatternChoiceTest,
                         ::testing::Values(PatternCase{"Pattern3FromMenu", Chooser::Menu, 2},
                                           PatternCase{"Pattern3FromList", Chooser::List, 2},
                                           PatternCase{"Pattern2FromList", Chooser::List, 1},
                                           PatternCase{"Pattern4FromMenu", Chooser::Menu, 3},
                                           PatternCase{"BackToPattern1FromMenu", Chooser::Menu, 0}),
                         tavrenel::testing::caseName);

// setCurrentIndex changes the list without a user action; the check must stay on the first item
// and the preview keep the first pattern's heading colour.
TEST_F(MainWindowTest, SelectionMadeInCodeRunsNoHandler)
{
    form->sx->setCurrentIndex(2);
    EXPECT_TRUE(form->sx0->isChecked());
    EXPECT_FALSE(form->sx2->isChecked());
    EXPECT_EQ(preview(kHeadingPixel), kHeadingColour[0]);
}

// Choosing the third pattern without the pictures must raise exactly one error, naming S3 for
// index 2. The list and the check still move, and the preview must equal its earlier image.
TEST_F(MainWindowTest, MissingOverlayIsReportedOnceAndDrawsNothing)
{
    const QImage before = form->Imag->picture();
    {
        WithoutBuiltInPictures missing;
        form->sx2->trigger();
    }
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Resource S3 not found.")});
    EXPECT_EQ(form->sx->currentIndex(), 2);
    EXPECT_TRUE(form->sx2->isChecked());
    EXPECT_EQ(form->Imag->picture(), before);
}

// Runs without the fixture, so the form's constructor itself meets the missing pictures.
TEST(MainWindowStartTest, ErrorInFormCreateIsReportedBeforeTheWindowShows)
{
    QTemporaryDir folder;
    // A white 128 by 128 background image is written first, so the only error expected is the
    // missing overlay resource S1.
    testing::writePicture(folder.filePath(QStringLiteral("Images/xp_blue.jpg")),
                          testing::filled({128, 128}, testing::kWhite), "jpg");
    FakeDialogs dialogs;
    bool shownAtError = true;
    TForm1 *created = nullptr;
    // At each error this records whether any top-level widget is visible; the flag starts true, so
    // if no error is reported at all the check below fails too.
    dialogs.onError = [&](const QString &) {
        shownAtError = false;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                shownAtError = true;
    };
    std::unique_ptr<TForm1> form;
    {
        // Only construction runs without the pictures; they are registered again at the end of
        // this block, before the form is shown.
        WithoutBuiltInPictures missing;
        form = std::make_unique<TForm1>(dialogs, folder.path() + u'/');
        created = form.get();
    }
    EXPECT_EQ(dialogs.errors, QStringList{QStringLiteral("Resource S1 not found.")});
    EXPECT_FALSE(shownAtError);
    // Start-up goes on: the window opens and works once the pictures are there.
    created->show();
    EXPECT_TRUE(created->isVisible());
    // After re-registration the second pattern draws its own heading colour, so a failed load at
    // start-up leaves the form usable.
    created->sx1->trigger();
    EXPECT_EQ(created->Imag->picture().pixel(kHeadingPixel), kHeadingColour[1]);
}

// expected is the value after one key from the start value 0: arrows move by 1, Page keys by 2,
// and Home and End go to the range ends -200 and 200.
struct SliderKeyCase
{
    const char *desc;
    Qt::Key key;
    int expected;
};

class SliderKeyTest : public MainWindowTest, public ::testing::WithParamInterface<SliderKeyCase>
{
};

TEST_P(SliderKeyTest, KeyMovesTheSlider)
{
    showAndActivate();
    // The slider needs focus for the key to move it.
    form->backgrndL->setFocus();
    QTest::keyClick(form->backgrndL, GetParam().key);
    EXPECT_EQ(form->backgrndL->value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Keys, SliderKeyTest,
                         ::testing::Values(SliderKeyCase{"RightByOne", Qt::Key_Right, 1},
                                           SliderKeyCase{"LeftByOne", Qt::Key_Left, -1},
                                           SliderKeyCase{"PageUpByTwo", Qt::Key_PageUp, 2},
                                           SliderKeyCase{"PageDownByTwo", Qt::Key_PageDown, -2},
                                           SliderKeyCase{"HomeToLowEnd", Qt::Key_Home, -200},
                                           SliderKeyCase{"EndToHighEnd", Qt::Key_End, 200}),
                         tavrenel::testing::caseName);

TEST_F(MainWindowTest, ClickInTheChannelMovesByTwo)
{
    showAndActivate();
    QSlider *slider = form->softL;
    // The handle sits in the middle at value 0, so a click 4 pixels above centre and 8 pixels in
    // from an end lands in the groove and moves one page step toward it: 0 to 2, then back to 0.
    const int y = slider->height() / 2 - 4;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() - 8, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() - 8, y));
    EXPECT_EQ(slider->value(), 2);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(8, y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(8, y));
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(MainWindowTest, SlidersSpanTheRangeWithEndTicksOnly)
{
    for (const QSlider *slider : {form->titleL, form->backgrndL, form->softL}) {
        EXPECT_EQ(slider->minimum(), -200);
        EXPECT_EQ(slider->maximum(), 200);
        EXPECT_EQ(slider->value(), 0);
        EXPECT_EQ(slider->tickPosition(), QSlider::TicksBelow);
        // A tick interval of 400 equals the whole span from -200 to 200, so ticks fall only at the
        // two ends.
        EXPECT_EQ(slider->tickInterval(), 400);
        EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    }
}

// Column 0 of every overlay is see-through, so it shows the strips as they are.
struct StripCase
{
    const char *desc;
    const char *slider;
    // The first and last row of each strip: title rows 0 to 19, backgrnd rows 20 to 109, soft rows
    // 110 to 127; each is W when unchanged or D when darkened.
    QRgb row0, row19, row20, row109, row110, row127;
};

class SliderStripTest : public MainWindowTest, public ::testing::WithParamInterface<StripCase>
{
};

TEST_P(SliderStripTest, SliderChangesOnlyItsOwnStrip)
{
    const StripCase &c = GetParam();
    showAndActivate();
    auto *slider = form->findChild<QSlider *>(QString::fromLatin1(c.slider));
    ASSERT_NE(slider, nullptr);
    slider->setFocus();
    // A white strip at -200 turns (42, 42, 42).
    QTest::keyClick(slider, Qt::Key_Home);
    // With backgrndL at -200, rows 20 and 109 must read D while rows 0, 19, 110 and 127 stay W.
    EXPECT_EQ(preview(0, 0), c.row0);
    EXPECT_EQ(preview(0, 19), c.row19);
    EXPECT_EQ(preview(0, 20), c.row20);
    EXPECT_EQ(preview(0, 109), c.row109);
    EXPECT_EQ(preview(0, 110), c.row110);
    EXPECT_EQ(preview(0, 127), c.row127);
    // The overlay stays on top.
    EXPECT_EQ(preview(kHeadingPixel), kHeadingColour[0]);
}

constexpr QRgb W = 0xffffffff;
constexpr QRgb D = 0xff2a2a2a; // (42, 42, 42)

INSTANTIATE_TEST_SUITE_P(Strips, SliderStripTest,
                         ::testing::Values(StripCase{"Title", "titleL", D, D, W, W, W, W},
                                           StripCase{"Backgrnd", "backgrndL", W, W, D, D, W, W},
                                           StripCase{"Soft", "softL", W, W, W, W, D, D}),
                         tavrenel::testing::caseName);

TEST(ErrorBoxTest, StopIconOneOkButtonAndTheProgramsTitle)
{
    // The built box is inspected directly: the program's title, the given text, the Critical icon,
    // a single Ok button and no parent widget.
    const auto box = makeErrorBox(QStringLiteral("Cannot open file /tmp/x.jpg."));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Tavrenel Edit v1.1"));
    EXPECT_EQ(box->text(), QStringLiteral("Cannot open file /tmp/x.jpg."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->parentWidget(), nullptr);
}

} // namespace
} // namespace tavrenel::app
