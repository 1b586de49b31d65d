/*
 * Reads Windows bitmaps, with their file header or as a bare DIB in memory, into the region of the
 * picture an AreaChooser asks for. readLayout parses the headers, colour masks and palette into a
 * Layout. read then takes one of two roads. Uncompressed pixels are read row by row, at the area's
 * columns only, through ByteSource's random access. Run-length encoded pixels are decoded from
 * their start through a StreamReader into a held image and then cut down. Every malformed header,
 * out-of-range index or short read ends in the same invalid() error.
 */
#include "preview/bmp.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace tavrenel::preview {

namespace {

// The compression codes an information header may name; readLayout refuses any other value.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kRle8 = 1;
constexpr std::uint32_t kRle4 = 2;
constexpr std::uint32_t kBitFields = 3;

// The file header is 14 bytes, with the pixel offset at byte 10. The 12-byte core header is the
// one with 16-bit dimensions.
constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;
using limits::kReadChunk;

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("Bitmap image is not valid"));
}

// Reads the bytes of a bitmap at any offset of its device; fails past the end.
class ByteSource
{
public:
    // The device's size is taken once, and every read is checked against it.
    explicit ByteSource(QIODevice &device) : m_device(device), m_size(device.size()) {}
    qint64 size() const { return m_size; }
    bool readAt(qint64 offset, void *to, qint64 count)
    {
        // Written as count > m_size - offset so that a huge count cannot overflow a sum. A read
        // past the end fails rather than returning fewer bytes.
        if (offset < 0 || count < 0 || offset > m_size || count > m_size - offset)
            return false;
        if (m_device.pos() != offset && !m_device.seek(offset))
            return false;
        auto *bytes = static_cast<char *>(to);
        // QIODevice::read may return fewer bytes than asked, so the loop keeps reading; zero or an
        // error counts as failure.
        while (count > 0) {
            const qint64 got = m_device.read(bytes, count);
            if (got <= 0)
                return false;
            bytes += got;
            count -= got;
        }
        return true;
    }

private:
    QIODevice &m_device;
    qint64 m_size;
};

// Sequential reading of a compressed stream, in chunks.
class StreamReader
{
public:
    StreamReader(ByteSource &source, qint64 start) : m_source(source), m_next(start) {}

    // Returns the next byte of the stream, reading a new chunk when the buffer is used up. Running
    // out of file throws rather than returning.
    std::uint8_t take()
    {
        if (m_at == m_end)
            refill();
        return m_buffer[m_at++];
    }

private:
    void refill()
    {
        // At most kReadChunk bytes, and never past the device's end.
        const qint64 count = std::min(kReadChunk, m_source.size() - m_next);
        if (count <= 0)
            invalid(); // the stream ends before its end-of-bitmap code
        m_buffer.resize(std::size_t(count));
        if (!m_source.readAt(m_next, m_buffer.data(), count))
            invalid();
        m_next += count;
        m_at = 0;
        m_end = std::size_t(count);
    }

    ByteSource &m_source;
    qint64 m_next;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    std::size_t m_end = 0;
};

std::uint32_t u16(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8;
}

std::uint32_t u32(const std::uint8_t *p)
{
    return u16(p) | u16(p + 2) << 16;
}

qint64 s32(const std::uint8_t *p)
{
    return qint64(std::int32_t(u32(p)));
}

