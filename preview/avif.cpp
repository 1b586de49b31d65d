#include "preview/avif.h"

#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"
#include "preview/wholefile.h"

#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include <avif/avif.h>

namespace tavrenel::preview {

namespace {

Error notValid()
{
    return Error(QStringLiteral("AVIF image is not valid"));
}

[[noreturn]] void invalid()
{
    throw notValid();
}

struct DecoderDeleter
{
    void operator()(avifDecoder *decoder) const { avifDecoderDestroy(decoder); }
};

// How the stored picture is turned to be shown, as the axes of the stored
// picture: whether its columns become the shown rows, and whether its x and
// its y run backwards.
struct Orientation
{
    bool transposed = false;
    bool flipX = false;
    bool flipY = false;
};

// The rotation first (irot: a quarter turn anticlockwise per step), then the
// mirror of the turned picture (imir: mode 0 exchanges its top and bottom,
// mode 1 its left and right).
Orientation orientationOf(const avifImage &image)
{
    Orientation o;
    if (image.transformFlags & AVIF_TRANSFORM_IROT) {
        switch (image.irot.angle & 3) {
        case 1: // the stored top-right corner comes to the top-left
            o = {true, true, false};
            break;
        case 2:
            o = {false, true, true};
            break;
        case 3: // the stored top-left corner comes to the top-right
            o = {true, false, true};
            break;
        default:
            break;
        }
    }
    if (image.transformFlags & AVIF_TRANSFORM_IMIR) {
        // The shown rows come from stored rows, or from stored columns when
        // the picture is transposed.
        const bool exchangeTopAndBottom = image.imir.mode == 0;
        bool &flip = exchangeTopAndBottom != o.transposed ? o.flipY : o.flipX;
        flip = !flip;
    }
    return o;
}

// The bytes of the decoded planes (luma, chroma and alpha): what the AV1
// decoder holds for the picture, known from the header before decoding.
qint64 planeBytes(const avifImage &image, bool alpha)
{
    const qint64 width = image.width;
    const qint64 height = image.height;
    const qint64 halfWidth = (width + 1) / 2;
    qint64 chroma = 0;
    switch (image.yuvFormat) {
    case AVIF_PIXEL_FORMAT_YUV444:
        chroma = 2 * width * height;
        break;
    case AVIF_PIXEL_FORMAT_YUV422:
        chroma = 2 * halfWidth * height;
        break;
    case AVIF_PIXEL_FORMAT_YUV420:
        chroma = 2 * halfWidth * ((height + 1) / 2);
        break;
    default:
        break;
    }
    const qint64 sampleBytes = image.depth > 8 ? 2 : 1;
    return sampleBytes * (width * height * (alpha ? 2 : 1) + chroma);
}

PictureColour colourOf(const avifImage &image)
{
    PictureColour colour;
    if (image.icc.data && image.icc.size > 0) {
        colour.iccProfile =
            QByteArray(reinterpret_cast<const char *>(image.icc.data), qsizetype(image.icc.size));
    } else {
        colour.primaries = int(image.colorPrimaries);
        colour.transfer = int(image.transferCharacteristics);
    }
    return colour;
}

// Turns rectangles of the decoded planes into 8-bit pixels over white. The
// library converts whole pictures only; a rectangle is given to it as a
// picture of its own whose planes point into the decoded ones. Its chroma is
// upsampled from neighbouring samples, the picture's edges repeated: the
// rectangle converted is larger than the one asked for by a margin wherever
// the picture goes on, and starts on a whole chroma sample, so that every
// pixel asked for comes out as in a conversion of the whole picture.
class Converter
{
public:
    explicit Converter(const avifImage &image) : m_image(image)
    {
        m_shiftX = image.yuvFormat == AVIF_PIXEL_FORMAT_YUV420 ||
                           image.yuvFormat == AVIF_PIXEL_FORMAT_YUV422
                       ? 1
                       : 0;
        m_shiftY = image.yuvFormat == AVIF_PIXEL_FORMAT_YUV420 ? 1 : 0;
    }

