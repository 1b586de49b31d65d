#include "preview/tiff.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include <tiffio.h>

namespace tavrenel::preview {

namespace {

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("TIFF image is not valid"));
}

// Errors become the one message; the library's text is not shown.
int onMessage(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

QIODevice &deviceOf(thandle_t handle)
{
    return *static_cast<QIODevice *>(handle);
}

tmsize_t readProc(thandle_t handle, void *to, tmsize_t count)
{
    QIODevice &device = deviceOf(handle);
    auto *bytes = static_cast<char *>(to);
    tmsize_t done = 0;
    while (done < count) {
        const qint64 got = device.read(bytes + done, qint64(count - done));
        if (got <= 0)
            break;
        done += tmsize_t(got);
    }
    return done;
}

tmsize_t writeProc(thandle_t, void *, tmsize_t)
{
    return -1;
}

toff_t seekProc(thandle_t handle, toff_t offset, int whence)
{
    QIODevice &device = deviceOf(handle);
    qint64 base = 0;
    if (whence == SEEK_CUR)
        base = device.pos();
    else if (whence == SEEK_END)
        base = device.size();
    // Offsets are unsigned; a negative one from SEEK_CUR or SEEK_END wraps.
    const qint64 target = base + qint64(offset);
    if (target < 0 || !device.seek(target))
        return toff_t(-1);
    return toff_t(target);
}

int closeProc(thandle_t)
{
    return 0;
}

toff_t sizeProc(thandle_t handle)
{
    return toff_t(deviceOf(handle).size());
}

// The library reads small uncompressed tiles correctly only from a mapped
// file (unmapped, it rounds its read buffer up and then rejects the tile),
// so files and memory blocks are mapped; other devices are read.
int mapProc(thandle_t handle, void **base, toff_t *size)
{
    QIODevice &device = deviceOf(handle);
    const qint64 length = device.size();
    uchar *mapped = nullptr;
    if (auto *file = qobject_cast<QFile *>(&device))
        mapped = length > 0 ? file->map(0, length) : nullptr;
    else if (auto *buffer = qobject_cast<QBuffer *>(&device))
        mapped = reinterpret_cast<uchar *>(const_cast<char *>(buffer->data().constData()));
    if (!mapped)
        return 0;
    *base = mapped;
    *size = toff_t(length);
    return 1;
}

void unmapProc(thandle_t handle, void *base, toff_t)
{
    if (auto *file = qobject_cast<QFile *>(&deviceOf(handle)))
        file->unmap(static_cast<uchar *>(base));
}

// The library's own routine for 16-bit grey keeps the high byte of each
// sample, and skips too few bytes between rows when fewer columns than the
// picture has are asked for; this one rounds, like every other 16-bit channel
// of the program, and skips whole samples. The skip is in pixels.
void putGrey16Rounded(TIFFRGBAImage *image, std::uint32_t *to, std::uint32_t, std::uint32_t,
                      std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
                      std::int32_t toSkew, unsigned char *from)
{
    const int samples = image->samplesperpixel;
    for (; height > 0; --height) {
        for (std::uint32_t x = width; x > 0; --x) {
            std::uint16_t v = 0;
            std::memcpy(&v, from, sizeof v);
            *to++ = image->BWmap[to8Bits(v)][0];
            from += 2 * samples;
        }
        to += toSkew;
        from += std::ptrdiff_t(fromSkew) * 2 * samples;
    }
}

struct OptionsDeleter
{
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

// The library's RGBA reader state, ended however the decode ends.
struct RgbaImage
{
    TIFFRGBAImage image{};
    bool begun = false;

    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

} // namespace

namespace {

struct Whole
{
    QSize size;
    QImage pixels;
};

Whole readWhole(QIODevice &device, QSize area)
{
    std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
    if (!options)
        invalid();
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(limits::kMaxSingleAllocation));
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onMessage, nullptr);
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "r", &device, readProc, writeProc, seekProc, closeProc,
                          sizeProc, mapProc, unmapProc, options.get()));
    if (!tiff)
        invalid();

    // The library's RGBA reader knows every common photometric
    // interpretation, sample layout and compression, and reads only the
    // strips or tiles of the rows and columns asked for.
    char message[1024] = {};
    if (!TIFFRGBAImageOK(tiff.get(), message))
        invalid();
    RgbaImage rgba;
    if (!TIFFRGBAImageBegin(&rgba.image, tiff.get(), 1, message))
        invalid();
    rgba.begun = true;
    if (rgba.image.isContig && rgba.image.bitspersample == 16 && rgba.image.BWmap &&
        (rgba.image.photometric == PHOTOMETRIC_MINISBLACK ||
         rgba.image.photometric == PHOTOMETRIC_MINISWHITE))
        rgba.image.put.contig = putGrey16Rounded;
    const std::uint32_t width = rgba.image.width;
    const std::uint32_t height = rgba.image.height;
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        invalid();
    const int columns = int(std::min<qint64>(width, area.width()));
    const int rows = int(std::min<qint64>(height, area.height()));
    if (qint64(columns) * rows > limits::kMaxHeldPixels)
        invalid();

    // Rows are taken in the order they are stored, the first at the top,
    // whatever the orientation tag says.
    rgba.image.orientation = ORIENTATION_TOPLEFT;
    rgba.image.req_orientation = ORIENTATION_TOPLEFT;
    rgba.image.row_offset = 0;
    rgba.image.col_offset = 0;

    // Strips of samples narrower than a byte: the library skips the bytes
    // between rows by rounding the skipped pixels down, which is right only
    // when they fill whole bytes. The raster is widened to make it so.
    int rasterWidth = columns;
    if (!TIFFIsTiled(tiff.get()) && rgba.image.bitspersample < 8 &&
        rgba.image.samplesperpixel == 1) {
        const int perByte = 8 / rgba.image.bitspersample;
        rasterWidth += int((qint64(width) - columns) % perByte);
    }

    // The reader writes 0xAABBGGRR words, a row after the other with no gap:
    // the rows of an RGB32 picture are just as long.
    QImage pixels(rasterWidth, rows, kBitmapFormat);
    if (pixels.isNull() || pixels.bytesPerLine() != qsizetype(rasterWidth) * 4)
        invalid();
    auto *raster = reinterpret_cast<std::uint32_t *>(pixels.bits());
    if (!TIFFRGBAImageGet(&rgba.image, raster, std::uint32_t(rasterWidth), std::uint32_t(rows)))
        invalid();
    // Its colours come already multiplied by their alpha.
    const qsizetype count = qsizetype(rasterWidth) * rows;
    for (qsizetype i = 0; i < count; ++i) {
        const std::uint32_t p = raster[i];
        const int a = int(TIFFGetA(p));
        raster[i] = qRgb(premultipliedOverWhite(int(TIFFGetR(p)), a),
                         premultipliedOverWhite(int(TIFFGetG(p)), a),
                         premultipliedOverWhite(int(TIFFGetB(p)), a));
    }
    if (rasterWidth != columns)
        pixels = pixels.copy(0, 0, columns, rows);
    return {QSize(int(width), int(height)), pixels};
}

} // namespace

PictureRegion readTiff(QIODevice &device, const AreaChooser &choose)
{
    const Whole whole = readWhole(device, QSize(INT_MAX, INT_MAX));
    const PictureInfo info{whole.size, 0};
    return regionOf(whole.pixels, info, choose(info));
}

} // namespace tavrenel::preview
