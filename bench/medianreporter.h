#pragma once

// The console report (of repeated benchmarks only the median, the largest
// and the coefficient of variation), plus what each benchmark's median run
// took (its single run, without repetitions), its peak memory and its label,
// kept for the comparisons printed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace tavrenel::bench {

// The counter holding a run's peak resident memory in MB; with repetitions,
// the "max" statistic (processbench.h adds it) keeps the largest.
inline constexpr char kPeakCounter[] = "peak_MB";

class MedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown;
        for (const Run &run : runs)
            if (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median" ||
                run.aggregate_name == "max" || run.aggregate_name == "cv")
                shown.push_back(run);
        ConsoleReporter::ReportRuns(shown);
        for (const Run &run : runs) {
            if (run.error_occurred)
                continue;
            const std::string &name = run.run_name.function_name;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (single || (aggregate && run.aggregate_name == "median")) {
                m_ms[name] = run.GetAdjustedRealTime();
                if (!run.report_label.empty())
                    m_labels[name] = run.report_label;
            }
            const auto peak = run.counters.find(kPeakCounter);
            if (peak != run.counters.end() &&
                (!aggregate || run.aggregate_name == "median" || run.aggregate_name == "max"))
                m_peakMB[name] = std::max(m_peakMB[name], double(peak->second));
        }
    }

protected:
    // Milliseconds, by benchmark name.
    const std::map<std::string, double> &medians() const { return m_ms; }
    // The median's milliseconds, or a negative number when it did not run.
    double ms(const std::string &name) const
    {
        const auto found = m_ms.find(name);
        return found == m_ms.end() ? -1.0 : found->second;
    }
    // The largest peak memory of any run, in MB (0 when none was kept).
    double peakMB(const std::string &name) const
    {
        const auto found = m_peakMB.find(name);
        return found == m_peakMB.end() ? 0.0 : found->second;
    }
    std::string label(const std::string &name) const
    {
        const auto found = m_labels.find(name);
        return found == m_labels.end() ? std::string() : found->second;
    }

private:
    std::map<std::string, double> m_ms;
    std::map<std::string, double> m_peakMB;
    std::map<std::string, std::string> m_labels;
};

} // namespace tavrenel::bench
