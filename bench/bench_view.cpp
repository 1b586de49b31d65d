// One slider step with the Zoom window open at 8x, the preview in the
// handset's colours and error diffusion on, against the same step with none
// of the new views (the main window as it always was), in the same run. Also
// the three packings of one screen, and the dithering's quality on the
// committed gradient as counters (PSNR in dB, after a 5 x 5 box blur and
// without it).
#include "app/unit1.h"
#include "app/zoomwindow.h"
#include "handset/dithering.h"
#include "support/gradient.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImageWriter>
#include <QSlider>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "benchmain.h"

using namespace tavrenel;

namespace {

// Answers no dialog: the benchmark never opens one.
class NoDialogs : public app::Dialogs
{
public:
    std::optional<QString> choosePicture(QWidget *, const app::OpenPictureRequest &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(QWidget *, const app::FolderRequest &) override
    {
        return std::nullopt;
    }
    std::optional<QString> chooseSaveFile(QWidget *, const app::SaveFileRequest &) override
    {
        return std::nullopt;
    }
    void showError(const QString &) override {}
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

// A program folder whose default background is the gradient picture.
struct Editor
{
    Editor()
    {
        QDir().mkpath(folder.filePath("Images"));
        QImageWriter writer(folder.filePath("Images/xp_blue.jpg"), "jpg");
        writer.setQuality(95);
        writer.write(tavrenel::testing::gradientPicture());
        form = std::make_unique<app::TForm1>(dialogs, folder.path() + u'/');
        form->show();
    }

    // Moves the background slider one step and repaints what shows it.
    void step(int &position, app::ZoomWindow *zoom)
    {
        position = position >= 100 ? -100 : position + 1;
        form->backgrndL->setValue(position);
        form->Imag->repaint();
        if (zoom)
            zoom->canvas->repaint();
    }

    QTemporaryDir folder;
    NoDialogs dialogs;
    std::unique_ptr<app::TForm1> form;
};

void BM_SliderStep_Today(benchmark::State &state)
{
    Editor editor;
    int position = 0;
    for (auto _ : state)
        editor.step(position, nullptr);
}
BENCHMARK(BM_SliderStep_Today)->Unit(benchmark::kMicrosecond);

void BM_SliderStep_Zoom8_Handset_Diffusion(benchmark::State &state)
{
    Editor editor;
    editor.form->setHandsetColours(true);
    editor.form->setDithering(handset::Dithering::Diffusion);
    editor.form->Zoom1->trigger();
    app::ZoomWindow *zoom = editor.form->zoomWindow();
    zoom->setScale(8);
    QApplication::processEvents();
    int position = 0;
    for (auto _ : state)
        editor.step(position, zoom);
}
BENCHMARK(BM_SliderStep_Zoom8_Handset_Diffusion)->Unit(benchmark::kMicrosecond);

void BM_PackScreen(benchmark::State &state)
{
    const auto dithering = static_cast<handset::Dithering>(state.range(0));
    const QImage picture = tavrenel::testing::gradientPicture();
    for (auto _ : state)
        benchmark::DoNotOptimize(handset::packPicture(picture, dithering));
    const QImage shown = handset::handsetColours(handset::packPicture(picture, dithering));
    state.counters["psnr_dB"] = tavrenel::testing::psnr(shown, picture, false);
    state.counters["blurred_psnr_dB"] = tavrenel::testing::psnr(shown, picture, true);
    state.SetLabel(handset::ditheringName(dithering).toStdString());
}
BENCHMARK(BM_PackScreen)
    ->Arg(int(handset::Dithering::None))
    ->Arg(int(handset::Dithering::Ordered))
    ->Arg(int(handset::Dithering::Diffusion))
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::benchmarkMain(argc, argv,
                                {.platform = bench::Platform::OffscreenUnlessSet,
                                 .application = bench::makeApplication<QApplication>});
}
