#include "preview/png.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <png.h>
#include <zlib.h>

namespace tavrenel::preview {

namespace {

Error notValid()
{
    return Error(QStringLiteral("PNG image is not valid"));
}

[[noreturn]] void invalid()
{
    throw notValid();
}

// libpng reports fatal errors through the error function, which must not
// return: it jumps back to the guard function that called into the library.
// Those functions, and the read function below, hold only trivially
// destructible locals, so the jump skips no destructor.
[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// The file, read ahead in chunks: libpng asks for a few bytes at a time
// (chunk headers, checksums) and for image data 8 KiB at a time, and the
// file is opened unbuffered.
struct Source
{
    QIODevice *device = nullptr;
    std::unique_ptr<char[]> buffer;
    qint64 at = 0;
    qint64 end = 0;
};

// The longest chunk other than image data is kMaxChunkBytes: libpng 1.6
// only warns about a longer one and goes on to read it.
bool chunkTooLong(const png_byte *header)
{
    const std::uint32_t length = std::uint32_t(header[0]) << 24 | std::uint32_t(header[1]) << 16 |
                                 std::uint32_t(header[2]) << 8 | header[3];
    return length > limits::kMaxChunkBytes && std::memcmp(header + 4, "IDAT", 4) != 0;
}

void readBytes(png_structp png, png_bytep to, std::size_t count)
{
    auto *source = static_cast<Source *>(png_get_io_ptr(png));
    const png_bytep start = to;
    const std::size_t asked = count;
    while (count > 0) {
        if (source->at == source->end) {
            const qint64 got = source->device->read(source->buffer.get(), limits::kReadChunk);
            if (got <= 0)
                png_error(png, "the file ends early");
            source->at = 0;
            source->end = got;
        }
        const auto n = std::size_t(std::min(qint64(count), source->end - source->at));
        std::memcpy(to, source->buffer.get() + source->at, n);
        source->at += qint64(n);
        to += n;
        count -= n;
    }
    // A chunk's length and type come in one read of 8 bytes.
    if ((png_get_io_state(png) & PNG_IO_MASK_LOC) == PNG_IO_CHUNK_HDR && asked == 8 &&
        chunkTooLong(start))
        png_error(png, "chunk too long");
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
    // The palette's colours, over white where the tRNS chunk makes them
    // transparent; an index from colourCount on is an error.
    std::array<QRgb, 256> colours{};
    int colourCount = 0;
};

struct Reader
{
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~Reader() { png_destroy_read_struct(&png, &info, nullptr); }
};

struct RawPalette
{
    png_colorp colours = nullptr; // owned by the library
    int colourCount = 0;
    png_bytep alphas = nullptr; // alpha of the first alphaCount entries
    int alphaCount = 0;
};

// The first iCCP chunk as stored: the profile's name, a zero, the
// compression method and the deflated profile.
struct StoredProfile
{
    bool seen = false;
    std::vector<png_byte> chunk;
};

// Called for every ancillary chunk libpng is told to leave alone: only the
// first colour profile is kept, the rest read through. Critical chunks are
// left to libpng, which refuses the ones it does not know.
int onChunk(png_structp png, png_unknown_chunkp chunk)
{
    if (!(chunk->name[0] & 0x20))
        return 0;
    auto *profile = static_cast<StoredProfile *>(png_get_user_chunk_ptr(png));
    if (std::memcmp(chunk->name, "iCCP", 4) == 0 && !profile->seen) {
        profile->seen = true;
        try {
            profile->chunk.assign(chunk->data, chunk->data + chunk->size);
        } catch (const std::bad_alloc &) {
            return -1; // libpng's error: the picture cannot be read
        }
    }
    return 1;
}

// The profile of an iCCP chunk, inflated. A chunk that does not inflate to at
// most kMaxIccProfileBytes is kept as stored: no profile starts like one, so
// the colour conversion finds it damaged and says so.
QByteArray inflatedProfile(const std::vector<png_byte> &chunk)
{
    const QByteArray stored(reinterpret_cast<const char *>(chunk.data()), qsizetype(chunk.size()));
    const auto zero = std::find(chunk.begin(), chunk.end(), png_byte(0));
    if (zero == chunk.end() || zero - chunk.begin() > 79 || chunk.end() - zero < 2 || zero[1] != 0)
        return stored;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return stored;
    const auto *data = &*zero + 2;
    stream.next_in = const_cast<Bytef *>(data);
    stream.avail_in = uInt(chunk.data() + chunk.size() - data);
    QByteArray profile;
    int status = Z_OK;
    while (status == Z_OK) {
        constexpr qsizetype kPiece = 64 * 1024;
        const qsizetype at = profile.size();
        if (at >= limits::kMaxIccProfileBytes)
            break;
        profile.resize(at + kPiece);
        stream.next_out = reinterpret_cast<Bytef *>(profile.data() + at);
        stream.avail_out = uInt(kPiece);
        status = inflate(&stream, Z_NO_FLUSH);
        profile.resize(at + kPiece - qsizetype(stream.avail_out));
    }
    inflateEnd(&stream);
    return status == Z_STREAM_END && profile.size() <= limits::kMaxIccProfileBytes ? profile
                                                                                   : stored;
}

bool guardedReadLayout(png_structp png, png_infop info, Layout &layout, RawPalette &palette,
                       StoredProfile &profile)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_user_limits(png, png_uint_32(limits::kMaxPngWidth), 0x7fffffff);
    png_set_chunk_malloc_max(png, limits::kMaxChunkBytes);
    // Of the ancillary chunks only tRNS matters to the pixels; libpng reads
    // through the others (to check them) without inflating them. Text and
    // colour profiles may come compressed: a small file of a thousand such
    // chunks would otherwise be inflated a thousand times over. The first
    // colour profile is kept as stored (onChunk) and inflated once.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_read_user_chunk_fn(png, &profile, onChunk);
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
        if (!png_get_PLTE(png, info, &palette.colours, &palette.colourCount))
            png_error(png, "no palette");
        png_color_16p unused = nullptr;
        if (!png_get_tRNS(png, info, &palette.alphas, &palette.alphaCount, &unused)) {
            palette.alphas = nullptr;
            palette.alphaCount = 0;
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

void setColours(Layout &layout, const RawPalette &palette)
{
    layout.colourCount = std::clamp(palette.colourCount, 0, 256);
    for (int i = 0; i < layout.colourCount; ++i) {
        const png_color &c = palette.colours[i];
        const int a = i < palette.alphaCount ? palette.alphas[i] : 255;
        layout.colours[std::size_t(i)] =
            qRgb(overWhite(c.red, a), overWhite(c.green, a), overWhite(c.blue, a));
    }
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

// One 16-bit sample (big-endian) of a decoded row, rounded to 8 bits.
inline int sample16(const png_byte *row, std::size_t index)
{
    return to8Bits(row[2 * index] << 8 | row[2 * index + 1]);
}

// Converts `count` pixels of a decoded row, from its pixel `first` on, to
// their colours over white where they are transparent.
void convertRow(const Layout &layout, const png_byte *row, qint64 first, int count, QRgb *out)
{
    if (layout.palette) {
        const png_byte *in = row + first;
        for (int k = 0; k < count; ++k) {
            const int index = in[k];
            if (index >= layout.colourCount)
                invalid();
            out[k] = layout.colours[std::size_t(index)];
        }
        return;
    }
    const auto n = std::size_t(count);
    if (layout.bitDepth == 8) {
        const png_byte *in = row + first * layout.channels;
        switch (layout.channels) {
        case 1:
            for (std::size_t k = 0; k < n; ++k)
                out[k] = qRgb(in[k], in[k], in[k]);
            break;
        case 2:
            for (std::size_t k = 0; k < n; ++k) {
                const int v = overWhite(in[2 * k], in[2 * k + 1]);
                out[k] = qRgb(v, v, v);
            }
            break;
        case 3:
            for (std::size_t k = 0; k < n; ++k)
                out[k] = qRgb(in[3 * k], in[3 * k + 1], in[3 * k + 2]);
            break;
        default:
            for (std::size_t k = 0; k < n; ++k) {
                const png_byte *p = in + 4 * k;
                out[k] = qRgb(overWhite(p[0], p[3]), overWhite(p[1], p[3]), overWhite(p[2], p[3]));
            }
            break;
        }
        return;
    }
    const png_byte *in = row + 2 * first * layout.channels;
    switch (layout.channels) {
    case 1:
        for (std::size_t k = 0; k < n; ++k) {
            const int v = sample16(in, k);
            out[k] = qRgb(v, v, v);
        }
        break;
    case 2:
        for (std::size_t k = 0; k < n; ++k) {
            const int v = overWhite(sample16(in, 2 * k), sample16(in, 2 * k + 1));
            out[k] = qRgb(v, v, v);
        }
        break;
    case 3:
        for (std::size_t k = 0; k < n; ++k)
            out[k] = qRgb(sample16(in, 3 * k), sample16(in, 3 * k + 1), sample16(in, 3 * k + 2));
        break;
    default:
        for (std::size_t k = 0; k < n; ++k) {
            const int a = sample16(in, 4 * k + 3);
            out[k] = qRgb(overWhite(sample16(in, 4 * k), a), overWhite(sample16(in, 4 * k + 1), a),
                          overWhite(sample16(in, 4 * k + 2), a));
        }
        break;
    }
}

// Bytes inflated for a row of `pixels` pixels: the pixels as stored, after
// the row's filter byte.
qint64 inflatedRowBytes(const Layout &layout, qint64 pixels)
{
    return (pixels * layout.fileBits + 7) / 8 + 1;
}

// A plain picture's rows are inflated down to the last one of the area and
// no further; only the area's columns of its rows are converted.
void readPlain(png_structp png, const Layout &layout, RegionRows &rows)
{
    if (rows.endRow() * inflatedRowBytes(layout, layout.width) > limits::kMaxInflatedBytes)
        invalid();
    std::vector<png_byte> row(layout.rowBytes);
    std::vector<QRgb> pixels(std::size_t(rows.columns()));
    for (qint64 y = 0; y < rows.endRow(); ++y) {
        int pass = 0;
        png_uint_32 rowNumber = 0;
        if (!guardedReadRow(png, row.data(), pass, rowNumber))
            invalid();
        if (y < rows.firstRow())
            continue;
        QRgb *out = rows.directRow(y);
        convertRow(layout, row.data(), rows.firstColumn(), rows.columns(),
                   out ? out : pixels.data());
        if (!out)
            rows.addRow(y, pixels.data());
    }
}

// Adam7: where the rows and columns of each pass lie in the picture.
constexpr int kPassStartX[7] = {0, 4, 0, 2, 0, 1, 0};
constexpr int kPassStepX[7] = {8, 8, 4, 4, 2, 2, 1};
constexpr int kPassStartY[7] = {0, 0, 4, 0, 2, 0, 1};
constexpr int kPassStepY[7] = {8, 8, 8, 4, 4, 2, 2};
constexpr int kLastPass = 6; // the odd rows, whole; the passes before it fill the even rows

// Of the pixels at start, start + step, ... those before `size`.
qint64 passSize(qint64 size, int start, int step)
{
    return size > start ? (size - start + step - 1) / step : 0;
}

// An interlaced picture is read whole: every pass is read as its own small
// picture (the library skips empty passes), and its pixels in the area are
// put in place. At 1:1 they go straight into the region. A reduced area takes
// its rows in order: the even rows are held until the first six passes have
// filled them, and each odd row, which the last pass gives whole, is passed
// on after the even row above it.
void readInterlaced(png_structp png, const Layout &layout, RegionRows &rows)
{
    qint64 inflated = 0;
    qint64 passRowsLeft = 0;
    for (int pass = 0; pass < 7; ++pass) {
        const qint64 columns = passSize(layout.width, kPassStartX[pass], kPassStepX[pass]);
        if (columns == 0)
            continue;
        const qint64 passRows = passSize(layout.height, kPassStartY[pass], kPassStepY[pass]);
        inflated += passRows * inflatedRowBytes(layout, columns);
        passRowsLeft += passRows;
    }
    if (inflated > limits::kMaxInflatedBytes)
        invalid();

    const bool direct = rows.reduction() == 1;
    const qint64 firstEven = rows.firstRow() + rows.firstRow() % 2;
    const qint64 evenRows = direct ? 0 : (rows.endRow() - firstEven + 1) / 2;
    if (evenRows * rows.columns() > limits::kMaxHeldPixels)
        invalid();
    QImage held;
    if (evenRows > 0) {
        held = QImage(rows.columns(), int(evenRows), kBitmapFormat);
        if (held.isNull())
            invalid();
    }
    auto heldRow = [&](qint64 y) {
        return reinterpret_cast<QRgb *>(held.scanLine(int((y - firstEven) / 2)));
    };
    qint64 nextEven = firstEven; // the next held row to pass on
    auto passEvenRowsBefore = [&](qint64 end) {
        for (; nextEven < std::min(end, rows.endRow()); nextEven += 2)
            rows.addRow(nextEven, heldRow(nextEven));
    };

    const qint64 c0 = rows.firstColumn();
    const qint64 c1 = rows.endColumn();
    std::vector<png_byte> row(layout.rowBytes);
    std::vector<QRgb> pixels(std::size_t(rows.columns()));
    for (; passRowsLeft > 0; --passRowsLeft) {
        int pass = 0;
        png_uint_32 rowNumber = 0;
        if (!guardedReadRow(png, row.data(), pass, rowNumber) || pass < 0 || pass > kLastPass)
            invalid();
        const qint64 y = kPassStartY[pass] + qint64(rowNumber) * kPassStepY[pass];
        if (!rows.wants(y))
            continue;
        if (pass == kLastPass) {
            QRgb *out = direct ? rows.directRow(y) : pixels.data();
            convertRow(layout, row.data(), c0, rows.columns(), out);
            if (!direct) {
                passEvenRowsBefore(y);
                rows.addRow(y, out);
            }
            continue;
        }
        const int startX = kPassStartX[pass];
        const int stepX = kPassStepX[pass];
        const qint64 i0 = passSize(c0, startX, stepX);
        const qint64 i1 = passSize(c1, startX, stepX);
        if (i1 <= i0)
            continue;
        convertRow(layout, row.data(), i0, int(i1 - i0), pixels.data());
        QRgb *out = direct ? rows.directRow(y) : heldRow(y);
        for (qint64 i = i0; i < i1; ++i)
            out[startX + i * stepX - c0] = pixels[std::size_t(i - i0)];
    }
    if (!direct)
        passEvenRowsBefore(rows.endRow());
}

} // namespace

PictureRegion readPng(QIODevice &device, const AreaChooser &choose)
{
    Source source;
    source.device = &device;
    source.buffer = std::make_unique<char[]>(std::size_t(limits::kReadChunk));

    Reader reader;
    reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!reader.png)
        invalid();
    reader.info = png_create_info_struct(reader.png);
    if (!reader.info)
        invalid();
    png_set_read_fn(reader.png, &source, readBytes);

    Layout layout;
    RawPalette palette;
    StoredProfile profile;
    if (!guardedReadLayout(reader.png, reader.info, layout, palette, profile))
        invalid();
    if (layout.width > INT_MAX || layout.height > INT_MAX)
        invalid();
    if (layout.palette)
        setColours(layout, palette);

    const PictureInfo info{QSize(int(layout.width), int(layout.height)), 0};
    RegionRows rows(info, choose(info), notValid());
    if (!rows.isEmpty()) {
        if (layout.interlaced)
            readInterlaced(reader.png, layout, rows);
        else
            readPlain(reader.png, layout, rows);
    }
    PictureRegion region = rows.take();
    if (profile.seen)
        region.colour.iccProfile = inflatedProfile(profile.chunk);
    return region;
}

} // namespace tavrenel::preview
