// The baseline of the start-up benchmark: Qt Widgets showing an empty window
// of the editor's size, then quitting once it has shown.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(399, 469);
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return QApplication::exec();
}
