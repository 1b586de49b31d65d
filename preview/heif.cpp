#include "preview/heif.h"

#include "base/error.h"
#include "preview/channels.h"
#include "preview/heifboxes.h"
#include "preview/limits.h"

#include <QIODevice>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <libheif/heif.h>

namespace tavrenel::preview {

namespace {

using heif::fourCc;

// How much larger than declared a coded picture may be: coders pad a
// picture to whole coding blocks (at most 64 pixels), and small pictures to
// the smallest size they code.
constexpr int kCodingPadding = 64;

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("HEIF image is not valid"));
}

QByteArray readAll(QIODevice &device)
{
    QByteArray bytes;
    for (;;) {
        const qsizetype at = bytes.size();
        if (at >= limits::kMaxHeifFileBytes) {
            // One byte more than allowed tells a longer file.
            char extra = 0;
            if (device.read(&extra, 1) > 0)
                invalid();
            return bytes;
        }
        const qint64 piece = std::min<qint64>(limits::kReadChunk, limits::kMaxHeifFileBytes - at);
        try {
            bytes.resize(at + qsizetype(piece));
        } catch (const std::bad_alloc &) {
            invalid();
        }
        const qint64 got = device.read(bytes.data() + at, piece);
        bytes.resize(at + qsizetype(std::max<qint64>(got, 0)));
        if (got <= 0)
            return bytes;
    }
}

// --- Boxes written for one tile --------------------------------------------

