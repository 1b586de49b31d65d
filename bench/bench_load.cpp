// Loading the used 128 x 128 area of large pictures, against a whole decode of
// the same file with the same decoder settings and against Qt's own reader.
// Inputs are generated at run time into a temporary folder.
//
// After the timings, peak memory is measured by running one load in a fresh
// child process (this program with --load-once), which reports its own peak
// resident set (VmHWM). --memory-only skips the timings, --no-memory the rest.
#include "preview/bmp.h"
#include "preview/jpeg.h"
#include "preview/picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

#include "benchmain.h"
#include "pictures/bmp_maker.h"
#include "pictures/jpeg_maker.h"
#include "pictures/photo_maker.h"
#include "process.h"

using namespace tavrenel::preview;
using namespace tavrenel::bench;

namespace {

// One generated test picture; `name` is the suffix of its three benchmark names and its memory
// row, and `path` lies inside the temporary folder.
struct Input
{
    // printRatios looks up times by this suffix, so two inputs with one name would share one entry
    // in the reporter's maps.
    std::string name;
    QString path;
    bool jpeg;
};

// Writes the picture with the noisy gradient pixel function and exits the whole program if writing
// fails, so no benchmark ever runs against a missing file.
Input makeInput(const QTemporaryDir &dir, const char *name, int width, int height, bool jpeg,
                bool progressive = false)
{
    // The extension follows the format; loadOnce later relies on the ".jpg" suffix, because only
    // the path reaches the child process.
    Input input{name, dir.filePath(QString::fromUtf8(name) + (jpeg ? ".jpg" : ".bmp")), jpeg};
    const auto pixel = testpictures::noisyGradientPixel;
    const bool ok =
        jpeg
            ? testpictures::writeJpeg(
                  input.path, {.width = width, .height = height, .progressive = progressive}, pixel)
            : testpictures::writeBitmap(input.path, {.width = width, .height = height}, pixel);
    if (!ok) {
        std::fprintf(stderr, "cannot write %s\n", name);
        std::exit(1);
    }
    return input;
}

// The baseline for the used area: the same file loaded through loadPictureRegion with the whole
// area asked for, instead of only the used part.
PictureRegion fullDecode(const Input &input)
{
    return loadPictureRegion(input.path, wholeArea());
}

// Registers three benchmarks per input under the prefixes used_area/, full_decode/ and qt_reader/,
// which are exactly the names printRatios asks the reporter for.
void registerTimings(const std::vector<Input> &inputs)
{
    for (const Input &input : inputs) {
        benchmark::RegisterBenchmark(("used_area/" + input.name).c_str(),
                                     [input](benchmark::State &state) {
                                         // Each lambda holds its own copy of the input;
                                         // DoNotOptimize keeps the loaded result from being thrown
                                         // away unused.
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(loadPlaced(input.path));
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("full_decode/" + input.name).c_str(),
                                     [input](benchmark::State &state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(fullDecode(input));
                                     })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("qt_reader/" + input.name).c_str(),
                                     [input](benchmark::State &state) {
                                         for (auto _ : state) {
                                             QImageReader reader(input.path);
                                             // An allocation limit of 0 turns off Qt's image size
                                             // limit, so the reader does not refuse the largest
                                             // pictures for their size.
                                             reader.setAllocationLimit(0);
                                             const QImage image = reader.read();
                                             // A null image means Qt could not read the file, so
                                             // this row's time would mean nothing.
                                             if (image.isNull())
                                                 state.SkipWithError("Qt cannot read it");
                                             benchmark::DoNotOptimize(image);
                                         }
                                     })
            ->Unit(benchmark::kMillisecond);
    }
}

// Keeps the median time of every benchmark (or its only time, without
// repetitions) for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    // Prefers the median (present when repetitions are on), then the single run; 0.0 for a name
    // never reported, which printRatios treats as no time.
    double time(const std::string &name) const
    {
        if (const auto it = m_medians.find(name); it != m_medians.end())
            return it->second;
        const auto it = m_singles.find(name);
        return it == m_singles.end() ? 0.0 : it->second;
    }

