// Pictures decoded off the window's thread: the worker on its own (the
// latest request wins, results come in order, the event loop runs meanwhile,
// the busy cursor), the open dialog's pane and the main window with a reader
// that waits for the test's word.
#include "app/decodeworker.h"
#include "app/opendialog.h"
#include "app/unit1.h"
#include "base/error.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMimeData>
#include <QSemaphore>
#include <QSlider>
#include <QTimer>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace tavrenel::app {
namespace {

using namespace testing;

// A gate a decode waits at until the test opens it; it never waits for
// ever, so a broken test ends instead of hanging.
class Gate
{
public:
    void wait() { m_open.tryAcquire(1, 30000); }
    void open() { m_open.release(1000); }

private:
    QSemaphore m_open;
};

// What the decodes did, written on the worker's thread, read on the test's.
class Log
{
public:
    void started(int value)
    {
        const std::lock_guard lock(m_mutex);
        m_started.push_back(value);
    }
    std::vector<int> startedList() const
    {
        const std::lock_guard lock(m_mutex);
        return m_started;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_started;
};

bool waitUntilIdle(const DecodeWorker &worker)
{
    return QTest::qWaitFor([&] { return !worker.busy(); }, 20000);
}

struct LatestCase
{
    const char *desc;
    int requests;             // 1, 2, ... n: the first waits at the gate
    bool dropAtEnd;           // drop() after the last request
    std::vector<int> started; // the decodes that ran
    std::vector<int> arrived; // the handlers that were called
};

class LatestRequestWins : public ::testing::TestWithParam<LatestCase>
{
};

// While the first decode runs, later requests queue up: only the last one
// starts once the first ends, and only its handler is called.
TEST_P(LatestRequestWins, OlderRequestsAreDropped)
{
    const LatestCase &c = GetParam();
    Gate gate;
    Log log;
    std::vector<int> arrived;
    int idles = 0;
    DecodeWorker worker;
    QObject::connect(&worker, &DecodeWorker::idle, [&] { ++idles; });
    for (int value = 1; value <= c.requests; ++value) {
        worker.request<int>(
            [&, value] {
                log.started(value);
                if (value == 1)
                    gate.wait();
                return value * 10;
            },
            [&](Decoded<int> decoded) { arrived.push_back(decoded.take()); });
        if (value == 1) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !log.startedList().empty(); }));
        }
        EXPECT_TRUE(worker.busy());
    }
    if (c.dropAtEnd) {
        worker.drop();
        EXPECT_FALSE(worker.busy());
    }
    gate.open();
    ASSERT_TRUE(waitUntilIdle(worker));
    // A later request runs after the dropped ones have ended; its arrival
    // shows that theirs have had their turn too.
    bool later = false;
    worker.request<int>(
        [&] {
            log.started(0);
            return 0;
        },
        [&](Decoded<int>) { later = true; });
    ASSERT_TRUE(waitUntilIdle(worker));
    EXPECT_TRUE(later);
    std::vector<int> started = c.started;
    started.push_back(0);
    EXPECT_EQ(log.startedList(), started);
    EXPECT_EQ(arrived, c.arrived);
    EXPECT_EQ(idles, 2); // once for the last of the table's requests, once for the later one
}

INSTANTIATE_TEST_SUITE_P(
    Requests, LatestRequestWins,
    ::testing::Values(LatestCase{"One", 1, false, {1}, {10}},
                      LatestCase{"SecondReplacesRunningFirst", 2, false, {1, 2}, {20}},
                      LatestCase{"MiddleOneNeverStarts", 3, false, {1, 3}, {30}},
                      LatestCase{"ManyWaitingOnlyLastStarts", 6, false, {1, 6}, {60}},
                      LatestCase{"DropLeavesNothing", 1, true, {1}, {}},
                      LatestCase{"DropAfterQueueingLeavesNothing", 3, true, {1}, {}}),
    tavrenel::testing::caseName);

