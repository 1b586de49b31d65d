#pragma once

// The one main of the benchmark programs: the Qt platform and application,
// Google Benchmark's flags (with the defaults of the whole-process
// benchmarks ahead of the command line's), the run and the library's
// shutdown. Each program's main hands in what is its own: the arguments it
// reads itself, and a body that writes its inputs, registers its benchmarks,
// runs them into its reporter and prints its summary.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string_view>

namespace tavrenel::bench {

// Makes the program's Qt application (makeApplication<QCoreApplication>, or
// <QApplication> for one that shows widgets), kept until the program ends.
// Held without its type, so that a program measuring others' start-up links
// no Qt at all.
using ApplicationMaker = std::shared_ptr<void> (*)(int &argc, char **argv);

template <typename Application> std::shared_ptr<void> makeApplication(int &argc, char **argv)
{
    return std::make_shared<Application>(argc, argv);
}

enum class Platform {
    AsSet,              // whatever QT_QPA_PLATFORM says
    OffscreenUnlessSet, // offscreen when QT_QPA_PLATFORM names no platform
    Offscreen,          // offscreen whatever it says; measured children inherit it
};

struct BenchmarkProgram
{
    Platform platform = Platform::AsSet;
    // Made before the library reads the flags, so that Qt takes its own
    // (-platform ...) first. None: the program needs no Qt application.
    ApplicationMaker application = nullptr;
    // Whole-process benchmarks (processbench.h): this many repetitions, in a
    // shuffled order, only the aggregates on the console; flags given on the
    // command line win over these.
    int repetitions = 0;
    // Takes an argument of the program's own out of the command line (true)
    // before the library reads the rest, which must all be its flags.
    std::function<bool(std::string_view argument)> ownArgument = nullptr;
    // Writes the inputs, registers the benchmarks, calls runBenchmarks with
    // the program's reporter and prints its summary; returns the exit
    // status. Without one, the benchmarks registered with BENCHMARK() run
    // into the console.
    std::function<int()> body = nullptr;
};

// The whole program: 1 for an argument neither the program nor the library
// knows, else the body's status.
int benchmarkMain(int argc, char **argv, const BenchmarkProgram &program);

// Runs the registered benchmarks that the command line's filter picks, into
// the reporter (the library's console reporter when null).
void runBenchmarks(benchmark::BenchmarkReporter *reporter = nullptr);

} // namespace tavrenel::bench
