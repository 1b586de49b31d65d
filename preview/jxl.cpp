#include "preview/jxl.h"

#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"
#include "preview/wholefile.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include <jxl/decode.h>

namespace tavrenel::preview {

namespace {

Error notValid()
{
    return Error(QStringLiteral("JPEG XL image is not valid"));
}

[[noreturn]] void invalid()
{
    throw notValid();
}

struct DecoderDeleter
{
    void operator()(JxlDecoder *decoder) const { JxlDecoderDestroy(decoder); }
};

// Collects the area's pixels as the library hands them out: runs of a row,
// in whatever order it decodes them (by groups of the picture, not top to
// bottom). At 1:1 they are written into the region directly; a reduced area
// keeps the sums of its blocks, averaged at the end as RegionRows averages.
class Collector
{
public:
    Collector(const PictureInfo &info, const DecodeArea &area, const JxlPixelFormat &format)
        : m_rows(info, area, notValid()), m_channels(int(format.num_channels)),
          m_deep(format.data_type == JXL_TYPE_UINT16)
    {
        m_line.resize(std::size_t(std::max(0, m_rows.columns())));
        if (m_rows.reduction() > 1 && !m_rows.isEmpty()) {
            const int f = m_rows.reduction();
            m_reducedColumns = int((m_rows.endColumn() - m_rows.firstColumn() + f - 1) / f);
            const qint64 reducedRows = (m_rows.endRow() - m_rows.firstRow() + f - 1) / f;
            try {
                m_sums.assign(std::size_t(m_reducedColumns) * std::size_t(reducedRows) * 3, 0);
            } catch (const std::bad_alloc &) {
                invalid();
            }
        }
    }

    bool isEmpty() const { return m_rows.isEmpty(); }

    // `count` pixels of row y from column x, in the format asked for.
    void add(std::size_t x, std::size_t y, std::size_t count, const void *pixels)
    {
        const auto row = qint64(y);
        if (!m_rows.wants(row))
            return;
        const qint64 first = std::max<qint64>(qint64(x), m_rows.firstColumn());
        const qint64 end = std::min<qint64>(qint64(x + count), m_rows.endColumn());
        if (first >= end)
            return;
        QRgb *out = m_line.data();
        convert(pixels, std::size_t(first - qint64(x)), std::size_t(end - first), out);
        const int f = m_rows.reduction();
        if (f == 1) {
            std::memcpy(m_rows.directRow(row) + (first - m_rows.firstColumn()), out,
                        std::size_t(end - first) * sizeof(QRgb));
            return;
        }
        const std::size_t blockRow = std::size_t((row - m_rows.firstRow()) / f);
        for (qint64 c = first; c < end; ++c) {
            const QRgb p = out[c - first];
            int *sum = &m_sums[(blockRow * std::size_t(m_reducedColumns) +
                                std::size_t((c - m_rows.firstColumn()) / f)) *
                               3];
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
        }
    }

    PictureRegion region()
    {
        const int f = m_rows.reduction();
        const qint64 firstRow = m_rows.firstRow();
        const qint64 endRow = m_rows.endRow();
        const qint64 firstColumn = m_rows.firstColumn();
        const qint64 endColumn = m_rows.endColumn();
        PictureRegion region = m_rows.take();
        if (f == 1 || m_sums.empty())
            return region;
        // Each reduced pixel averages its block, cut at the area's (and so
        // the picture's) edges, rounded to the nearest.
        for (int by = 0; by < region.pixels.height(); ++by) {
            const qint64 y0 = firstRow + qint64(by) * f;
            const qint64 rowsIn = std::min(endRow, y0 + f) - y0;
            auto *out = reinterpret_cast<QRgb *>(region.pixels.scanLine(by));
            for (int bx = 0; bx < region.pixels.width(); ++bx) {
                const qint64 x0 = firstColumn + qint64(bx) * f;
                const int n = int(rowsIn * (std::min(endColumn, x0 + f) - x0));
                const int *sum =
                    &m_sums[(std::size_t(by) * std::size_t(m_reducedColumns) + std::size_t(bx)) *
                            3];
                out[bx] = qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
            }
        }
        return region;
    }

private:
    // Pixels [skip, skip + count) of a run, each sample to 8 bits (a 16-bit
    // one rounded to the nearest), then over white.
    void convert(const void *pixels, std::size_t skip, std::size_t count, QRgb *out) const
    {
        const int channels = m_channels;
        const bool grey = channels < 3;
        const bool alpha = channels == 2 || channels == 4;
        const auto sample = [&](std::size_t i) {
            return m_deep ? to8Bits(static_cast<const std::uint16_t *>(pixels)[i])
                          : int(static_cast<const std::uint8_t *>(pixels)[i]);
        };
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t at = (skip + k) * std::size_t(channels);
            const int r = sample(at);
            const int g = grey ? r : sample(at + 1);
            const int b = grey ? r : sample(at + 2);
            const int a = alpha ? sample(at + std::size_t(channels) - 1) : 255;
            out[k] =
                a == 255 ? qRgb(r, g, b) : qRgb(overWhite(r, a), overWhite(g, a), overWhite(b, a));
        }
    }

