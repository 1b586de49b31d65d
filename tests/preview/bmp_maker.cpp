/*
 * Builds BMP and headerless DIB test files in memory from a BmpForm, and reads such bytes back
 * with Qt's own reader. encodeBitmap fills each row from sampleIndex for indexed forms (8 bits or
 * fewer) or from sampleColour for direct colour. It packs the row at the form's bit depth or as
 * run-length codes. It then puts the info header, any separate masks, the palette from
 * paletteEntry and, if asked, the 14-byte file header in front. The append helpers grow a byte
 * array little-endian, while putU16 and putU32 overwrite bytes already there, so tests can patch
 * header fields after encoding.
 */
#include "bmp_maker.h"

#include <QBuffer>
#include <QImageReader>

#include <vector>

namespace testpictures {

namespace {

// Writes the low 16 bits little-endian and drops the rest, so 0x1234 becomes the bytes 0x34, 0x12.
void appendU16(QByteArray &bytes, std::uint32_t value)
{
    bytes.append(char(value & 0xff));
    bytes.append(char((value >> 8) & 0xff));
}

void appendU32(QByteArray &bytes, std::uint32_t value)
{
    // Writing the low half first gives full little-endian order: 0x11223344 becomes 44 33 22 11.
    appendU16(bytes, value & 0xffff);
    appendU16(bytes, value >> 16);
}

// Counts the zero bits below the lowest set bit, e.g. 5 for 0x07e0. The mask test in the loop
// keeps a zero mask from looping forever and makes it return 0.
int maskShift(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Counts only the unbroken run of ones that starts at the lowest set bit. 0x07e0 gives 6, while
// 0xf0f0 gives 4 because the ones above the gap are never reached.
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

// Scales an 8-bit value to the mask's width and moves it into place. Narrower channels keep the
// value's top bits: 200 under 0x7c00 (5 bits) becomes 200 >> 3 = 25, shifted by 10 to 0x6400.
// Wider channels shift left and leave their low bits zero, so 200 under a 10-bit mask becomes 800.
std::uint32_t packChannel(int value, std::uint32_t mask)
{
    const int bits = maskBits(mask);
    if (bits == 0)
        return 0;
    const std::uint32_t v =
        bits <= 8 ? std::uint32_t(value) >> (8 - bits) : std::uint32_t(value) << (bits - 8);
    // The final AND keeps the result inside the mask.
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
        // A run stops at 255 because its count must fit in one byte.
        while (x + run < n && run < 255 && row[std::size_t(x + run)] == row[std::size_t(x)])
            ++run;
        // Two or more equal pixels form an encoded run. With fewer than three pixels left and no
        // repeat, a one-pixel run is used instead, because an absolute group needs at least three
        // pixels: counts 0 to 2 after a zero byte are escape codes.
        if (run >= 2 || n - x < 3) {
            const int count = run >= 2 ? run : 1;
            const int index = row[std::size_t(x)];
            out.append(char(count));
            // In RLE4 the byte's two nibbles alternate along the run, so writing the index into
            // both makes every pixel the same.
            out.append(char(fourBits ? (index << 4 | index) : index));
            x += count;
            continue;
        }
        // The literal grows while each pixel differs from the next one, stopping before a pair
        // that could start a run. The row's last pixel is taken unless the 255 limit is reached
        // first. For the row 1 2 3 3, pixels 1 and 2 each become a one-pixel run because their
        // literal would be shorter than three; then 3 3 becomes a run of two.
        int literal = 1;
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
            // Packs two pixels per byte, the first in the high nibble. An odd count leaves the
            // last low nibble zero, so 5 pixels take 3 bytes.
            for (int i = 0; i < literal; i += 2) {
                const int hi = row[std::size_t(x + i)];
                const int lo = i + 1 < literal ? row[std::size_t(x + i + 1)] : 0;
                out.append(char(hi << 4 | lo));
                ++bytes;
            }
        } else {
            for (int i = 0; i < literal; ++i)
                out.append(char(row[std::size_t(x + i)]));
            bytes = literal;
        }
        // Absolute data must end on a 16-bit boundary, so an odd byte count gets one zero byte:
        // for example 5 pixels in RLE8, or the 3 bytes of 5 pixels in RLE4.
        if (bytes % 2)
            out.append(char(0));
        x += literal;
    }
    // Every row, the last included, ends with the end-of-line code; encodeBitmap adds the
    // end-of-bitmap code after the last row.
    out.append(char(0));
    out.append(char(0));
}

} // namespace