    // The pixels of the stored rectangle, a row of rect.width() after another.
    const QRgb *convert(const QRect &rect)
    {
        constexpr int kMargin = 8; // pixels, a whole number of chroma samples
        const int left = std::max(0, rect.left() - kMargin) & ~m_shiftX;
        const int top = std::max(0, rect.top() - kMargin) & ~m_shiftY;
        const int right = std::min(int(m_image.width), rect.right() + 1 + kMargin);
        const int bottom = std::min(int(m_image.height), rect.bottom() + 1 + kMargin);
        const int width = right - left;
        const int height = bottom - top;

        avifImage view = viewOf(left, top, width, height);
        avifRGBImage rgb;
        avifRGBImageSetDefaults(&rgb, &view);
        rgb.depth = m_image.depth;
        // Pixels laid out as QRgb: blue, green, red, alpha in memory.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        rgb.format = AVIF_RGB_FORMAT_BGRA;
#else
        rgb.format = AVIF_RGB_FORMAT_ARGB;
#endif
        const bool deep = m_image.depth > 8;
        const std::size_t count = std::size_t(width) * std::size_t(height);
        try {
            m_converted.resize(count * (deep ? 2 : 1));
            m_out.resize(std::size_t(rect.width()) * std::size_t(rect.height()));
        } catch (const std::bad_alloc &) {
            invalid();
        }
        rgb.pixels = reinterpret_cast<std::uint8_t *>(m_converted.data());
        rgb.rowBytes = std::uint32_t(width) * (deep ? 8 : 4);
        if (avifImageYUVToRGB(&view, &rgb) != AVIF_RESULT_OK)
            invalid();

        const int maximum = (1 << m_image.depth) - 1;
        QRgb *out = m_out.data();
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const std::size_t at = std::size_t(y - top) * std::size_t(width) + (rect.left() - left);
            if (!deep) {
                for (int i = 0; i < rect.width(); ++i) {
                    const QRgb p = m_converted[at + std::size_t(i)];
                    const int a = qAlpha(p);
                    *out++ = a == 255 ? p
                                      : qRgb(overWhite(qRed(p), a), overWhite(qGreen(p), a),
                                             overWhite(qBlue(p), a));
                }
                continue;
            }
            const auto *samples =
                reinterpret_cast<const std::uint16_t *>(m_converted.data()) + at * 4;
            for (int i = 0; i < rect.width(); ++i, samples += 4) {
                // Each sample rounded to 8 bits from its own depth, then
                // drawn over white.
                const auto to8 = [maximum](int v) { return (v * 255 + maximum / 2) / maximum; };
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                const int b = to8(samples[0]), g = to8(samples[1]), r = to8(samples[2]),
                          a = to8(samples[3]);
#else
                const int a = to8(samples[0]), r = to8(samples[1]), g = to8(samples[2]),
                          b = to8(samples[3]);
#endif
                *out++ = qRgb(overWhite(r, a), overWhite(g, a), overWhite(b, a));
            }
        }
        return m_out.data();
    }

private:
    // The decoded picture's rectangle as a picture of its own: its planes
    // point into the decoded ones and are not its own.
    avifImage viewOf(int left, int top, int width, int height) const
    {
        avifImage view = m_image;
        view.width = std::uint32_t(width);
        view.height = std::uint32_t(height);
        const std::size_t sampleBytes = m_image.depth > 8 ? 2 : 1;
        for (int plane = 0; plane < AVIF_PLANE_COUNT_YUV; ++plane) {
            if (!view.yuvPlanes[plane])
                continue;
            const int sx = plane == 0 ? 0 : m_shiftX;
            const int sy = plane == 0 ? 0 : m_shiftY;
            view.yuvPlanes[plane] += std::size_t(top >> sy) * view.yuvRowBytes[plane] +
                                     std::size_t(left >> sx) * sampleBytes;
        }
        if (view.alphaPlane)
            view.alphaPlane +=
                std::size_t(top) * view.alphaRowBytes + std::size_t(left) * sampleBytes;
        view.imageOwnsYUVPlanes = AVIF_FALSE;
        view.imageOwnsAlphaPlane = AVIF_FALSE;
        return view;
    }

    const avifImage &m_image;
    int m_shiftX = 0;
    int m_shiftY = 0;
    std::vector<QRgb> m_converted; // 8-bit pixels, or four 16-bit samples in two
    std::vector<QRgb> m_out;
};

} // namespace

