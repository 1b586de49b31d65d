#pragma once

// Benchmarks of whole programs, as users run them. Each repetition runs one
// command as a fresh process; the processor time the kernel counts for it
// (user and system) is the benchmark's time, which other work on a shared
// machine does not stretch as it does wall time, and its peak resident
// memory is the counter peak_MB. The repetitions of all commands run in a
// shuffled order (--benchmark_enable_random_interleaving, on by default
// here), so that a slow spell falls on every command alike; the medians and
// the largest peaks are compared at the end against the goals.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmain.h"
#include "medianreporter.h"
#include "process.h"

namespace tavrenel::bench {

struct Command
{
    std::vector<std::string> args; // args[0]: the program's full path, empty when missing
    std::string missing;           // then why, for the report
};

// A program found on PATH, with what to install when it is not there.
inline Command peer(const char *program, const char *package, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), findProgram(program));
    return {std::move(arguments),
            std::string(program) + " not found (Debian package " + package + "): skipped"};
}

enum class Answer {
    Done, // the run must end with status 0
    Any,  // loading (0) or refusing (1) are both answers; the message becomes the label
};

// Registers `name`: one run of the command per repetition, its standard
// output thrown away and its standard error kept in errorFile.
inline benchmark::internal::Benchmark *registerProcess(const std::string &name,
                                                       const Command &command,
                                                       const std::string &errorFile,
                                                       Answer answer = Answer::Done)
{
    const auto run = [command, errorFile, answer](benchmark::State &state) {
        if (command.args.empty() || command.args[0].empty()) {
            state.SkipWithError(command.missing.c_str());
            return;
        }
        Outcome outcome;
        for (auto _ : state) {
            outcome = runProcess(command.args, true, errorFile);
            state.SetIterationTime(outcome.cpuSeconds);
        }
        const std::string message = firstLine(errorFile);
        const int highest = answer == Answer::Done ? 0 : 1;
        if (!outcome.started || outcome.signalled || outcome.status > highest) {
            const std::string why = !outcome.started    ? "could not be started"
                                    : outcome.signalled ? "killed by a signal"
                                                        : "failed: " + message;
            state.SkipWithError((command.args[0] + " " + why).c_str());
            return;
        }
        state.counters[kPeakCounter] = outcome.maxRssMB;
        if (answer == Answer::Any)
            state.SetLabel(outcome.ok ? std::string("loaded") : message);
    };
    return benchmark::RegisterBenchmark(name.c_str(), run)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->ComputeStatistics("max", [](const std::vector<double> &values) {
            return *std::max_element(values.begin(), values.end());
        });
}

// The main of a whole-process benchmark: a Qt core application, and each
// command run `repetitions` times in a shuffled order (benchmain.h).
inline int processBenchmarkMain(int argc, char **argv, int repetitions, int (*body)())
{
    return benchmarkMain(argc, argv,
                         {.application = makeApplication<QCoreApplication>,
                          .repetitions = repetitions,
                          .body = body});
}

// A goal of one benchmark against another, both named <road>/<picture>/<program>.
struct Goal
{
    std::string label;    // what is compared, for the table
    std::string subject;  // the benchmark the goal is about
    std::string baseline; // the benchmark it is held against
    double maxRatio = 0;  // subject's median within this many times the baseline's; 0: none
    double maxPeakMB = 0; // subject's peak memory at most this; 0: none
    std::vector<std::string> others; // further benchmarks shown beside it
};

// Medians that must stay within a tolerance of each other (the largest
// against the smallest); with no tolerance, only shown.
struct Flatness
{
    std::string label;
    std::vector<std::string> subjects;
    double tolerance = 0;
};

