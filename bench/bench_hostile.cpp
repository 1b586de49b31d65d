// Every hostile picture file of hostile.h (decompression bombs and headers
// promising far more than their bytes: JPEG, bitmap, PNG, GIF, TIFF, WebP,
// each at most 1 MiB) handed to tavrenel-export as a whole process, as users
// run it: by default (the top-left corner) and with --fit. Each must load or
// be refused within 2 s of processor time (the JPEG of 10,000 scans within
// 0.3 s, refused with "JPEG error #19") and 300 MB. The answers, medians and
// peaks are printed at the end with the goals; the times are processor times
// (user and system), see processbench.h.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "hostile.h"
#include "processbench.h"

namespace {

using namespace tavrenel::bench;

struct Entry
{
    HostileFile file;
    std::string name; // the benchmark's
    std::string road; // the options
    std::string path;
};

std::string roadName(const std::vector<std::string> &options)
{
    std::string road = "tavrenel-export";
    for (const std::string &option : options)
        road += option;
    return road;
}

class HostileReporter : public MedianReporter
{
public:
    explicit HostileReporter(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-70s %-26s %9s %8s %7s  %s\n", "file", "road", "cpu ms", "MB", "KB",
                    "answer");
        double worstMs = 0, worstMB = 0;
        int missed = 0;
        for (const Entry &entry : m_entries) {
            const double t = ms(entry.name), peak = peakMB(entry.name);
            const std::string answer = t < 0 ? "(did not run)" : label(entry.name);
            const std::string miss =
                t < 0 ? "did not run" : missedGoals(entry.file, t / 1000, peak, answer);
            missed += miss.empty() ? 0 : 1;
            worstMs = std::max(worstMs, t);
            worstMB = std::max(worstMB, peak);
            std::printf("%-70s %-26s %9.1f %8.1f %7.1f  %s%s%s\n", entry.file.name.c_str(),
                        entry.road.c_str(), t, peak,
                        double(QFile(QFile::decodeName(entry.path.c_str())).size()) / 1e3,
                        answer.c_str(), miss.empty() ? "" : "  <- GOAL MISSED: ", miss.c_str());
        }
        std::printf("Worst: %.1f ms, %.1f MB (goals: %.0f ms unless the file has its own, "
                    "%.0f MB); goals met by %zu of %zu\n",
                    worstMs, worstMB, kHostileTimeGoalSeconds * 1000, kHostileMemoryGoalMB,
                    m_entries.size() - std::size_t(missed), m_entries.size());
    }

private:
    std::vector<Entry> m_entries;
};

int exportHostileFiles()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    const std::string root = QFile::encodeName(folder.path()).toStdString();
    const std::string files = root + "/files", out = root + "/out";
    if (!QDir().mkpath(QFile::decodeName(files.c_str())) ||
        !QDir().mkpath(QFile::decodeName(out.c_str())))
        return 1;
    std::fprintf(stderr, "Writing the hostile files...\n");
    if (!inChild([&] { return writeHostileFiles(files); }))
        return 1;

    std::vector<Entry> entries;
    for (const HostileFile &file : hostileFiles())
        for (const std::vector<std::string> &options : kHostileRoads) {
            const std::string path = files + "/" + file.fileName;
            const std::string road = roadName(options);
            std::vector<std::string> command{TAVRENEL_EXPORT, "--out", out};
            command.insert(command.end(), options.begin(), options.end());
            command.push_back(path);
            entries.push_back({file, "hostile/" + file.fileName + "/" + road, road, path});
            registerProcess(entries.back().name, Command{command, {}}, root + "/errors.txt",
                            Answer::Any);
        }

    HostileReporter reporter(entries);
    runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return processBenchmarkMain(argc, argv, 3, exportHostileFiles);
}