struct OrderCase
{
    const char *desc;
    int value;           // what the decode gives
    const char *failure; // or the message it throws
};

// One request at a time, each waited for: every handler is called, in the
// order of the requests, with exactly what its decode gave or threw.
TEST(DecodeWorkerOrder, ResultsAndFailuresArriveInOrder)
{
    const OrderCase cases[] = {{"three", 3, nullptr},
                               {"missing", 0, "Cannot open file /x/gone.bmp"},
                               {"one", 1, nullptr},
                               {"jpeg", 0, "JPEG error #53"},
                               {"two", 2, nullptr}};
    DecodeWorker worker;
    std::vector<std::string> arrived;
    for (const OrderCase &c : cases) {
        worker.request<int>(
            [c]() -> int {
                if (c.failure)
                    throw Error(QString::fromLatin1(c.failure));
                return c.value;
            },
            [&](Decoded<int> decoded) {
                try {
                    arrived.push_back(std::to_string(decoded.take()));
                } catch (const Error &error) {
                    arrived.push_back("error: " + error.message().toStdString());
                }
            });
        ASSERT_TRUE(waitUntilIdle(worker)) << c.desc;
    }
    EXPECT_EQ(arrived, (std::vector<std::string>{"3", "error: Cannot open file /x/gone.bmp", "1",
                                                 "error: JPEG error #53", "2"}));
}

// While a decode runs, the asking thread's event loop goes on: timers fire
// and widgets paint; the handler waits for the decode.
TEST(DecodeWorkerLoop, EventLoopRunsWhileADecodeRuns)
{
    Gate gate;
    std::atomic<bool> started = false;
    bool arrived = false;
    DecodeWorker worker;
    worker.request<int>(
        [&] {
            started = true;
            gate.wait();
            return 7;
        },
        [&](Decoded<int> decoded) { arrived = decoded.take() == 7; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));

    bool timerRan = false;
    QTimer::singleShot(0, [&] { timerRan = true; });
    QLabel label(QStringLiteral("painted"));
    label.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&label));
    EXPECT_TRUE(QTest::qWaitFor([&] { return timerRan; }));
    EXPECT_TRUE(worker.busy());
    EXPECT_FALSE(arrived);

    gate.open();
    ASSERT_TRUE(waitUntilIdle(worker));
    EXPECT_TRUE(arrived);
}

struct CursorCase
{
    const char *desc;
    bool ownCursor; // the widget has a cursor of its own before
};

class DecodeWorkerCursor : public ::testing::TestWithParam<CursorCase>
{
};

// A decode that takes a while shows the busy cursor over its widget; when it
// arrives, the widget has its own cursor back, or none again.
TEST_P(DecodeWorkerCursor, BusyWhileDecodingThenAsBefore)
{
    QWidget window; // a picture view inside a window
    QWidget &widget = *new QWidget(&window);
    if (GetParam().ownCursor)
        widget.setCursor(Qt::OpenHandCursor);
    Gate gate;
    DecodeWorker worker;
    worker.setBusyWidget(&widget);
    worker.request<int>(
        [&] {
            gate.wait();
            return 1;
        },
        [](Decoded<int>) {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget.cursor().shape() == Qt::BusyCursor; }));
    gate.open();
    ASSERT_TRUE(waitUntilIdle(worker));
    EXPECT_EQ(widget.testAttribute(Qt::WA_SetCursor), GetParam().ownCursor);
    EXPECT_EQ(widget.cursor().shape(), GetParam().ownCursor ? Qt::OpenHandCursor : Qt::ArrowCursor);
}

INSTANTIATE_TEST_SUITE_P(Cursors, DecodeWorkerCursor,
                         ::testing::Values(CursorCase{"OwnCursorComesBack", true},
                                           CursorCase{"NoCursorAgain", false}),
                         tavrenel::testing::caseName);

