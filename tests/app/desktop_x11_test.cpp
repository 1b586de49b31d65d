// The editor's windows on a real desktop (tools/with-x11.sh: Xvfb and
// openbox): the events go through the X server's windows as a user's do, so
// a popup that holds the mouse, a window manager's frame or a screen too small
// for a window show here as the user meets them. The OnScreen tests run again
// at QT_SCALE_FACTOR=2 (tests/app/CMakeLists.txt).
#include "app/guidewindow.h"
#include "app/placedialog.h"
#include "app/qtdialogs.h"
#include "app/unit1.h"
#include "app/unit3.h"
#include "app/zoomwindow.h"
#include "support/cases.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavrenel::app {
namespace {

using namespace testing;

// Acts on the next modal window of type T once it is on screen, from inside
// its own modal loop; with a name, only the window of that object name.
// Gives up after ten seconds (the window never came).
template <typename T> void whenModal(std::function<void(T *)> act, const char *name = nullptr)
{
    auto *timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, act, name] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool shown = modal && modal->isVisible() && modal->windowHandle() &&
                           modal->windowHandle()->isExposed() &&
                           (!name || modal->objectName() == QLatin1String(name));
        if (shown || started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
        if (shown)
            act(modal);
    });
    timer->start(20);
}

// Keys and clicks as the X server delivers them: to a window, whatever
// popup may hold the keyboard or the mouse at the time.
void typeInto(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, char(c.toLatin1()));
}

void clickThroughWindow(QWidget *widget)
{
    QWidget *top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {},
                      widget->mapTo(top, widget->rect().center()));
}

class DesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "run through tools/with-x11.sh";
        ASSERT_TRUE(folder.isValid());
        writePicture(folder.filePath("Images/xp_blue.jpg"), filled({128, 128}, kWhite), "jpg");
        form = std::make_unique<TForm1>(dialogs, folder.path() + u'/');
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The window is centred again once its frame is known.
        QTest::qWait(300);
    }

    void TearDown() override
    {
        // No window of a test is left for the next one.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != form.get())
                w->close();
    }

    // A picture in a folder of its own, which the open dialog has not read.
    QString pictureInNewFolder(const QString &folderName, const QString &name, QRgb colour)
    {
        const QString path =
            folder.filePath(QStringLiteral("pictures/") + folderName + u'/' + name);
        writePicture(path, filled({140, 140}, colour), "png");
        return path;
    }

    // Chooses a file by typing its whole path into the open dialog and
    // pressing Enter, after one click on "...".
    void chooseByTyping(const QString &path)
    {
        whenModal<QFileDialog>([path](QFileDialog *dialog) {
            typeInto(dialog->windowHandle(), path);
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });
        clickThroughWindow(form->Button1);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return form->editor().edit().picture.path == path; }, 10000))
            << "loaded: " << form->editor().edit().picture.path.toStdString();
    }

    QTemporaryDir folder;
    QtDialogs dialogs;
    std::unique_ptr<TForm1> form;
};

// What the user does next, after a picture chosen by typing its path.
enum class Next { ClickDots, PlacePicture, Zoom };

struct NextCase
{
    const char *desc;
    Next next;
    bool atOnce; // without waiting for the folder to be read
};

class AfterTypedPath : public DesktopTest, public ::testing::WithParamInterface<NextCase>
{
};