void put32(QByteArray &out, std::uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void put16(QByteArray &out, std::uint16_t v)
{
    const char b[2] = {char(v >> 8), char(v)};
    out.append(b, 2);
}

QByteArray box(const char (&type)[5], const QByteArray &payload)
{
    QByteArray out;
    put32(out, std::uint32_t(8 + payload.size()));
    out.append(type, 4);
    out.append(payload);
    return out;
}

QByteArray fullBox(const char (&type)[5], int version, const QByteArray &payload)
{
    QByteArray body;
    put32(body, std::uint32_t(version) << 24);
    body.append(payload);
    return box(type, body);
}

// A file of one coded picture: its data, its decoder configuration (the
// hvcC box as stored) and size, and the colour description that its
// conversion to RGB follows. libheif decodes top-level pictures
// only; a tile or a thumbnail becomes the primary picture of such a file.
QByteArray oneItemFile(const QByteArray &data, QByteArrayView hvcC, QByteArrayView colr,
                       std::uint32_t width, std::uint32_t height)
{
    QByteArray ftyp;
    ftyp.append("heic", 4);
    put32(ftyp, 0);
    ftyp.append("mif1heic", 8);

    QByteArray hdlr;
    put32(hdlr, 0);
    hdlr.append("pict", 4);
    hdlr.append(QByteArray(13, '\0')); // reserved, and an empty name

    QByteArray pitm;
    put16(pitm, 1);

    QByteArray infe;
    put16(infe, 1); // item
    put16(infe, 0); // protection
    infe.append("hvc1", 4);
    infe.append('\0');
    QByteArray iinf;
    put16(iinf, 1);
    iinf.append(fullBox("infe", 2, infe));

    QByteArray ispe;
    put32(ispe, width);
    put32(ispe, height);
    QByteArray ipco = hvcC.toByteArray() + fullBox("ispe", 0, ispe) + colr.toByteArray();
    QByteArray ipma;
    put32(ipma, 1);
    put16(ipma, 1);
    const int associations = colr.isEmpty() ? 2 : 3;
    ipma.append(char(associations));
    ipma.append(char(0x81)); // hvcC, essential
    ipma.append(char(0x02));
    if (!colr.isEmpty())
        ipma.append(char(0x03));
    const QByteArray iprp = box("iprp", box("ipco", ipco) + fullBox("ipma", 0, ipma));

    // iloc with 4-byte offsets and lengths; the offset is filled in below.
    QByteArray iloc;
    iloc.append(char(0x44));
    iloc.append(char(0x00));
    put16(iloc, 1);
    put16(iloc, 1); // item
    put16(iloc, 0); // data reference
    put16(iloc, 1); // one extent
    const qsizetype offsetAt = iloc.size();
    put32(iloc, 0);
    put32(iloc, std::uint32_t(data.size()));

    QByteArray meta =
        fullBox("hdlr", 0, hdlr) + fullBox("pitm", 0, pitm) + fullBox("iinf", 0, iinf) + iprp;
    const qsizetype ilocStart = meta.size() + 12; // after the iloc box's header
    meta.append(fullBox("iloc", 0, iloc));
    QByteArray file = box("ftyp", ftyp);
    const qsizetype metaStart = file.size();
    file.append(fullBox("meta", 0, meta));
    const std::uint32_t dataOffset = std::uint32_t(file.size() + 8);
    const qsizetype patch = metaStart + 12 + ilocStart + offsetAt; // after meta's header
    for (int i = 0; i < 4; ++i)
        file[patch + i] = char(dataOffset >> (24 - 8 * i));
    file.append(box("mdat", data));
    return file;
}

// --- Decoding through libheif ---------------------------------------------

struct ContextDeleter
{
    void operator()(heif_context *c) const { heif_context_free(c); }
};
struct HandleDeleter
{
    void operator()(heif_image_handle *h) const { heif_image_handle_release(h); }
};
struct ImageDeleter
{
    void operator()(heif_image *i) const { heif_image_release(i); }
};
struct OptionsDeleter
{
    void operator()(heif_decoding_options *o) const { heif_decoding_options_free(o); }
};

// A picture decoded to RGB, samples already rounded to 8 bits and drawn
// over white: width x height QRgb.
struct Decoded
{
    int width = 0;
    int height = 0;
    std::vector<QRgb> pixels;
};

// One n-bit sample to 8 bits, rounded to the nearest.
inline int toEightBits(int v, int bits)
{
    const int top = (1 << bits) - 1;
    return (v * 255 + top / 2) / top;
}

// Decodes the primary picture of `bytes` as stored (no rotation, mirror or
// crop), refusing one of more than `maxPixels`, and keeps the pixels of
// `keep` (in the stored picture; all of it when empty), which must lie
// inside it.
Decoded decodePrimary(QByteArrayView bytes, qint64 maxPixels, QRect keep = {})
{
    std::unique_ptr<heif_context, ContextDeleter> context(heif_context_alloc());
    if (!context)
        invalid();
    heif_context_set_maximum_image_size_limit(context.get(), limits::kMaxHeifSide);
    if (heif_context_read_from_memory_without_copy(context.get(), bytes.data(),
                                                   std::size_t(bytes.size()), nullptr)
            .code != heif_error_Ok)
        invalid();
    heif_image_handle *raw = nullptr;
    if (heif_context_get_primary_image_handle(context.get(), &raw).code != heif_error_Ok)
        invalid();
    std::unique_ptr<heif_image_handle, HandleDeleter> handle(raw);
    const int width = heif_image_handle_get_width(handle.get());
    const int height = heif_image_handle_get_height(handle.get());
    if (width <= 0 || height <= 0 || qint64(width) * height > maxPixels)
        invalid();
    const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.get());
    const int lumaBits = heif_image_handle_get_luma_bits_per_pixel(handle.get());
    const bool deep = lumaBits > 8;
    const heif_chroma chroma =
        deep ? (alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);

    std::unique_ptr<heif_decoding_options, OptionsDeleter> options(heif_decoding_options_alloc());
    if (!options)
        invalid();
    // The file's rotation, mirror and crop are applied here, the same way for
    // a grid's tiles and for a whole picture.
    options->ignore_transformations = 1;
    heif_image *decodedRaw = nullptr;
    if (heif_decode_image(handle.get(), &decodedRaw, heif_colorspace_RGB, chroma, options.get())
            .code != heif_error_Ok)
        invalid();
    std::unique_ptr<heif_image, ImageDeleter> image(decodedRaw);
    const int w = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif_image_get_height(image.get(), heif_channel_interleaved);
    int stride = 0;
    const std::uint8_t *plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The coded picture may be a little larger than the one declared, when
    // the coder padded it to whole coding blocks (it is checked beforehand
    // to be no more than kCodingPadding larger).
    if (!plane || w <= 0 || h <= 0 || w > width + kCodingPadding || h > height + kCodingPadding)
        invalid();
    const int bits =
        deep ? heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved) : 8;
    if (bits < 8 || bits > 16)
        invalid();

    if (keep.isEmpty())
        keep = QRect(0, 0, w, h);
    if (!QRect(0, 0, w, h).contains(keep))
        invalid();
    Decoded out;
    out.width = keep.width();
    out.height = keep.height();
    try {
        out.pixels.resize(std::size_t(out.width) * std::size_t(out.height));
    } catch (const std::bad_alloc &) {
        invalid();
    }
    const int channels = alpha ? 4 : 3;
    for (int y = keep.top(); y <= keep.bottom(); ++y) {
        const std::uint8_t *row = plane + std::ptrdiff_t(y) * stride;
        QRgb *target = out.pixels.data() + std::size_t(y - keep.top()) * std::size_t(out.width);
        for (int x = keep.left(); x <= keep.right(); ++x) {
            int c[4] = {0, 0, 0, 255};
            for (int k = 0; k < channels; ++k) {
                if (deep) {
                    const std::uint8_t *s = row + (x * channels + k) * 2;
                    c[k] = toEightBits(std::min(s[0] | s[1] << 8, (1 << bits) - 1), bits);
                } else {
                    c[k] = row[x * channels + k];
                }
            }
            if (alpha && c[3] != 255) {
                for (int k = 0; k < 3; ++k)
                    c[k] =
                        premultiplied ? premultipliedOverWhite(c[k], c[3]) : overWhite(c[k], c[3]);
            }
            target[x - keep.left()] = qRgb(c[0], c[1], c[2]);
        }
    }
    return out;
}