    // Keeps only median rows and plain rows, skipping other aggregates such as the mean, then
    // passes every row on so the console output stays unchanged.
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.aggregate_name == "median")
                m_medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            else if (run.aggregate_name.empty())
                m_singles[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_singles;
};

// Prints one row per input with the two ratios; for example used 2 ms and full 30 ms give
// full/used 15.0.
void printRatios(const SummaryReporter &reporter, const std::vector<Input> &inputs)
{
    std::printf("\n%-24s %12s %12s %12s %10s %10s\n", "picture (median ms)", "used area",
                "full decode", "Qt reader", "full/used", "Qt/used");
    for (const Input &input : inputs) {
        const double used = reporter.time("used_area/" + input.name);
        const double full = reporter.time("full_decode/" + input.name);
        const double qt = reporter.time("qt_reader/" + input.name);
        // The used > 0 guard prints 0.0 instead of dividing by zero when the used-area time is
        // missing.
        std::printf("%-24s %12.3f %12.3f %12.3f %10.1f %10.1f\n", input.name.c_str(), used, full,
                    qt, used > 0 ? full / used : 0.0, used > 0 ? qt / used : 0.0);
    }
}

// Runs `self --load-once mode path report` and returns the peak resident set
// in KiB that the child writes into the report file.
long childPeakKiB(const std::string &self, const char *mode, const QString &path,
                  const QString &report)
{
    // Paths are passed in the local 8-bit file name encoding; loadOnce turns them back with
    // decodeName.
    const Outcome run =
        runProcess({self, "--load-once", mode, QFile::encodeName(path).toStdString(),
                    QFile::encodeName(report).toStdString()});
    QFile result(report);
    // -1 stands for a failed child or a missing report, and it then takes part in the median like
    // any other value.
    if (!run.ok || !result.open(QIODevice::ReadOnly))
        return -1;
    // Any text that is not a number parses as 0.
    return result.readAll().trimmed().toLong();
}

// Runs three children and takes the middle value after sorting; for example 51200, 50900 and 52000
// KiB give 51200. One failed run of three is outvoted.
long medianPeakKiB(const QTemporaryDir &dir, const std::string &self, const char *mode,
                   const QString &path)
{
    std::vector<long> peaks;
    for (int i = 0; i < 3; ++i)
        peaks.push_back(childPeakKiB(self, mode, path, dir.filePath(QStringLiteral("peak.txt"))));
    std::sort(peaks.begin(), peaks.end());
    return peaks[1];
}

void measureMemory(const QTemporaryDir &dir, const std::string &self)
{
    std::printf("\nPeak resident memory of one load in a fresh process (median of 3):\n");
    // Mode "nothing" matches neither branch in loadOnce, so this is the process's own peak with no
    // load, the floor subtracted in every row below.
    const double floor = double(medianPeakKiB(dir, self, "nothing", QString()));
    std::printf("%-34s %10.1f MiB\n", "process without a load", floor / 1024.0);

    struct Row
    {
        const char *name;
        int width, height;
        bool jpeg, progressive;
        const char *mode;
    };
    // The largest JPEG and bitmap appear twice, once with the used area and once fully decoded, so
    // their rows can be compared directly.
    const Row rows[] = {
        {"jpeg_1000x1000_420", 1000, 1000, true, false, "used"},
        {"jpeg_8000x6000_420", 8000, 6000, true, false, "used"},
        {"jpeg_8000x6000_420", 8000, 6000, true, false, "full"},
        {"bmp_1000x1000_24", 1000, 1000, false, false, "used"},
        {"bmp_8000x6000_24", 8000, 6000, false, false, "used"},
        {"bmp_8000x6000_24", 8000, 6000, false, false, "full"},
        {"progressive_1000x1000_420", 1000, 1000, true, true, "used"},
        {"progressive_4000x3000_420", 4000, 3000, true, true, "used"},
    };
    for (const Row &row : rows) {
        const Input input =
            makeInput(dir, row.name, row.width, row.height, row.jpeg, row.progressive);
        const double peak = double(medianPeakKiB(dir, self, row.mode, input.path));
        std::printf("%-27s %-6s %10.1f MiB  (+%.1f MiB over the floor)", row.name, row.mode,
                    peak / 1024.0, (peak - floor) / 1024.0);
        // For example, 4000 x 3000 gives 4000 × 3000 × 1.5 × 2 / 1048576 ≈ 34.3 MiB, and 1000 x
        // 1000 gives about 2.9 MiB.
        if (row.progressive)
            // The coefficient buffer: 64 two-byte coefficients per 8 x 8 block,
            // 1.5 blocks' worth of samples per pixel at 4:2:0.
            std::printf("  coefficient buffer %.1f MiB",
                        double(row.width) * row.height * 1.5 * 2 / (1024.0 * 1024.0));
        std::printf("\n");
        // Each picture is removed once it has been measured, so the folder holds at most one of
        // them at a time.
        QFile::remove(input.path);
    }
}