// The worker ends while its decode runs: it waits for the decode, and the
// handler is never called.
TEST(DecodeWorkerEnd, EndingWhileADecodeRunsCallsNoHandler)
{
    Gate gate;
    std::atomic<bool> started = false, finished = false;
    bool arrived = false;
    auto worker = std::make_unique<DecodeWorker>();
    worker->request<int>(
        [&] {
            started = true;
            gate.wait();
            finished = true;
            return 1;
        },
        [&](Decoded<int>) { arrived = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return started.load(); }));
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.open();
    });
    worker.reset();
    opener.join();
    EXPECT_TRUE(finished);
    QCoreApplication::processEvents();
    EXPECT_FALSE(arrived);
}

// The pane asked for one picture after another shows the last one asked for.
TEST(PreviewPaneDecode, LastFileAskedForIsShown)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString first = folder.filePath(QStringLiteral("first.bmp"));
    const QString second = folder.filePath(QStringLiteral("second.png"));
    const QString third = folder.filePath(QStringLiteral("third.jpg"));
    writePicture(first, filled({300, 200}, kRed), "bmp");
    writePicture(second, filled({40, 30}, kBlue), "png");
    writePicture(third, filled({20, 80}, kGreen), "jpg");
    PicturePreviewPane pane;
    pane.showFile(first);
    pane.showFile(second);
    pane.showFile(third);
    waitForPane(pane);
    EXPECT_EQ(pane.pictureLabel->text(), QStringLiteral(" (20x80)"));
    EXPECT_EQ(pane.pictureView->pixmap().size(), QSize(20, 80));
    // Nothing asked for at the end: "(None)" at once, and the pictures still
    // decoding never show.
    pane.showFile(first);
    pane.showFile(QString());
    EXPECT_FALSE(pane.isLoading());
    EXPECT_EQ(pane.pictureLabel->text(), QStringLiteral("Picture:"));
    pane.showFile(second);
    waitForPane(pane);
    EXPECT_EQ(pane.pictureLabel->text(), QStringLiteral(" (40x30)"));
}

// The main window with a reader that waits at a gate for files named
// slow.*, and reads every other file as the program does.
class SlowPictureTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writePicture(path("slow.bmp"), filled({128, 128}, kBlue), "bmp");
        writePicture(path("bands.bmp"), bandsPicture({128, 128}), "bmp");
        form->setPlacedReader([this](const QString &file, const preview::Placement &placement,
                                     preview::ProfileUse profiles) {
            if (QFileInfo(file).baseName() == QStringLiteral("slow")) {
                slowStarted = true;
                gate.wait();
            }
            return preview::loadPlaced(file, placement, profiles);
        });
        steps = form->editor().history().count();
    }

    void TearDown() override { gate.open(); }

    // Starts loading slow.bmp through "..." and waits until it decodes.
    void startSlow()
    {
        dialogs.pictureAnswers.push_back(path("slow.bmp"));
        form->Button1->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return slowStarted.load(); }));
        ASSERT_TRUE(form->loading());
    }

    Gate gate;
    std::atomic<bool> slowStarted = false;
    int steps = 0;
};

// The picture arrives once decoded, taken as one step, as if at once.
TEST_F(SlowPictureTest, ArrivesOnceDecodedAsOneStep)
{
    showAndActivate();
    startSlow();
    // Not yet: the thumbnail still shows the white default.
    EXPECT_EQ(form->backgr->picture().pixel(64, 64), kWhite);
    EXPECT_EQ(form->editor().history().count(), steps);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->Imag->cursor().shape() == Qt::BusyCursor; }));
    gate.open();
    waitForPicture(*form);
    EXPECT_EQ(form->backgr->picture().pixel(64, 64), kBlue);
    EXPECT_EQ(form->editor().edit().picture.path, path("slow.bmp"));
    EXPECT_EQ(form->editor().history().count(), steps + 1);
    EXPECT_EQ(form->Undo1->text(), QStringLiteral("Undo Background picture"));
    EXPECT_NE(form->Imag->cursor().shape(), Qt::BusyCursor);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