// --- The coded size -------------------------------------------------------

// The bits of an HEVC parameter set, its emulation prevention bytes taken
// out; reading past its end gives zeros and sets `failed`.
class BitReader
{
public:
    explicit BitReader(QByteArrayView nal)
    {
        int zeros = 0;
        for (const char c : nal) {
            const auto b = std::uint8_t(c);
            if (zeros >= 2 && b == 3) {
                zeros = 0;
                continue;
            }
            zeros = b == 0 ? zeros + 1 : 0;
            m_bytes.push_back(b);
        }
    }

    std::uint32_t bits(int count)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i) {
            const std::size_t byte = m_at >> 3;
            int bit = 0;
            if (byte < m_bytes.size())
                bit = (m_bytes[byte] >> (7 - (m_at & 7))) & 1;
            else
                m_failed = true;
            v = v << 1 | std::uint32_t(bit);
            ++m_at;
        }
        return v;
    }

    // An unsigned Exp-Golomb number; more than 31 leading zeros fail.
    std::uint32_t golomb()
    {
        int zeros = 0;
        while (bits(1) == 0 && !m_failed)
            if (++zeros > 31) {
                m_failed = true;
                return 0;
            }
        return zeros ? (std::uint32_t(1) << zeros) - 1 + bits(zeros) : 0;
    }

    bool failed() const { return m_failed; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_at = 0;
    bool m_failed = false;
};

// The picture size a sequence parameter set (NAL unit type 33, its two-byte
// header included) codes, before its conformance window crops it.
std::optional<QSize> codedSize(QByteArrayView nal)
{
    BitReader r(nal);
    r.bits(16); // NAL unit header
    r.bits(4);  // video parameter set
    const int subLayers = int(r.bits(3));
    r.bits(1);
    r.bits(96); // general profile, tier and level
    bool profile[8] = {};
    bool level[8] = {};
    for (int i = 0; i < subLayers; ++i) {
        profile[i] = r.bits(1) != 0;
        level[i] = r.bits(1) != 0;
    }
    if (subLayers > 0)
        for (int i = subLayers; i < 8; ++i)
            r.bits(2);
    for (int i = 0; i < subLayers; ++i) {
        if (profile[i])
            r.bits(88);
        if (level[i])
            r.bits(8);
    }
    r.golomb(); // its own id
    if (r.golomb() == 3)
        r.bits(1); // separate colour planes
    const std::uint32_t width = r.golomb();
    const std::uint32_t height = r.golomb();
    if (r.failed() || width > std::uint32_t(limits::kMaxHeifSide) ||
        height > std::uint32_t(limits::kMaxHeifSide))
        return std::nullopt;
    return QSize(int(width), int(height));
}