TEST_P(AfterTypedPath, NoPopupIsLeftAndTheNextCommandWorks)
{
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(chooseByTyping(pictureInNewFolder(
            QStringLiteral("set%1").arg(round), QStringLiteral("p%1.png").arg(round), kRed)));
        if (!GetParam().atOnce) {
            // Time for the folder to be read, which opened the completion list.
            QTest::qWait(800);
            EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        }
        // Shortcuts wait for the window manager to give the main window back
        // its focus, as a user's hand does.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

        bool opened = false;
        switch (GetParam().next) {
        case Next::ClickDots:
            whenModal<QFileDialog>([&](QFileDialog *dialog) {
                opened = true;
                dialog->reject();
            });
            clickThroughWindow(form->Button1);
            break;
        case Next::PlacePicture:
            whenModal<PlaceDialog>([&](PlaceDialog *dialog) {
                opened = true;
                dialog->reject();
            });
            QTest::keyClick(form->windowHandle(), Qt::Key_P, Qt::ControlModifier);
            break;
        case Next::Zoom:
            QTest::keyClick(form->windowHandle(), Qt::Key_M, Qt::ControlModifier);
            opened = QTest::qWaitFor(
                [&] { return form->zoomWindow() && form->zoomWindow()->isVisible(); }, 3000);
            if (form->zoomWindow())
                form->zoomWindow()->close();
            QApplication::setActiveWindow(form.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
            break;
        }
        EXPECT_TRUE(opened) << "the first try did nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Desktop, AfterTypedPath,
                         ::testing::Values(NextCase{"ClickOnDots", Next::ClickDots, false},
                                           NextCase{"CtrlP", Next::PlacePicture, false},
                                           NextCase{"CtrlM", Next::Zoom, false},
                                           NextCase{"ClickOnDotsAtOnce", Next::ClickDots, true},
                                           NextCase{"CtrlPAtOnce", Next::PlacePicture, true}),
                         tavrenel::testing::caseName);

// On its second use the dialog shows the last name selected: a name typed
// then replaces it instead of being added to it.
TEST_F(DesktopTest, ReopenedOpenDialogHasTheLastNameSelected)
{
    const QString first =
        pictureInNewFolder(QStringLiteral("two"), QStringLiteral("lossy.webp.png"), kRed);
    const QString second =
        pictureInNewFolder(QStringLiteral("two"), QStringLiteral("grad.png"), kBlue);
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(first));
    QTest::qWait(500);

    QString selected;
    bool focused = false;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name) {
            selected = name->selectedText();
            focused = name->hasFocus();
        }
        typeInto(dialog->windowHandle(), QStringLiteral("grad.png"));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
    });
    QString error;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        error = box->text();
        box->accept();
    });
    clickThroughWindow(form->Button1);
    EXPECT_EQ(selected, QStringLiteral("lossy.webp.png"));
    EXPECT_TRUE(focused);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->editor().edit().picture.path == second; }, 5000))
        << form->editor().edit().picture.path.toStdString();
    EXPECT_EQ(error, QString());
}

struct DragCase
{
    const char *desc;
    QPoint by; // window pixels the pointer moves
};

class PlaceDrag : public DesktopTest, public ::testing::WithParamInterface<DragCase>
{
};

// The frame follows the pointer: dragged 58 pixels left it moves 58 pixels
// left, and takes a part of the picture further left.
TEST_P(PlaceDrag, FrameFollowsThePointer)
{
    // 1000 x 800: the frame has room to go every way from the picture's middle.
    const QString path = folder.filePath(QStringLiteral("big.png"));
    writePicture(path, bandsPicture({1000, 800}), "png");
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(path));
    form->run([&] { form->applyPlacement({0, 1, QPointF(436, 336)}); });

    QRectF before, after;
    preview::Placement placed;
    whenModal<PlaceDialog>([&](PlaceDialog *dialog) {
        PlacementView *view = dialog->view;
        before = view->frameRect();
        const QPoint start = view->mapTo(dialog, before.center().toPoint());
        QWindow *window = dialog->windowHandle();
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        // In steps, as a hand moves.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(window, start + GetParam().by * step / 4);
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + GetParam().by);
        after = view->frameRect();
        placed = dialog->placement();
        dialog->accept();
    });
    // The shortcut reaches the main window once the window manager has given
    // it back the focus after the open dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_FALSE(before.isNull()) << "Place picture did not open";
    EXPECT_NEAR(after.left() - before.left(), GetParam().by.x(), 1e-6);
    EXPECT_NEAR(after.top() - before.top(), GetParam().by.y(), 1e-6);
    // The placement moved the same way in picture pixels.
    EXPECT_EQ(placed.at.x() < 436, GetParam().by.x() < 0);
    EXPECT_EQ(placed.at.y() < 336, GetParam().by.y() < 0);
    EXPECT_EQ(form->editor().edit().picture.placement, placed);
}

INSTANTIATE_TEST_SUITE_P(Desktop, PlaceDrag,
                         ::testing::Values(DragCase{"Left58", {-58, 0}},
                                           DragCase{"Right58", {58, 0}}, DragCase{"Up40", {0, -40}},
                                           DragCase{"Down40", {0, 40}},
                                           DragCase{"UpLeft", {-30, -30}}),
                         tavrenel::testing::caseName);

