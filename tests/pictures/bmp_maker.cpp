/*
 * Builds BMP bytes for tests from a BmpForm. layoutOf derives what every row and header shares:
 * absolute height, whether indexed, palette size, channel masks and the 4-byte-padded row stride.
 * encodeRow writes one picture row as the file stores it, raw or run-length coded, and headers
 * puts the optional 14-byte file header, the info header, any masks and the palette before the
 * pixel data. encodeBitmap builds everything in memory, while writeBitmap streams uncompressed
 * rows to a file one at a time. Colours come from a caller's PixelFunction or from sampleColour,
 * and indices from sampleIndex.
 */
#include "pictures/bmp_maker.h"

#include <QBuffer>
#include <QImageReader>

#include <vector>

namespace testpictures {

namespace {

// Little endian; only the low 16 bits of value are kept.
void appendU16(QByteArray &bytes, std::uint32_t value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

void appendU32(QByteArray &bytes, std::uint32_t value)
{
    appendU16(bytes, value & 0xffff);
    appendU16(bytes, value >> 16);
}

// Counts trailing zero bits, e.g. 0x03e0 -> 5; a zero mask gives 0.
int maskShift(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts only the lowest unbroken run of ones, e.g. 0x03e0 -> 5 bits.
int maskBits(std::uint32_t mask)
{
    mask >>= maskShift(mask);
    int bits = 0;
    while (mask & 1) {
        mask >>= 1;
        ++bits;
    }
    return bits;
}

// Fits an 8-bit value to the mask's width: narrower masks drop low bits, wider ones append zero
// bits. E.g. 200 into 0x7c00 keeps 200 >> 3 = 25, placed as 25 << 10 = 0x6400.
std::uint32_t packChannel(int value, std::uint32_t mask)
{
    const int bits = maskBits(mask);
    if (bits == 0)
        return 0;
    const std::uint32_t v =
        bits <= 8 ? std::uint32_t(value) >> (8 - bits) : std::uint32_t(value) << (bits - 8);
    return (v << maskShift(mask)) & mask;
}

// One row of indices in RLE8 or RLE4 codes: runs where pixels repeat,
// literal groups of three or more elsewhere, then an end-of-line code.
void encodeRunLengthRow(QByteArray &out, const std::vector<int> &row, bool fourBits)
{
    const int n = int(row.size());
    int x = 0;
    while (x < n) {
        int run = 1;
        while (x + run < n && run < 255 && row[std::size_t(x + run)] == row[std::size_t(x)])
            ++run;
        // Fewer than three pixels left cannot make a literal group, since counts 0 to 2 after an
        // escape mean other codes, so they go out as runs of one; e.g. row {1, 2} gives (1, 1),
        // (1, 2), then 0 0.
        if (run >= 2 || n - x < 3) {
            const int count = run >= 2 ? run : 1;
            const int index = row[std::size_t(x)];
            out.append(char(count));
            // In RLE4 a run's byte repeats the index in both nibbles, so the run shows one colour.
            out.append(char(fourBits ? (index << 4 | index) : index));
            x += count;
            continue;
        }
        int literal = 1;
        // The group grows while each pixel differs from the next, stopping before an equal pair
        // that can start a run. E.g. {1, 2, 3, 3}: the group would be {1, 2}, too short, so it
        // gives (1, 1), (1, 2), (2, 3).
        while (x + literal < n && literal < 255 &&
               (x + literal + 1 >= n ||
                row[std::size_t(x + literal)] != row[std::size_t(x + literal + 1)]))
            ++literal;
        if (literal < 3) {
            out.append(char(1));
            const int index = row[std::size_t(x)];
            out.append(char(fourBits ? (index << 4 | index) : index));
            x += 1;
            continue;
        }
        out.append(char(0));
        out.append(char(literal));
        int bytes = 0;
        if (fourBits) {
            for (int i = 0; i < literal; i += 2) {
                const int hi = row[std::size_t(x + i)];
                // An odd-length RLE4 group fills the last byte's low nibble with 0.
                const int lo = i + 1 < literal ? row[std::size_t(x + i + 1)] : 0;
                out.append(char(hi << 4 | lo));
                ++bytes;
            }
        } else {
            for (int i = 0; i < literal; ++i)
                out.append(char(row[std::size_t(x + i)]));
            bytes = literal;
        }
        // Literal data must end on a 16-bit boundary, e.g. an RLE4 group of 5 takes 3 bytes and
        // one pad byte.
        if (bytes % 2)
            out.append(char(0));
        x += literal;
    }
    // End-of-line code; encodeBitmap adds the end-of-bitmap code after the last row.
    out.append(char(0));
    out.append(char(0));
}

} // namespace

int sampleIndex(int x, int y, int paletteSize)
{
    // Runs of a few pixels broken by single odd ones, for both RLE modes.
    const int v = (x / 4 + y / 3) + ((x * y) % 7 == 3 ? 5 : 0);
    return v % paletteSize;
}

QRgb sampleColour(int x, int y)
{
    // Each channel is kept in 0 to 255 by the & 255.
    return qRgb((x * 9 + y * 2) & 255, (y * 11 + x * x) & 255, (x * y + 37) & 255);
}

QRgb paletteEntry(int index)
{
    return qRgb((index * 37 + 5) & 255, (index * 91 + 13) & 255, (index * 53 + 200) & 255);
}

// Overwrites in place, so both bytes must already exist.
void putU16(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    bytes[at] = char(value & 0xff);
    bytes[at + 1] = char((value >> 8) & 0xff);
}

void putU32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    putU16(bytes, at, value & 0xffff);
    putU16(bytes, at + 2, value >> 16);
}

namespace {

// What the headers and every row of a form share.
struct Layout
{
    int width = 0;
    int height = 0; // rows, whichever way they run
    bool indexed = false;
    int paletteSize = 0;
    bool rle = false;
    std::uint32_t masks[3] = {};
    // Bits a row rounded up to 32: 16 pixels at 24 bits gives (384 + 31) / 32 * 4 = 48 bytes.
    int stride = 0; // bytes a row without run-length codes
};

Layout layoutOf(const BmpForm &form)
{
    Layout layout;
    layout.width = form.width;
    layout.height = form.height < 0 ? -form.height : form.height;
    layout.indexed = form.bitCount <= 8;
    // Indexed forms default to 1 << bitCount entries (256 for 8 bits); other forms keep the form's
    // own count, so a palette may follow a true-colour header too.
    layout.paletteSize = layout.indexed ? (form.paletteSize ? form.paletteSize : 1 << form.bitCount)
                                        : form.paletteSize;
    layout.rle = form.compression == 1 || form.compression == 2;
    for (int c = 0; c < 3; ++c)
        layout.masks[c] = form.masks[c];
    // Only compression 3 keeps the form's masks; other forms get 5-5-5 at 16 bits and 8-8-8
    // otherwise.
    if (form.compression != 3) {
        if (form.bitCount == 16) {
            layout.masks[0] = 0x7c00;
            layout.masks[1] = 0x03e0;
            layout.masks[2] = 0x001f;
        } else {
            layout.masks[0] = 0xff0000;
            layout.masks[1] = 0x00ff00;
            layout.masks[2] = 0x0000ff;
        }
    }
    layout.stride = (form.width * form.bitCount + 31) / 32 * 4;
    return layout;
}

// The picture's row stored as the file's row fileRow: bottom-up unless the
// height is negative.
int pictureRow(const BmpForm &form, int fileRow)
{
    // E.g. height 4, bottom-up: file row 0 holds picture row 3.
    return form.height < 0 ? fileRow : form.height - 1 - fileRow;
}

QRgb colourAt(PixelFunction pixel, int x, int y)
{
    // A null function falls back to sampleColour.
    if (!pixel)
        return sampleColour(x, y);
    std::uint8_t rgb[3];
    pixel(x, y, rgb);
    return qRgb(rgb[0], rgb[1], rgb[2]);
}

// Appends picture row y as the file stores it.
void encodeRow(QByteArray &out, const BmpForm &form, const Layout &layout, int y,
               PixelFunction pixel)
{
    // Coded rows take indices from sampleIndex alone, so the pixel function is not used.
    if (layout.rle) {
        std::vector<int> row;
        for (int x = 0; x < layout.width; ++x)
            row.push_back(sampleIndex(x, y, layout.paletteSize));
        encodeRunLengthRow(out, row, form.compression == 2);
        return;
    }
    QByteArray line(layout.stride, '\0');
    for (int x = 0; x < layout.width; ++x) {
        if (layout.indexed) {
            const int index = sampleIndex(x, y, layout.paletteSize);
            const int bit = x * form.bitCount;
            // Pixels fill each byte from its high bits: at 4 bits x = 0 shifts by 4 and x = 1 by
            // 0; at 1 bit x = 2 shifts by 5.
            line[bit / 8] = char(line[bit / 8] | (index << (8 - form.bitCount - bit % 8)));
            continue;
        }
        const QRgb c = colourAt(pixel, x, y);
        // 24-bit pixels are stored blue, green, red.
        if (form.bitCount == 24) {
            line[3 * x] = char(qBlue(c));
            line[3 * x + 1] = char(qGreen(c));
            line[3 * x + 2] = char(qRed(c));
            continue;
        }
        const std::uint32_t v = packChannel(qRed(c), layout.masks[0]) |
                                packChannel(qGreen(c), layout.masks[1]) |
                                packChannel(qBlue(c), layout.masks[2]);
        if (form.bitCount == 16)
            putU16(line, 2 * x, v);
        else
            putU32(line, 4 * x, v);
    }
    out += line;
}

// The file header (when the form has one), the info header, the masks and
// the palette, before pixel data of pixelBytes.
QByteArray headers(const BmpForm &form, const Layout &layout, qsizetype pixelBytes)
{
    // A 12-byte header has 16-bit width and height and no compression fields, and its palette
    // entries lose the fourth byte.
    const bool core = form.headerSize == 12;
    QByteArray info;
    appendU32(info, std::uint32_t(form.headerSize));
    if (core) {
        appendU16(info, std::uint32_t(layout.width));
        appendU16(info, std::uint32_t(layout.height));
        appendU16(info, 1);
        appendU16(info, std::uint32_t(form.bitCount));
    } else {
        appendU32(info, std::uint32_t(layout.width));
        // The signed height goes here, so a negative form height marks top-down rows; the 12-byte
        // header above always gets the absolute height.
        appendU32(info, std::uint32_t(form.height));
        appendU16(info, 1);
        appendU16(info, std::uint32_t(form.bitCount));
        appendU32(info, form.compression);
        appendU32(info, std::uint32_t(pixelBytes));
        // 2835 pixels per metre, about 72 dpi, for both axes.
        appendU32(info, 2835);
        appendU32(info, 2835);
        appendU32(info, form.coloursUsed);
        appendU32(info, 0);
        // Headers past 40 bytes carry the masks inside, written only for compression 3 and zero
        // otherwise.
        if (form.headerSize > 40) {
            for (std::uint32_t m : layout.masks)
                appendU32(info, form.compression == 3 ? m : 0);
            appendU32(info, 0); // alpha mask
        }
        if (form.headerSize >= 108) {
            appendU32(info, 0x73524742); // "sRGB"
            while (info.size() < form.headerSize)
                appendU32(info, 0);
        }
        // Trims headers sized between the fields, e.g. 52: 40 + 12 mask bytes + the alpha mask
        // would be 56.
        info.truncate(form.headerSize);
    }
    // A 40-byte header with bitfields takes its three masks straight after it.
    if (form.compression == 3 && form.headerSize == 40)
        for (std::uint32_t m : layout.masks)
            appendU32(info, m);
    for (int i = 0; i < layout.paletteSize; ++i) {
        const QRgb c = paletteEntry(i);
        info.append(char(qBlue(c)));
        info.append(char(qGreen(c)));
        info.append(char(qRed(c)));
        if (!core)
            info.append(char(0));
    }

    QByteArray file;
    // The file header's offset of the pixel data is 14 plus the info, masks and palette; without
    // it the bytes start at the info header.
    if (form.fileHeader) {
        file.append("BM");
        appendU32(file, std::uint32_t(14 + info.size() + pixelBytes));
        appendU32(file, 0);
        appendU32(file, std::uint32_t(14 + info.size()));
    }
    return file + info;
}

} // namespace

QByteArray encodeBitmap(const BmpForm &form, PixelFunction pixel)
{
    const Layout layout = layoutOf(form);
    QByteArray pixels;
    for (int fileRow = 0; fileRow < layout.height; ++fileRow)
        encodeRow(pixels, form, layout, pictureRow(form, fileRow), pixel);
    if (layout.rle) {
        pixels.append(char(0));
        pixels.append(char(1));
    }
    return headers(form, layout, pixels.size()) + pixels;
}

bool writeBitmap(const QString &path, const BmpForm &form, PixelFunction pixel)
{
    const Layout layout = layoutOf(form);
    // Run-length forms are built whole in memory; uncompressed rows are streamed, so at most one
    // row is held at a time.
    if (layout.rle)
        return saveFile(path, encodeBitmap(form, pixel));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Uncompressed rows are exactly stride bytes each, so stride times height is known before any
    // row is written.
    const QByteArray head = headers(form, layout, qsizetype(layout.stride) * layout.height);
    if (file.write(head) != head.size())
        return false;
    QByteArray row;
    for (int fileRow = 0; fileRow < layout.height; ++fileRow) {
        row.clear();
        encodeRow(row, form, layout, pictureRow(form, fileRow), pixel);
        if (file.write(row) != row.size())
            return false;
    }
    return file.flush();
}

// Encodes a real 16 x 16 picture, then overwrites the 32-bit fields 4 and 8 bytes past kInfoAt
// with 0x7fffffff, leaving the pixel data unchanged.
QByteArray hugeBitmap(int bitCount, std::uint32_t compression)
{
    QByteArray bytes =
        encodeBitmap({.width = 16, .height = 16, .bitCount = bitCount, .compression = compression});
    putU32(bytes, kInfoAt + 4, 0x7fffffff);
    putU32(bytes, kInfoAt + 8, 0x7fffffff);
    return bytes;
}

QImage readWithQt(const QByteArray &bytes, const char *format)
{
    // Reads from a copy, so the caller's bytes stay untouched.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QImage image = reader.read();
    // A null image is returned as is; any other is brought to RGB32 so results compare in one
    // format.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace testpictures