// The console report, then a table of the goals and whether each is met.
class GoalReporter : public MedianReporter
{
public:
    GoalReporter(std::vector<Goal> goals, std::vector<Flatness> flatness = {})
        : m_goals(std::move(goals)), m_flatness(std::move(flatness))
    {
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nMedian processor time (user + system) of each process, its largest peak "
                    "memory, and the ratio to the baseline:\n");
        std::printf("%-26s %-42s %-42s %8s  %s\n", "picture, road", "measured", "baseline", "ratio",
                    "goals");
        int met = 0, judged = 0;
        const auto judge = [&](bool ok) {
            ++judged;
            met += ok ? 1 : 0;
            return ok ? "met" : "NOT MET";
        };
        for (const Goal &goal : m_goals) {
            const double subject = ms(goal.subject), baseline = ms(goal.baseline);
            std::string verdict;
            char text[160];
            if (subject < 0) {
                verdict = "(did not run)";
            } else {
                if (goal.maxRatio > 0 && baseline > 0) {
                    std::snprintf(text, sizeof text, "<= %.2fx: %s", goal.maxRatio,
                                  judge(subject <= goal.maxRatio * baseline));
                    verdict += text;
                } else if (goal.maxRatio > 0) {
                    verdict += "(no baseline)";
                }
                if (goal.maxPeakMB > 0) {
                    std::snprintf(text, sizeof text, "%s<= %.0f MB: %s",
                                  verdict.empty() ? "" : "; ", goal.maxPeakMB,
                                  judge(peakMB(goal.subject) <= goal.maxPeakMB));
                    verdict += text;
                }
            }
            std::printf("%-26s %-42s %-42s %8s  %s\n", goal.label.c_str(),
                        figures(goal.subject).c_str(), figures(goal.baseline).c_str(),
                        ratio(subject, baseline).c_str(), verdict.c_str());
            for (const std::string &other : goal.others)
                std::printf("%-26s %-42s %-42s %8s\n", "", "", figures(other).c_str(),
                            ratio(subject, ms(other)).c_str());
        }
        for (const Flatness &flat : m_flatness) {
            double low = 0, high = 0;
            std::string shown;
            bool all = true;
            for (const std::string &name : flat.subjects) {
                const double t = ms(name);
                all = all && t >= 0;
                low = shown.empty() ? t : std::min(low, t);
                high = shown.empty() ? t : std::max(high, t);
                char text[80];
                std::snprintf(text, sizeof text, "%s%s %.1f ms", shown.empty() ? "" : ", ",
                              pictureOf(name).c_str(), t);
                shown += text;
            }
            if (!all || low <= 0) {
                std::printf("Flat, %s: (did not run)\n", flat.label.c_str());
                continue;
            }
            const double spread = high / low - 1;
            std::printf("Flat, %s: %s; spread %.0f %%", flat.label.c_str(), shown.c_str(),
                        100 * spread);
            if (flat.tolerance > 0)
                std::printf(" (goal within %.0f %%: %s)", 100 * flat.tolerance,
                            judge(spread <= flat.tolerance));
            std::printf("\n");
        }
        std::printf("Goals met: %d of %d\n", met, judged);
    }

private:
    // The last part of a benchmark's name: the program and how it is run.
    static std::string programOf(const std::string &name)
    {
        return name.substr(name.rfind('/') + 1);
    }
    static std::string pictureOf(const std::string &name)
    {
        const std::size_t first = name.find('/'), last = name.rfind('/');
        return first == last ? name : name.substr(first + 1, last - first - 1);
    }
    std::string figures(const std::string &name) const
    {
        if (name.empty())
            return {};
        char text[120];
        const double t = ms(name);
        if (t < 0)
            std::snprintf(text, sizeof text, "%s (not run)", programOf(name).c_str());
        else
            std::snprintf(text, sizeof text, "%s %.1f ms %.1f MB", programOf(name).c_str(), t,
                          peakMB(name));
        return text;
    }
    static std::string ratio(double subject, double baseline)
    {
        if (subject < 0 || baseline <= 0)
            return "-";
        char text[32];
        std::snprintf(text, sizeof text, "%.2fx", subject / baseline);
        return text;
    }

    std::vector<Goal> m_goals;
    std::vector<Flatness> m_flatness;
};

} // namespace tavrenel::bench