// F1 on a desktop without a program for text files (no launcher on the
// PATH, no desktop environment named): the guide in the editor's own window.
TEST_F(DesktopTest, HelpWithoutALauncherOpensTheTextWindow)
{
    const QByteArray english = "Tavrenel Edit - user guide\n\n  1. What the editor is for\n";
    const QByteArray russian = "Tavrenel Edit \xe2\x80\x94 \xd1\x80\xd1\x83\xd0\xba\xd0\xbe\xd0\xb2"
                               "\xd0\xbe\xd0\xb4\xd1\x81\xd1\x82\xd0\xb2\xd0\xbe\n";
    writeFile(folder.filePath("Help.txt"), english);
    writeFile(folder.filePath("Help_ru.txt"), russian);
    QTemporaryDir emptyPath;
    ASSERT_TRUE(emptyPath.isValid());
    qputenv("PATH", QFile::encodeName(emptyPath.path()));
    for (const char *name :
         {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
        qunsetenv(name);

    QTest::keyClick(form->windowHandle(), Qt::Key_F1);
    GuideWindow *guide = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            guide = form->findChild<GuideWindow *>();
            return guide && guide->isVisible();
        },
        5000));
    EXPECT_EQ(guide->textView()->toPlainText(), QString::fromUtf8(english));
    EXPECT_TRUE(guide->textView()->isReadOnly());
    EXPECT_TRUE(guide->windowTitle().startsWith(QStringLiteral("Help.txt")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(guide));
    EXPECT_TRUE(form->screen()->availableGeometry().contains(guide->frameGeometry()));

    form->Informationru1->trigger();
    const QList<GuideWindow *> guides = form->findChildren<GuideWindow *>();
    ASSERT_EQ(guides.size(), 2);
    EXPECT_EQ(guides[1]->textView()->toPlainText(), QString::fromUtf8(russian));
    // F1 again brings the open window back, not a second one.
    QTest::keyClick(form->windowHandle(), Qt::Key_F1);
    EXPECT_EQ(form->findChildren<GuideWindow *>().size(), 2);
    for (GuideWindow *open : form->findChildren<GuideWindow *>())
        open->close();
}

// Every window within the screen, and Place picture clear of the handset's
// screen, whose live preview it shows: at scale 1, and again at scale 2
// (1280 x 1024 and 1600 x 1000 screens).
TEST_F(DesktopTest, OnScreenMainWindow)
{
    const QRect room = form->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(form->frameGeometry()))
        << "window " << form->frameGeometry().y() << "+" << form->frameGeometry().height() << " in "
        << room.height();
    EXPECT_LT(form->frameGeometry().top(), form->geometry().top()) << "the frame is known";
}

TEST_F(DesktopTest, OnScreenPlacePictureClearOfTheHandsetScreen)
{
    const QString path = folder.filePath(QStringLiteral("wide.png"));
    writePicture(path, bandsPicture({900, 600}), "png");
    ASSERT_NO_FATAL_FAILURE(chooseByTyping(path));

    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const QPoint home = form->pos();
    QRect frame, main, handsetScreen;
    int side = 0;
    whenModal<PlaceDialog>([&](PlaceDialog *dialog) {
        QTest::qWait(200);
        frame = dialog->frameGeometry();
        main = form->frameGeometry();
        handsetScreen = QRect(form->Imag->mapToGlobal(QPoint(0, 0)), form->Imag->size());
        side = dialog->view->side();
        dialog->reject();
    });
    QTest::keyClick(form->windowHandle(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_FALSE(frame.isNull()) << "Place picture did not open";
    const QRect room = form->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
    EXPECT_TRUE(room.contains(main));
    EXPECT_FALSE(frame.intersects(handsetScreen))
        << "dialog from x " << frame.x() << ", handset screen to " << handsetScreen.right();
    EXPECT_GE(side, PlacementView::kMinSide);
    // Where the main window stepped aside for the dialog, it is back.
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->pos() == home; }, 2000));
}

struct DialogCase
{
    const char *desc;
    std::function<void(TForm1 &)> open; // opens the dialog, which runs modally
    const char *name;                   // its object name, where it has one
};

class OnScreenDialog : public DesktopTest, public ::testing::WithParamInterface<DialogCase>
{
};

TEST_P(OnScreenDialog, LiesWithinTheScreen)
{
    TForm3 about(dialogs, form.get());
    form->setAboutDialog(&about);
    QRect frame;
    whenModal<QDialog>(
        [&](QDialog *dialog) {
            QTest::qWait(200);
            frame = dialog->frameGeometry();
            dialog->reject();
        },
        GetParam().name);
    GetParam().open(*form);
    ASSERT_FALSE(frame.isNull()) << "no dialog came";
    const QRect room = form->screen()->availableGeometry();
    EXPECT_TRUE(room.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " in "
        << room.width() << "x" << room.height();
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, OnScreenDialog,
    ::testing::Values(
        DialogCase{"Open", [](TForm1 &f) { f.Button1->click(); }, "od"},
        DialogCase{"Folder", [](TForm1 &f) { f.N7->trigger(); }, "sd"},
        DialogCase{"About", [](TForm1 &f) { f.N6->trigger(); }, "Form3"},
        DialogCase{"ErrorBox",
                   [](TForm1 &f) {
                       f.run([&] { f.dialogs().showError(QStringLiteral("Cannot open file x.")); });
                   },
                   nullptr},
        DialogCase{"SavedMessage",
                   [](TForm1 &f) {
                       f.dialogs().showInformation(&f, QStringLiteral("Tavrenel Edit v1.1"),
                                                   QStringLiteral("Files were saved."));
                   },
                   nullptr}),
    tavrenel::testing::caseName);

} // namespace
} // namespace tavrenel::app
