// tavrenel-export over forty 1-megapixel JPEG photos: one run with all forty
// pictures (each into a folder of its own) against forty runs of one picture
// each, as a shell loop would do it. Before the timings the two are checked
// to write the same bytes; the goal is the one run in at most a quarter of
// the forty runs' time. Times are processor time (user + system) of the
// processes, summed over the forty runs; the counter wall_ms is the wall time
// of the last repetition.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

#include "photofiles.h"
#include "processbench.h"

namespace {

using namespace tavrenel::bench;

constexpr int kPictures = 40;
constexpr double kRatioGoal = 0.25;

struct Runs
{
    std::vector<std::string> pictures;
    std::vector<std::string> names; // each picture's folder name
    std::vector<std::string> options;
};

std::string inFolder(const QTemporaryDir &dir, const std::string &name)
{
    return QFile::encodeName(dir.filePath(QString::fromStdString(name))).toStdString();
}

// The forty runs of one picture each, into single/<name>/.
bool runSingly(const Runs &runs, const std::string &single, Outcome &total)
{
    total = {};
    total.ok = true;
    for (std::size_t i = 0; i < runs.pictures.size(); ++i) {
        std::vector<std::string> command{TAVRENEL_EXPORT};
        command.insert(command.end(), runs.options.begin(), runs.options.end());
        command.insert(command.end(), {"--out", single + "/" + runs.names[i], runs.pictures[i]});
        const Outcome outcome = runProcess(command, true);
        total.ok = total.ok && outcome.ok;
        total.cpuSeconds += outcome.cpuSeconds;
        total.wallSeconds += outcome.wallSeconds;
        total.maxRssMB = std::max(total.maxRssMB, outcome.maxRssMB);
    }
    return total.ok;
}

std::vector<std::string> batchCommand(const Runs &runs, const std::string &out,
                                      const std::vector<std::string> &extra)
{
    std::vector<std::string> command{TAVRENEL_EXPORT};
    command.insert(command.end(), runs.options.begin(), runs.options.end());
    command.insert(command.end(), extra.begin(), extra.end());
    command.insert(command.end(), {"--out", out});
    command.insert(command.end(), runs.pictures.begin(), runs.pictures.end());
    return command;
}

// Every file of single/ is in batch/ with the same bytes, and nothing else.
bool sameFiles(const QString &single, const QString &batch, int &files)
{
    files = 0;
    const auto flags = QDir::AllEntries | QDir::NoDotAndDotDot;
    const QStringList folders = QDir(single).entryList(flags, QDir::Name);
    if (folders != QDir(batch).entryList(flags, QDir::Name))
        return false;
    for (const QString &folder : folders) {
        const QStringList names = QDir(single + "/" + folder).entryList(flags, QDir::Name);
        if (names != QDir(batch + "/" + folder).entryList(flags, QDir::Name))
            return false;
        for (const QString &name : names) {
            QFile a(single + "/" + folder + "/" + name), b(batch + "/" + folder + "/" + name);
            if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) ||
                a.readAll() != b.readAll())
                return false;
            ++files;
        }
    }
    return true;
}

// Checks that one run writes what the forty runs write, then registers the
// forty runs, the one run, and the one run on one thread, under road.
bool registerRoad(const std::string &road, const Runs &runs, const std::string &where)
{
    const std::string single = where + "/single", batch = where + "/batch";
    for (const std::string &name : runs.names)
        QDir().mkpath(QString::fromStdString(single + "/" + name));
    QDir().mkpath(QString::fromStdString(batch));
    Outcome singly;
    const bool singleOk = runSingly(runs, single, singly);
    const bool batchOk = runProcess(batchCommand(runs, batch, {}), true).ok;
    int files = 0;
    if (!singleOk || !batchOk ||
        !sameFiles(QString::fromStdString(single), QString::fromStdString(batch), files)) {
        std::fprintf(stderr, "%s: the one run did not write the forty runs' bytes\n", road.c_str());
        return false;
    }
    std::fprintf(stderr, "%s: one run and forty runs wrote the same %d files.\n", road.c_str(),
                 files);

    benchmark::RegisterBenchmark((road + "forty-single-runs").c_str(),
                                 [runs, single](benchmark::State &state) {
                                     Outcome total;
                                     for (auto _ : state) {
                                         if (!runSingly(runs, single, total)) {
                                             state.SkipWithError("a single run failed");
                                             return;
                                         }
                                         state.SetIterationTime(total.cpuSeconds);
                                     }
                                     state.counters["wall_ms"] = total.wallSeconds * 1e3;
                                     state.counters[kPeakCounter] = total.maxRssMB;
                                 })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    const std::pair<const char *, std::vector<std::string>> batches[] = {
        {"one-run", {}}, {"one-run-jobs-1", {"--jobs", "1"}}};
    for (const auto &[label, extra] : batches) {
        const std::vector<std::string> command = batchCommand(runs, batch, extra);
        benchmark::RegisterBenchmark((road + label).c_str(),
                                     [command](benchmark::State &state) {
                                         Outcome outcome;
                                         for (auto _ : state) {
                                             outcome = runProcess(command, true);
                                             if (!outcome.ok) {
                                                 state.SkipWithError("the one run failed");
                                                 return;
                                             }
                                             state.SetIterationTime(outcome.cpuSeconds);
                                         }
                                         state.counters["wall_ms"] = outcome.wallSeconds * 1e3;
                                         state.counters[kPeakCounter] = outcome.maxRssMB;
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}

int exportFortyPictures()
{
    QTemporaryDir pictures;
    PhotoSet out; // only its folder to write into: memory when there is one
    if (!pictures.isValid() || !out.valid())
        return 1;
    Runs runs;
    std::vector<PhotoFile> photos;
    for (int i = 0; i < kPictures; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "photo%02d", i);
        runs.names.push_back(name);
        runs.pictures.push_back(inFolder(pictures, runs.names.back() + ".jpg"));
        // About one megapixel each, no two of one size.
        photos.push_back({PhotoFormat::Jpeg, 1152 + 8 * i, 864 + 4 * i, runs.pictures.back()});
    }
    if (!writePhotos(photos))
        return 1;

    // The goal at the defaults (pattern 1's three files per picture); shown
    // below it, without a goal, --pattern all, which writes four times the
    // files, so that the saves' own cost weighs more than the start-ups.
    const std::pair<std::string, std::vector<std::string>> roads[] = {
        {"batch/jpeg-1MP-x40/", {}}, {"batch/jpeg-1MP-x40-pattern-all/", {"--pattern", "all"}}};
    std::vector<Goal> goals;
    for (const auto &[road, options] : roads) {
        runs.options = options;
        const std::string where = out.out() + "/" + std::to_string(goals.size());
        if (!registerRoad(road, runs, where))
            return 1;
        goals.push_back({options.empty() ? "40 x 1 MP JPEG" : "40 x 1 MP JPEG, all",
                         road + "one-run",
                         road + "forty-single-runs",
                         options.empty() ? kRatioGoal : 0.0,
                         0,
                         {road + "one-run-jobs-1"}});
    }

    GoalReporter reporter(goals);
    runBenchmarks(&reporter);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return processBenchmarkMain(argc, argv, 5, exportFortyPictures);
}
