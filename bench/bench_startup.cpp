// Start-up of the editor to its first shown window, as a whole process on the
// offscreen platform: tavrenel-screenshot builds the real main window exactly
// as the editor does (handset, overlay, default background, strips) and quits
// once the window has shown. Baseline in the same run: a bare Qt Widgets
// program showing an empty window, i.e. what Qt itself costs.
#include "benchmain.h"
#include "process.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using tavrenel::bench::runProcess;

void measure(benchmark::State &state, const char *program)
{
    double peak = 0;
    for (auto _ : state) {
        const auto outcome = runProcess({program});
        if (!outcome.ok) {
            state.SkipWithError((std::string(program) + " failed").c_str());
            return;
        }
        peak = std::max(peak, outcome.maxRssMB);
    }
    state.counters["max_rss_MB"] = peak;
}

void BM_EditorStartUpToFirstShownWindow(benchmark::State &state)
{
    measure(state, TAVRENEL_SCREENSHOT);
}
BENCHMARK(BM_EditorStartUpToFirstShownWindow)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_EmptyQtWindowBaseline(benchmark::State &state)
{
    measure(state, TAVRENEL_EMPTY_WINDOW);
}
BENCHMARK(BM_EmptyQtWindowBaseline)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return tavrenel::bench::benchmarkMain(argc, argv,
                                          {.platform = tavrenel::bench::Platform::Offscreen});
}