// One colour channel of a 16- or 32-bit pixel, given by a contiguous mask.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    static Channel fromMask(std::uint32_t mask, int bitCount)
    {
        Channel c;
        // A zero mask is an absent channel; its bits stay 0, so value() always gives 0 for it.
        if (mask == 0)
            return c;
        // A mask with bits above the pixel's depth is refused, for example 0x10000 for a 16-bit
        // pixel. At 32 bits every mask fits, and the shift by 32 is not made.
        if (bitCount < 32 && (mask >> bitCount) != 0)
            invalid();
        c.mask = mask;
        c.shift = std::countr_zero(mask);
        const std::uint32_t low = mask >> c.shift;
        // After the trailing zeros are shifted out, the mask must be all ones. For 0x7c00, shift
        // 10 leaves 0x1f, and 0x1f & 0x20 is 0, so the mask is accepted with 5 bits.
        if ((low & (low + 1)) != 0)
            invalid(); // the mask has holes
        c.bits = std::popcount(low);
        return c;
    }

    // The channel scaled to 8 bits; narrower values repeat their bits so that
    // the largest value gives 255.
    int value(std::uint32_t pixel) const
    {
        if (bits == 0)
            return 0;
        const std::uint32_t v = (pixel & mask) >> shift;
        // Deeper channels keep their top 8 bits: a 10-bit 1023 becomes 255.
        if (bits >= 8)
            return int(v >> (bits - 8));
        std::uint32_t result = 0;
        // The value is put at the top of the byte and repeated downwards. For 5 bits and v = 31,
        // at 3 gives 248 and at -2 gives 7, together 255; v = 16 gives 128 | 4 = 132.
        for (int at = 8 - bits; at > -bits; at -= bits)
            result |= at >= 0 ? v << at : v >> -at;
        return int(result & 0xff);
    }
};

// What the pixel readers need from the headers: the size, with height made positive and its sign
// kept in topDown, the depth and compression, where the pixels start, and the palette or channel
// masks.
struct Layout
{
    qint64 width = 0;
    qint64 height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kRgb;
    qint64 pixelOffset = 0;
    std::array<QRgb, 256> palette{};
    int paletteSize = 0;
    Channel red, green, blue;
};

