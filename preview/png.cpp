#include "preview/png.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <png.h>

namespace tavrenel::preview {

namespace {

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("PNG image is not valid"));
}

// libpng reports fatal errors through the error function, which must not
// return: it jumps back to the guard function that called into the library.
// Those functions hold only trivially destructible locals, so the jump skips
// no destructor.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

void readBytes(png_structp png, png_bytep to, std::size_t count)
{
    auto *device = static_cast<QIODevice *>(png_get_io_ptr(png));
    auto *bytes = reinterpret_cast<char *>(to);
    qint64 left = qint64(count);
    while (left > 0) {
        const qint64 got = device->read(bytes, left);
        if (got <= 0)
            png_error(png, "the file ends early");
        bytes += got;
        left -= got;
    }
}

// The picture's layout once the library's transformations are set: one byte
// per palette index, grey expanded to 8 bits, a transparent colour turned
// into an alpha channel; 16-bit samples stay 16-bit.
struct Layout
{
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    bool palette = false;
    int channels = 0; // 1 grey or index, 2 grey + alpha, 3 RGB, 4 RGBA
    int bitDepth = 0; // 8 or 16
    int fileBits = 0; // bits per pixel as stored in the file
    std::size_t rowBytes = 0;
    png_colorp colours = nullptr; // the palette, owned by the library
    int colourCount = 0;
    png_bytep alphas = nullptr; // alpha of the first alphaCount palette entries
    int alphaCount = 0;
};

struct Reader
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

bool guardedReadLayout(png_structp png, png_infop info, Layout &layout)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, png_uint_32(limits::kMaxPngWidth), 0x7fffffff);
    png_set_chunk_malloc_max(png, limits::kMaxChunkBytes);
    png_read_info(png, info);
    const int colourType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    layout.width = png_get_image_width(png, info);
    layout.height = png_get_image_height(png, info);
    layout.interlaced = png_get_interlace_type(png, info) != PNG_INTERLACE_NONE;
    layout.palette = colourType == PNG_COLOR_TYPE_PALETTE;
    layout.fileBits = depth * png_get_channels(png, info);
    if (layout.palette) {
        // Indices are mapped here, not by the library, which would give
        // black for an index past the end of the palette.
        png_set_packing(png);
        if (!png_get_PLTE(png, info, &layout.colours, &layout.colourCount))
            png_error(png, "no palette");
        png_color_16p unused = nullptr;
        if (!png_get_tRNS(png, info, &layout.alphas, &layout.alphaCount, &unused)) {
            layout.alphas = nullptr;
            layout.alphaCount = 0;
        }
    } else {
        if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8)
            png_set_expand_gray_1_2_4_to_8(png);
        if (png_get_valid(png, info, PNG_INFO_tRNS))
            png_set_tRNS_to_alpha(png);
    }
    png_read_update_info(png, info);
    layout.channels = png_get_channels(png, info);
    layout.bitDepth = png_get_bit_depth(png, info);
    layout.rowBytes = png_get_rowbytes(png, info);
    return true;
}

// Reads the next row of the image, or of the current pass of an interlaced
// one, and says which pass and row of that pass it was.
bool guardedReadRow(png_structp png, png_bytep row, int &pass, png_uint_32 &rowNumber)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    pass = png_get_current_pass_number(png);
    rowNumber = png_get_current_row_number(png);
    png_read_row(png, row, nullptr);
    return true;
}

inline int sample(const png_byte *row, std::size_t index, int bitDepth)
{
    return bitDepth == 16 ? to8Bits(row[2 * index] << 8 | row[2 * index + 1]) : row[index];
}

// The colour of pixel i of a decoded row, over white where it is transparent.
QRgb pixelOf(const Layout &layout, const png_byte *row, std::size_t i)
{
    if (layout.palette) {
        const int index = row[i];
        if (index >= layout.colourCount)
            invalid();
        const png_color &c = layout.colours[index];
        if (index >= layout.alphaCount)
            return qRgb(c.red, c.green, c.blue);
        const int a = layout.alphas[index];
        return qRgb(overWhite(c.red, a), overWhite(c.green, a), overWhite(c.blue, a));
    }
    const std::size_t first = i * std::size_t(layout.channels);
    switch (layout.channels) {
    case 1: {
        const int v = sample(row, first, layout.bitDepth);
        return qRgb(v, v, v);
    }
    case 2: {
        const int v =
            overWhite(sample(row, first, layout.bitDepth), sample(row, first + 1, layout.bitDepth));
        return qRgb(v, v, v);
    }
    case 3:
        return qRgb(sample(row, first, layout.bitDepth), sample(row, first + 1, layout.bitDepth),
                    sample(row, first + 2, layout.bitDepth));
    default: {
        const int a = sample(row, first + 3, layout.bitDepth);
        return qRgb(overWhite(sample(row, first, layout.bitDepth), a),
                    overWhite(sample(row, first + 1, layout.bitDepth), a),
                    overWhite(sample(row, first + 2, layout.bitDepth), a));
    }
    }
}