// Whether every sequence parameter set of a coded picture, in its decoder
// configuration or among its data, codes at most its declared size (and a
// little more: coders pad to whole coding blocks). The decoder decodes the
// size the parameter set codes: a small file could declare a small picture
// and code a huge one.
bool codesDeclaredSize(QByteArrayView bytes, const heif::File &file, const heif::Item &item,
                       QSize declared)
{
    const auto fits = [&](QByteArrayView nal) {
        if (nal.size() < 2 || ((std::uint8_t(nal[0]) >> 1) & 0x3f) != 33)
            return true;
        const std::optional<QSize> size = codedSize(nal);
        return size && size->width() <= declared.width() + kCodingPadding &&
               size->height() <= declared.height() + kCodingPadding;
    };
    const heif::Property *hvcC = file.property(item, fourCc("hvcC"));
    if (!hvcC)
        return false;
    heif::Reader config(bytes, hvcC->payload);
    config.skip(21);
    const int lengthSize = (config.u8() & 3) + 1;
    const int arrays = config.u8();
    for (int a = 0; a < arrays && !config.failed(); ++a) {
        config.u8();
        const int count = config.u16();
        for (int n = 0; n < count && !config.failed(); ++n) {
            const std::uint16_t length = config.u16();
            const std::uint64_t at = config.at();
            config.skip(length);
            if (!config.failed() && !fits(bytes.sliced(qsizetype(at), length)))
                return false;
        }
    }
    if (config.failed())
        return false;
    const std::optional<QByteArray> data =
        heif::itemData(bytes, file, item, std::uint64_t(limits::kMaxHeifFileBytes));
    if (!data)
        return false;
    heif::Reader units(*data, {0, std::uint64_t(data->size())});
    while (units.left() > 0) {
        const std::uint64_t length = units.number(lengthSize);
        const std::uint64_t at = units.at();
        units.skip(length);
        if (units.failed())
            return false;
        if (!fits(QByteArrayView(*data).sliced(qsizetype(at), qsizetype(length))))
            return false;
    }
    return true;
}

// --- The picture's layout -------------------------------------------------

// How stored pixels become shown ones: the crop of the clean aperture, then
// the rotation (anticlockwise, in quarter turns), then the mirror.
struct Layout
{
    QRect crop;    // in the stored (coded) picture
    int turns = 0; // 0..3
    int mirror =
        -1; // -1 none, 0 about a vertical axis (left and right swap), 1 about a horizontal one

    QSize shown() const { return turns % 2 ? crop.size().transposed() : crop.size(); }

    // The stored pixel (in the crop) that shows at (x, y).
    QPoint storedOf(int x, int y) const
    {
        const QSize s = shown();
        if (mirror == 0)
            x = s.width() - 1 - x;
        else if (mirror == 1)
            y = s.height() - 1 - y;
        const int w = crop.width();
        const int h = crop.height();
        switch (turns) {
        case 1: // stored (sx, sy) shows at (sy, w - 1 - sx)
            return {w - 1 - y, x};
        case 2:
            return {w - 1 - x, h - 1 - y};
        case 3: // stored (sx, sy) shows at (h - 1 - sy, sx)
            return {y, h - 1 - x};
        default:
            return {x, y};
        }
    }
};

// A signed fraction of a clap box (its denominators are checked to be > 0).
double signedFraction(std::uint32_t n, std::uint32_t d)
{
    return double(std::int32_t(n)) / double(d);
}

