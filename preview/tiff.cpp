#include "preview/tiff.h"

#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

#include <tiffio.h>

namespace tavrenel::preview {

namespace {

Error invalidError()
{
    return Error(QStringLiteral("TIFF image is not valid"));
}

// Errors become the one message; the library's text is not shown.
int onMessage(TIFF *, void *, const char *, const char *, va_list)
{
    return 1;
}

// What the library's input routines are given.
struct Source
{
    QIODevice *device = nullptr;
    bool mapped = false; // set when the library maps the device
};

QIODevice &deviceOf(thandle_t handle)
{
    return *static_cast<Source *>(handle)->device;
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

// A memory block is given to the library as it is; a file is mapped only
// when the reader asks for it (see BandReader::betterMapped).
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
    static_cast<Source *>(handle)->mapped = true;
    return 1;
}

void unmapProc(thandle_t handle, void *base, toff_t)
{
    if (auto *file = qobject_cast<QFile *>(&deviceOf(handle)))
        file->unmap(static_cast<uchar *>(base));
}

struct OptionsDeleter
{
    void operator()(TIFFOpenOptions *options) const { TIFFOpenOptionsFree(options); }
};

struct TiffCloser
{
    void operator()(TIFF *tiff) const { TIFFClose(tiff); }
};

// The library's RGBA conversion state, ended however the decode ends.
struct RgbaImage
{
    TIFFRGBAImage image{};
    bool begun = false;