// Reads the headers, masks and palette. `fileHeader` is false for a bitmap in
// memory that starts directly at its information header; its pixels then
// follow the palette.
Layout readLayout(ByteSource &source, bool fileHeader)
{
    const qint64 size = source.size();
    qint64 base = 0;
    qint64 pixelOffset = -1;
    if (fileHeader) {
        std::uint8_t head[kFileHeaderSize];
        if (!source.readAt(0, head, kFileHeaderSize) || head[0] != 'B' || head[1] != 'M')
            invalid();
        pixelOffset = u32(head + 10);
        base = kFileHeaderSize;
    }

    // Sized for the largest header accepted. The first four bytes give the header's own size,
    // which decides how much more is read.
    std::uint8_t header[124] = {};
    if (!source.readAt(base, header, 4))
        invalid();
    const qint64 headerSize = u32(header);
    if (headerSize != kCoreHeaderSize && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
        headerSize != 108 && headerSize != 124)
        invalid();
    if (!source.readAt(base, header, headerSize))
        invalid();

    Layout layout;
    std::uint32_t planes = 0;
    std::uint32_t coloursUsed = 0;
    int paletteEntrySize = 4;
    // The core header has unsigned 16-bit dimensions, no compression field and 3-byte palette
    // entries. Its depth may only be 1, 4, 8 or 24.
    if (headerSize == kCoreHeaderSize) {
        layout.width = u16(header + 4);
        layout.height = u16(header + 6);
        planes = u16(header + 8);
        layout.bitCount = int(u16(header + 10));
        paletteEntrySize = 3;
        if (layout.bitCount != 1 && layout.bitCount != 4 && layout.bitCount != 8 &&
            layout.bitCount != 24)
            invalid();
    } else {
        layout.width = s32(header + 4);
        layout.height = s32(header + 8);
        planes = u16(header + 12);
        layout.bitCount = int(u16(header + 14));
        layout.compression = u32(header + 16);
        coloursUsed = u32(header + 32);
        // A negative height means the rows are stored top-down. The height is held in 64 bits, so
        // negating the smallest 32-bit value cannot overflow; the INT_MAX check below refuses that
        // case.
        if (layout.height < 0) {
            layout.topDown = true;
            layout.height = -layout.height;
        }
    }
    if (planes != 1 || layout.width <= 0 || layout.height <= 0 || layout.height > INT_MAX)
        invalid();

    const int bits = layout.bitCount;
    switch (layout.compression) {
    case kRgb:
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
            invalid();
        break;
    case kRle8:
    case kRle4:
        // Compressed rows always run bottom-up.
        if (bits != (layout.compression == kRle8 ? 8 : 4) || layout.topDown)
            invalid();
        break;
    case kBitFields:
        if (bits != 16 && bits != 32)
            invalid();
        break;
    default:
        invalid();
    }

    qint64 paletteStart = base + headerSize;
    std::uint32_t masks[3] = {};
    if (layout.compression == kBitFields) {
        // A 40-byte header has no room for masks, so with bit fields the three 32-bit masks follow
        // it and the palette starts after them. Larger headers hold the masks from byte 40.
        if (headerSize == 40) {
            // The three masks follow the header.
            std::uint8_t bytes[12];
            if (!source.readAt(paletteStart, bytes, 12))
                invalid();
            paletteStart += 12;
            for (int i = 0; i < 3; ++i)
                masks[i] = u32(bytes + 4 * i);
        } else {
            for (int i = 0; i < 3; ++i)
                masks[i] = u32(header + 40 + 4 * i);
        }
    } else if (bits == 16) {
        // Without bit fields, a 16-bit pixel is 5-5-5 and a 32-bit one is 8-8-8 in its low three
        // bytes.
        masks[0] = 0x7c00;
        masks[1] = 0x03e0;
        masks[2] = 0x001f;
    } else if (bits == 32) {
        masks[0] = 0xff0000;
        masks[1] = 0x00ff00;
        masks[2] = 0x0000ff;
    }
    if (bits >= 16) {
        layout.red = Channel::fromMask(masks[0], bits);
        layout.green = Channel::fromMask(masks[1], bits);
        layout.blue = Channel::fromMask(masks[2], bits);
    }

    // Up to 8 bits a palette of 2^bits entries, or fewer when the colours-used
    // field says so; deeper bitmaps may carry an optional table of that many.
    const qint64 declared =
        bits <= 8
            ? (coloursUsed == 0 ? qint64(1) << bits : std::min<qint64>(coloursUsed, 1 << bits))
            : coloursUsed;
    // Without a file header the pixels come straight after the palette. An 8-bit bitmap with
    // colours-used 0 declares 256 four-byte entries, so its pixels start 1024 bytes after
    // paletteStart. The check divides so that declared times the entry size cannot overflow.
    if (pixelOffset < 0) {
        if (declared > (size - paletteStart) / paletteEntrySize)
            invalid();
        pixelOffset = paletteStart + declared * paletteEntrySize;
    }
    // A file's own pixel offset must lie between the palette's start and the end of the file.
    if (pixelOffset < paletteStart || pixelOffset > size)
        invalid();
    if (bits <= 8) {
        // A palette cut short by the pixel offset keeps the entries before it.
        layout.paletteSize =
            int(std::min(declared, (pixelOffset - paletteStart) / paletteEntrySize));
        // Room for 256 entries of 4 bytes, the most paletteSize can be.
        std::uint8_t entries[256 * 4];
        if (!source.readAt(paletteStart, entries, qint64(layout.paletteSize) * paletteEntrySize))
            invalid();
        for (int i = 0; i < layout.paletteSize; ++i) {
            const std::uint8_t *e = entries + i * paletteEntrySize;
            // Entries are stored blue, green, red; a fourth byte, when there is one, is skipped.
            layout.palette[std::size_t(i)] = qRgb(e[2], e[1], e[0]);
        }
    }
    layout.pixelOffset = pixelOffset;
    return layout;
}

QRgb paletteColour(const Layout &layout, unsigned index)
{
    // An index beyond the entries actually read makes the whole picture invalid, so a palette cut
    // short by the pixel offset is never read past its end.
    if (index >= unsigned(layout.paletteSize))
        invalid();
    return layout.palette[index];
}