// The picture's layout from its properties over a stored size.
Layout layoutOf(QByteArrayView bytes, const heif::File &file, const heif::Item &item, QSize stored)
{
    Layout layout;
    layout.crop = QRect(QPoint(0, 0), stored);
    for (int index : item.properties) {
        const heif::Property &p = file.properties[std::size_t(index)];
        heif::Reader reader(bytes, p.payload);
        if (p.type == fourCc("irot")) {
            layout.turns = reader.u8() & 3;
        } else if (p.type == fourCc("imir")) {
            layout.mirror = reader.u8() & 1;
        } else if (p.type == fourCc("clap")) {
            std::uint32_t v[8];
            for (std::uint32_t &n : v)
                n = reader.u32();
            if (reader.failed() || v[1] == 0 || v[3] == 0 || v[5] == 0 || v[7] == 0)
                invalid();
            // The centre of the aperture is the picture's centre moved by
            // the offsets; its first column and row are rounded down.
            const double width = double(v[0]) / v[1];
            const double height = double(v[2]) / v[3];
            const double dx = signedFraction(v[4], v[5]);
            const double dy = signedFraction(v[6], v[7]);
            const double left = dx + (stored.width() - 1) / 2.0 - (width - 1) / 2.0;
            const double top = dy + (stored.height() - 1) / 2.0 - (height - 1) / 2.0;
            const QRect rect(int(std::floor(left)), int(std::floor(top)), int(std::lround(width)),
                             int(std::lround(height)));
            if (rect.isEmpty() || !QRect(QPoint(0, 0), stored).contains(rect))
                invalid();
            layout.crop = rect;
        }
    }
    return layout;
}

PictureColour colourOf(QByteArrayView bytes, const heif::File &file, const heif::Item &item)
{
    PictureColour colour;
    bool nclx = false;
    for (int index : item.properties) {
        const heif::Property &p = file.properties[std::size_t(index)];
        if (p.type != fourCc("colr"))
            continue;
        heif::Reader reader(bytes, p.payload);
        const std::uint32_t kind = reader.u32();
        if (reader.failed())
            continue;
        if ((kind == fourCc("prof") || kind == fourCc("rICC")) && colour.iccProfile.isEmpty()) {
            colour.iccProfile =
                bytes.sliced(qsizetype(reader.at()), qsizetype(reader.left())).toByteArray();
        } else if (kind == fourCc("nclx") && !nclx) {
            const int primaries = reader.u16();
            const int transfer = reader.u16();
            if (!reader.failed()) {
                colour.primaries = primaries;
                colour.transfer = transfer;
                nclx = true;
            }
        }
    }
    return colour;
}

QSize sizeOf(QByteArrayView bytes, const heif::File &file, const heif::Item &item)
{
    const heif::Property *ispe = file.property(item, fourCc("ispe"));
    if (!ispe)
        invalid();
    heif::Reader reader(bytes, ispe->payload);
    reader.skip(4);
    const std::uint32_t w = reader.u32();
    const std::uint32_t h = reader.u32();
    if (reader.failed() || w == 0 || h == 0 || w > std::uint32_t(limits::kMaxHeifSide) ||
        h > std::uint32_t(limits::kMaxHeifSide))
        invalid();
    return QSize(int(w), int(h));
}

bool hasAlpha(QByteArrayView bytes, const heif::File &file, std::uint32_t id)
{
    for (std::uint32_t from : file.referencing(id, fourCc("auxl"))) {
        const heif::Item *aux = file.item(from);
        if (!aux)
            continue;
        const heif::Property *auxC = file.property(*aux, fourCc("auxC"));
        if (!auxC || auxC->payload.size < 4)
            continue;
        const QByteArrayView urn =
            bytes.sliced(qsizetype(auxC->payload.offset) + 4,
                         qsizetype(std::max<std::uint64_t>(auxC->payload.size, 4) - 4));
        if (urn.startsWith("urn:mpeg:hevc:2015:auxid:1") ||
            urn.startsWith("urn:mpeg:mpegB:cicp:systems:auxiliary:alpha"))
            return true;
    }
    return false;
}

