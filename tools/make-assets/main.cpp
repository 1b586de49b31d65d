// Writes the built-in pictures and the default background into a folder
// (normally the project's assets/): make-assets <folder>
#include "artwork.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    // Text and gradients need a Gui application, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-assets <assets folder>\n");
        return 2;
    }
    const QDir target(QString::fromLocal8Bit(argv[1]));
    try {
        for (const auto &file : tavrenel::artwork::generateAssets()) {
            const QString path = target.filePath(file.relativePath);
            QDir().mkpath(QFileInfo(path).path());
            QSaveFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() ||
                !out.commit()) {
                std::fprintf(stderr, "make-assets: cannot write %s\n", qPrintable(path));
                return 1;
            }
            std::printf("%s (%lld bytes)\n", qPrintable(path),
                        static_cast<long long>(file.bytes.size()));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "make-assets: %s\n", e.what());
        return 1;
    }
    return 0;
}
