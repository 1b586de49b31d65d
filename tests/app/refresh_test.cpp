// The window shows the edit: each command draws the preview once, when it
// ends, and a change of the edit made outside any command reaches every
// control at once.
#include "app/unit1.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>
#include <QComboBox>
#include <QSignalSpy>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>

namespace tavrenel::app {
namespace {

using namespace testing;

// Declared ahead because RedrawCase's functions take a RedrawTest before the class is defined.
class RedrawTest;

struct RedrawCase
{
    const char *desc;
    std::function<void(RedrawTest &, TForm1 &)> prepare; // not counted
    std::function<void(RedrawTest &, TForm1 &)> act;
    int thumbnails; // redraws of backgr
};

class RedrawTest : public MainWindowTest, public ::testing::WithParamInterface<RedrawCase>
{
public:
    // Public so the lambdas in the cases can call it.
    void chooseBands() { choose(path(QStringLiteral("bands.bmp"))); }

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A 200x300 banded picture, distinct from the default background, so choosing it changes
        // the preview.
        writePicture(path("bands.bmp"), bandsPicture({200, 300}), "bmp");
    }
};

TEST_P(RedrawTest, OneCommandDrawsThePreviewOnce)
{
    const RedrawCase &c = GetParam();
    // prepare runs before the spies exist, so its own redraws are not counted.
    if (c.prepare)
        c.prepare(*this, *form);
    const QImage before = form->Imag->picture();
    QSignalSpy previews(form->Imag, &PictureBox::pictureChanged);
    QSignalSpy thumbnails(form->backgr, &PictureBox::pictureChanged);
    c.act(*this, *form);
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // The preview must really change, so a count of one cannot come from a redraw of the same
    // image.
    EXPECT_NE(form->Imag->picture(), before);
    // Exactly one redraw, however many parts of the edit the command changes.
    EXPECT_EQ(previews.count(), 1);
    // The thumbnail redraws only for commands that change the picture or its placement.
    EXPECT_EQ(thumbnails.count(), c.thumbnails);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RedrawTest,
    ::testing::Values(
        RedrawCase{"Slider", nullptr, [](RedrawTest &, TForm1 &f) { f.softL->setValue(-9); }, 0},
        RedrawCase{"PatternFromTheMenu", nullptr, [](RedrawTest &, TForm1 &f) { f.sx2->trigger(); },
                   0},
        RedrawCase{"PatternFromTheList", nullptr,
                   [](RedrawTest &, TForm1 &f) {
                       f.sx->setCurrentIndex(1);
                       // setCurrentIndex does not emit activated, which Qt raises only for user
                       // choices, so the test emits it to reach the handler as a user would.
                       emit f.sx->activated(1);
                   },
                   0},
        RedrawCase{"Picture", nullptr, [](RedrawTest &test, TForm1 &) { test.chooseBands(); }, 1},
        RedrawCase{"Placement", [](RedrawTest &test, TForm1 &) { test.chooseBands(); },
                   [](RedrawTest &, TForm1 &f) {
                       f.applyPlacement({90, 1, QPointF(0, 0)});
                   },
                   1},
        RedrawCase{"HandsetColours", [](RedrawTest &, TForm1 &f) { f.softL->setValue(-77); },
                   [](RedrawTest &, TForm1 &f) { f.Handsetcolours161->trigger(); }, 0},
        RedrawCase{"Dithering",
                   [](RedrawTest &, TForm1 &f) {
                       f.softL->setValue(-77);
                       f.Handsetcolours161->trigger();
                   },
                   [](RedrawTest &, TForm1 &f) { f.Ordered881->trigger(); }, 0},
        RedrawCase{"Undo", [](RedrawTest &, TForm1 &f) { f.sx3->trigger(); },
                   [](RedrawTest &, TForm1 &f) { f.Undo1->trigger(); }, 0}),
    tavrenel::testing::caseName);

TEST_F(MainWindowTest, ControlsFollowTheEditorChangedOutsideACommand)
{
    edit::Editor &editor = form->editor();
    // Each call changes the editor directly, with no control's handler running, and the controls
    // must follow at once.
    editor.setPosition(preview::Strip::Backgrnd, -40);
    EXPECT_EQ(form->backgrndL->value(), -40);
    editor.choosePattern(3);
    EXPECT_EQ(form->sx->currentIndex(), 3);
    EXPECT_TRUE(form->sx3->isChecked());
    EXPECT_FALSE(form->sx0->isChecked());
    editor.setHandsetColours(true);
    EXPECT_TRUE(form->Handsetcolours161->isChecked());
    editor.setDithering(handset::Dithering::Ordered);
    EXPECT_TRUE(form->Ordered881->isChecked());
    EXPECT_FALSE(form->None1->isChecked());
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Dithering"));

    // Two undos take back Dithering and then Skin pattern, as the Redo caption then shows.
    editor.undo();
    editor.undo();
    EXPECT_EQ(form->sx->currentIndex(), 0);
    EXPECT_TRUE(form->sx0->isChecked());
    EXPECT_TRUE(form->None1->isChecked());
    EXPECT_EQ(form->Redo1->text(), QStringLiteral("Redo Skin pattern"));
    EXPECT_TRUE(form->Redo1->isEnabled());
    editor.undo();
    EXPECT_EQ(form->backgrndL->value(), 0);
    // Setting the controls ran none of their handlers: nothing was recorded.
    EXPECT_EQ(editor.history().count(), 3);
    EXPECT_FALSE(form->Undo1->isEnabled());
    EXPECT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
}

TEST_F(MainWindowTest, PlacePictureWaitsForAPicture)
{
    // The default background loaded at startup gives PlacePicture a picture to work on.
    EXPECT_TRUE(form->PlacePicture1->isEnabled()); // the default background
    FakeDialogs none;
    QTemporaryDir empty;
    // An empty folder has no default picture, so construction reports exactly one error and leaves
    // both picture boxes empty.
    TForm1 bare(none, empty.path() + u'/');
    ASSERT_EQ(none.errors.size(), 1);
    EXPECT_FALSE(bare.PlacePicture1->isEnabled());
    EXPECT_TRUE(bare.openi->picture().isNull());
    EXPECT_TRUE(bare.backgr->picture().isNull());
}

} // namespace
} // namespace tavrenel::app