    RgbaImage() = default;
    RgbaImage(const RgbaImage &) = delete;
    RgbaImage &operator=(const RgbaImage &) = delete;
    ~RgbaImage()
    {
        if (begun)
            TIFFRGBAImageEnd(&image);
    }
};

// ---- Conversions the library gets wrong, in its own "put routine" form:
// `width` x `height` pixels from `from` to `to`, each row followed by
// `fromSkew` pixels of input and `toSkew` words of output to skip. They
// write the library's raster words, 0xAABBGGRR, colours multiplied by alpha.

constexpr std::uint32_t rasterWord(int r, int g, int b, int a)
{
    return std::uint32_t(r) | std::uint32_t(g) << 8 | std::uint32_t(b) << 16 |
           std::uint32_t(a) << 24;
}

// A straight channel multiplied by its alpha, rounded as the library does it
// for unassociated alpha.
constexpr int withAlpha(int c, int a)
{
    return (c * a + 127) / 255;
}

// One sample as 8 bits: 16-bit samples rounded like every other 16-bit
// channel of the program (the library's own table for RGB gives the same).
template <typename Sample> int level(const unsigned char *at)
{
    if constexpr (sizeof(Sample) == 1) {
        return *at;
    } else {
        Sample v = 0;
        std::memcpy(&v, at, sizeof v);
        return to8Bits(v);
    }
}

// Grey of 16 bits, or of 8 bits followed by an alpha sample. The library
// keeps only the high byte of 16-bit grey and ignores its alpha, and takes
// 8-bit grey with unassociated alpha as if it were associated. The grey goes
// through the library's table, which turns min-is-white over.
template <typename Sample>
void putGrey(TIFFRGBAImage *image, std::uint32_t *to, std::uint32_t, std::uint32_t,
             std::uint32_t width, std::uint32_t height, std::int32_t fromSkew, std::int32_t toSkew,
             unsigned char *from)
{
    const std::ptrdiff_t step = std::ptrdiff_t(image->samplesperpixel) * sizeof(Sample);
    const bool alpha = image->alpha != 0 && image->samplesperpixel >= 2;
    const bool straight = image->alpha == EXTRASAMPLE_UNASSALPHA;
    for (; height > 0; --height) {
        for (std::uint32_t x = width; x > 0; --x) {
            const int grey = int(TIFFGetR(image->BWmap[level<Sample>(from)][0]));
            const int a = alpha ? level<Sample>(from + sizeof(Sample)) : 255;
            const int g = straight ? withAlpha(grey, a) : grey;
            *to++ = rasterWord(g, g, g, a);
            from += step;
        }
        to += toSkew;
        from += std::ptrdiff_t(fromSkew) * step;
    }
}

// RGB whose first extra sample is unspecified: the library takes such a
// sample for associated alpha; it is not alpha, and is skipped.
template <typename Sample>
void putOpaqueRgb(TIFFRGBAImage *image, std::uint32_t *to, std::uint32_t, std::uint32_t,
                  std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
                  std::int32_t toSkew, unsigned char *from)
{
    constexpr std::size_t s = sizeof(Sample);
    const std::ptrdiff_t step = std::ptrdiff_t(image->samplesperpixel) * s;
    for (; height > 0; --height) {
        for (std::uint32_t x = width; x > 0; --x) {
            *to++ = rasterWord(level<Sample>(from), level<Sample>(from + s),
                               level<Sample>(from + 2 * s), 255);
            from += step;
        }
        to += toSkew;
        from += std::ptrdiff_t(fromSkew) * step;
    }
}

// The same in separate planes (grey gives its one plane three times).
template <typename Sample>
void putOpaqueSeparate(TIFFRGBAImage *, std::uint32_t *to, std::uint32_t, std::uint32_t,
                       std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
                       std::int32_t toSkew, unsigned char *r, unsigned char *g, unsigned char *b,
                       unsigned char *)
{
    constexpr std::size_t s = sizeof(Sample);
    for (; height > 0; --height) {
        for (std::uint32_t x = width; x > 0; --x) {
            *to++ = rasterWord(level<Sample>(r), level<Sample>(g), level<Sample>(b), 255);
            r += s;
            g += s;
            b += s;
        }
        to += toSkew;
        r += std::ptrdiff_t(fromSkew) * s;
        g += std::ptrdiff_t(fromSkew) * s;
        b += std::ptrdiff_t(fromSkew) * s;
    }
}

// 8-bit CMYK followed by an alpha sample, which the library ignores. The
// inks become RGB as the library turns opaque CMYK, r = (255 - K)(255 - C) /
// 255 rounded down. Associated alpha has the inks already multiplied by it,
// so that the premultiplied red is (a - K)(a - C) / a, rounded down alike;
// both give the opaque colours at full alpha.
void putCmykAlpha(TIFFRGBAImage *image, std::uint32_t *to, std::uint32_t, std::uint32_t,
                  std::uint32_t width, std::uint32_t height, std::int32_t fromSkew,
                  std::int32_t toSkew, unsigned char *from)
{
    const int samples = image->samplesperpixel;
    const bool associated = image->alpha == EXTRASAMPLE_ASSOCALPHA;
    for (; height > 0; --height) {
        for (std::uint32_t x = width; x > 0; --x) {
            const int a = from[4];
            int rgb[3];
            if (associated) {
                const int k = std::max(0, a - from[3]);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = a == 0 ? 0 : k * std::max(0, a - from[c]) / a;
            } else {
                const int k = 255 - from[3];
                for (int c = 0; c < 3; ++c)
                    rgb[c] = withAlpha(k * (255 - from[c]) / 255, a);
            }
            *to++ = rasterWord(rgb[0], rgb[1], rgb[2], a);
            from += samples;
        }
        to += toSkew;
        from += std::ptrdiff_t(fromSkew) * samples;
    }
}

// The library cuts each entry of a 16-bit colour map to its high byte; the
// palette table is made again here with the entries rounded, like every other
// 16-bit channel. A map whose entries all fit in 8 bits is an old 8-bit map,
// taken as it is, as the library does. The table gives the 8 / bits pixels
// of each byte of indices.
void roundColourMap(TIFF *tif, TIFFRGBAImage &image)
{
    std::uint16_t *red = nullptr;
    std::uint16_t *green = nullptr;
    std::uint16_t *blue = nullptr;
    const int bits = image.bitspersample;
    if (!image.PALmap || bits > 8 || !TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue))
        return;
    const int entries = 1 << bits;
    bool wide = false;
    for (int i = 0; i < entries; ++i)
        wide = wide || red[i] > 255 || green[i] > 255 || blue[i] > 255;
    if (!wide)
        return;
    const int perByte = 8 / bits;
    for (int byte = 0; byte < 256; ++byte)
        for (int k = 0; k < perByte; ++k) {
            const int i = (byte >> (8 - bits * (k + 1))) & (entries - 1);
            image.PALmap[byte][k] =
                rasterWord(to8Bits(red[i]), to8Bits(green[i]), to8Bits(blue[i]), 255);
        }
}

// EXTRASAMPLE_ASSOCALPHA or _UNASSALPHA when the first extra sample is alpha,
// 0 otherwise (none, or "unspecified": not alpha).
int alphaKind(TIFF *tif)
{
    std::uint16_t count = 0;
    std::uint16_t *kinds = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds);
    if (count == 0 || !kinds)
        return 0;
    return kinds[0] == EXTRASAMPLE_ASSOCALPHA || kinds[0] == EXTRASAMPLE_UNASSALPHA ? kinds[0] : 0;
}

