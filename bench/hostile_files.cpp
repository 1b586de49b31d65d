// A bounded tool run, not a benchmark of speed: every hostile picture file of
// hostile.h (up to 1 MiB) must load or be refused within 2 s of processor time
// (some files have a goal of their own) and 300 MB. Each file is written into
// a temporary folder and handed to tavrenel-export three times by each road
// (the default export and --fit), each a fresh process; the worst processor
// time (user and system), wall time and peak resident memory are printed with
// the program's answer, and the exit status is 1 when a goal is missed. The
// time goal is judged on processor time, which other work on a shared machine
// does not stretch; the wall time is shown beside it.
// A 48-megapixel progressive photo (larger than 1 MiB, so outside the goal) is
// loaded too, to show that real pictures still pass the caps.
//
// Usage: hostile_files [path/to/tavrenel-export]
//        hostile_files --write FOLDER   (only writes the files, for
//                                        tools/check-hostile.sh)
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hostile.h"
#include "pictures/jpeg_maker.h"
#include "process.h"

namespace {

using tavrenel::bench::Outcome;

// Three runs of `program [options] --out FOLDER picture`; the worst of them
// and the message of the slowest.
Outcome worstOfThree(const std::string &program, const std::vector<std::string> &options,
                     const std::string &picture, const QTemporaryDir &dir, std::string &message)
{
    std::vector<std::string> command{program, "--out", dir.path().toStdString()};
    command.insert(command.end(), options.begin(), options.end());
    command.push_back(picture);
    const std::string errors = dir.filePath(QStringLiteral("errors.txt")).toStdString();
    Outcome worst;
    for (int i = 0; i < 3; ++i) {
        const Outcome run = tavrenel::bench::runProcess(command, true, errors);
        if (i == 0 || run.cpuSeconds > worst.cpuSeconds || !run.started || run.signalled) {
            worst.started = run.started, worst.ok = run.ok, worst.signalled = run.signalled;
            worst.status = run.status;
            message = tavrenel::bench::firstLine(errors);
        }
        worst.wallSeconds = std::max(worst.wallSeconds, run.wallSeconds);
        worst.cpuSeconds = std::max(worst.cpuSeconds, run.cpuSeconds);
        worst.maxRssMB = std::max(worst.maxRssMB, run.maxRssMB);
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    using namespace tavrenel::bench;
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeHostileFiles(argv[2]) ? 0 : 1;
    const std::string program = argc > 1 ? argv[1] : TAVRENEL_EXPORT;
    QTemporaryDir dir;
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("files")))
        return 2;
    const std::string files = dir.filePath(QStringLiteral("files")).toStdString();
    // The writers of the bombs hold a few hundred MB, which every child
    // started later would count as its own peak.
    if (!inChild([&] { return writeHostileFiles(files); }))
        return 2;

    bool met = true;
    double worstSeconds = 0, worstWall = 0, worstMB = 0;
    std::printf("%-70s %-18s %8s %7s %7s %6s  %s\n", "file", "road", "bytes", "cpu s", "wall s",
                "MB", "answer");
    for (const HostileFile &file : hostileFiles()) {
        const std::string path = files + "/" + file.fileName;
        const qint64 bytes = QFile(QString::fromStdString(path)).size();
        for (const std::vector<std::string> &options : kHostileRoads) {
            std::string message;
            const Outcome run = worstOfThree(program, options, path, dir, message);
            const std::string answer = run.ok ? "loaded" : message;
            std::string missed = missedGoals(file, run.cpuSeconds, run.maxRssMB, answer);
            if (!run.started || run.signalled || run.status > 1)
                missed = "ended with status " + std::to_string(run.status) +
                         (missed.empty() ? "" : "; " + missed);
            met = met && missed.empty();
            worstSeconds = std::max(worstSeconds, run.cpuSeconds);
            worstWall = std::max(worstWall, run.wallSeconds);
            worstMB = std::max(worstMB, run.maxRssMB);
            std::string road = options.empty() ? "corner" : "";
            for (const std::string &option : options)
                road += (road.empty() ? "" : "+") + option.substr(2);
            std::printf("%-70s %-18s %8lld %7.3f %7.3f %6.1f  %s%s%s\n", file.name.c_str(),
                        road.c_str(), static_cast<long long>(bytes), run.cpuSeconds,
                        run.wallSeconds, run.maxRssMB, answer.c_str(),
                        missed.empty() ? "" : "  <- GOAL MISSED: ", missed.c_str());
        }
    }
    std::printf("\nWorst over the hostile files: %.3f s processor time (goal %.1f s unless the "
                "file has its own; wall %.3f s), %.1f MB (goal %.0f MB): %s\n",
                worstSeconds, kHostileTimeGoalSeconds, worstWall, worstMB, kHostileMemoryGoalMB,
                met ? "met" : "MISSED");

    // A real 48-megapixel progressive photo, 4:2:0, still loads.
    const std::string photo = dir.filePath(QStringLiteral("photo48.jpg")).toStdString();
    const bool written = testpictures::writeJpeg(
        QString::fromStdString(photo), {.width = 8000, .height = 6000, .progressive = true},
        [](int x, int y, std::uint8_t *rgb) {
            rgb[0] = std::uint8_t((x / 31 + y / 17) & 255);
            rgb[1] = std::uint8_t((x * y / 997) & 255);
            rgb[2] = std::uint8_t(((x ^ y) >> 3) & 255);
        });
    if (!written)
        return 2;
    std::string message;
    const Outcome run = worstOfThree(program, {}, photo, dir, message);
    std::printf("48-megapixel progressive photo (%lld bytes): %.3f s processor time, %.3f s wall, "
                "%.1f MB: %s\n",
                static_cast<long long>(QFile(QString::fromStdString(photo)).size()), run.cpuSeconds,
                run.wallSeconds, run.maxRssMB, run.ok ? "loaded" : message.c_str());
    return met && run.ok ? 0 : 1;
}