struct HeldInputCase
{
    const char *desc;
    std::function<void(TForm1 &)> input;
};

class SlowPictureInput : public SlowPictureTest, public ::testing::WithParamInterface<HeldInputCase>
{
};

// While the picture decodes, the user's keys, clicks and shortcuts do not
// reach the window: nothing they would do happens before or after the
// picture arrives.
TEST_P(SlowPictureInput, InputIsHeldBackWhileAPictureLoads)
{
    showAndActivate();
    startSlow();
    GetParam().input(*form);
    const auto unchanged = [&] {
        EXPECT_EQ(form->backgrndL->value(), 0);
        EXPECT_EQ(form->editor().edit().pattern, 0);
        EXPECT_EQ(dialogs.pictureRequests.size(), 1u);
        EXPECT_TRUE(dialogs.folderRequests.empty());
        EXPECT_TRUE(dialogs.modalDialogs.empty());
    };
    unchanged();
    gate.open();
    waitForPicture(*form);
    unchanged();
    EXPECT_EQ(form->editor().history().count(), steps + 1);
    // Afterwards the window takes input again.
    QTest::keyClick(form->backgrndL, Qt::Key_Up);
    EXPECT_EQ(form->backgrndL->value(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SlowPictureInput,
    ::testing::Values(
        HeldInputCase{"SliderKey", [](TForm1 &f) { QTest::keyClick(f.backgrndL, Qt::Key_Up); }},
        HeldInputCase{"PatternListKey", [](TForm1 &f) { QTest::keyClick(f.sx, Qt::Key_Down); }},
        HeldInputCase{"BrowseButtonClick",
                      [](TForm1 &f) { QTest::mouseClick(f.Button1, Qt::LeftButton); }},
        HeldInputCase{"SaveShortcut",
                      [](TForm1 &f) { QTest::keyClick(&f, Qt::Key_S, Qt::ControlModifier); }},
        HeldInputCase{"PlacePictureShortcut",
                      [](TForm1 &f) { QTest::keyClick(&f, Qt::Key_P, Qt::ControlModifier); }}),
    tavrenel::testing::caseName);

// Escape stops the loading: nothing changes, no error, no step, and the
// picture never arrives.
TEST_F(SlowPictureTest, EscapeStopsTheLoading)
{
    showAndActivate();
    const QImage before = form->Imag->picture();
    startSlow();
    QTest::keyClick(form->backgrndL, Qt::Key_Escape);
    EXPECT_FALSE(form->loading());
    gate.open();
    // A picture chosen next decodes after the stopped one has ended.
    choose(path("bands.bmp"));
    EXPECT_EQ(preview(0, 0), kRed);
    EXPECT_EQ(form->editor().edit().picture.path, path("bands.bmp"));
    EXPECT_EQ(form->editor().history().count(), steps + 1);
    form->Undo1->trigger();
    EXPECT_EQ(form->Imag->picture(), before);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// A picture dropped while another decodes replaces it: only the last
// arrives, as one step.
TEST_F(SlowPictureTest, LastDroppedPictureWins)
{
    startSlow();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path("bands.bmp"))});
    QDragEnterEvent enter(QPoint(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &drop);
    QApplication::processEvents(); // the drop is taken once it has finished
    EXPECT_TRUE(form->loading());
    gate.open();
    waitForPicture(*form);
    EXPECT_EQ(form->editor().edit().picture.path, path("bands.bmp"));
    EXPECT_EQ(preview(0, 0), kRed);
    EXPECT_EQ(form->editor().history().count(), steps + 1);
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

// Closing the window while a picture decodes ends cleanly, without the
// picture and without an error.
TEST_F(SlowPictureTest, ClosingWhileAPictureDecodesEndsCleanly)
{
    startSlow();
    std::thread opener([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.open();
    });
    form.reset();
    opener.join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.errors.isEmpty());
}

} // namespace
} // namespace tavrenel::app
