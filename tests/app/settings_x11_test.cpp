// A run of the editor, every dialog used, leaves the user's configuration and
// home folders as they were: Qt's file dialog keeps its state in the run's
// own settings folder. HOME, XDG_CONFIG_HOME and the caches point into
// temporary folders from before Qt starts, as the editor's RunSettings is
// made before its first dialog.
#include "app/placedialog.h"
#include "app/qtdialogs.h"
#include "app/runsettings.h"
#include "app/unit1.h"
#include "app/unit3.h"
#include "windowfixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QTemporaryDir *home = nullptr;
QTemporaryDir *caches = nullptr;
tavrenel::app::RunSettings *runSettings = nullptr;

QString configFolder()
{
    return home->filePath(QStringLiteral("config"));
}

// Every file and folder below `folder`, as paths relative to it.
QStringList everything(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(folder).relativeFilePath(it.next());
    found.sort();
    return found;
}

// Acts on the next modal window of type T once it is on screen.
template <typename T> void whenModal(std::function<void(T *)> act)
{
    auto *timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, started, act] {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        const bool shown = modal && modal->isVisible() && modal->windowHandle() &&
                           modal->windowHandle()->isExposed();
        if (shown || started->elapsed() > 10000) {
            timer->stop();
            timer->deleteLater();
        }
        if (shown)
            act(modal);
    });
    timer->start(20);
}

using namespace tavrenel::app;
using namespace tavrenel::app::testing;

TEST(RunSettings, EveryDialogLeavesTheUsersFoldersAlone)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
        << "run through tools/with-x11.sh";
    // The folders a run may touch only through its settings: both empty.
    QDir().mkpath(configFolder());
    const QStringList homeBefore = everything(home->path());
    ASSERT_EQ(homeBefore, QStringList{QStringLiteral("config")});

    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    writePicture(work.filePath("Images/xp_blue.jpg"), filled({128, 128}, kWhite), "jpg");
    const QString picture = work.filePath(QStringLiteral("pictures/red.png"));
    writePicture(picture, filled({200, 150}, kRed), "png");
    const QString out = work.filePath(QStringLiteral("out"));
    ASSERT_TRUE(QDir().mkpath(out));
    QStringList shown; // the modal windows met, in order
    {
        QtDialogs dialogs;
        TForm1 form(dialogs, work.path() + u'/');
        TForm3 about(dialogs, &form);
        form.setAboutDialog(&about);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

        // The open dialog, by typing a path.
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            shown << QStringLiteral("open");
            for (const QChar c : picture)
                QTest::keyClick(dialog->windowHandle(), char(c.toLatin1()));
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });
        form.Button1->click();
        // The picture decodes off the window's thread.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.loading(); }, 20000));
        EXPECT_EQ(form.editor().edit().picture.path, picture);
        // A file that is not there: the error box.
        whenModal<QFileDialog>([&](QFileDialog *dialog) {
            shown << QStringLiteral("open");
            dialog->selectFile(work.filePath(QStringLiteral("missing.png")));
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own is protected
        });
        whenModal<QMessageBox>([&](QMessageBox *box) {
            shown << QStringLiteral("error");
            box->accept();
        });
        form.Button1->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form.loading(); }, 20000));
        // Place picture, OK.
        whenModal<PlaceDialog>([&](PlaceDialog *dialog) {
            shown << QStringLiteral("place");
            dialog->moveByScreenPixels(5, 5);
            dialog->accept();
        });
        form.PlacePicture1->trigger();
        // The folder dialog, then the saved message.
        whenModal<QDialog>([&](QDialog *dialog) {
            shown << dialog->objectName();
            if (auto *path = dialog->findChild<QLineEdit *>(QStringLiteral("path"))) {
                path->setText(QDir::toNativeSeparators(out));
                Q_EMIT path->textEdited(path->text());
            }
            whenModal<QMessageBox>([&](QMessageBox *box) {
                shown << QStringLiteral("saved");
                box->accept();
            });
            dialog->accept();
        });
        form.N7->trigger();
        EXPECT_TRUE(QFileInfo::exists(out + QStringLiteral("/title0.ani")));
        // About.
        whenModal<QDialog>([&](QDialog *dialog) {
            shown << dialog->objectName();
            dialog->accept();
        });
        form.N6->trigger();
    } // the windows and the file dialog go, as at the end of a run

    EXPECT_EQ(shown, (QStringList{"open", "open", "error", "place", "sd", "saved", "Form3"}));
    EXPECT_EQ(everything(home->path()), homeBefore);
    // The file dialog did keep its state, in the run's own folder.
    EXPECT_TRUE(QFileInfo::exists(runSettings->folder() + QStringLiteral("/QtProject.conf")))
        << everything(runSettings->folder()).join(u' ').toStdString();
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir homeFolder;
    QTemporaryDir cacheFolder;
    if (!homeFolder.isValid() || !cacheFolder.isValid())
        return 1;
    home = &homeFolder;
    caches = &cacheFolder;
    qputenv("HOME", QFile::encodeName(homeFolder.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configFolder()));
    // Font and shader caches are no settings; they go elsewhere.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheFolder.filePath(QStringLiteral("cache"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(cacheFolder.filePath(QStringLiteral("data"))));
    QApplication app(argc, argv);
    tavrenel::app::RunSettings settings;
    runSettings = &settings;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