// Gives an index from 0 to paletteSize - 1 for non-negative x and y; paletteSize must not be zero.
// For x = 1, y = 3 the value is 0 + 1, plus 5 since 3 % 7 == 3, which gives 6.
int sampleIndex(int x, int y, int paletteSize)
{
    // Runs of a few pixels broken by single odd ones, for both RLE modes.
    const int v = (x / 4 + y / 3) + ((x * y) % 7 == 3 ? 5 : 0);
    return v % paletteSize;
}

// Each channel is cut to 0..255, and all three change along both axes, so neighbouring pixels
// seldom match.
QRgb sampleColour(int x, int y)
{
    return qRgb((x * 9 + y * 2) & 255, (y * 11 + x * x) & 255, (x * y + 37) & 255);
}

QRgb paletteEntry(int index)
{
    return qRgb((index * 37 + 5) & 255, (index * 91 + 13) & 255, (index * 53 + 200) & 255);
}

// Unlike appendU16, overwrites two bytes that must already exist and leaves the size unchanged.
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

QByteArray encodeBitmap(const BmpForm &form)
{
    // A 12-byte header selects the core layout, with 16-bit size fields and three-byte palette
    // entries.
    const bool core = form.headerSize == 12;
    const int width = form.width;
    // A negative height marks top-down rows; its absolute value counts them.
    const int height = form.height < 0 ? -form.height : form.height;
    const bool indexed = form.bitCount <= 8;
    // Indexed forms default to a full palette, 256 entries for 8 bits. Direct-colour forms get a
    // palette only when paletteSize asks for one.
    const int paletteSize =
        indexed ? (form.paletteSize ? form.paletteSize : 1 << form.bitCount) : form.paletteSize;
    const bool rle = form.compression == 1 || form.compression == 2;

    std::uint32_t masks[3] = {form.masks[0], form.masks[1], form.masks[2]};
    // Without bit fields the given masks are replaced, by 5-5-5 for 16 bits and by 8-8-8
    // otherwise, so packChannel packs the layout a reader assumes when no masks are stored.
    if (form.compression != 3) {
        if (form.bitCount == 16) {
            masks[0] = 0x7c00;
            masks[1] = 0x03e0;
            masks[2] = 0x001f;
        } else {
            masks[0] = 0xff0000;
            masks[1] = 0x00ff00;
            masks[2] = 0x0000ff;
        }
    }

    QByteArray pixels;
    // Rows are padded to a multiple of 4 bytes. Width 201 at 24 bits is 4824 bits, and (4824 + 31)
    // / 32 * 4 = 604 bytes: 603 bytes of pixels plus one of padding.
    const int stride = (width * form.bitCount + 31) / 32 * 4;
    for (int fileRow = 0; fileRow < height; ++fileRow) {
        // y is the picture row, so a bottom-up file stores the last picture row first while the
        // picture's content stays the same in either order.
        const int y = form.height < 0 ? fileRow : height - 1 - fileRow;
        // Run-length rows have variable length and no stride padding.
        if (rle) {
            std::vector<int> row;
            for (int x = 0; x < width; ++x)
                row.push_back(sampleIndex(x, y, paletteSize));
            encodeRunLengthRow(pixels, row, form.compression == 2);
            continue;
        }
        QByteArray line(stride, '\0');
        for (int x = 0; x < width; ++x) {
            if (indexed) {
                const int index = sampleIndex(x, y, paletteSize);
                const int bit = x * form.bitCount;
                // Pixels are packed from the most significant bit: at 1 bit, x = 3 lands in byte 0
                // shifted by 8 - 1 - 3 = 4.
                line[bit / 8] = char(line[bit / 8] | (index << (8 - form.bitCount - bit % 8)));
                continue;
            }
            const QRgb c = sampleColour(x, y);
            // Uncompressed 24-bit pixels are stored blue, green, red.
            if (form.bitCount == 24) {
                line[3 * x] = char(qBlue(c));
                line[3 * x + 1] = char(qGreen(c));
                line[3 * x + 2] = char(qRed(c));
                continue;
            }
            const std::uint32_t v = packChannel(qRed(c), masks[0]) |
                                    packChannel(qGreen(c), masks[1]) |
                                    packChannel(qBlue(c), masks[2]);
            if (form.bitCount == 16)
                putU16(line, 2 * x, v);
            else
                putU32(line, 4 * x, v);
        }
        pixels += line;
    }
    // The end-of-bitmap code follows the last row's end-of-line code.
    if (rle) {
        pixels.append(char(0));
        pixels.append(char(1));
    }

    QByteArray info;
    appendU32(info, std::uint32_t(form.headerSize));
    if (core) {
        // The core header holds width and height as 16-bit values, written here without a sign.
        appendU16(info, std::uint32_t(width));
        appendU16(info, std::uint32_t(height));
        appendU16(info, 1);
        appendU16(info, std::uint32_t(form.bitCount));
    } else {
        appendU32(info, std::uint32_t(width));
        // The signed height is kept, so a negative one still marks top-down rows.
        appendU32(info, std::uint32_t(form.height));
        appendU16(info, 1);
        appendU16(info, std::uint32_t(form.bitCount));
        appendU32(info, form.compression);
        appendU32(info, std::uint32_t(pixels.size()));
        appendU32(info, 2835);
        appendU32(info, 2835);
        // Written as given; the palette written below follows paletteSize instead.
        appendU32(info, form.coloursUsed);
        appendU32(info, 0);
        // Headers past 40 bytes hold the masks inside themselves, filled only for bit fields. A
        // 52-byte header stops after the three masks, because the alpha mask makes 56 bytes and
        // truncate cuts it off.
        if (form.headerSize > 40) {
            for (std::uint32_t m : masks)
                appendU32(info, form.compression == 3 ? m : 0);
            appendU32(info, 0); // alpha mask
        }
        // V4 and larger headers get a colour-space tag, then zeros up to the header size, so the
        // 60 bytes written so far grow to 108 or 124.
        if (form.headerSize >= 108) {
            appendU32(info, 0x73524742); // "sRGB"
            while (info.size() < form.headerSize)
                appendU32(info, 0);
        }
        info.truncate(form.headerSize);
    }
    // A 40-byte header keeps bit-field masks after itself, before any palette.
    if (form.compression == 3 && form.headerSize == 40)
        for (std::uint32_t m : masks)
            appendU32(info, m);
    // Core palette entries are three bytes, blue, green, red; larger headers add a zero fourth
    // byte.
    for (int i = 0; i < paletteSize; ++i) {
        const QRgb c = paletteEntry(i);
        info.append(char(qBlue(c)));
        info.append(char(qGreen(c)));
        info.append(char(qRed(c)));
        if (!core)
            info.append(char(0));
    }

    QByteArray file;
    if (form.fileHeader) {
        file.append("BM");
        // Both the file size and the pixel offset count the 14 bytes of this header. For 130 x 130
        // at 24 bits with no palette, the offset is 14 + 40 = 54.
        appendU32(file, std::uint32_t(14 + info.size() + pixels.size()));
        appendU32(file, 0);
        appendU32(file, std::uint32_t(14 + info.size()));
    }
    return file + info + pixels;
}

QImage readWithQt(const QByteArray &bytes, const char *format)
{
    // Works on a copy because QBuffer needs a non-const array. The format name picks Qt's handler,
    // such as "dib" for data without a file header.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QImage image = reader.read();
    // Converting to RGB32 gives every form one pixel format to compare; a null result is returned
    // unchanged.
    return image.isNull() ? image : image.convertToFormat(QImage::Format_RGB32);
}

} // namespace testpictures