// Puts this program's conversions in place of the library's where it gets
// them wrong (see the routines above).
void mendConversions(TIFF *tif, TIFFRGBAImage &image)
{
    const int alpha = alphaKind(tif);
    const int bits = image.bitspersample;
    const bool wide = bits == 16;
    switch (image.photometric) {
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_MINISWHITE:
        if (image.isContig) {
            if (image.BWmap && (wide || (bits == 8 && alpha && image.samplesperpixel >= 2))) {
                image.alpha = alpha;
                image.put.contig = wide ? putGrey<std::uint16_t> : putGrey<std::uint8_t>;
            }
        } else if (image.alpha && !alpha && (bits == 8 || wide)) {
            image.alpha = 0;
            image.put.separate =
                wide ? putOpaqueSeparate<std::uint16_t> : putOpaqueSeparate<std::uint8_t>;
        }
        break;
    case PHOTOMETRIC_RGB:
        if (image.alpha && !alpha && (bits == 8 || wide)) {
            image.alpha = 0;
            if (image.isContig)
                image.put.contig = wide ? putOpaqueRgb<std::uint16_t> : putOpaqueRgb<std::uint8_t>;
            else
                image.put.separate =
                    wide ? putOpaqueSeparate<std::uint16_t> : putOpaqueSeparate<std::uint8_t>;
        }
        break;
    case PHOTOMETRIC_SEPARATED:
        if (alpha && image.isContig && bits == 8 && image.samplesperpixel >= 5) {
            image.alpha = alpha;
            image.put.contig = putCmykAlpha;
        }
        break;
    case PHOTOMETRIC_PALETTE:
        roundColourMap(tif, image);
        break;
    default:
        break;
    }
}

// ---- Signed samples (SampleFormat 2) are shifted to unsigned, v + 2^(bits
// - 1), which flips each sample's top bit: the lowest value shows black, the
// highest white, and the order of the levels is kept. Only levels of grey,
// RGB and CMYK (and their alpha) are shifted so; a signed palette index, a
// signed YCbCr or CIELab colour, and samples a codec produces itself (JPEG,
// SGILog) have no such meaning and are refused.

bool takesSignedSamples(TIFF *tif, const TIFFRGBAImage &image)
{
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_JPEG || compression == COMPRESSION_OJPEG ||
        compression == COMPRESSION_SGILOG || compression == COMPRESSION_SGILOG24)
        return false;
    switch (image.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
    case PHOTOMETRIC_RGB:
    case PHOTOMETRIC_SEPARATED:
        return true;
    default:
        return false;
    }
}

