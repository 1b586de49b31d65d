// View > Use the picture's colour profile: the check, the picture read again,
// the step it makes and the status line's note.
#include "app/unit1.h"
#include "preview/picture.h"
#include "support/cases.h"
#include "windowfixture.h"

#include "pictures/colour_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/png_maker.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace tavrenel::app {
namespace {

using namespace testing;

// Whether every channel of every pixel is within one level.
::testing::AssertionResult withinOneLevel(const QImage &actual, const QImage &expected)
{
    // Sizes are compared first so the loop never reads past either image. Each pixel's red, green
    // and blue may differ by at most one level, and alpha is not compared. The first pixel outside
    // that range fails the check and reports its coordinates.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x) {
            const QRgb a = actual.pixel(x, y);
            const QRgb e = expected.pixel(x, y);
            if (std::abs(qRed(a) - qRed(e)) > 1 || std::abs(qGreen(a) - qGreen(e)) > 1 ||
                std::abs(qBlue(a) - qBlue(e)) > 1)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ")";
        }
    return ::testing::AssertionSuccess();
}

// At 150x140 the picture is larger than the 128-pixel regions the tests crop, so a placement at
// (20, 10) still leaves a full 128x128 region: 20+128=148 fits in 150 and 10+128=138 fits in 140.
constexpr QSize kSize{150, 140};

// The form's width and height come from kSize, and the profile bytes are passed through unchanged,
// an empty array included.
testpictures::PngForm formWith(const QByteArray &profile)
{
    testpictures::PngForm form{.width = kSize.width(), .height = kSize.height()};
    form.iccProfile = profile;
    return form;
}

class ColourProfileItem : public MainWindowTest
{
protected:
    // Reads through the editor's current edit, so after an undo or redo it shows the restored
    // state, not a cached one.
    const edit::Picture &picture() const { return form->editor().edit().picture; }
    QString status() const { return form->statusPanel0->text(); }
};

TEST_F(ColourProfileItem, IsTheLastOfTheViewMenuAndOffAtStart)
{
    const QList<QAction *> items = form->View1->actions();
    // The View menu must hold exactly four actions, with the profile item as the fourth.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[3], form->Usecolourprofile1);
    EXPECT_EQ(form->Usecolourprofile1->objectName(), QStringLiteral("Usecolourprofile1"));
    EXPECT_EQ(form->Usecolourprofile1->text(), QStringLiteral("Use the picture's colour profile"));
    EXPECT_TRUE(form->Usecolourprofile1->isCheckable());
    EXPECT_FALSE(form->Usecolourprofile1->isChecked());
    // At start no profile is used and the status line is empty.
    EXPECT_FALSE(picture().colourProfile);
    EXPECT_EQ(status(), QString());
}

// One row per picture kind: converts says whether turning the setting on changes the screen
// pixels. profile is a function, so each case builds its bytes only when it runs.
struct ToggleCase
{
    std::string desc;
    const char *fileName;
    std::function<QByteArray()> profile;
    bool converts;
    const char *status; // the status line with the setting on
};

// A JPEG or PNG (by the name's extension) of kSize carrying the profile.
QByteArray pictureWith(const char *fileName, const QByteArray &profile)
{
    // Only a name ending in ".png" gives a PNG; any other name, such as "damaged.jpg", is encoded
    // as JPEG.
    if (QString::fromLatin1(fileName).endsWith(QStringLiteral(".png")))
        return testpictures::encodePng(formWith(profile));
    testpictures::JpegForm form{.width = kSize.width(), .height = kSize.height()};
    form.iccProfile = profile;
    return testpictures::encodeJpeg(form);
}

class ColourProfileToggle : public ColourProfileItem,
                            public ::testing::WithParamInterface<ToggleCase>
{
};