// The child's part: one load (used area, full decode or none), then its own
// peak resident set (VmHWM, not the parent's wait4(): a child spawned by
// vfork and exec inherits its parent's high-water mark there) into the
// report file.
int loadOnce(const char *mode, const char *file, const char *report)
{
    const QString path = QFile::decodeName(file);
    // Any mode other than "used" or "full" loads nothing; this is how the parent measures the
    // floor.
    if (std::strcmp(mode, "used") == 0)
        loadPlaced(path);
    else if (std::strcmp(mode, "full") == 0)
        fullDecode({"", path, path.endsWith(QLatin1String(".jpg"))});
    QFile out(QFile::decodeName(report));
    // Exit status 0 only when the report opens and a non-empty number is written to it; otherwise
    // 1, which the parent reads as a failed run.
    return out.open(QIODevice::WriteOnly) &&
                   out.write(QByteArray::number(qlonglong(statusKiB("VmHWM:")))) > 0
               ? 0
               : 1;
}

int loadLargePictures(bool timings, bool memory)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    // readlink does not add a terminating NUL; the buffer is zeroed and one byte is kept back, and
    // the string is later built from `length` anyway.
    char self[4096] = {};
    // This program's own executable, which the memory step starts again as a child with
    // --load-once.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;

    if (timings) {
        // The flush shows the message before the slow writing of the large pictures begins.
        std::printf("Writing the input pictures...\n");
        std::fflush(stdout);
        const std::vector<Input> inputs = {
            makeInput(dir, "jpeg_4000x3000_420", 4000, 3000, true),
            makeInput(dir, "jpeg_8000x6000_420", 8000, 6000, true),
            makeInput(dir, "progressive_4000x3000_420", 4000, 3000, true, true),
            makeInput(dir, "bmp_6000x6000_24", 6000, 6000, false),
        };
        registerTimings(inputs);
        SummaryReporter reporter;
        runBenchmarks(&reporter);
        printRatios(reporter, inputs);
        // The timing inputs are deleted before the memory step writes its own pictures into the
        // same folder.
        for (const Input &input : inputs)
            QFile::remove(input.path);
    }
    if (memory)
        measureMemory(dir, std::string(self, std::size_t(length)));
    return 0;
}

} // namespace

// The child mode is checked first, so a --load-once child returns before benchmarkMain and does
// one load only.
int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--load-once") == 0)
        return loadOnce(argv[2], argv[3], argv[4]);
    bool timings = true;
    bool memory = true;
    // ownArgument returns true for the two flags it takes and false for anything else, leaving
    // that argument to benchmarkMain.
    return benchmarkMain(argc, argv,
                         {.application = makeApplication<QCoreApplication>,
                          .ownArgument =
                              [&](std::string_view argument) {
                                  if (argument == "--memory-only")
                                      timings = false;
                                  else if (argument == "--no-memory")
                                      memory = false;
                                  else
                                      return false;
                                  return true;
                              },
                          .body = [&] { return loadLargePictures(timings, memory); }});
}