// Adam7: where the rows and columns of each pass lie in the picture.
constexpr int kPassStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassStepX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPassStartY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassStepY[7] = {8, 8, 8, 4, 4, 2, 2};

qint64 passSize(qint64 size, int start, int step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

} // namespace

namespace {

struct Whole
{
    QSize size;
    QImage pixels;
};

Whole readWhole(QIODevice &device, QSize area)
{
    Reader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!reader.png)
        invalid();
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        invalid();
    png_set_read_fn(reader.png, &device, readBytes);

    Layout layout;
    if (!guardedReadLayout(reader.png, reader.info, layout))
        invalid();
    if (layout.width > INT_MAX || layout.height > INT_MAX)
        invalid();
    const int columns = int(std::min<qint64>(layout.width, area.width()));
    const int rows = int(std::min<qint64>(layout.height, area.height()));
    if (qint64(columns) * rows > limits::kMaxHeldPixels)
        invalid();

    // Bytes to inflate: each row of the picture, or of each pass, carries one
    // filter byte before its pixels.
    auto rowBytesOf = [&](qint64 pixels) { return (pixels * layout.fileBits + 7) / 8 + 1; };
    qint64 inflated = 0;
    if (layout.interlaced) {
        for (int pass = 0; pass < 7; ++pass) {
            const qint64 passColumns = passSize(layout.width, kPassStartX[pass], kPassStepX[pass]);
            if (passColumns > 0)
                inflated += passSize(layout.height, kPassStartY[pass], kPassStepY[pass]) *
                            rowBytesOf(passColumns);
        }
    } else {
        inflated = qint64(rows) * rowBytesOf(layout.width);
    }
    if (inflated > limits::kMaxInflatedBytes)
        invalid();

    QImage pixels(columns, rows, kBitmapFormat);
    if (pixels.isNull())
        invalid();
    std::vector<png_byte> row(layout.rowBytes);
    if (!layout.interlaced) {
        for (int y = 0; y < rows; ++y) {
            int pass = 0;
            png_uint_32 rowNumber = 0;
            if (!guardedReadRow(reader.png, row.data(), pass, rowNumber))
                invalid();
            auto *out = reinterpret_cast<QRgb *>(pixels.scanLine(y));
            for (int x = 0; x < columns; ++x)
                out[x] = pixelOf(layout, row.data(), std::size_t(x));
        }
        return {QSize(int(layout.width), int(layout.height)), pixels};
    }

    // Every pass is read as its own small picture, and its pixels that fall
    // into the area are put in place; empty passes are skipped by the library.
    qint64 passRowsLeft = 0;
    for (int pass = 0; pass < 7; ++pass)
        if (passSize(layout.width, kPassStartX[pass], kPassStepX[pass]) > 0)
            passRowsLeft += passSize(layout.height, kPassStartY[pass], kPassStepY[pass]);
    for (; passRowsLeft > 0; --passRowsLeft) {
        int pass = 0;
        png_uint_32 rowNumber = 0;
        if (!guardedReadRow(reader.png, row.data(), pass, rowNumber) || pass < 0 || pass > 6)
            invalid();
        const qint64 y = kPassStartY[pass] + qint64(rowNumber) * kPassStepY[pass];
        // The last pass runs down the picture once; below the area it is not needed.
        if (y >= rows && pass == 6)
            break;
        if (y >= rows)
            continue;
        auto *out = reinterpret_cast<QRgb *>(pixels.scanLine(int(y)));
        const qint64 count = passSize(columns, kPassStartX[pass], kPassStepX[pass]);
        for (qint64 i = 0; i < count; ++i)
            out[kPassStartX[pass] + i * kPassStepX[pass]] =
                pixelOf(layout, row.data(), std::size_t(i));
    }
    return {QSize(int(layout.width), int(layout.height)), pixels};
}

} // namespace

PictureRegion readPng(QIODevice &device, const AreaChooser &choose)
{
    const Whole whole = readWhole(device, QSize(INT_MAX, INT_MAX));
    const PictureInfo info{whole.size, 0};
    return regionOf(whole.pixels, info, choose(info));
}

} // namespace tavrenel::preview
