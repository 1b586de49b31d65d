/*
 * Builds PNG files with libpng from deterministic samples and works out the colours a reader must
 * give for them. writeRows is the single encoder: encodePng points it at a QByteArray through
 * appendBytes, and writePng points it at an open file, so both produce the same bytes for the same
 * form. pngSample feeds both the stored samples and expectedPngPixels, which widens them, draws
 * palette and alpha over white and whitens the tRNS colour. A form without a palette chunk is
 * encoded whole and then cut, which is why writePng sends that case through encodePng.
 */
#include "pictures/png_maker.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <png.h>

namespace testpictures {

namespace {

// Colour type 6 and any unknown type fall to the default of 4 channels.
int channelsOf(int colourType)
{
    switch (colourType) {
    case 0:
    case 3:
        return 1;
    case 4:
        return 2;
    case 2:
        return 3;
    default:
        return 4;
    }
}

int paletteSizeOf(const PngForm &form)
{
    // Zero means a full palette for the depth, e.g. 4 bits gives 16 entries.
    return form.paletteSize ? form.paletteSize : 1 << form.bitDepth;
}

png_color paletteColour(int index)
{
    // Red, green and blue come from the three low bytes of one hash, so entry i has the same
    // colour in the file and in expectedPngPixels.
    const std::uint32_t h = mix(std::uint32_t(index) * 2654435761u + 17);
    return {png_byte(h), png_byte(h >> 8), png_byte(h >> 16)};
}

// Alpha of palette entry i: fully transparent, fully opaque and in between.
int paletteAlpha(int index)
{
    // For a form with three tRNS entries this gives 0, 255 and one hashed alpha.
    switch (index % 4) {
    case 0:
        return 0;
    case 1:
        return 255;
    default:
        return int(mix(std::uint32_t(index) + 99) % 256);
    }
}

// The grey or RGB colour made transparent by a tRNS chunk: the one at (3, 2),
// which repeats every 23 columns and 19 rows.
bool isTransparentColour(const PngForm &form, int x, int y)
{
    // Grey has one channel, so only channel 0 is compared there; RGB must match in all three.
    const int channels = channelsOf(form.colourType);
    for (int c = 0; c < channels; ++c)
        if (pngSample(form, x, y, c) != pngSample(form, 3, 2, c))
            return false;
    return true;
}

// Below 8 bits, samples are packed from the high bits down: at depth 4, index 2 goes to byte 1
// with shift 4 and index 3 to byte 1 with shift 0; at depth 1, index 0 takes bit 7. The OR needs a
// row that starts at zero.
void putSample(std::vector<png_byte> &row, int bitDepth, int index, int value)
{
    if (bitDepth == 16) {
        row[std::size_t(2 * index)] = png_byte(value >> 8);
        row[std::size_t(2 * index + 1)] = png_byte(value);
    } else if (bitDepth == 8) {
        row[std::size_t(index)] = png_byte(value);
    } else {
        const int perByte = 8 / bitDepth;
        const int shift = 8 - bitDepth * (index % perByte + 1);
        row[std::size_t(index / perByte)] |= png_byte(value << shift);
    }
}

void appendBytes(png_structp png, png_bytep data, std::size_t length)
{
    // The io pointer is the QByteArray handed to png_set_write_fn, so each block libpng emits is
    // appended in order.
    static_cast<QByteArray *>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// The bytes already sit in the QByteArray, so a flush has nothing to push.
void flushNothing(png_structp) {}

// Row y as the file stores it, into a row of zeros.
void fillRow(const PngForm &form, PixelFunction pixel, int y, std::vector<png_byte> &row)
{
    // A pixel function writes three bytes per pixel straight into the row, which fits only 8-bit
    // RGB; writePng checks that, and encodePng passes none.
    if (pixel) {
        for (int x = 0; x < form.width; ++x)
            pixel(x, y, row.data() + 3 * x);
        return;
    }
    const int channels = channelsOf(form.colourType);
    for (int x = 0; x < form.width; ++x)
        for (int c = 0; c < channels; ++c)
            putSample(row, form.bitDepth, x * channels + c, pngSample(form, x, y, c));
}

// Writes the form with libpng into memory or into an open file, a row at a
// time; false on the library's error.
bool writeRows(const PngForm &form, PixelFunction pixel, QByteArray *memory, FILE *file)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Declared before setjmp: a jump back there must skip no destructor.
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<png_byte> row;
    // libpng's error handling jumps back here with a nonzero value; the structures are freed and
    // the caller gets false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    if (memory)
        png_set_write_fn(png, memory, appendBytes, flushNothing);
    else
        png_init_io(png, file);
    // Hostile files declare sizes past the library's default limits.
    png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
    // Benign errors are reported as warnings instead of stopping the write.
    png_set_benign_errors(png, 1);
#ifdef PNG_CHECK_FOR_INVALID_INDEX_SUPPORTED
    // With the check off, a form whose indexLimit reaches past its palette can still be written.
    png_set_check_for_invalid_index(png, 0);
#endif
    // A level of -1 leaves zlib's default in place.
    if (form.level >= 0)
        png_set_compression_level(png, form.level);
    if (form.unfiltered)
        png_set_filter(png, 0, PNG_FILTER_NONE);
    png_set_IHDR(png, info, png_uint_32(form.width), png_uint_32(form.height), form.bitDepth,
                 form.colourType, form.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette holds paletteSizeOf entries; only the first form.transparent of them get a tRNS
    // alpha, and the rest stay opaque.
    if (form.colourType == 3) {
        for (int i = 0; i < paletteSizeOf(form); ++i)
            palette.push_back(paletteColour(i));
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        for (int i = 0; i < form.transparent; ++i)
            alphas.push_back(png_byte(paletteAlpha(i)));
        if (form.transparent)
            png_set_tRNS(png, info, alphas.data(), form.transparent, nullptr);
    } else if (form.transparent) {
        // One colour fills both the grey and the RGB fields, both taken from the sample at (3, 2);
        // grey and red share channel 0.
        png_color_16 colour{};
        colour.gray = png_uint_16(pngSample(form, 3, 2, 0));
        colour.red = png_uint_16(pngSample(form, 3, 2, 0));
        colour.green = png_uint_16(pngSample(form, 3, 2, 1));
        colour.blue = png_uint_16(pngSample(form, 3, 2, 2));
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    if (!form.iccProfile.isEmpty())
        png_set_iCCP(png, info, "ICC", PNG_COMPRESSION_TYPE_BASE,
                     reinterpret_cast<png_const_bytep>(form.iccProfile.constData()),
                     png_uint_32(form.iccProfile.size()));
    png_write_info(png, info);
    // For Adam7, png_set_interlace_handling returns the number of passes, so the loop below feeds
    // every row that many times.
    const int passes = form.interlaced ? png_set_interlace_handling(png) : 1;
    // Bytes per row, rounded up: 11 one-bit grey pixels take (11 + 7) / 8 = 2 bytes, and 6 RGB
    // pixels of 16 bits take (288 + 7) / 8 = 36.
    const std::size_t rowBytes =
        (std::size_t(form.width) * std::size_t(channelsOf(form.colourType) * form.bitDepth) + 7) /
        8;
    row.resize(rowBytes);
    // A count past the height is clamped, so only a smaller count cuts the file.
    const int rows = form.rowsWritten < 0 ? form.height : std::min(form.rowsWritten, form.height);
    // Each pass takes every row whole; the library picks the pass's pixels.
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < rows; ++y) {
            // The row is cleared each time because putSample ORs packed samples into it.
            std::fill(row.begin(), row.end(), png_byte(0));
            fillRow(form, pixel, y, row);
            png_write_row(png, row.data());
        }
    // A cut-short form is flushed instead of finished, so the file ends in its image data with no
    // IEND chunk.
    if (rows == form.height)
        png_write_end(png, info);
    else
        png_write_flush(png);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

// A palette form gets a hashed index below indexLimit, or below the palette size when indexLimit
// is 0; other types get a pattern that repeats every 23 columns and 19 rows.
int pngSample(const PngForm &form, int x, int y, int c)
{
    if (form.colourType == 3) {
        const int limit = form.indexLimit ? form.indexLimit : paletteSizeOf(form);
        return int(mix(std::uint32_t(x * 131 + y * 7919)) % std::uint32_t(limit));
    }
    const std::uint32_t h = mix(std::uint32_t((x % 23) * 40503 + (y % 19) * 9973 + c * 101 + 1));
    const std::uint32_t top = (1u << form.bitDepth) - 1;
    // Extremes now and then, so that 0 and full scale are covered.
    if (h % 11 == 0)
        return 0;
    if (h % 11 == 1)
        return int(top);
    // Roughly one sample in eleven is forced to 0 and another to full scale; the rest range over 0
    // .. top.
    return int((h >> 4) % (top + 1));
}

QByteArray encodePng(const PngForm &form)
{
    QByteArray bytes;
    // A library error while encoding into memory has no caller to report to, so the process stops.
    if (!writeRows(form, nullptr, &bytes, nullptr))
        std::abort();
    // The four bytes before "PLTE" are its big-endian length, and the whole chunk is 4 length + 4
    // type + data + 4 CRC bytes; a full 8-bit palette has a length of 768, so 780 bytes go.
    if (form.noPalette) {
        const qsizetype at = bytes.indexOf("PLTE") - 4;
        const auto length =
            qsizetype(std::uint8_t(bytes[at]) << 24 | std::uint8_t(bytes[at + 1]) << 16 |
                      std::uint8_t(bytes[at + 2]) << 8 | std::uint8_t(bytes[at + 3]));
        bytes.remove(at, 12 + length);
    }
    return bytes;
}

bool writePng(const QString &path, const PngForm &form, PixelFunction pixel)
{
    // The check comes before the file is opened, so a refused form leaves no file behind.
    if (pixel && (form.colourType != 2 || form.bitDepth != 8))
        return false;
    // Cutting the PLTE chunk needs the whole encoded file, so this form is built in memory.
    if (form.noPalette)
        return saveFile(path, encodePng(form));
    FILE *file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    const bool ok = writeRows(form, pixel, nullptr, file);
    // fclose is checked as well, since buffered bytes can still fail to reach the file when it is
    // closed.
    return std::fclose(file) == 0 && ok;
}

QImage expectedPngPixels(const PngForm &form)
{
    QImage image(form.width, form.height, QImage::Format_RGB32);
    for (int y = 0; y < form.height; ++y)
        for (int x = 0; x < form.width; ++x) {
            // Widens a sample to 8 bits at the form's depth; palette entries skip this because
            // they are already 8-bit colours.
            auto s = [&](int c) { return toEightBits(pngSample(form, x, y, c), form.bitDepth); };
            QRgb colour = 0;
            switch (form.colourType) {
            case 0:
                colour = qRgb(s(0), s(0), s(0));
                break;
            case 2:
                colour = qRgb(s(0), s(1), s(2));
                break;
            case 3: {
                const int index = pngSample(form, x, y, 0);
                const png_color c = paletteColour(index);
                // Only indices below form.transparent have a tRNS alpha; the others are drawn
                // opaque.
                const int a = index < form.transparent ? paletteAlpha(index) : 255;
                colour = qRgb(over(c.red, a), over(c.green, a), over(c.blue, a));
                break;
            }
            case 4:
                // Grey with alpha: channel 0 is the grey and channel 1 the alpha, drawn over white
                // for all three.
                colour = qRgb(over(s(0), s(1)), over(s(0), s(1)), over(s(0), s(1)));
                break;
            default:
                // RGBA: channel 3 is the alpha for red, green and blue.
                colour = qRgb(over(s(0), s(3)), over(s(1), s(3)), over(s(2), s(3)));
                break;
            }
            // A pixel equal to the tRNS colour is fully transparent, so over white it shows as
            // white.
            if (form.transparent && form.colourType != 3 && isTransparentColour(form, x, y))
                colour = qRgb(255, 255, 255);
            image.setPixel(x, y, colour);
        }
    return image;
}

} // namespace testpictures