    RegionRows m_rows;
    int m_channels;
    bool m_deep;
    std::vector<QRgb> m_line;
    int m_reducedColumns = 0;
    std::vector<int> m_sums;
};

void takePixels(void *opaque, std::size_t x, std::size_t y, std::size_t count, const void *pixels)
{
    static_cast<Collector *>(opaque)->add(x, y, count, pixels);
}

PictureColour colourOf(const JxlDecoder *decoder)
{
    // The profile of the pixels as the library gives them (for a lossy
    // picture stored in the library's own colour space, the space it
    // converts them to).
    PictureColour colour;
    std::size_t size = 0;
    if (JxlDecoderGetICCProfileSize(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
            JXL_DEC_SUCCESS ||
        size == 0 || qint64(size) > limits::kMaxJxlProfileBytes)
        return colour;
    QByteArray profile(qsizetype(size), Qt::Uninitialized);
    if (JxlDecoderGetColorAsICCProfile(decoder, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                       reinterpret_cast<std::uint8_t *>(profile.data()),
                                       size) == JXL_DEC_SUCCESS)
        colour.iccProfile = profile;
    return colour;
}

} // namespace

PictureRegion readJxl(QIODevice &device, const AreaChooser &choose)
{
    const std::optional<QByteArray> bytes = readWholeFile(device, limits::kMaxJxlFileBytes);
    if (!bytes)
        invalid();
    // No parallel runner: the library decodes on this thread alone.
    const std::unique_ptr<JxlDecoder, DecoderDeleter> decoder(JxlDecoderCreate(nullptr));
    if (!decoder ||
        JxlDecoderSubscribeEvents(decoder.get(), JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING |
                                                     JXL_DEC_FULL_IMAGE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(decoder.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(decoder.get(), reinterpret_cast<const std::uint8_t *>(bytes->data()),
                           std::size_t(bytes->size())) != JXL_DEC_SUCCESS)
        invalid();
    JxlDecoderCloseInput(decoder.get());

    JxlPixelFormat format{};
    std::optional<Collector> collector;
    PictureColour colour;
    for (;;) {
        switch (JxlDecoderProcessInput(decoder.get())) {
        case JXL_DEC_BASIC_INFO: {
            // The size is the shown one: the library applies the orientation.
            JxlBasicInfo basic;
            if (JxlDecoderGetBasicInfo(decoder.get(), &basic) != JXL_DEC_SUCCESS ||
                basic.xsize == 0 || basic.ysize == 0 ||
                qint64(basic.xsize) * basic.ysize * (1 + 2 * qint64(basic.num_extra_channels)) >
                    limits::kMaxJxlPixels)
                invalid();
            const bool alpha = basic.alpha_bits > 0;
            format.num_channels = (basic.num_color_channels == 1 ? 1 : 3) + (alpha ? 1 : 0);
            format.data_type = basic.bits_per_sample > 8 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8;
            format.endianness = JXL_NATIVE_ENDIAN;
            format.align = 0;
            const PictureInfo info{QSize(int(basic.xsize), int(basic.ysize)), 0};
            collector.emplace(info, choose(info), format);
            break;
        }
        case JXL_DEC_COLOR_ENCODING:
            colour = colourOf(decoder.get());
            if (collector && collector->isEmpty()) {
                PictureRegion region = collector->region();
                region.colour = colour;
                return region;
            }
            break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
            if (!collector || JxlDecoderSetImageOutCallback(decoder.get(), &format, takePixels,
                                                            &*collector) != JXL_DEC_SUCCESS)
                invalid();
            break;
        case JXL_DEC_FULL_IMAGE: {
            // The first frame shown is the picture; an animation's others are
            // never decoded.
            if (!collector)
                invalid();
            PictureRegion region = collector->region();
            region.colour = colour;
            return region;
        }
        default: // an error, or the file ending before the picture
            invalid();
        }
    }
}

} // namespace tavrenel::preview
