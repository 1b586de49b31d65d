// The editor's resident memory over many loads of large pictures, as a user
// makes them: the open dialog is shown, its picture pane reads the file, then
// the chosen picture is loaded and cut into the strips, JPEG and bitmap in
// turn. Prints the resident set and the heap in use every 25 loads; a plateau
// is what the editor must show. --new-dialog-each-time builds the dialog anew
// for each load, as the editor once did. Linux only (/proc, mallinfo2).
#include "app/opendialog.h"
#include "app/unit1.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string_view>

#include "benchmain.h"
#include "pictures/bmp_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/photo_maker.h"
#include "process.h"

namespace {

using namespace tavrenel;

long residentKiB()
{
    return bench::statusKiB("VmRSS:");
}

// The real open dialog, shown and closed with a file chosen in code.
class ScriptedDialogs : public app::Dialogs
{
public:
    QString next;
    bool newDialogEachTime = false;
    std::unique_ptr<QFileDialog> dialog;

    std::optional<QString> choosePicture(QWidget *, const app::OpenPictureRequest &request) override
    {
        // As the editor's own seam does: one dialog, aimed anew at each use;
        // or, to show the growth that caused, a new dialog each time.
        if (!dialog || newDialogEachTime)
            // Without an owner: this seam, not the window, deletes it.
            dialog = app::makeOpenPictureDialog(nullptr, request);
        else
            app::aimOpenPictureDialog(*dialog, request);
        dialog->show();
        QApplication::processEvents();
        // The user's click on the file: the pane reads it.
        if (auto *pane = app::previewPaneOf(*dialog))
            pane->showFile(next);
        QApplication::processEvents();
        dialog->hide();
        return next;
    }
    std::optional<QString> chooseFolder(QWidget *, const app::FolderRequest &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(QWidget *, const app::SaveFileRequest &) override
    {
        return std::nullopt;
    }
    void showError(const QString &text) override
    {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void showInformation(QWidget *, const QString &, const QString &) override {}
    void showWarning(QWidget *, const QString &, const QString &) override {}
    bool openWithDesktop(const QUrl &) override { return true; }
    void execModal(QDialog *) override {}
    std::optional<QString> chooseProjectFile(QWidget *, const app::ProjectFileRequest &) override
    {
        return std::nullopt;
    }
    app::UnsavedChoice askUnsaved(QWidget *, const QString &, const QString &) override
    {
        return app::UnsavedChoice::Cancel;
    }
};

int loadRepeatedly(int loads, bool newDialogEachTime)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    std::printf("Writing two 6000 x 4000 pictures...\n");
    std::fflush(stdout);
    const QString jpeg = dir.filePath(QStringLiteral("photo.jpg"));
    const QString bitmap = dir.filePath(QStringLiteral("photo.bmp"));
    const auto pixel = testpictures::noisyGradientPixel;
    if (!testpictures::writeJpeg(jpeg, {.width = 6000, .height = 4000}, pixel) ||
        !testpictures::writeBitmap(bitmap, {.width = 6000, .height = 4000}, pixel))
        return 1;
    QDir().mkpath(dir.filePath(QStringLiteral("program/Images")));
    QFile::copy(jpeg, dir.filePath(QStringLiteral("program/Images/xp_blue.jpg")));

    ScriptedDialogs dialogs;
    dialogs.newDialogEachTime = newDialogEachTime;
    app::TForm1 form(dialogs, dir.filePath(QStringLiteral("program")) + u'/');
    form.show();
    QApplication::processEvents();
    std::printf("%6s %12s %14s\n", "loads", "RSS KiB", "heap used KiB");
    long first = 0;
    for (int i = 1; i <= loads; ++i) {
        dialogs.next = i % 2 ? jpeg : bitmap;
        form.Button1->click();
        QApplication::processEvents();
        if (i % 25 == 0 || i == 1) {
            const long rss = residentKiB();
            if (i == 25)
                first = rss;
            std::printf("%6d %12ld %14zu\n", i, rss, mallinfo2().uordblks / 1024);
            std::fflush(stdout);
        }
    }
    std::printf("growth from load 25 to load %d: %ld KiB (%.1f KiB per load); peak %ld KiB\n",
                loads, residentKiB() - first, double(residentKiB() - first) / (loads - 25),
                bench::statusKiB("VmHWM:"));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    int loads = 300;
    bool newDialogEachTime = false;
    return bench::benchmarkMain(argc, argv,
                                {.application = bench::makeApplication<QApplication>,
                                 .ownArgument =
                                     [&](std::string_view argument) {
                                         if (argument == "--new-dialog-each-time")
                                             newDialogEachTime = true;
                                         else if (!argument.empty() &&
                                                  argument.find_first_not_of("0123456789") ==
                                                      std::string_view::npos)
                                             loads = std::max(30, std::atoi(argument.data()));
                                         else
                                             return false;
                                         return true;
                                     },
                                 .body = [&] { return loadRepeatedly(loads, newDialogEachTime); }});
}