void shiftSigned(unsigned char *bytes, qint64 count, int bits)
{
    if (bits == 16) {
        for (qint64 i = 0; i + 1 < count; i += 2) {
            std::uint16_t v = 0;
            std::memcpy(&v, bytes + i, 2);
            v ^= 0x8000;
            std::memcpy(bytes + i, &v, 2);
        }
        return;
    }
    const unsigned char tops = bits == 8 ? 0x80 : bits == 4 ? 0x88 : bits == 2 ? 0xaa : 0xff;
    for (qint64 i = 0; i < count; ++i)
        bytes[i] ^= tops;
}

// ---- The picture is read in bands: a strip, or a row of tiles, at a time.

struct Layout
{
    // How the samples are read: strips a row at a time (each row converted
    // as it comes, or held for a band when the samples lie in planes),
    // strips whole (YCbCr blocks span rows), or tiles.
    enum class Read { Rows, Strips, Tiles } read = Read::Rows;
    bool tiled = false;
    qint64 bandWidth = 0;  // a tile's width, or the picture's for strips
    qint64 bandHeight = 0; // a tile's height, or the rows of a strip
    int colourPlanes = 1;  // separate planes: 1 for grey and palette, else 3
    int planes = 1;        // sample planes read for a band: 1 when contiguous
    int rowsPerPut = 1;    // rows converted at once: YCbCr stores blocks of rows
    qint64 rowBytes = 0;   // bytes of those rows in one plane of a tile or strip
    // Columns that start on a byte boundary of a row are multiples of
    // `alignment` from the tile's left (or the picture's), `alignedBytes`
    // bytes apart.
    int alignment = 1;
    qint64 alignedBytes = 0;
};

Layout layoutOf(TIFF *tif, const TIFFRGBAImage &image)
{
    Layout layout;
    const qint64 height = image.height;
    layout.tiled = TIFFIsTiled(tif);
    if (layout.tiled) {
        std::uint32_t width = 0;
        std::uint32_t length = 0;
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &length);
        layout.bandWidth = width;
        layout.bandHeight = length;
    } else {
        std::uint32_t rows = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rows);
        layout.bandWidth = image.width;
        layout.bandHeight = std::min<qint64>(rows, height);
    }
    if (layout.bandWidth <= 0 || layout.bandHeight <= 0)
        throw invalidError();

    const int bits = image.bitspersample;
    if (image.isContig && image.photometric == PHOTOMETRIC_YCBCR) {
        // Blocks of h x v luma samples and their two chroma samples (the
        // conversion takes 8-bit samples only).
        std::uint16_t h = 0;
        std::uint16_t v = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_YCBCRSUBSAMPLING, &h, &v);
        if (h == 0 || v == 0 || bits != 8 ||
            (layout.bandHeight % v != 0 && layout.bandHeight < height))
            throw invalidError();
        layout.read = layout.tiled ? Layout::Read::Tiles : Layout::Read::Strips;
        layout.rowsPerPut = v;
        layout.alignment = h;
        layout.alignedBytes = qint64(h) * v + 2;
        layout.rowBytes = qint64(layout.tiled ? TIFFVTileSize64(tif, v) : TIFFVStripSize64(tif, v));
    } else {
        layout.read = layout.tiled ? Layout::Read::Tiles : Layout::Read::Rows;
        const int pixelBits = (image.isContig ? image.samplesperpixel : 1) * bits;
        layout.alignment = 8 / std::gcd(8, pixelBits);
        layout.alignedBytes = qint64(layout.alignment) * pixelBits / 8;
        layout.rowBytes = qint64(layout.tiled ? TIFFTileRowSize64(tif) : TIFFScanlineSize64(tif));
    }
    if (layout.rowBytes <= 0)
        throw invalidError();

    if (!image.isContig) {
        const bool onePlane = image.photometric == PHOTOMETRIC_MINISWHITE ||
                              image.photometric == PHOTOMETRIC_MINISBLACK ||
                              image.photometric == PHOTOMETRIC_PALETTE;
        layout.colourPlanes = onePlane ? 1 : 3;
        // CMYK in planes: the library gives its black plane as "alpha".
        layout.planes = layout.colourPlanes + (image.alpha ? 1 : 0);
        if (layout.planes > image.samplesperpixel)
            throw invalidError();
    }
    return layout;
}

