#include "preview/webp.h"

#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include <webp/decode.h>

namespace tavrenel::preview {

namespace {

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("WebP image is not valid"));
}

struct DecoderDeleter
{
    void operator()(WebPIDecoder *decoder) const { WebPIDelete(decoder); }
};

// Reads up to `count` more bytes of the device, after `bytes` or in their
// place; false at the end.
bool readMore(QIODevice &device, std::vector<std::uint8_t> &bytes, qint64 count, bool keep)
{
    const std::size_t at = keep ? bytes.size() : 0;
    bytes.resize(at + std::size_t(count));
    const qint64 got = device.read(reinterpret_cast<char *>(bytes.data() + at), count);
    bytes.resize(at + std::size_t(std::max<qint64>(got, 0)));
    return got > 0;
}

// Reads until the headers tell the picture's size and kind (lossy or
// lossless): the first bytes of the file, the headers among them, are left in
// `bytes`. An extended file tells its size first; its kind comes with the
// picture's own header, after the metadata chunks that may stand before it.
void readHeaders(QIODevice &device, std::vector<std::uint8_t> &bytes,
                 WebPBitstreamFeatures &features)
{
    for (;;) {
        const qint64 room = limits::kMaxWebpHeaderBytes - qint64(bytes.size());
        if (room <= 0 ||
            !readMore(device, bytes, std::min(limits::kWebpLossyPieceBytes, room), true))
            invalid();
        const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &features);
        if (status == VP8_STATUS_OK && (features.format != 0 || features.has_animation))
            return;
        if (status != VP8_STATUS_OK && status != VP8_STATUS_NOT_ENOUGH_DATA)
            invalid();
    }
}

// The part of the picture the decoder is asked for. It upsamples the colour
// planes of a lossy picture from the crop's own samples, taking the crop's
// edges for the picture's: a pixel on an edge of the crop that is not an edge
// of the picture comes out unlike a whole decode. So the crop is one pixel
// larger than the area on every side where the picture goes on; its left and
// top are even, as the decoder rounds them down to whole colour samples.
struct Crop
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Crop cropFor(const RegionRows &rows, QSize size)
{
    const auto outward = [](qint64 first) { return first > 0 ? int((first - 1) & ~qint64(1)) : 0; };
    return {outward(rows.firstColumn()), outward(rows.firstRow()),
            int(std::min<qint64>(size.width(), rows.endColumn() + 1)),
            int(std::min<qint64>(size.height(), rows.endRow() + 1))};
}

// The memory the decoder writes the crop's rows into. The decoder wants an
// output buffer for the whole crop, and writes row y at `rgba + y * stride`,
// reading `rgba` from the output description each time it writes rows. Once
// the rows written so far are taken, `rgba` is moved back by as many rows, so
// that the next row lands at the start of the memory again: only as many rows
// as the decoder writes from one piece of data are ever touched, and memory
// allocated but never written takes no room. (Should the decoder report an
// address other than the one given, it keeps its own: the rows are then
// read where a buffer for the whole crop has them.)
class RowWindow
{
public:
    RowWindow(int width, int height)
        : m_stride(std::size_t(width) * 4), m_size(m_stride * std::size_t(height))
    {
        try {
            m_memory = std::make_unique_for_overwrite<std::uint8_t[]>(m_size);
        } catch (const std::bad_alloc &) {
            invalid();
        }
    }

    void describe(WebPDecBuffer &output) const
    {
        output.is_external_memory = 1;
        output.u.RGBA.rgba = m_memory.get();
        output.u.RGBA.stride = int(m_stride);
        output.u.RGBA.size = m_size;
    }

    // Crop row y, once the decoder has written it.
    QRgb *row(int y) const
    {
        return reinterpret_cast<QRgb *>(m_memory.get() + std::size_t(y - m_first) * m_stride);
    }

    // Rows before `first` are taken: the next one written goes to the start.
    void moveTo(int first, WebPDecBuffer &output, const WebPIDecoder *decoder)
    {
        if (!m_moves || first == m_first)
            return;
        // An address before the memory, formed as an integer: the decoder
        // adds at least `first` rows to it.
        const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(m_memory.get());
        output.u.RGBA.rgba =
            reinterpret_cast<std::uint8_t *>(start - std::uintptr_t(first) * m_stride);
        const std::uint8_t *used = WebPIDecGetRGB(decoder, nullptr, nullptr, nullptr, nullptr);
        if (used != output.u.RGBA.rgba) {
            output.u.RGBA.rgba = m_memory.get();
            m_moves = false;
            return;
        }
        m_first = first;
    }

private:
    std::size_t m_stride;
    std::size_t m_size;
    std::unique_ptr<std::uint8_t[]> m_memory;
    int m_first = 0;
    bool m_moves = true;
};

// A row's pixels over white, in place.
void overWhiteRow(QRgb *pixels, int count)
{
    for (QRgb *p = pixels, *end = pixels + count; p < end; ++p) {
        const int a = qAlpha(*p);
        if (a != 255)
            *p = qRgb(overWhite(qRed(*p), a), overWhite(qGreen(*p), a), overWhite(qBlue(*p), a));
    }
}

