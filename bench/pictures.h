#pragma once

// Photo-like benchmark inputs written piece by piece, and the peak memory of
// one operation measured in a fresh child process.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

namespace tavrenel::bench {

// A photo-like pixel: gradients with a little deterministic noise, so the
// compressed files have realistic sizes and decoding costs.
inline void samplePixel(int x, int y, std::uint8_t *rgb)
{
    std::uint32_t h = std::uint32_t(x) * 0x9e3779b1u ^ std::uint32_t(y) * 0x85ebca77u;
    h ^= h >> 15;
    const int noise = int(h & 15) - 8;
    rgb[0] = std::uint8_t(std::clamp((x / 16 + y / 32) % 256 + noise, 0, 255));
    rgb[1] = std::uint8_t(std::clamp((y / 12) % 256 + noise, 0, 255));
    rgb[2] = std::uint8_t(std::clamp(((x + y) / 24) % 256 - noise, 0, 255));
}

inline void appendLE(QByteArray &bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i)
        bytes.append(char((value >> (8 * i)) & 0xff));
}

// A 24-bit bottom-up Windows bitmap; pixel(x, y, rgb) fills one pixel's
// three samples.
template <typename PixelFunction>
bool writeBitmap(const QString &path, int width, int height, PixelFunction pixel)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const int stride = (width * 3 + 3) / 4 * 4;
    QByteArray header("BM");
    appendLE(header, std::uint32_t(54 + std::int64_t(stride) * height), 4);
    appendLE(header, 0, 4);
    appendLE(header, 54, 4);
    for (std::uint32_t v : {40u, std::uint32_t(width), std::uint32_t(height)})
        appendLE(header, v, 4);
    appendLE(header, 1, 2);
    appendLE(header, 24, 2);
    for (int i = 0; i < 6; ++i)
        appendLE(header, 0, 4);
    file.write(header);
    QByteArray row(stride, '\0');
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        const int y = height - 1 - fileRow;
        for (int x = 0; x < width; ++x) {
            std::uint8_t rgb[3];
            pixel(x, y, rgb);
            row[3 * x] = char(rgb[2]);
            row[3 * x + 1] = char(rgb[1]);
            row[3 * x + 2] = char(rgb[0]);
        }
        if (file.write(row) != row.size())
            return false;
    }
    return true;
}

inline bool writeBitmap(const QString &path, int width, int height)
{
    return writeBitmap(path, width, height, samplePixel);
}

// The peak resident set of this process since it started, in KiB. It is
// read from /proc rather than from the parent's wait4(): a child spawned by
// vfork and exec inherits its parent's high-water mark there.
inline long ownPeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // /proc files report no size, so read to the end rather than test atEnd().
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs `self --load-once mode path report` and returns the peak resident set
// in KiB that the child writes into the report file.
inline long childPeakKiB(const std::string &self, const char *mode, const QString &path,
                         const QString &report)
{
    const QByteArray file = QFile::encodeName(path);
    const QByteArray reportFile = QFile::encodeName(report);
    std::vector<char *> args = {const_cast<char *>(self.c_str()),
                                const_cast<char *>("--load-once"),
                                const_cast<char *>(mode),
                                const_cast<char *>(file.constData()),
                                const_cast<char *>(reportFile.constData()),
                                nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    QFile result(report);
    if (!result.open(QIODevice::ReadOnly))
        return -1;
    return result.readAll().trimmed().toLong();
}

} // namespace tavrenel::bench