std::unique_ptr<unsigned char[]> bytesFor(qint64 count)
{
    if (count <= 0 || count > limits::kMaxSingleAllocation)
        throw invalidError();
    // Left as they are: the decoder writes every byte that is converted.
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[std::size_t(count)]);
    if (!bytes)
        throw invalidError();
    return bytes;
}

// A TIFF opened on its first page, its RGBA conversion begun and mended.
struct OpenTiff
{
    Source source;
    std::unique_ptr<TIFF, TiffCloser> tiff; // declared before rgba: ended after it
    RgbaImage rgba;
    bool signedSamples = false;

    OpenTiff(QIODevice &device, bool mapped)
    {
        source.device = &device;
        // The library reads the header from where the device stands.
        if (!device.seek(0))
            throw invalidError();
        std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
        if (!options)
            throw invalidError();
        TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), tmsize_t(limits::kMaxSingleAllocation));
        TIFFOpenOptionsSetErrorHandlerExtR(options.get(), onMessage, nullptr);
        TIFFOpenOptionsSetWarningHandlerExtR(options.get(), onMessage, nullptr);
        // "m": not mapped.
        tiff.reset(TIFFClientOpenExt("picture", mapped ? "r" : "rm", &source, readProc, writeProc,
                                     seekProc, closeProc, sizeProc, mapProc, unmapProc,
                                     options.get()));
        if (!tiff)
            throw invalidError();
        TIFF *tif = tiff.get();

        // The library's RGBA conversion knows every common photometric
        // interpretation and sample layout; this reader takes its routines
        // that turn decoded samples into RGBA, and reads the strips or tiles
        // itself. Rows are taken in the order they are stored, the first at
        // the top, whatever the orientation tag says.
        char message[1024] = {};
        if (!TIFFRGBAImageOK(tif, message))
            throw invalidError();
        if (!TIFFRGBAImageBegin(&rgba.image, tif, 1, message))
            throw invalidError();
        rgba.begun = true;
        TIFFRGBAImage &image = rgba.image;
        if (image.width == 0 || image.height == 0 || image.width > INT_MAX ||
            image.height > INT_MAX || (!image.isContig && !image.put.separate) ||
            (image.isContig && !image.put.contig))
            throw invalidError();
        std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &sampleFormat);
        signedSamples = sampleFormat == SAMPLEFORMAT_INT;
        if (signedSamples && !takesSignedSamples(tif, image))
            throw invalidError();
        mendConversions(tif, image);
    }
};

// Reads the strips or tiles that cover the area's rows and columns, band
// after band, and gives its rows to `rows`: memory follows one band of the
// area (decoded samples and their conversion), never the picture.
class BandReader
{
public:
    BandReader(OpenTiff &tiff, RegionRows &rows)
        : m_tif(tiff.tiff.get()), m_image(tiff.rgba.image), m_layout(layoutOf(m_tif, m_image)),
          m_signed(tiff.signedSamples), m_mapped(tiff.source.mapped), m_rows(rows)
    {
        const Layout &l = m_layout;
        m_firstLeft = l.tiled ? rows.firstColumn() / l.bandWidth * l.bandWidth : 0;
        const qint64 endRight =
            l.tiled ? (rows.endColumn() + l.bandWidth - 1) / l.bandWidth * l.bandWidth
                    : l.bandWidth;
        m_segments = (endRight - m_firstLeft) / l.bandWidth;
        m_firstTop = rows.firstRow() / l.bandHeight * l.bandHeight;

        // Every band decodes its strip or tiles from their first row down to
        // the last one the area needs.
        const qint64 decodedRows = rows.endRow() - m_firstTop;
        if (decodedRows * (endRight - m_firstLeft) > limits::kMaxTiffDecodedPixels)
            throw invalidError();
        m_planeBytes = planeBytes(std::min(l.bandHeight, decodedRows));
        if (m_planeBytes <= 0 ||
            m_planeBytes > limits::kMaxSingleAllocation / (qint64(l.planes) * m_segments))
            throw invalidError();

        // Conversions start on a byte boundary, up to alignment - 1 columns
        // left of the area.
        m_rasterLeft = std::max<qint64>(0, rows.firstColumn() - (l.alignment - 1));
        m_rasterWidth = rows.endColumn() - m_rasterLeft;
        if (m_rasterWidth * l.rowsPerPut > limits::kMaxSingleAllocation / 4)
            throw invalidError();
    }