// The colour profile of an extended file: its ICCP chunk, which stands
// before the picture's data and so among the headers read. The file is
// "RIFF", its size, "WEBP", then chunks: a four-letter name, the size
// (32 bits, little-endian) and the data, padded to an even length. A chunk
// cut short by the end of the file gives what there is of it, which the
// colour conversion finds damaged.
QByteArray iccProfileOf(const std::vector<std::uint8_t> &bytes)
{
    const auto isName = [](const std::uint8_t *at, const char *name) {
        return std::memcmp(at, name, 4) == 0;
    };
    std::uint64_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint8_t *chunk = bytes.data() + at;
        if (isName(chunk, "VP8 ") || isName(chunk, "VP8L") || isName(chunk, "ALPH") ||
            isName(chunk, "ANMF"))
            break;
        const std::uint64_t size = std::uint64_t(chunk[4]) | std::uint64_t(chunk[5]) << 8 |
                                   std::uint64_t(chunk[6]) << 16 | std::uint64_t(chunk[7]) << 24;
        if (isName(chunk, "ICCP")) {
            const std::uint64_t kept = std::min<std::uint64_t>(size, bytes.size() - at - 8);
            return QByteArray(reinterpret_cast<const char *>(chunk + 8), qsizetype(kept));
        }
        at += 8 + size + (size & 1);
    }
    return {};
}

} // namespace

PictureRegion readWebp(QIODevice &device, const AreaChooser &choose)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        invalid();
    std::vector<std::uint8_t> bytes;
    readHeaders(device, bytes, config.input);
    const WebPBitstreamFeatures &features = config.input;
    // Animations are not decoded: only a still picture has a decoder of its own.
    if (features.has_animation || features.width <= 0 || features.height <= 0)
        invalid();
    const QSize size(features.width, features.height);
    const PictureInfo info{size, 0};
    const QByteArray profile = iccProfileOf(bytes);
    RegionRows rows(info, choose(info), Error(QStringLiteral("WebP image is not valid")));
    if (rows.isEmpty()) {
        PictureRegion region = rows.take();
        region.colour.iccProfile = profile;
        return region;
    }

    const Crop crop = cropFor(rows, size);
    const bool lossless = features.format == 2;
    if (qint64(size.width()) * crop.bottom > limits::kMaxWebpDecodedPixels)
        invalid();
    if ((lossless || features.has_alpha) &&
        qint64(size.width()) * size.height() > limits::kMaxWebpWholePixels)
        invalid();

    config.options.use_cropping = 1;
    config.options.crop_left = crop.left;
    config.options.crop_top = crop.top;
    config.options.crop_width = crop.right - crop.left;
    config.options.crop_height = crop.bottom - crop.top;
    // 32-bit pixels with alpha, laid out as QRgb.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = MODE_BGRA;
#else
    config.output.colorspace = MODE_ARGB;
#endif
    RowWindow window(crop.right - crop.left, crop.bottom - crop.top);
    window.describe(config.output);

    std::unique_ptr<WebPIDecoder, DecoderDeleter> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder)
        invalid();
    // The decoder decodes as far as its data goes, also past the area's rows:
    // a lossy picture is given small pieces, which the decoder copies and lets
    // go of once decoded. A lossless decoder keeps all of its data, and goes
    // back up to 8 rows whenever a piece ends inside one: it is given large
    // pieces, and reads them in place here (so that it does not copy all it
    // holds again as it grows).
    const qint64 piece = lossless ? limits::kWebpLosslessPieceBytes : limits::kWebpLossyPieceBytes;
    const auto give = [&] {
        return lossless ? WebPIUpdate(decoder.get(), bytes.data(), bytes.size())
                        : WebPIAppend(decoder.get(), bytes.data(), bytes.size());
    };
    // A lossy picture without an alpha plane comes out opaque; a lossless one
    // may have alpha whatever its header says.
    const bool mayBeTransparent = lossless || features.has_alpha;
    const int needed = int(rows.endRow() - crop.top); // crop rows down to the area's last
    const int skipped = int(rows.firstColumn() - crop.left);
    int taken = 0;
    VP8StatusCode status = give(); // the headers, and what came with them
    for (;;) {
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
            invalid();
        int written = 0;
        WebPIDecGetRGB(decoder.get(), &written, nullptr, nullptr, nullptr);
        for (; taken < std::min(written, needed); ++taken) {
            const qint64 y = crop.top + taken;
            if (!rows.wants(y))
                continue;
            QRgb *line = window.row(taken) + skipped;
            if (mayBeTransparent)
                overWhiteRow(line, rows.columns());
            rows.addRow(y, line);
        }
        // Stop as soon as the area is done: the rest of the file is never read.
        if (taken == needed)
            break;
        if (status == VP8_STATUS_OK)
            invalid();
        window.moveTo(taken, config.output, decoder.get());
        if (!readMore(device, bytes, piece, lossless))
            invalid(); // the file ends before the rows of the area
        status = give();
    }
    PictureRegion region = rows.take();
    region.colour.iccProfile = profile;
    return region;
}

} // namespace tavrenel::preview
