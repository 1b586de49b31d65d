// tavrenel-export writing all four patterns from an 8000 x 6000 JPEG, run as a
// whole process, against `djpeg -dct float` decoding the same file in full
// (the same decoder settings the editor uses). Each run is a fresh process;
// its peak memory is read back from the kernel when it ends. After the
// timings the ratios of the medians and the peaks are printed against the
// goals: at least 10 times faster, under 40 MB.
//
// djpeg writes to /dev/null, so the like-for-like export writes its twelve
// files into a memory file system (/dev/shm). The export into the temporary
// folder on disk is timed too: there each file is flushed to the device
// before it replaces its target, and on slow virtual disks those flushes
// cost more than all the rest.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "benchmain.h"
#include "medianreporter.h"
#include "photofiles.h"
#include "process.h"

namespace {

using tavrenel::bench::Outcome;
using tavrenel::bench::runProcess;

constexpr int kWidth = 8000;
constexpr int kHeight = 6000;
constexpr double kSpeedGoal = 10.0;
constexpr double kMemoryGoalMB = 40.0;

std::string g_picture;
std::string g_outFolder;
std::string g_memoryFolder;
std::map<std::string, double> g_peakMB;

void measure(benchmark::State &state, const std::string &name,
             const std::vector<std::string> &command)
{
    double peak = 0;
    for (auto _ : state) {
        const Outcome outcome = runProcess(command);
        if (!outcome.ok) {
            state.SkipWithError((command[0] + " failed").c_str());
            return;
        }
        peak = std::max(peak, outcome.maxRssMB);
    }
    state.counters["max_rss_MB"] = peak;
    g_peakMB[name] = std::max(g_peakMB[name], peak);
}

void BM_ExportAllPatternsToMemory(benchmark::State &state)
{
    if (g_memoryFolder.empty()) {
        state.SkipWithError("no memory file system at /dev/shm");
        return;
    }
    measure(state, "BM_ExportAllPatternsToMemory",
            {TAVRENEL_EXPORT, "--pattern", "all", "--out", g_memoryFolder, g_picture});
}
BENCHMARK(BM_ExportAllPatternsToMemory)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_ExportAllPatternsToDisk(benchmark::State &state)
{
    measure(state, "BM_ExportAllPatternsToDisk",
            {TAVRENEL_EXPORT, "--pattern", "all", "--out", g_outFolder, g_picture});
}
BENCHMARK(BM_ExportAllPatternsToDisk)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DjpegFloatFullDecode(benchmark::State &state)
{
    if (std::string(TAVRENEL_DJPEG).empty()) {
        state.SkipWithError("djpeg not found (Debian package libjpeg-turbo-progs)");
        return;
    }
    measure(state, "BM_DjpegFloatFullDecode",
            {TAVRENEL_DJPEG, "-dct", "float", "-outfile", "/dev/null", g_picture});
}
BENCHMARK(BM_DjpegFloatFullDecode)->UseRealTime()->Unit(benchmark::kMillisecond);

// The comparison with djpeg at the end, from the kept medians.
class ComparingReporter : public tavrenel::bench::MedianReporter
{
public:
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto djpeg = medians().find("BM_DjpegFloatFullDecode");
        if (djpeg == medians().end())
            return;
        std::printf("\ndjpeg -dct float, full decode: %.1f ms, peak %.1f MB\n", djpeg->second,
                    g_peakMB["BM_DjpegFloatFullDecode"]);
        const std::pair<const char *, const char *> exports[] = {
            {"BM_ExportAllPatternsToMemory", "into memory"},
            {"BM_ExportAllPatternsToDisk", "onto disk"}};
        for (const auto &[name, where] : exports) {
            const auto exported = medians().find(name);
            if (exported == medians().end())
                continue;
            const double ratio = djpeg->second / exported->second;
            const double peak = g_peakMB[name];
            std::printf("Export all four patterns %s: %.1f ms, peak %.1f MB; %.1fx faster "
                        "(goal %.0fx: %s), memory goal under %.0f MB: %s\n",
                        where, exported->second, peak, ratio, kSpeedGoal,
                        ratio >= kSpeedGoal ? "met" : "not met", kMemoryGoalMB,
                        peak < kMemoryGoalMB ? "met" : "not met");
        }
    }
};

int exportAllPatterns()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    g_picture = QFile::encodeName(folder.filePath("big.jpg")).toStdString();
    g_outFolder = QFile::encodeName(folder.path()).toStdString();
    QTemporaryDir memoryFolder(QStringLiteral("/dev/shm/tavrenel-bench-XXXXXX"));
    if (memoryFolder.isValid())
        g_memoryFolder = QFile::encodeName(memoryFolder.path()).toStdString();
    std::fprintf(stderr, "Writing an %d x %d JPEG...\n", kWidth, kHeight);
    if (!tavrenel::bench::writePhotos(
            {{tavrenel::bench::PhotoFormat::Jpeg, kWidth, kHeight, g_picture}}))
        return 1;
    std::fprintf(stderr, "(%.1f MB)\n", double(QFile(folder.filePath("big.jpg")).size()) / 1e6);

    ComparingReporter reporter;
    tavrenel::bench::runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return tavrenel::bench::benchmarkMain(
        argc, argv,
        {.application = tavrenel::bench::makeApplication<QCoreApplication>,
         .body = exportAllPatterns});
}