TEST_P(ColourProfileToggle, ReadsThePictureAgainAsOneStep)
{
    const ToggleCase &c = GetParam();
    const QByteArray profile = c.profile();
    const QString file = path(QString::fromLatin1(c.fileName));
    writeFile(file, pictureWith(c.fileName, profile));
    choose(file);
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    // The screen read as stored, the setting off.
    const QImage stored = preview::loadPlaced(file).screen;
    ASSERT_EQ(picture().screen, stored);
    // Steps are counted after the choice, so the later check measures only the toggle's own step.
    const int steps = form->editor().history().count();

    // Triggering the item both checks it and reads the picture again with the profile.
    form->Usecolourprofile1->trigger();
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(form->Usecolourprofile1->isChecked());
    EXPECT_TRUE(picture().colourProfile);
    EXPECT_EQ(status(), QString::fromLatin1(c.status));
    // A converting case must match the reference within one level and must also differ from the
    // stored read. Without the second check, a toggle that leaves the pixels unchanged would still
    // pass. The damaged, CMYK and no-profile cases keep the stored pixels exactly and differ only
    // in the status note.
    if (c.converts) {
        EXPECT_TRUE(
            withinOneLevel(picture().screen, testpictures::toSrgbByLittleCms(stored, profile)));
        EXPECT_NE(picture().screen, stored);
    } else {
        EXPECT_EQ(picture().screen, stored);
    }
    // The thumbnail and the strips show the screen read.
    EXPECT_EQ(form->backgr->picture(), picture().screen);
    // The title strip's source is the top-left 128x20 region of the screen.
    EXPECT_EQ(form->editor().strips().TitleSource, picture().screen.copy(0, 0, 128, 20));
    // The toggle adds exactly one history step, named in the Undo item.
    EXPECT_EQ(form->editor().history().count(), steps + 1);
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Colour profile"));

    // Undo turns the check and the profile off and restores both the stored pixels and the empty
    // status. Redo brings the note back with the step.
    form->Undo1->trigger();
    EXPECT_FALSE(form->Usecolourprofile1->isChecked());
    EXPECT_FALSE(picture().colourProfile);
    EXPECT_EQ(picture().screen, stored);
    EXPECT_EQ(status(), QString());
    form->Redo1->trigger();
    EXPECT_TRUE(form->Usecolourprofile1->isChecked());
    EXPECT_EQ(status(), QString::fromLatin1(c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ColourProfileToggle,
    ::testing::Values(
        ToggleCase{"display_p3_png", "p3.png", testpictures::displayP3Profile, true, ""},
        ToggleCase{"display_p3_jpeg", "p3.jpg", testpictures::displayP3Profile, true, ""},
        ToggleCase{"damaged", "damaged.jpg", [] { return QByteArray(300, 'Z'); }, false,
                   "Colour profile damaged: not used"},
        ToggleCase{
            "cmyk", "cmyk.jpg",
            [] { return testpictures::withColourSpace(testpictures::displayP3Profile(), "CMYK"); },
            false, "Colour profile unsuitable: not used"},
        ToggleCase{"none", "none.png", [] { return QByteArray(); }, false, ""}),
    tavrenel::testing::caseName);

// Once on, every picture chosen and every placement is read with its profile.
TEST_F(ColourProfileItem, LaterReadsFollowTheSetting)
{
    // The setting is on before any picture is chosen, so every later read uses it.
    form->Usecolourprofile1->trigger();
    EXPECT_TRUE(form->Usecolourprofile1->isChecked());
    const testpictures::PngForm p3 = formWith(testpictures::displayP3Profile());
    writeFile(path("p3.png"), testpictures::encodePng(p3));
    writeFile(path("damaged.jpg"), pictureWith("damaged.jpg", QByteArray(300, 'Z')));
    // The reference is the whole 150x140 picture converted; each check crops it, at (0, 0) for the
    // chosen picture and at (20, 10) after the placement.
    const QImage converted =
        testpictures::toSrgbByLittleCms(testpictures::expectedPngPixels(p3), p3.iccProfile);

    // The damaged picture is chosen first so that the two undos below land on it.
    choose(path("damaged.jpg"));
    EXPECT_EQ(status(), QStringLiteral("Colour profile damaged: not used"));
    EXPECT_EQ(picture().screen, preview::loadPlaced(path("damaged.jpg")).screen);
    choose(path("p3.png"));
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_EQ(status(), QString());
    EXPECT_TRUE(withinOneLevel(picture().screen, converted.copy(0, 0, 128, 128)));
    form->applyPlacement(preview::Placement{0, 1, QPointF(20, 10)});
    ASSERT_TRUE(dialogs.errors.isEmpty()) << dialogs.errors.join(u'\n').toStdString();
    EXPECT_TRUE(picture().colourProfile);
    EXPECT_TRUE(withinOneLevel(picture().screen, converted.copy(20, 10, 128, 128)));
    // Undoing back to the damaged picture brings its note back.
    form->Undo1->trigger();
    // The first undo removes the placement, the second the choice of p3.png.
    form->Undo1->trigger();
    EXPECT_EQ(status(), QStringLiteral("Colour profile damaged: not used"));
}

// A picture that no longer loads: the error box, and nothing changes.
TEST_F(ColourProfileItem, APictureGoneChangesNothing)
{
    const testpictures::PngForm p3 = formWith(testpictures::displayP3Profile());
    writeFile(path("gone.png"), testpictures::encodePng(p3));
    choose(path("gone.png"));
    ASSERT_TRUE(dialogs.errors.isEmpty());
    // The whole edit is copied so the failed toggle can be compared against it with ==.
    const edit::Edit before = form->editor().edit();
    const int steps = form->editor().history().count();
    // The file is removed after it was chosen, so reading it again must fail.
    ASSERT_TRUE(QFile::remove(path("gone.png")));
    form->Usecolourprofile1->trigger();
    // Exactly one error box appears; the item stays unchecked and the edit and history are left as
    // they were.
    ASSERT_EQ(dialogs.errors.size(), 1);
    EXPECT_TRUE(dialogs.errors[0].startsWith(QStringLiteral("Cannot open file ")))
        << dialogs.errors[0].toStdString();
    EXPECT_FALSE(form->Usecolourprofile1->isChecked());
    EXPECT_TRUE(form->editor().edit() == before);
    EXPECT_EQ(form->editor().history().count(), steps);
}

} // namespace
} // namespace tavrenel::app
