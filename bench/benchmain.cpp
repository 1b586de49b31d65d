/*
 * Sets Qt's platform variable, makes the program's application, then builds the argument list:
 * argv[0], the repetition defaults, and the command line minus the program's own arguments. Google
 * Benchmark parses that list before the body, or the registered benchmarks, runs and the library
 * shuts down.
 */
#include "benchmain.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tavrenel::bench {

namespace {

void choosePlatform(Platform platform)
{
    const char *set = std::getenv("QT_QPA_PLATFORM");
    // An empty QT_QPA_PLATFORM counts as unset here.
    if (platform == Platform::Offscreen ||
        (platform == Platform::OffscreenUnlessSet && (!set || !*set)))
        setenv("QT_QPA_PLATFORM", "offscreen", 1); // POSIX, as the measured programs are
}

} // namespace

int benchmarkMain(int argc, char **argv, const BenchmarkProgram &program)
{
    choosePlatform(program.platform);
    std::shared_ptr<void> application;
    if (program.application)
        application = program.application(argc, argv);

    // The defaults come first: of two flags alike, the library keeps the later.
    std::vector<std::string> defaults;
    if (program.repetitions > 0)
        defaults = {"--benchmark_repetitions=" + std::to_string(program.repetitions),
                    "--benchmark_enable_random_interleaving=true",
                    "--benchmark_display_aggregates_only=true"};
    // These pointers point into the strings in defaults, which stay unchanged and alive until the
    // function returns.
    std::vector<char *> arguments{argv[0]};
    for (std::string &flag : defaults)
        arguments.push_back(flag.data());
    for (int i = 1; i < argc; ++i)
        if (!program.ownArgument || !program.ownArgument(argv[i]))
            arguments.push_back(argv[i]);
    int count = int(arguments.size());
    // The count leaves out this trailing null, which keeps the list argv-shaped.
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    // Initialize removes the flags it knows, so anything left after argv[0] is unknown and yields
    // 1.
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data()))
        return 1;

    // Without a body the status is 0.
    const int status = program.body ? program.body() : (runBenchmarks(), 0);
    benchmark::Shutdown();
    return status;
}

void runBenchmarks(benchmark::BenchmarkReporter *reporter)
{
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
}

} // namespace tavrenel::bench
