// Preloaded into the installed editor by the install test (LD_PRELOAD): once
// the editor runs, it prints what the editor shows and ends it, so the real
// program is started without any test mode of its own. An error box is
// printed as "box: <text>" and answered, the main window as
// "window: <caption>", after which the editor quits with status 0.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

void report(const char *what, const QString &text)
{
    std::printf("%s: %s\n", what, text.toUtf8().constData());
    std::fflush(stdout);
}

void watchTheEditor()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, [] {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (auto *box = qobject_cast<QMessageBox *>(window); box && box->isVisible()) {
                report("box", box->text());
                box->done(QMessageBox::Ok);
                return;
            }
        }
        for (QWidget *window : windows) {
            if (window->isVisible() && window->inherits("QMainWindow")) {
                report("window", window->windowTitle());
                QCoreApplication::exit(0);
                return;
            }
        }
    });
    timer->start(20);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchTheEditor)