PictureRegion readAvif(QIODevice &device, const AreaChooser &choose)
{
    const std::optional<QByteArray> bytes = readWholeFile(device, limits::kMaxAvifFileBytes);
    if (!bytes)
        invalid();
    const std::unique_ptr<avifDecoder, DecoderDeleter> decoder(avifDecoderCreate());
    if (!decoder)
        invalid();
    // One thread: the decoder's processor time is the same, its memory less.
    decoder->maxThreads = 1;
    decoder->imageSizeLimit = std::uint32_t(limits::kMaxAvifPixels);
    decoder->ignoreExif = AVIF_TRUE;
    decoder->ignoreXMP = AVIF_TRUE;
    // Files that stray from the letter of the format in ways that do not
    // matter for their pixels (a missing pixel-information property, as some
    // writers leave out) still load.
    decoder->strictFlags = AVIF_STRICT_DISABLED;
    if (avifDecoderSetIOMemory(decoder.get(), reinterpret_cast<const std::uint8_t *>(bytes->data()),
                               std::size_t(bytes->size())) != AVIF_RESULT_OK ||
        avifDecoderParse(decoder.get()) != AVIF_RESULT_OK)
        invalid();

    // The header's size and depth, before anything is decoded.
    const avifImage &header = *decoder->image;
    const std::uint32_t storedWidth = header.width;
    const std::uint32_t storedHeight = header.height;
    const std::uint32_t depth = header.depth;
    if (storedWidth == 0 || storedHeight == 0 || (depth != 8 && depth != 10 && depth != 12) ||
        qint64(storedWidth) * storedHeight > limits::kMaxAvifPixels ||
        planeBytes(header, decoder->alphaPresent) > limits::kMaxAvifPlaneBytes)
        invalid();
    const Orientation o = orientationOf(header);
    const QSize stored{int(storedWidth), int(storedHeight)};
    const QSize shown = o.transposed ? stored.transposed() : stored;
    const PictureInfo info{shown, 0};
    RegionRows rows(info, choose(info), notValid());
    if (rows.isEmpty()) {
        PictureRegion region = rows.take();
        region.colour = colourOf(header);
        return region;
    }

    if (avifDecoderNextImage(decoder.get()) != AVIF_RESULT_OK)
        invalid();
    const avifImage &image = *decoder->image;
    // The AV1 data may disagree with the container.
    if (image.width != storedWidth || image.height != storedHeight || image.depth != depth ||
        !image.yuvPlanes[AVIF_CHAN_Y])
        invalid();

    // The shown rows are made a band at a time: each band is a band of stored
    // rows, or of stored columns when the picture is transposed.
    constexpr qint64 kBand = 64;
    const qint64 lines = o.transposed ? stored.width() : stored.height();
    const qint64 along = o.transposed ? stored.height() : stored.width();
    const bool flipLines = o.transposed ? o.flipX : o.flipY;
    const bool flipAlong = o.transposed ? o.flipY : o.flipX;
    const qint64 c0 = rows.firstColumn();
    const qint64 c1 = rows.endColumn();
    const qint64 p0 = flipAlong ? along - c1 : c0;
    const qint64 p1 = flipAlong ? along - c0 : c1;
    Converter converter(image);
    std::vector<QRgb> line(std::size_t(rows.columns()));
    for (qint64 r0 = rows.firstRow(); r0 < rows.endRow(); r0 += kBand) {
        const qint64 r1 = std::min(rows.endRow(), r0 + kBand);
        const qint64 l0 = flipLines ? lines - r1 : r0;
        const qint64 l1 = flipLines ? lines - r0 : r1;
        const QRect rect = o.transposed
                               ? QRect(QPoint(int(l0), int(p0)), QPoint(int(l1 - 1), int(p1 - 1)))
                               : QRect(QPoint(int(p0), int(l0)), QPoint(int(p1 - 1), int(l1 - 1)));
        const QRgb *pixels = converter.convert(rect);
        const std::size_t stride = std::size_t(rect.width());
        for (qint64 r = r0; r < r1; ++r) {
            const std::size_t l = std::size_t((flipLines ? lines - 1 - r : r) - l0);
            for (std::size_t i = 0; i < line.size(); ++i) {
                const qint64 c = c0 + qint64(i);
                const auto p = std::size_t((flipAlong ? along - 1 - c : c) - p0);
                line[i] = o.transposed ? pixels[p * stride + l] : pixels[l * stride + p];
            }
            rows.addRow(r, line.data());
        }
    }
    PictureRegion region = rows.take();
    region.colour = colourOf(image);
    return region;
}

} // namespace tavrenel::preview
