/*
 * Reads the orientation from an APP1 Exif segment. It checks "Exif\0\0", the TIFF byte-order mark
 * and the value 42, then scans only the first directory for tag 0x0112 stored as a single SHORT.
 * Any missing or malformed piece yields 0 rather than an error.
 */
#include "preview/exif.h"

#include <cstdint>

namespace tavrenel::preview {

namespace {

constexpr std::uint16_t kOrientationTag = 0x0112;
constexpr std::uint16_t kShortType = 3;
constexpr qsizetype kExifHeader = 6; // "Exif\0\0"

class TiffReader
{
public:
    TiffReader(QByteArrayView tiff, bool bigEndian) : m_tiff(tiff), m_bigEndian(bigEndian) {}

    // The test is written as count <= size - at so that a large offset cannot overflow an
    // addition.
    bool has(qsizetype at, qsizetype count) const
    {
        return at >= 0 && count >= 0 && at <= m_tiff.size() && count <= m_tiff.size() - at;
    }
    // There is no bounds check here. Callers test has() first, except for offsets 2 and 4, which
    // the 14-byte minimum on the segment already covers.
    std::uint32_t u16(qsizetype at) const
    {
        const auto a = std::uint8_t(m_tiff[at]);
        const auto b = std::uint8_t(m_tiff[at + 1]);
        return m_bigEndian ? std::uint32_t(a) << 8 | b : std::uint32_t(b) << 8 | a;
    }
    std::uint32_t u32(qsizetype at) const
    {
        return m_bigEndian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
    }

private:
    QByteArrayView m_tiff;
    bool m_bigEndian;
};

} // namespace

int exifOrientation(QByteArrayView app1)
{
    if (app1.size() < kExifHeader + 8 || !app1.startsWith(QByteArrayView("Exif\0\0", 6)))
        return 0;
    const QByteArrayView tiff = app1.sliced(kExifHeader);
    bool bigEndian = false;
    if (tiff.startsWith("MM"))
        bigEndian = true;
    else if (!tiff.startsWith("II"))
        return 0;
    const TiffReader in(tiff, bigEndian);
    if (in.u16(2) != 42)
        return 0;
    const qint64 directory = in.u32(4);
    if (!in.has(directory, 2))
        return 0;
    const qint64 entries = in.u16(directory);
    for (qint64 i = 0; i < entries; ++i) {
        // Each entry is 12 bytes and follows a 2-byte count. With the directory at 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const qint64 entry = directory + 2 + 12 * i;
        if (!in.has(entry, 12))
            return 0;
        if (in.u16(entry) != kOrientationTag)
            continue;
        if (in.u16(entry + 2) != kShortType || in.u32(entry + 4) != 1)
            return 0;
        // A single short sits in the first two bytes of the value field.
        const int value = int(in.u16(entry + 8));
        return value >= 1 && value <= 8 ? value : 0;
    }
    return 0;
}

int turnForOrientation(int orientation)
{
    // Mirrored orientations 4, 5 and 7 get the same turn as 3, 6 and 8, and 2 gets none. No
    // mirroring is returned.
    switch (orientation) {
    case 3:
    case 4:
        return 180;
    case 5:
    case 6:
        return 90;
    case 7:
    case 8:
        return 270;
    default:
        return 0;
    }
}

} // namespace tavrenel::preview