// Converts `count` pixels of a row, starting with the row's pixel `first`;
// `in` holds the row's bytes from the one that pixel starts in.
void decodeRow(const Layout &layout, const std::uint8_t *in, qint64 first, int count, QRgb *out)
{
    const int bits = layout.bitCount;
    // For example, a 4-bit row read from pixel 3 is passed from byte 1 (3 * 4 / 8). 12 % 8 = 4
    // bits of that byte belong to pixel 2, so pixel 3 is its low nibble.
    const int skip = int(first * bits % 8); // bits before the first pixel in in[0]
    switch (bits) {
    case 1:
        for (int k = 0; k < count; ++k) {
            const int bit = skip + k;
            // Bits are taken from the high end of each byte first, so the leftmost pixel is the
            // top bit.
            out[k] = paletteColour(layout, (in[bit / 8] >> (7 - bit % 8)) & 1);
        }
        break;
    case 4:
        for (int k = 0; k < count; ++k) {
            const int bit = skip + 4 * k;
            out[k] = paletteColour(layout, (in[bit / 8] >> (bit % 8 ? 0 : 4)) & 15);
        }
        break;
    case 8:
        for (int k = 0; k < count; ++k)
            out[k] = paletteColour(layout, in[k]);
        break;
    case 16:
        for (int k = 0; k < count; ++k) {
            const std::uint32_t v = u16(in + 2 * k);
            out[k] = qRgb(layout.red.value(v), layout.green.value(v), layout.blue.value(v));
        }
        break;
    case 24:
        // 24-bit pixels are stored blue, green, red.
        for (int k = 0; k < count; ++k, in += 3)
            out[k] = qRgb(in[2], in[1], in[0]);
        break;
    case 32:
        for (int k = 0; k < count; ++k) {
            const std::uint32_t v = u32(in + 4 * k);
            out[k] = qRgb(layout.red.value(v), layout.green.value(v), layout.blue.value(v));
        }
        break;
    }
}

qint64 strideOf(const Layout &layout)
{
    // Each file row is padded to a multiple of 4 bytes. Width 10 at 24 bits gives 240 bits,
    // rounded up to 256, so the stride is 32 bytes.
    return (layout.width * layout.bitCount + 31) / 32 * 4;
}

// Every row must be there; the last one in the file may lack its padding.
void checkRowsPresent(ByteSource &source, const Layout &layout)
{
    const qint64 stride = strideOf(layout);
    const qint64 rowBytes = (layout.width * layout.bitCount + 7) / 8;
    const qint64 available = source.size() - layout.pixelOffset;
    // With 3 rows, a stride of 32 and 30 row bytes, 94 bytes after the pixel offset are enough: 30
    // for the final row and 64 for the two before it. The division avoids multiplying the stride
    // by the height.
    if (available < rowBytes || (available - rowBytes) / stride < layout.height - 1)
        invalid();
}

// Reads columns [c0, c1) of one picture row into out.
void readRow(ByteSource &source, const Layout &layout, qint64 y, qint64 c0, qint64 c1,
             std::vector<std::uint8_t> &bytes, QRgb *out)
{
    const int bits = layout.bitCount;
    // Bottom-up files store the picture's last row first.
    const qint64 fileRow = layout.topDown ? y : layout.height - 1 - y;
    // Only the bytes holding columns c0 to c1 are read: from the byte in which c0's first bit
    // falls to the byte in which c1's last bit ends.
    const qint64 from = c0 * bits / 8;
    const qint64 to = (c1 * bits + 7) / 8;
    bytes.resize(std::size_t(to - from));
    if (!source.readAt(layout.pixelOffset + fileRow * strideOf(layout) + from, bytes.data(),
                       to - from))
        invalid();
    decodeRow(layout, bytes.data(), c0, int(c1 - c0), out);
}

// The rows of the area, read one at a time at its columns only.
void readUncompressed(ByteSource &source, const Layout &layout, RegionRows &rows)
{
    checkRowsPresent(source, layout);
    std::vector<std::uint8_t> bytes;
    std::vector<QRgb> row(std::size_t(rows.columns()));
    for (qint64 y = rows.firstRow(); y < rows.endRow(); ++y) {
        // When RegionRows offers storage for row y, the pixels are decoded straight into it.
        // Otherwise they go through the row buffer and addRow.
        QRgb *out = rows.directRow(y);
        readRow(source, layout, y, rows.firstColumn(), rows.endColumn(), bytes,
                out ? out : row.data());
        if (!out)
            rows.addRow(y, row.data());
    }
}

