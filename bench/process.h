#pragma once

// Runs a program as a child process and reads back from the kernel what it
// cost: processor time (user and system), wall time and peak resident memory
// (POSIX; benchmarks and tools only).
//
// A child's peak memory (ru_maxrss) is never below its parent's peak at the
// moment it was started: posix_spawn and fork both start from the parent's
// memory, whose high-water mark exec() keeps. Work that needs much memory in
// a benchmark (writing its large pictures) therefore runs in a child of its
// own (inChild), so that the benchmark process stays small.
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace tavrenel::bench {

struct Outcome
{
    bool started = false;
    bool ok = false;        // exited with status 0
    bool signalled = false; // killed by a signal
    int status = -1;        // the exit status, or 128 + the signal
    double cpuSeconds = 0;  // user and system time
    double wallSeconds = 0;
    double maxRssMB = 0;
};

inline double seconds(const timeval &time)
{
    return double(time.tv_sec) + double(time.tv_usec) / 1e6;
}

// Runs a program to its end. With quiet, its standard output goes to
// /dev/null; with an errorFile, its standard error goes there.
inline Outcome runProcess(const std::vector<std::string> &command, bool quiet = false,
                          const std::string &errorFile = {})
{
    std::vector<char *> argv;
    for (const std::string &part : command)
        argv.push_back(const_cast<char *>(part.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0)
        return outcome;
    int status = 0;
    rusage usage{};
    pid_t waited = -1;
    do
        waited = wait4(pid, &status, 0, &usage);
    while (waited < 0 && errno == EINTR);
    if (waited != pid)
        return outcome;
    outcome.started = true;
    outcome.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    outcome.signalled = WIFSIGNALED(status);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    outcome.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    outcome.maxRssMB = double(usage.ru_maxrss) / 1024.0;
    return outcome;
}

// The first line of a text file (a program's message), or nothing.
inline std::string firstLine(const std::string &path)
{
    std::string line;
    if (FILE *file = std::fopen(path.c_str(), "r")) {
        for (int c = std::fgetc(file); c != EOF && c != '\n'; c = std::fgetc(file))
            line += char(c);
        std::fclose(file);
    }
    return line;
}

// Runs work() in a forked child and tells whether it returned true; this
// process's memory stays as it was (see the top of this file).
template <typename Work> bool inChild(Work work)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0)
        _exit(work() ? 0 : 1);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// A field of this process's /proc/self/status in KiB ("VmRSS:" the resident
// set, "VmHWM:" its peak), or -1 where there is none (Linux only).
inline long statusKiB(const char *field)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    long kib = -1;
    const std::size_t length = std::strlen(field);
    char line[256];
    while (kib < 0 && std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, length) == 0)
            kib = std::strtol(line + length, nullptr, 10);
    std::fclose(status);
    return kib;
}

// The program's full path as found on PATH, or nothing when it is missing.
inline std::string findProgram(const std::string &name)
{
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= folders.size()) {
        std::size_t to = folders.find(':', from);
        if (to == std::string::npos)
            to = folders.size();
        const std::string candidate =
            (to > from ? folders.substr(from, to - from) : std::string(".")) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

} // namespace tavrenel::bench