    // Whether the file is better mapped for this area. The library reads a
    // strip or tile whole from a file it reads, a part of it only from a
    // mapped file, whose pages then stay in the process's memory. So a
    // mapped file is worth it only where the area needs a small part of a
    // large strip (the top rows of a picture stored as one strip); read, the
    // memory is that of one strip at a time.
    bool betterMapped() const
    {
        const Layout &l = m_layout;
        qint64 largest = 0;
        qint64 touched = 0;
        for (qint64 top = m_firstTop; top < m_rows.endRow(); top += l.bandHeight) {
            const qint64 used = std::min(top + l.bandHeight, m_rows.endRow()) - top;
            const qint64 stored = std::min(top + l.bandHeight, qint64(m_image.height)) - top;
            for (qint64 s = 0; s < m_segments; ++s)
                for (int p = 0; p < l.planes; ++p) {
                    const auto bytes = qint64(TIFFGetStrileByteCount(m_tif, chunk(top, s, p)));
                    largest = std::max(largest, bytes);
                    touched += qint64(double(bytes) * double(used) / double(stored));
                }
            if (touched > largest)
                return false;
        }
        return 2 * touched < largest;
    }

    void read()
    {
        m_band = bytesFor(m_planeBytes * m_layout.planes * m_segments);
        m_raster.resize(std::size_t(m_rasterWidth * m_layout.rowsPerPut));
        if (m_rows.reduction() > 1)
            m_line.resize(std::size_t(m_rows.columns()));
        for (qint64 top = m_firstTop; top < m_rows.endRow(); top += m_layout.bandHeight)
            readBand(top);
    }

private:
    // The strip or tile of a band's segment and plane.
    std::uint32_t chunk(qint64 top, qint64 segment, int plane) const
    {
        const auto sample = std::uint16_t(plane);
        if (!m_layout.tiled)
            return TIFFComputeStrip(m_tif, std::uint32_t(top), sample);
        const auto left = std::uint32_t(m_firstLeft + segment * m_layout.bandWidth);
        return TIFFComputeTile(m_tif, left, std::uint32_t(top), 0, sample);
    }

    // The library reads a strip or tile of a file it does not map whole,
    // growing its buffer as the bytes come, with no bound but the file's
    // size; the reader bounds it.
    void checkStoredBytes(std::uint32_t index) const
    {
        if (!m_mapped &&
            TIFFGetStrileByteCount(m_tif, index) > std::uint64_t(limits::kMaxSingleAllocation))
            throw invalidError();
    }

    // The bytes held for one plane of a tile or strip read from its top for
    // `rows` rows: contiguous samples read a row at a time are converted
    // row by row.
    qint64 planeBytes(qint64 rows) const
    {
        const Layout &l = m_layout;
        switch (l.read) {
        case Layout::Read::Rows:
            if (m_image.isContig)
                return l.rowBytes;
            if (rows > limits::kMaxSingleAllocation / l.rowBytes)
                throw invalidError();
            return rows * l.rowBytes;
        case Layout::Read::Strips:
            return qint64(TIFFVStripSize64(m_tif, std::uint32_t(rows)));
        case Layout::Read::Tiles:
            return qint64(TIFFVTileSize64(m_tif, std::uint32_t(rows)));
        }
        return 0;
    }

    unsigned char *plane(qint64 segment, int plane) const
    {
        return m_band.get() + (segment * m_layout.planes + plane) * m_planeBytes;
    }

