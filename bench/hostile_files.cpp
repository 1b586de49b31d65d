// A bounded tool run, not a benchmark of speed: every hostile picture file
// (up to 1 MB) must load or fail within 2 s and 300 MB. Each file is written
// into a temporary folder and handed to tavrenel-export three times, each a
// fresh process; the worst processor time (user and system), wall time and
// peak resident memory are printed with the program's answer, and the exit
// status is 1 when a goal is missed. The time goal is judged on processor
// time, which other work on a shared machine does not stretch; the wall time
// is shown beside it.
// A 48-megapixel progressive photo (larger than 1 MB, so outside the goal) is
// loaded too, to show that real pictures still pass the caps.
//
// Usage: hostile_files [path/to/tavrenel-export]
#include "bmp_maker.h"
#include "jpeg_maker.h"
#include "jpegwriter.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

using testpictures::BmpForm;
using testpictures::HostileJpegForm;

constexpr double kTimeGoalSeconds = 2.0;
constexpr double kMemoryGoalMB = 300.0;
constexpr qsizetype kHostileSizeLimit = 1 << 20;

struct Run
{
    int status = -1;
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // user and system time of the process
    double peakMB = 0;
    std::string message;
};

// tavrenel-export PICTURE --out FOLDER, standard error into a file.
Run runExport(const std::string &program, const std::string &picture, const std::string &out,
              const std::string &errors)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<std::string> parts{program, "--out", out, picture};
    std::vector<char *> argv;
    for (std::string &part : parts)
        argv.push_back(part.data());
    argv.push_back(nullptr);

    Run run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return run;
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    run.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    QFile file(QString::fromStdString(errors));
    if (file.open(QIODevice::ReadOnly))
        run.message = file.readAll().trimmed().toStdString();
    return run;
}

struct Case
{
    const char *name;
    QByteArray bytes;
    const char *suffix;
};

std::vector<Case> hostileCases()
{
    using testpictures::hostileJpeg;
    std::vector<Case> cases{
        {"progressive grey 18000 x 18000", hostileJpeg({.width = 18000, .height = 18000}), "jpg"},
        {"progressive grey 65500 x 65500", hostileJpeg({.width = 65500, .height = 65500}), "jpg"},
        {"progressive colour 16000 x 16000",
         hostileJpeg({.width = 16000, .height = 16000, .components = 3}), "jpg"},
        {"sequential, scan per component, 16000 x 16000",
         hostileJpeg({.width = 16000,
                      .height = 16000,
                      .components = 3,
                      .progressive = false,
                      .scanPerComponent = true}),
         "jpg"},
        {"progressive grey 4096 x 4096, 10000 scans",
         hostileJpeg({.width = 4096, .height = 4096, .refinementScans = 9999}), "jpg"},
        {"progressive grey 16000 x 16000, 10000 scans",
         hostileJpeg({.width = 16000, .height = 16000, .refinementScans = 9999}), "jpg"},
        // The most work the caps let through: a buffer of exactly 200 MiB
        // and 100 scans over it, then a scan more.
        {"progressive grey 10240 x 10240, 100 scans (at both caps)",
         hostileJpeg({.width = 10240, .height = 10240, .refinementScans = 99}), "jpg"},
        {"progressive grey 10240 x 10240, 10000 scans",
         hostileJpeg({.width = 10240, .height = 10240, .refinementScans = 9999}), "jpg"},
        {"progressive colour 4:2:0 8320 x 8320, 100 scans",
         hostileJpeg({.width = 8320, .height = 8320, .components = 3, .refinementScans = 99}),
         "jpg"},
        {"baseline grey 65500 x 65500",
         hostileJpeg({.width = 65500, .height = 65500, .progressive = false}), "jpg"},
        {"baseline colour 65500 x 65500",
         hostileJpeg({.width = 65500, .height = 65500, .components = 3, .progressive = false}),
         "jpg"},
    };
    // Bitmaps whose header promises far more rows and columns than the file holds.
    for (int bitCount : {1, 8, 24, 32}) {
        QByteArray bmp =
            testpictures::encodeBitmap({.width = 16, .height = 16, .bitCount = bitCount});
        testpictures::putU32(bmp, testpictures::kInfoAt + 4, 0x7fffffff);
        testpictures::putU32(bmp, testpictures::kInfoAt + 8, 0x7fffffff);
        cases.push_back({bitCount == 1    ? "bitmap 1-bit 2^31 - 1 square"
                         : bitCount == 8  ? "bitmap 8-bit 2^31 - 1 square"
                         : bitCount == 24 ? "bitmap 24-bit 2^31 - 1 square"
                                          : "bitmap 32-bit 2^31 - 1 square",
                         bmp, "bmp"});
    }
    QByteArray rle =
        testpictures::encodeBitmap({.width = 16, .height = 16, .bitCount = 8, .compression = 1});
    testpictures::putU32(rle, testpictures::kInfoAt + 4, 0x7fffffff);
    testpictures::putU32(rle, testpictures::kInfoAt + 8, 0x7fffffff);
    cases.push_back({"bitmap RLE8 2^31 - 1 square", rle, "bmp"});
    return cases;
}

