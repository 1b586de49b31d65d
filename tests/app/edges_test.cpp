// The editor's edges: every failure that reaches the error box is a sentence,
// the open dialog's preview swallows every failure inside Qt's slots, and
// windows open beside the main window.
#include "app/beside.h"
#include "app/failure.h"
#include "app/opendialog.h"
#include "app/unit3.h"
#include "preview/picture.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QAction>

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

namespace tavrenel::app {
namespace {

using namespace testing;

// One failure and the two texts it must come out as: failureMessage's own text, and the error
// box's text, which in every row here is that text with a full stop added.
struct FailureCase
{
    const char *desc;
    std::function<void()> fail;
    const char *message; // what failureMessage says
    const char *box;     // what the error box shows
};

// Shared by both suites below, one row per kind of throw. The program's own Error and
// PlacementError keep their text. std::bad_alloc and std::bad_array_new_length, which derives from
// it, read "Out of memory". Other standard exceptions get "Unexpected error: " before their
// what(). A what() of only a space, or a thrown int, gives "Unexpected error" alone.
const FailureCase kFailures[] = {
    {"OwnError", [] { throw Error(QStringLiteral("Cannot open file /tmp/a.jpg")); },
     "Cannot open file /tmp/a.jpg", "Cannot open file /tmp/a.jpg."},
    {"PlacementError", [] { throw preview::PlacementError(QStringLiteral("Scale out of range")); },
     "Scale out of range", "Scale out of range."},
    {"OutOfMemory", [] { throw std::bad_alloc(); }, "Out of memory", "Out of memory."},
    {"ArrayTooLong", [] { throw std::bad_array_new_length(); }, "Out of memory", "Out of memory."},
    {"LibraryError", [] { throw std::runtime_error("vector too long"); },
     "Unexpected error: vector too long", "Unexpected error: vector too long."},
    {"LibraryErrorWithoutWords", [] { throw std::logic_error(" "); }, "Unexpected error",
     "Unexpected error."},
    {"NotAnException", [] { throw 42; }, "Unexpected error", "Unexpected error."},
};

class FailureMessage : public ::testing::TestWithParam<FailureCase>
{
};

TEST_P(FailureMessage, IsASentence)
{
    // failureMessage takes an exception_ptr, so the failure is caught with catch (...), which also
    // takes the thrown int, and kept as the current exception.
    std::exception_ptr failure;
    try {
        GetParam().fail();
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failureMessage(failure), QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureMessage, ::testing::ValuesIn(kFailures),
                         tavrenel::testing::caseName);

class FailureInAWindow : public MainWindowTest, public ::testing::WithParamInterface<FailureCase>
{
};

// Whatever a command meets on its way is reported in the error box, once,
// and the window goes on.
TEST_P(FailureInAWindow, ReachesTheErrorBoxAsASentence)
{
    // With an about dialog set, triggering N6 is expected to reach the fake's modal hook, where
    // onModal throws the row's failure in the middle of the command.
    TForm3 about(dialogs, form.get());
    form->setAboutDialog(&about);
    dialogs.onModal = [fail = GetParam().fail](QDialog *) { fail(); };
    form->N6->trigger();
    EXPECT_EQ(dialogs.errors, QStringList{QString::fromUtf8(GetParam().box)});
    // The hook is cleared so the next command runs normally; sx1 must still choose pattern index
    // 1, and the error list must still hold one entry, so the failure was reported once and the
    // window went on.
    dialogs.onModal = nullptr;
    form->sx1->trigger();
    EXPECT_EQ(form->editor().edit().pattern, 1);
    EXPECT_EQ(dialogs.errors.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailureInAWindow, ::testing::ValuesIn(kFailures),
                         tavrenel::testing::caseName);

// One loader given to readPictureToFit and what it must give back inside a 40 x 40 box; a null
// QImage has size (0, 0).
struct LoaderCase
{
    const char *desc;
    OverviewLoader load;
    QSize shown;    // (0, 0): nothing to show, "(None)"
    QSize fullSize; // as reported
};

// Acts as a loader that read a 400 x 200 picture at a quarter of its size: 100 x 50 pixels, a 2:1
// shape that fits the test's 40 x 40 box as 40 x 20, as the Loads row expects.
preview::PictureRegion overview100x50(const QString &, QSize)
{
    preview::PictureRegion region;
    region.info.size = QSize(400, 200);
    region.reduction = 4;
    region.pixels = filled({100, 50}, kGreen);
    return region;
}

class ReadPictureToFit : public ::testing::TestWithParam<LoaderCase>
{
};

// The open dialog's preview runs inside Qt's slots: any failure of the
// loader is a picture it cannot show.
TEST_P(ReadPictureToFit, ShowsWhatLoadsAndNothingForAnyFailure)
{
    const LoaderCase &c = GetParam();
    // (-2, -2) is a mark that every failing row expects back unchanged, so on failure
    // readPictureToFit must leave the full size alone.
    QSize full(-2, -2);
    const QImage image = readPictureToFit(QStringLiteral("/x.jpg"), QSize(40, 40), &full, c.load);
    EXPECT_EQ(image.size(), c.shown);
    EXPECT_EQ(full, c.fullSize);
}

INSTANTIATE_TEST_SUITE_P(
    Loaders, ReadPictureToFit,
    ::testing::Values(LoaderCase{"Loads", overview100x50, QSize(40, 20), QSize(400, 200)},
                      LoaderCase{"ProgramsOwnError",
                                 [](const QString &, QSize) -> preview::PictureRegion {
                                     throw Error(QStringLiteral("JPEG error #53"));
                                 },
                                 QSize(0, 0), QSize(-2, -2)},
                      LoaderCase{"OutOfMemory",
                                 [](const QString &, QSize) -> preview::PictureRegion {
                                     throw std::bad_alloc();
                                 },
                                 QSize(0, 0), QSize(-2, -2)},
                      LoaderCase{"LibraryError",
                                 [](const QString &, QSize) -> preview::PictureRegion {
                                     throw std::length_error("too long");
                                 },
                                 QSize(0, 0), QSize(-2, -2)},
                      LoaderCase{"NotAnException",
                                 [](const QString &, QSize) -> preview::PictureRegion { throw 7; },
                                 QSize(0, 0), QSize(-2, -2)}),
    tavrenel::testing::caseName);

struct BesideCase
{
    const char *desc;
    QSize size;
    QRect frame;
    std::optional<int> clearOf;
    QPoint expected;
};

class PlaceBeside : public ::testing::TestWithParam<BesideCase>
{
};

// On a screen whose available area is 1000 x 800 from (0, 0).
TEST_P(PlaceBeside, KeepsBothWindowsInSight)
{
    const BesideCase &c = GetParam();
    EXPECT_EQ(placeBeside(c.size, c.frame, QRect(0, 0, 1000, 800), c.clearOf), c.expected);
}

// Worked: a 400 wide frame at x 100 has right() 499, so the window fits on its right at 499 + 8 =
// 507. At x 600 it would end at 1107, past 1000, so it goes left to 600 − 8 − 200 = 392. An 850
// wide frame leaves room on neither side, so x is clearOf + 8 = 308, or 999 − 200 = 799 when that
// passes the screen, or 0 without clearOf. The top follows the frame's y, held between 0 and 799 −
// 300 = 499, and is 0 for a window taller than 800.
INSTANTIATE_TEST_SUITE_P(
    Places, PlaceBeside,
    ::testing::Values(
        BesideCase{"RightWhereThereIsRoom", {200, 300}, {100, 100, 400, 500}, 300, {507, 100}},
        BesideCase{"LeftWhereTheRightEnds", {200, 300}, {600, 100, 300, 500}, 300, {392, 100}},
        BesideCase{"ClearOfWhatMustStayInSight", {200, 300}, {100, 50, 850, 500}, 300, {308, 50}},
        BesideCase{"RoomsLeftEdgeWithNothingToKeepClearOf",
                   {200, 300},
                   {100, 50, 850, 500},
                   std::nullopt,
                   {0, 50}},
        BesideCase{"ClearOfButStillOnTheScreen", {200, 300}, {100, 50, 850, 500}, 900, {799, 50}},
        BesideCase{"TopKeptOnTheScreen", {200, 300}, {100, 700, 400, 50}, 300, {507, 499}},
        BesideCase{"TopAboveTheScreenComesDown", {200, 300}, {100, -40, 400, 50}, 300, {507, 0}},
        BesideCase{"TallerThanTheScreenAtItsTop", {200, 900}, {100, 300, 400, 50}, 300, {507, 0}}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