// Run-length encoded pixels run bottom-up to the end-of-bitmap code. Pixels
// that the codes skip over keep the first palette colour.
void readRunLength(ByteSource &source, const Layout &layout, QImage &pixels)
{
    const bool fourBits = layout.compression == kRle4;
    const qint64 width = layout.width;
    const qint64 height = layout.height;
    const qint64 columns = pixels.width();
    const qint64 rows = pixels.height();
    // Every pixel starts as palette entry 0, or black without a palette, so pixels that deltas or
    // line ends skip keep that colour.
    pixels.fill(layout.paletteSize > 0 ? layout.palette[0] : qRgb(0, 0, 0));

    StreamReader in(source, layout.pixelOffset);
    qint64 x = 0;
    qint64 y = 0; // counted from the bottom row
    // The held image covers only the columns and rows up to the area's end. Pixels beyond it are
    // still checked against the palette but are not stored.
    auto put = [&](qint64 at, unsigned index) {
        const QRgb colour = paletteColour(layout, index);
        // y counts rows from the bottom, so the stream's first row lands on the image's last.
        const qint64 row = height - 1 - y;
        if (row < rows && at < columns)
            reinterpret_cast<QRgb *>(pixels.scanLine(int(row)))[at] = colour;
    };
    for (;;) {
        const unsigned count = in.take();
        const unsigned code = in.take();
        if (count > 0) {
            // An encoded run gives count pixels of one index, or for 4 bits the code's high and
            // low nibbles in turn. It must stay within the row.
            if (y >= height || x + count > width)
                invalid();
            for (unsigned i = 0; i < count; ++i)
                put(x + i, fourBits ? (i % 2 ? code & 15 : code >> 4) : code);
            x += count;
            continue;
        }
        switch (code) {
        case 0: // end of line
            x = 0;
            // y may reach height, one past the top row, so a stream can end a line just before its
            // end-of-bitmap code. Any pixel there is refused.
            if (++y > height)
                invalid();
            break;
        case 1: // end of bitmap
            return;
        case 2: // delta
            // A delta's two bytes move right and up. It may land just past the last column or row.
            x += in.take();
            y += in.take();
            if (x > width || y > height)
                invalid();
            break;
        default: { // literal pixels, padded to a 16-bit boundary
            if (y >= height || x + code > width)
                invalid();
            unsigned byte = 0;
            for (unsigned i = 0; i < code; ++i) {
                if (!fourBits) {
                    put(x + i, in.take());
                } else {
                    if (i % 2 == 0)
                        byte = in.take();
                    put(x + i, i % 2 ? byte & 15 : byte >> 4);
                }
            }
            // A literal's bytes are padded to an even count. 3 pixels at 8 bits take 3 bytes and
            // one pad byte; 3 pixels at 4 bits take 2 bytes and none.
            const unsigned bytes = fourBits ? (code + 1) / 2 : code;
            if (bytes % 2)
                in.take();
            x += code;
            break;
        }
        }
    }
}

PictureRegion read(QIODevice &device, const AreaChooser &choose, bool fileHeader)
{
    ByteSource source(device);
    const Layout layout = readLayout(source, fileHeader);
    // PictureInfo's size holds ints, so a width that does not fit is refused; readLayout has
    // already limited the height.
    if (layout.width > INT_MAX)
        invalid();
    const PictureInfo info{QSize(int(layout.width), int(layout.height)), 0};
    const DecodeArea area = choose(info);
    RegionRows rows(info, area, Error(QStringLiteral("Bitmap image is not valid")));
    if (rows.isEmpty())
        return rows.take();
    if (layout.compression != kRle8 && layout.compression != kRle4) {
        readUncompressed(source, layout, rows);
        return rows.take();
    }
    // Compressed rows run bottom-up and can only be read from the start: the
    // rows and columns down to the area's end are decoded, then reduced.
    const qint64 columns = rows.endColumn();
    const qint64 height = rows.endRow();
    // The decoded part is endColumn by endRow pixels from the top-left corner. It is refused,
    // before any allocation, when it exceeds the held-pixel cap.
    if (columns * height > limits::kMaxHeldPixels)
        invalid();
    QImage top(int(columns), int(height), kBitmapFormat);
    // A failed allocation also reports the bitmap as invalid.
    if (top.isNull())
        invalid();
    readRunLength(source, layout, top);
    // The asked area is cut out of the decoded top-left part.
    return regionOf(top, info, area);
}

} // namespace

PictureRegion readBitmap(QIODevice &device, const AreaChooser &choose)
{
    // A bitmap file from its start: the BM file header gives the pixel offset.
    return read(device, choose, true);
}

PictureRegion readDib(QIODevice &device, const AreaChooser &choose)
{
    // A bitmap in memory without the file header; its pixels follow the palette.
    return read(device, choose, false);
}

} // namespace tavrenel::preview
