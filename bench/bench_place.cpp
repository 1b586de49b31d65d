// Placing large pictures on the screen: each placement against a whole
// decode of the same file with the same decoder settings, in one run. Then
// the peak memory of each placement, and of the open dialog's pane, measured
// in a fresh child process (this program with --load-once).
#include "preview/bmp.h"
#include "preview/jpeg.h"
#include "preview/picture.h"
#include "preview/placement.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "jpegwriter.h"
#include "pictures.h"

using namespace tavrenel::preview;
using namespace tavrenel::bench;

namespace {

// The overview the Place picture dialog asks for (its view at device scale 2)
// and the one the open dialog's pane asks for.
constexpr QSize kDialogOverview{960, 960};
constexpr QSize kPaneOverview{320, 320};

struct Input
{
    std::string name;
    QString path;
    bool jpeg;
    QSize size;
};

Input makeInput(const QTemporaryDir &dir, const char *name, QSize size, bool jpeg)
{
    Input input{name, dir.filePath(QString::fromUtf8(name) + (jpeg ? ".jpg" : ".bmp")), jpeg, size};
    const bool ok = jpeg ? writeJpeg(QFile::encodeName(input.path).toStdString(), size.width(),
                                     size.height(), false, samplePixel)
                         : writeBitmap(input.path, size.width(), size.height());
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", name);
        std::exit(1);
    }
    return input;
}

struct Mode
{
    const char *name;
    // The placement for a picture of this size; none for the overviews and
    // the whole decode.
    Placement (*placement)(QSize);
};

const Mode kModes[] = {
    {"topleft_1to1", [](QSize) { return Placement{}; }},
    {"bottomright_1to1",
     [](QSize s) {
         return Placement{0, 1, QPointF(s.width() - 128, s.height() - 128)};
     }},
    {"bottomright_turned_1to1",
     [](QSize s) {
         return Placement{90, 1, QPointF(s.height() - 128, s.width() - 128)};
     }},
    {"centre_half",
     [](QSize s) {
         return Placement{0, 0.5, QPointF(s.width() / 2, s.height() / 2)};
     }},
    {"fit", [](QSize s) { return fitPlacement(s, 0); }},
    {"fill_turned", [](QSize s) { return fillPlacement(s, 270); }},
    {"overview", nullptr},
    {"pane", nullptr},
    {"whole_decode", nullptr},
};

void runMode(const std::string &mode, const QString &path, bool, QSize size)
{
    for (const Mode &m : kModes) {
        if (mode != m.name)
            continue;
        if (m.placement) {
            benchmark::DoNotOptimize(loadPlaced(path, m.placement(size)));
        } else if (mode == "overview") {
            benchmark::DoNotOptimize(loadOverview(path, kDialogOverview));
        } else if (mode == "pane") {
            benchmark::DoNotOptimize(loadOverview(path, kPaneOverview));
        } else {
            benchmark::DoNotOptimize(loadPictureRegion(path, wholeArea()));
        }
        return;
    }
    std::exit(3);
}

class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    double time(const std::string &name) const
    {
        const auto it = m_medians.find(name);
        return it == m_medians.end() ? 0.0 : it->second;
    }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (run.aggregate_name == "median" ||
                (run.aggregate_name.empty() && !m_medians.count(run.run_name.function_name)))
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> m_medians;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc == 7 && std::strcmp(argv[1], "--load-once") == 0) {
        // --load-once MODE PATH REPORT WIDTH HEIGHT (the mode carries the kind)
        const QString path = QFile::decodeName(argv[3]);
        runMode(argv[2], path, path.endsWith(QLatin1String(".jpg")),
                QSize(std::atoi(argv[5]), std::atoi(argv[6])));
        QFile report(QFile::decodeName(argv[4]));
        return report.open(QIODevice::WriteOnly) &&
                       report.write(QByteArray::number(qlonglong(ownPeakKiB()))) > 0
                   ? 0
                   : 1;
    }
    bool timings = true, memory = true;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--memory-only") == 0)
            timings = false;
        else if (std::strcmp(argv[i], "--no-memory") == 0)
            memory = false;
        else
            args.push_back(argv[i]);
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;

    std::printf("Writing the input pictures...\n");
    std::fflush(stdout);
    const std::vector<Input> inputs = {
        makeInput(dir, "jpeg_8000x6000_baseline", QSize(8000, 6000), true),
        makeInput(dir, "bmp_7200x5000_24", QSize(7200, 5000), false),
    };

    if (timings) {
        for (const Input &input : inputs)
            for (const Mode &mode : kModes)
                benchmark::RegisterBenchmark(
                    (std::string(mode.name) + "/" + input.name).c_str(),
                    [input, name = std::string(mode.name)](benchmark::State &state) {
                        for (auto _ : state)
                            runMode(name, input.path, input.jpeg, input.size);
                    })
                    ->Unit(benchmark::kMillisecond);
        SummaryReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        for (const Input &input : inputs) {
            const double whole = reporter.time("whole_decode/" + input.name);
            std::printf("\n%s: median ms, and the share of a whole decode (%.1f ms)\n",
                        input.name.c_str(), whole);
            for (const Mode &mode : kModes) {
                const double t = reporter.time(std::string(mode.name) + "/" + input.name);
                std::printf("  %-26s %10.2f ms  %7.3f of whole  (whole / this %.1f)\n", mode.name,
                            t, whole > 0 ? t / whole : 0.0, t > 0 ? whole / t : 0.0);
            }
        }
    }
    if (memory) {
        std::printf("\nPeak resident memory in a fresh process (median of 3):\n");
        const std::string exe(self, std::size_t(length));
        const auto peak = [&](const char *mode, const Input &input) {
            std::vector<long> peaks;
            for (int i = 0; i < 3; ++i) {
                const QByteArray file = QFile::encodeName(input.path);
                const QByteArray report = QFile::encodeName(dir.filePath("peak.txt"));
                const std::string w = std::to_string(input.size.width());
                const std::string h = std::to_string(input.size.height());
                std::vector<char *> childArgs = {const_cast<char *>(exe.c_str()),
                                                 const_cast<char *>("--load-once"),
                                                 const_cast<char *>(mode),
                                                 const_cast<char *>(file.constData()),
                                                 const_cast<char *>(report.constData()),
                                                 const_cast<char *>(w.c_str()),
                                                 const_cast<char *>(h.c_str()),
                                                 nullptr};
                pid_t pid = 0;
                int status = 0;
                if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, childArgs.data(), environ) !=
                        0 ||
                    waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
                    WEXITSTATUS(status) != 0) {
                    peaks.push_back(-1);
                    continue;
                }
                QFile result(dir.filePath("peak.txt"));
                peaks.push_back(
                    result.open(QIODevice::ReadOnly) ? result.readAll().trimmed().toLong() : -1);
            }
            std::sort(peaks.begin(), peaks.end());
            return double(peaks[1]) / 1024.0;
        };
        for (const Input &input : inputs)
            for (const Mode &mode : kModes)
                std::printf("  %-26s %-26s %8.1f MiB\n", input.name.c_str(), mode.name,
                            peak(mode.name, input));
    }
    benchmark::Shutdown();
    return 0;
}