// The pixels of the shown picture an area needs: its rows and columns
// [top, bottom] x [left, right], as RegionRows takes them.
QRect shownPixelsOf(QSize size, const DecodeArea &area)
{
    const int f =
        area.reduction == 2 || area.reduction == 4 || area.reduction == 8 ? area.reduction : 1;
    const QRect rect = area.rect.intersected(QRect(QPoint(0, 0), reducedSize(size, f)));
    if (rect.isEmpty())
        return {};
    const qint64 left = qint64(rect.left()) * f;
    const qint64 top = qint64(rect.top()) * f;
    const qint64 right = std::min<qint64>(size.width(), (qint64(rect.right()) + 1) * f) - 1;
    const qint64 bottom = std::min<qint64>(size.height(), (qint64(rect.bottom()) + 1) * f) - 1;
    return QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
}

// The size of a grid's tiles, checked against the grid.
QSize tileSize(QByteArrayView bytes, const heif::File &file, const heif::Item &grid,
               const heif::Grid &layout)
{
    const std::vector<std::uint32_t> tiles = file.referencedBy(grid.id, fourCc("dimg"));
    if (tiles.size() != std::size_t(layout.rows) * std::size_t(layout.columns))
        invalid();
    const heif::Item *first = file.item(tiles.front());
    if (!first)
        invalid();
    const QSize tile = sizeOf(bytes, file, *first);
    if (qint64(tile.width()) * layout.columns < layout.width ||
        qint64(tile.height()) * layout.rows < layout.height)
        invalid();
    return tile;
}

// The pixels of the tiles that cover `rect` (in the stored picture).
qint64 tilePixels(QByteArrayView bytes, const heif::File &file, const heif::Item &grid,
                  const heif::Grid &layout, QRect rect)
{
    const QSize tile = tileSize(bytes, file, grid, layout);
    const qint64 columns = rect.right() / tile.width() - rect.left() / tile.width() + 1;
    const qint64 rows = rect.bottom() / tile.height() - rect.top() / tile.height() + 1;
    return columns * rows * tile.width() * tile.height();
}

// The stored pixels of `rect` of a grid, decoding only the tiles it covers.
// Returns them row by row, rect.width() x rect.height().
std::vector<QRgb> gridPixels(QByteArrayView bytes, const heif::File &file, const heif::Item &grid,
                             const heif::Grid &layout, QRect rect)
{
    const std::vector<std::uint32_t> tiles = file.referencedBy(grid.id, fourCc("dimg"));
    const QSize tile = tileSize(bytes, file, grid, layout);

    const int firstColumn = rect.left() / tile.width();
    const int lastColumn = rect.right() / tile.width();
    const int firstRow = rect.top() / tile.height();
    const int lastRow = rect.bottom() / tile.height();
    if (qint64(lastColumn - firstColumn + 1) * (lastRow - firstRow + 1) * tile.width() *
            tile.height() >
        limits::kMaxHeifDecodedPixels)
        invalid();

    std::vector<QRgb> out;
    try {
        out.assign(std::size_t(rect.width()) * std::size_t(rect.height()), 0);
    } catch (const std::bad_alloc &) {
        invalid();
    }
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const heif::Item *item = file.item(tiles[std::size_t(row * layout.columns + column)]);
            if (!item || item->type != fourCc("hvc1") || sizeOf(bytes, file, *item) != tile)
                invalid();
            const heif::Property *hvcC = file.property(*item, fourCc("hvcC"));
            if (!hvcC)
                invalid();
            // Each tile goes to RGB as its own colour property says (libheif
            // does the same when it decodes the grid whole), not the grid's.
            const heif::Property *colr = file.property(*item, fourCc("colr"));
            const std::optional<QByteArray> data =
                heif::itemData(bytes, file, *item, std::uint64_t(limits::kMaxHeifFileBytes));
            if (!data)
                invalid();
            const auto whole = [&](const heif::Span &s) {
                return bytes.sliced(qsizetype(s.offset), qsizetype(s.size));
            };
            const QByteArray single =
                oneItemFile(*data, whole(hvcC->box), colr ? whole(colr->box) : QByteArrayView(),
                            std::uint32_t(tile.width()), std::uint32_t(tile.height()));
            const Decoded decoded = decodePrimary(single, qint64(tile.width()) * tile.height());
            if (decoded.width < tile.width() || decoded.height < tile.height())
                invalid();
            const QRect placed(column * tile.width(), row * tile.height(), tile.width(),
                               tile.height());
            const QRect common = placed.intersected(rect);
            for (int y = common.top(); y <= common.bottom(); ++y) {
                const QRgb *from = decoded.pixels.data() +
                                   std::size_t(y - placed.top()) * std::size_t(decoded.width) +
                                   std::size_t(common.left() - placed.left());
                std::copy(from, from + common.width(),
                          out.data() + std::size_t(y - rect.top()) * std::size_t(rect.width()) +
                              std::size_t(common.left() - rect.left()));
            }
        }
    return out;
}

