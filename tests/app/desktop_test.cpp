// The desktop-facing parts that need no real X server: where windows go on a
// screen, the Place picture view giving up room, the guide shown by the
// editor itself, the main window's keyboard order and the "..." tooltip.
#include "app/beside.h"
#include "app/guidewindow.h"
#include "app/placedialog.h"
#include "app/unit3.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

namespace tavrenel::app {
namespace {

using namespace testing;

struct CentreCase
{
    const char *desc;
    QSize frame;
    QRect room;
    QPoint expected;
};

class CentredIn : public ::testing::TestWithParam<CentreCase>
{
};

TEST_P(CentredIn, KeepsTheFrameOnTheRoom)
{
    EXPECT_EQ(centredIn(GetParam().frame, GetParam().room), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CentredIn,
    ::testing::Values(
        // 1280 x 1024 at scale 1: (1280 - 401) / 2, (1024 - 508) / 2.
        CentreCase{"Roomy", {401, 508}, {0, 0, 1280, 1024}, {439, 258}},
        // 1600 x 1000 at scale 2 is 800 x 500: a frame of 498 fits with 1 to spare.
        CentreCase{"ScaleTwoWideLow", {401, 498}, {0, 0, 800, 500}, {199, 1}},
        // Taller than the room: its top on the room's top, not above it.
        CentreCase{"TallerThanTheRoom", {401, 520}, {0, 0, 800, 500}, {199, 0}},
        CentreCase{"WiderThanTheRoom", {900, 300}, {0, 0, 800, 500}, {0, 100}},
        // A panel at the top and left: the room starts below and right of it.
        CentreCase{"RoomWithPanels", {400, 300}, {40, 30, 800, 500}, {240, 130}}),
    tavrenel::testing::caseName);

struct RoomCase
{
    const char *desc;
    QRect frame;
    QRect room;
    int clearOf;
    QSize decorations;
    QSize expected;
};

class RoomBeside : public ::testing::TestWithParam<RoomCase>
{
};

TEST_P(RoomBeside, IsTheWiderSideLessTheDecorations)
{
    const RoomCase &c = GetParam();
    EXPECT_EQ(roomBeside(c.frame, c.room, c.clearOf, c.decorations), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RoomBeside,
    ::testing::Values(
        // Right of x 362: 800 - 370 = 430, less 2 of frame; left of 199: 191.
        RoomCase{
            "RightOfTheHandset", {199, 1, 401, 498}, {0, 0, 800, 500}, 362, {2, 11}, {428, 489}},
        // The main window at the right edge: the left side is the wider.
        RoomCase{
            "LeftOfTheWindow", {879, 0, 401, 498}, {0, 0, 1280, 1024}, 1042, {2, 11}, {869, 1013}},
        RoomCase{"NoDecorations", {0, 0, 401, 498}, {0, 0, 640, 512}, 163, {0, 0}, {469, 512}}),
    tavrenel::testing::caseName);

class PlaceDialogRoom : public ::testing::Test
{
protected:
    PlaceDialogRoom()
    {
        overview.info.size = QSize(600, 400);
        overview.pixels = QImage(600, 400, QImage::Format_RGB32);
        overview.pixels.fill(kRed);
    }

    preview::PictureRegion overview;
};

TEST_F(PlaceDialogRoom, ViewGivesUpWhatTheDialogLacks)
{
    PlaceDialog dialog(overview, {});
    dialog.adjustSize();
    const QSize whole = dialog.sizeHint();
    ASSERT_EQ(dialog.view->side(), PlacementView::kSide);
    // Roomy enough: nothing changes.
    EXPECT_EQ(dialog.fitWithin(whole), whole);
    EXPECT_EQ(dialog.view->side(), PlacementView::kSide);
    // 100 pixels too narrow: the view is 100 smaller, the dialog fits.
    const QSize fitted = dialog.fitWithin(whole - QSize(100, 0));
    EXPECT_EQ(dialog.view->side(), PlacementView::kSide - 100);
    EXPECT_EQ(fitted.width(), whole.width() - 100);
    EXPECT_EQ(dialog.view->width(), PlacementView::kSide - 100);
    // The frame keeps its place on the picture in the smaller view: 128
    // picture pixels at (384 - 100) / 600 view pixels each.
    EXPECT_DOUBLE_EQ(dialog.view->frameRect().width(), 128 * 284.0 / 600);
    // Never below the least side.
    dialog.fitWithin(QSize(50, 50));
    EXPECT_EQ(dialog.view->side(), PlacementView::kMinSide);
}

TEST(GuideFallback, ShownByTheEditorOnlyWhereTheDesktopHasNoProgram)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray russian = "\xd0\xa0\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2\xd0\xbe\xd0\xb4\xd1\x81"
                               "\xd1\x82\xd0\xb2\xd0\xbe\n  1. \xd0\x97\xd0\xb0\xd1\x87\xd0\xb5\xd0"
                               "\xbc\n";
    writeFile(folder.filePath("Help_ru.txt"), russian);
    QWidget owner;
    FakeDialogs dialogs;

    // The desktop opens it: no window of the editor's.
    openHelpFile(dialogs, &owner, folder.path() + u'/', QStringLiteral("Help_ru.txt"));
    EXPECT_TRUE(owner.findChildren<GuideWindow *>().isEmpty());

    // No program for it: the text, as the file has it, read-only.
    dialogs.desktopOpens = false;
    openHelpFile(dialogs, &owner, folder.path() + u'/', QStringLiteral("Help_ru.txt"));
    const QList<GuideWindow *> guides = owner.findChildren<GuideWindow *>();
    ASSERT_EQ(guides.size(), 1);
    EXPECT_EQ(guides[0]->textView()->toPlainText(), QString::fromUtf8(russian));
    EXPECT_TRUE(guides[0]->textView()->isReadOnly());
    EXPECT_TRUE(guides[0]->isVisible());
    EXPECT_EQ(guides[0]->windowTitle(), QStringLiteral("Help_ru.txt - Tavrenel Edit v1.1"));

    // Again: the same window.
    openHelpFile(dialogs, &owner, folder.path() + u'/', QStringLiteral("Help_ru.txt"));
    EXPECT_EQ(owner.findChildren<GuideWindow *>().size(), 1);

    // A missing guide: no window and no message, as with the desktop's.
    openHelpFile(dialogs, &owner, folder.path() + u'/', QStringLiteral("Help.txt"));
    EXPECT_EQ(owner.findChildren<GuideWindow *>().size(), 1);
    EXPECT_TRUE(dialogs.errors.empty());
    EXPECT_TRUE(dialogs.informations.empty());
    EXPECT_EQ(dialogs.openedUrls.size(), 4u);
}

TEST(GuideFallback, EscapeClosesTheWindow)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    writeFile(folder.filePath("Help.txt"), "guide\n");
    QWidget owner;
    QPointer<GuideWindow> guide = showGuideWindow(&owner, folder.filePath("Help.txt"));
    ASSERT_TRUE(guide);
    QApplication::setActiveWindow(guide);
    ASSERT_TRUE(QTest::qWaitForWindowActive(guide));
    QTest::keyClick(guide->textView(), Qt::Key_Escape);
    EXPECT_TRUE(guide.isNull() || !guide->isVisible());
}

class MainWindowDesktop : public MainWindowTest
{
};

// Tab goes down the layout: the pattern list at the top, the sliders, "...".
TEST_F(MainWindowDesktop, TabFollowsTheLayout)
{
    const QList<QWidget *> expected{form->sx, form->titleL, form->backgrndL, form->softL,
                                    form->Button1};
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        QWidget *next = expected[i]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || !next->isEnabled())
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i + 1]) << expected[i]->objectName().toStdString() << " -> "
                                         << next->objectName().toStdString();
    }
}

TEST_F(MainWindowDesktop, DotsButtonHasATooltip)
{
    EXPECT_EQ(form->Button1->toolTip(), QStringLiteral("Choose a background picture"));
}

TEST_F(MainWindowDesktop, NoMaximiseButtonIsAskedFor)
{
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
    EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "a fixed size";
}

} // namespace
} // namespace tavrenel::app
