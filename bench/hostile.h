#pragma once

// The hostile picture files: small files (at most 1 MiB) whose headers
// promise far more work or memory than their bytes hold. Each must load or
// be refused within its processor time and 300 MB, through tavrenel-export
// as a whole process (hostile_files, bench_hostile, tools/check-hostile.sh).
#include <functional>
#include <string>
#include <vector>

namespace tavrenel::bench {

inline constexpr double kHostileTimeGoalSeconds = 2.0;
inline constexpr double kHostileMemoryGoalMB = 300.0;
inline constexpr long long kHostileSizeLimit = 1 << 20;

struct HostileFile
{
    std::string name;     // what it is, for the report
    std::string fileName; // its name when written; the ending picks the reader
    std::function<bool(const std::string &path)> write;
    // A refusal the reader must give, as the start of its message (after
    // "tavrenel-export: "); empty when loading or any refusal will do.
    std::string refusal;
    double timeGoalSeconds = kHostileTimeGoalSeconds; // processor time
};

std::vector<HostileFile> hostileFiles();
// The HEIF ones among them.
std::vector<HostileFile> hostileHeifFiles();

// The roads each file is taken through: tavrenel-export's default (the
// top-left corner), --fit (the whole picture made small) and --fit with the
// file's colour profile used.
inline const std::vector<std::vector<std::string>> kHostileRoads = {
    {}, {"--fit"}, {"--fit", "--colour-profile"}};

// What a run of tavrenel-export on the file missed of its goals (processor
// time, peak memory, the prescribed refusal), or nothing when it met them.
// message: the first line of the program's standard error.
std::string missedGoals(const HostileFile &file, double cpuSeconds, double peakMB,
                        const std::string &message);

// Writes every hostile file into the folder (which must exist); false when
// one cannot be written or is larger than kHostileSizeLimit. Some writers
// hold a few hundred MB: call this in a child process (process.h, inChild)
// from a program that measures other processes' memory.
bool writeHostileFiles(const std::string &folder);

} // namespace tavrenel::bench