    // Contiguous samples of a strip, a row at a time: rows above the area
    // are decoded too, as a strip is decoded from its top.
    void readRows(qint64 top, qint64 bottom)
    {
        unsigned char *samples = plane(0, 0);
        checkStoredBytes(chunk(top, 0, 0));
        for (qint64 row = top; row < bottom; ++row) {
            if (TIFFReadScanline(m_tif, samples, std::uint32_t(row), 0) < 0)
                throw invalidError();
            if (!m_rows.wants(row))
                continue;
            if (m_signed)
                shiftSigned(samples, m_layout.rowBytes, m_image.bitspersample);
            convert(0, 0, row, 1);
            give(row, m_raster.data() + (m_rows.firstColumn() - m_rasterLeft));
        }
    }

    void readBand(qint64 top)
    {
        const Layout &l = m_layout;
        const qint64 bottom = std::min(top + l.bandHeight, m_rows.endRow());
        if (l.read == Layout::Read::Rows && m_image.isContig) {
            readRows(top, bottom);
            return;
        }
        const auto count = std::uint32_t(bottom - top);
        const qint64 size = planeBytes(count);
        if (size <= 0 || size > m_planeBytes)
            throw invalidError();
        for (qint64 s = 0; s < m_segments; ++s) {
            for (int p = 0; p < l.planes; ++p) {
                unsigned char *to = plane(s, p);
                const auto sample = std::uint16_t(p);
                const std::uint32_t index = chunk(top, s, p);
                checkStoredBytes(index);
                bool read = true;
                switch (l.read) {
                case Layout::Read::Rows:
                    // Plane after plane: each of its strips is read once, in order.
                    for (std::uint32_t r = 0; r < count && read; ++r)
                        read = TIFFReadScanline(m_tif, to + r * l.rowBytes, std::uint32_t(top) + r,
                                                sample) >= 0;
                    break;
                case Layout::Read::Strips:
                    read = TIFFReadEncodedStrip(m_tif, index, to, tmsize_t(size)) == size;
                    break;
                case Layout::Read::Tiles:
                    read = TIFFReadEncodedTile(m_tif, index, to, tmsize_t(size)) == size;
                    break;
                }
                if (!read)
                    throw invalidError();
                if (m_signed)
                    shiftSigned(to, size, m_image.bitspersample);
            }
        }

        const qint64 skipped = std::max<qint64>(0, m_rows.firstRow() - top);
        for (qint64 row = top + skipped / l.rowsPerPut * l.rowsPerPut; row < bottom;
             row += l.rowsPerPut) {
            const auto height = std::uint32_t(std::min<qint64>(l.rowsPerPut, m_image.height - row));
            const qint64 offset = (row - top) / l.rowsPerPut * l.rowBytes;
            for (qint64 s = 0; s < m_segments; ++s)
                convert(s, offset, row, height);
            for (std::uint32_t k = 0; k < height; ++k)
                if (m_rows.wants(row + k))
                    give(row + k, m_raster.data() + std::size_t(k * m_rasterWidth) +
                                      (m_rows.firstColumn() - m_rasterLeft));
        }
    }