// A single coded picture (a thumbnail, a picture that is not a grid) decoded
// on its own and shown as its properties say.
QImage shownPicture(QByteArrayView bytes, const heif::File &file, const heif::Item &item,
                    const heif::Property *colr, qint64 maxPixels)
{
    const heif::Property *hvcC = file.property(item, fourCc("hvcC"));
    if (item.type != fourCc("hvc1") || !hvcC)
        invalid();
    const QSize size = sizeOf(bytes, file, item);
    if (qint64(size.width()) * size.height() > maxPixels)
        invalid();
    const std::optional<QByteArray> data =
        heif::itemData(bytes, file, item, std::uint64_t(limits::kMaxHeifFileBytes));
    if (!data)
        invalid();
    const auto whole = [&](const heif::Span &s) {
        return bytes.sliced(qsizetype(s.offset), qsizetype(s.size));
    };
    const Decoded decoded = decodePrimary(
        oneItemFile(*data, whole(hvcC->box), colr ? whole(colr->box) : QByteArrayView(),
                    std::uint32_t(size.width()), std::uint32_t(size.height())),
        maxPixels);
    const Layout layout = layoutOf(bytes, file, item, size);
    if (decoded.width < layout.crop.right() + 1 || decoded.height < layout.crop.bottom() + 1)
        invalid();
    QImage out(layout.shown(), QImage::Format_RGB32);
    if (out.isNull())
        invalid();
    for (int y = 0; y < out.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const QPoint s = layout.storedOf(x, y) + layout.crop.topLeft();
            line[x] =
                decoded
                    .pixels[std::size_t(s.y()) * std::size_t(decoded.width) + std::size_t(s.x())];
        }
    }
    return out;
}

// An overview from the file's thumbnail, scaled to the reduced picture; none
// when the file has no thumbnail with at least half the overview's detail
// (or one that cannot be decoded: the picture itself is then).
std::optional<PictureRegion> fromThumbnail(QByteArrayView bytes, const heif::File &file,
                                           const heif::Item &primary, const PictureInfo &info,
                                           const DecodeArea &area)
{
    const QSize reduced = reducedSize(info.size, area.reduction);
    const QRect rect = area.rect.intersected(QRect(QPoint(0, 0), reduced));
    if (rect.isEmpty())
        return std::nullopt;
    for (std::uint32_t id : file.referencing(primary.id, fourCc("thmb"))) {
        const heif::Item *item = file.item(id);
        if (!item || item->type != fourCc("hvc1") || hasAlpha(bytes, file, id))
            continue;
        try {
            const QImage thumbnail =
                shownPicture(bytes, file, *item, file.property(*item, fourCc("colr")),
                             limits::kMaxHeifWholePixels);
            if (thumbnail.width() * 2 < reduced.width() ||
                thumbnail.height() * 2 < reduced.height())
                continue;
            PictureRegion region;
            region.info = info;
            region.reduction = area.reduction;
            region.origin = rect.topLeft();
            region.pixels =
                thumbnail.scaled(reduced, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .copy(rect)
                    .convertToFormat(QImage::Format_RGB32);
            if (region.pixels.isNull())
                continue;
            return region;
        } catch (const Error &) {
            continue;
        }
    }
    return std::nullopt;
}

} // namespace

