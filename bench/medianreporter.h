#pragma once

// The console report, plus the median real time of each benchmark (or its
// single run, without repetitions) kept for the comparisons printed at the end.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace tavrenel::bench {

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (median || (run.run_type == Run::RT_Iteration && run.repetitions <= 1))
                m_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

protected:
    // Milliseconds, by benchmark name.
    const std::map<std::string, double> &medians() const { return m_ms; }

private:
    std::map<std::string, double> m_ms;
};

} // namespace tavrenel::bench