    // Converts the columns of one tile (or of the strip) that the area
    // needs, for `height` rows from `offset` bytes into its decoded samples.
    void convert(qint64 segment, qint64 offset, qint64 row, std::uint32_t height)
    {
        const Layout &l = m_layout;
        const qint64 left = m_firstLeft + segment * l.bandWidth;
        const qint64 start =
            left + std::max<qint64>(0, m_rows.firstColumn() - left) / l.alignment * l.alignment;
        const qint64 end = std::min(left + l.bandWidth, m_rows.endColumn());
        const auto width = std::uint32_t(end - start);
        const qint64 at = offset + (start - left) / l.alignment * l.alignedBytes;
        std::uint32_t *to = m_raster.data() + (start - m_rasterLeft);
        const auto toSkew = std::int32_t(m_rasterWidth - width);
        if (m_image.isContig) {
            m_image.put.contig(&m_image, to, std::uint32_t(start), std::uint32_t(row), width,
                               height, 0, toSkew, plane(segment, 0) + at);
            return;
        }
        unsigned char *r = plane(segment, 0) + at;
        unsigned char *g = l.colourPlanes == 1 ? r : plane(segment, 1) + at;
        unsigned char *b = l.colourPlanes == 1 ? r : plane(segment, 2) + at;
        unsigned char *a = m_image.alpha ? plane(segment, l.colourPlanes) + at : nullptr;
        m_image.put.separate(&m_image, to, std::uint32_t(start), std::uint32_t(row), width, height,
                             0, toSkew, r, g, b, a);
    }

    // Gives picture row y, the library's words for the area's columns, drawn
    // over white (their colours come multiplied by alpha).
    void give(qint64 y, const std::uint32_t *from)
    {
        QRgb *direct = m_rows.directRow(y);
        QRgb *to = direct ? direct : m_line.data();
        const int columns = m_rows.columns();
        for (int i = 0; i < columns; ++i) {
            const std::uint32_t p = from[i];
            const int a = int(TIFFGetA(p));
            to[i] = qRgb(premultipliedOverWhite(int(TIFFGetR(p)), a),
                         premultipliedOverWhite(int(TIFFGetG(p)), a),
                         premultipliedOverWhite(int(TIFFGetB(p)), a));
        }
        if (!direct)
            m_rows.addRow(y, to);
    }

    TIFF *m_tif;
    TIFFRGBAImage &m_image;
    Layout m_layout;
    bool m_signed;
    bool m_mapped;
    RegionRows &m_rows;
    qint64 m_firstLeft = 0; // the first decoded column (a tile's left)
    qint64 m_segments = 1;  // tiles across the area, or the one strip
    qint64 m_firstTop = 0;  // the first band's top row
    qint64 m_planeBytes = 0;
    std::unique_ptr<unsigned char[]> m_band; // decoded samples, by tile, then plane
    qint64 m_rasterLeft = 0;
    qint64 m_rasterWidth = 0;
    std::vector<std::uint32_t> m_raster; // converted rows of the area's columns
    std::vector<QRgb> m_line;            // a row of a reduced area
};

// The first page's colour profile as stored (the library has read it with
// the directory, within its allocation cap); empty when there is none. Of a
// longer one than any profile, the first kMaxIccProfileBytes are kept: the
// colour conversion then finds it cut short.
QByteArray iccProfileOf(TIFF *tif)
{
    std::uint32_t count = 0;
    const void *data = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_ICCPROFILE, &count, &data) || !data)
        return {};
    return QByteArray(static_cast<const char *>(data),
                      qsizetype(std::min<qint64>(count, limits::kMaxIccProfileBytes)));
}

} // namespace

PictureRegion readTiff(QIODevice &device, const AreaChooser &choose)
{
    // A memory block is always given as it is; a file is first read, then
    // mapped where that reads less (see BandReader::betterMapped).
    const bool file = !qobject_cast<QBuffer *>(&device);
    auto tiff = std::make_unique<OpenTiff>(device, !file);
    TIFFRGBAImage &image = tiff->rgba.image;
    const PictureInfo info{QSize(int(image.width), int(image.height)), 0};
    RegionRows rows(info, choose(info), invalidError());
    if (rows.isEmpty()) {
        PictureRegion region = rows.take();
        region.colour.iccProfile = iccProfileOf(tiff->tiff.get());
        return region;
    }
    if (file && BandReader(*tiff, rows).betterMapped()) {
        tiff.reset();
        tiff = std::make_unique<OpenTiff>(device, true);
    }
    BandReader(*tiff, rows).read();
    PictureRegion region = rows.take();
    region.colour.iccProfile = iccProfileOf(tiff->tiff.get());
    return region;
}

} // namespace tavrenel::preview