bool save(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Three runs of one file; the worst of them.
Run worstOfThree(const std::string &program, const std::string &picture, const QTemporaryDir &dir)
{
    Run worst;
    for (int i = 0; i < 3; ++i) {
        const Run run = runExport(program, picture, dir.path().toStdString(),
                                  dir.filePath(QStringLiteral("errors.txt")).toStdString());
        if (i == 0 || run.cpuSeconds > worst.cpuSeconds)
            worst.status = run.status, worst.message = run.message;
        worst.seconds = std::max(worst.seconds, run.seconds);
        worst.cpuSeconds = std::max(worst.cpuSeconds, run.cpuSeconds);
        worst.peakMB = std::max(worst.peakMB, run.peakMB);
    }
    return worst;
}

} // namespace

int main(int argc, char **argv)
{
    const std::string program = argc > 1 ? argv[1] : TAVRENEL_EXPORT;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;

    bool met = true;
    double worstSeconds = 0, worstWall = 0, worstMB = 0;
    std::printf("%-58s %8s %7s %7s %6s  %s\n", "file", "bytes", "cpu s", "wall s", "MB", "answer");
    for (const Case &c : hostileCases()) {
        const QString path = dir.filePath(QStringLiteral("hostile.") + QLatin1String(c.suffix));
        if (c.bytes.size() > kHostileSizeLimit || !save(path, c.bytes))
            return 2;
        const Run run = worstOfThree(program, path.toStdString(), dir);
        const bool ok = run.status >= 0 && run.status <= 1 && run.cpuSeconds <= kTimeGoalSeconds &&
                        run.peakMB <= kMemoryGoalMB;
        met = met && ok;
        worstSeconds = std::max(worstSeconds, run.cpuSeconds);
        worstWall = std::max(worstWall, run.seconds);
        worstMB = std::max(worstMB, run.peakMB);
        std::printf("%-58s %8lld %7.3f %7.3f %6.1f  %s%s\n", c.name,
                    static_cast<long long>(c.bytes.size()), run.cpuSeconds, run.seconds, run.peakMB,
                    run.status == 0 ? "loaded" : run.message.c_str(), ok ? "" : "  <- GOAL MISSED");
    }
    std::printf("\nWorst over the hostile files: %.3f s processor time (goal %.1f s; wall %.3f s), "
                "%.1f MB (goal %.0f MB): %s\n",
                worstSeconds, kTimeGoalSeconds, worstWall, worstMB, kMemoryGoalMB,
                met ? "met" : "MISSED");

    // A real 48-megapixel progressive photo, 4:2:0, still loads.
    const std::string photo = dir.filePath(QStringLiteral("photo48.jpg")).toStdString();
    const bool written =
        tavrenel::bench::writeJpeg(photo, 8000, 6000, true, [](int x, int y, JSAMPLE *rgb) {
            rgb[0] = JSAMPLE((x / 31 + y / 17) & 255);
            rgb[1] = JSAMPLE((x * y / 997) & 255);
            rgb[2] = JSAMPLE(((x ^ y) >> 3) & 255);
        });
    if (!written)
        return 2;
    const Run run = worstOfThree(program, photo, dir);
    std::printf("48-megapixel progressive photo (%lld bytes): %.3f s processor time, %.3f s wall, "
                "%.1f MB: %s\n",
                static_cast<long long>(QFile(QString::fromStdString(photo)).size()), run.cpuSeconds,
                run.seconds, run.peakMB, run.status == 0 ? "loaded" : run.message.c_str());
    return met && run.status == 0 ? 0 : 1;
}
