#pragma once

// The test pictures (library tavrenel_testpictures): files of every form the
// readers take, written byte by byte or with each format's own library from
// samples the tests know, the pixels a reader must give for them, and large
// photo-like pictures written straight into files for the benchmarks. The
// tests, the fuzzers' seed writer and the benchmarks all link this one
// library; nothing compiles a maker of its own.
//
// This header: what the makers share.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>

namespace testpictures {

// Fills the three 8-bit samples (red, green, blue) of pixel (x, y): the
// colours of a picture written from a function rather than from the
// makers' own samples.
using PixelFunction = void (*)(int x, int y, std::uint8_t *rgb);

// Mixes the bits of h (a 32-bit finaliser). The makers' samples are this
// hash of their coordinates, so neighbouring pixels differ without a pattern
// a decoder could favour.
inline std::uint32_t mix(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    return h;
}

// An 8-bit colour channel c under alpha a, drawn over white and rounded to
// nearest: how the readers flatten transparent pixels.
inline int over(int c, int a)
{
    return (c * a + 255 * (255 - a) + 127) / 255;
}

// A sample of `bits` bits as 8 bits: widened exactly below 8 bits, rounded
// to nearest from 16.
inline int toEightBits(int value, int bits)
{
    if (bits == 16)
        return (value * 255 + 32767) / 65535;
    return value * 255 / ((1 << bits) - 1);
}

// Writes the bytes as the whole file; false when it cannot.
inline bool saveFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace testpictures