PictureRegion readHeif(QIODevice &device, const AreaChooser &choose)
{
    const QByteArray bytes = readAll(device);
    const std::optional<heif::File> parsed = heif::readFile(bytes);
    if (!parsed)
        invalid();
    const heif::File &file = *parsed;
    const heif::Item &primary = *file.item(file.primary);
    // Every coded picture codes no more than it declares, before any of them
    // is decoded (tiles, alpha planes and thumbnails alike).
    for (const heif::Item &item : file.items)
        if (item.type == fourCc("hvc1") &&
            !codesDeclaredSize(bytes, file, item, sizeOf(bytes, file, item)))
            invalid();

    std::optional<heif::Grid> grid;
    QSize stored;
    if (primary.type == fourCc("grid")) {
        const std::optional<QByteArray> data = heif::itemData(bytes, file, primary, 64);
        if (data)
            grid = heif::readGrid(*data);
        if (!grid || grid->width > std::uint32_t(limits::kMaxHeifSide) ||
            grid->height > std::uint32_t(limits::kMaxHeifSide))
            invalid();
        stored = QSize(int(grid->width), int(grid->height));
    } else if (primary.type == fourCc("hvc1")) {
        stored = sizeOf(bytes, file, primary);
    } else {
        invalid();
    }
    const Layout layout = layoutOf(bytes, file, primary, stored);
    const PictureInfo info{layout.shown(), 0};
    const Error refusal(QStringLiteral("HEIF image is not valid"));
    const DecodeArea area = choose(info);
    if (area.overview && area.reduction > 1)
        if (std::optional<PictureRegion> region = fromThumbnail(bytes, file, primary, info, area)) {
            region->colour = colourOf(bytes, file, primary);
            return *region;
        }
    // The shown pixels the area needs (as RegionRows takes them), and the
    // stored rectangle (in the crop) under them: the caps are checked before
    // anything is held or decoded.
    const QRect shown = shownPixelsOf(info.size, area);
    if (shown.isEmpty()) {
        PictureRegion region = RegionRows(info, area, refusal).take();
        region.colour = colourOf(bytes, file, primary);
        return region;
    }
    const QPoint a = layout.storedOf(shown.left(), shown.top());
    const QPoint b = layout.storedOf(shown.right(), shown.bottom());
    const QRect inCrop(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                       QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    const QRect needed = inCrop.translated(layout.crop.topLeft());
    if (qint64(needed.width()) * needed.height() > limits::kMaxHeldPixels)
        invalid();
    const bool tiled = grid && !hasAlpha(bytes, file, primary.id);
    if (!tiled && qint64(stored.width()) * stored.height() > limits::kMaxHeifWholePixels)
        invalid();
    if (tiled && tilePixels(bytes, file, primary, *grid, needed) > limits::kMaxHeifDecodedPixels)
        invalid();

    RegionRows rows(info, area, refusal);
    if (rows.firstRow() != shown.top() || rows.endRow() != shown.bottom() + 1 ||
        rows.firstColumn() != shown.left() || rows.endColumn() != shown.right() + 1)
        invalid();
    std::vector<QRgb> pixels;
    if (tiled) {
        pixels = gridPixels(bytes, file, primary, *grid, needed);
    } else {
        // Decoded whole (libheif joins a grid with an alpha plane itself);
        // only the needed pixels are kept.
        pixels = decodePrimary(bytes, limits::kMaxHeifWholePixels, needed).pixels;
    }

    std::vector<QRgb> line(std::size_t(rows.columns()));
    for (qint64 y = rows.firstRow(); y < rows.endRow(); ++y) {
        for (int i = 0; i < rows.columns(); ++i) {
            const QPoint s =
                layout.storedOf(int(rows.firstColumn()) + i, int(y)) - inCrop.topLeft();
            line[std::size_t(i)] =
                pixels[std::size_t(s.y()) * std::size_t(needed.width()) + std::size_t(s.x())];
        }
        rows.addRow(y, line.data());
    }
    PictureRegion region = rows.take();
    region.colour = colourOf(bytes, file, primary);
    return region;
}

} // namespace tavrenel::preview
