#include "preview/webp.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <cstdint>
#include <memory>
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

// Appends up to one chunk of the device to `bytes`; false at the end.
bool readChunk(QIODevice &device, std::vector<std::uint8_t> &bytes)
{
    const std::size_t before = bytes.size();
    bytes.resize(before + std::size_t(limits::kReadChunk));
    const qint64 got =
        device.read(reinterpret_cast<char *>(bytes.data() + before), limits::kReadChunk);
    bytes.resize(before + std::size_t(std::max<qint64>(got, 0)));
    return got > 0;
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
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        invalid();

    // Read until the headers tell the picture's size.
    std::vector<std::uint8_t> bytes;
    for (;;) {
        const bool more = readChunk(device, bytes);
        const VP8StatusCode status = WebPGetFeatures(bytes.data(), bytes.size(), &config.input);
        if (status == VP8_STATUS_OK)
            break;
        if (status != VP8_STATUS_NOT_ENOUGH_DATA || !more ||
            qint64(bytes.size()) > limits::kMaxWebpHeaderBytes)
            invalid();
    }
    const WebPBitstreamFeatures &features = config.input;
    // Animations are not decoded: only a still picture has a decoder of its own.
    if (features.has_animation || features.width <= 0 || features.height <= 0)
        invalid();
    const int columns = std::min(features.width, area.width());
    const int rows = std::min(features.height, area.height());
    if (qint64(columns) * rows > limits::kMaxHeldPixels)
        invalid();

    // The crop is one column and one row larger than the area where the
    // picture allows: the decoder treats the crop's edge as the picture's
    // edge when it upsamples the colour planes, so only the pixels inside it
    // match a whole decode.
    const int cropWidth = std::min(features.width, columns + 1);
    const int cropHeight = std::min(features.height, rows + 1);
    // Decoded straight into the picture's own memory, as 32-bit pixels with alpha.
    QImage pixels(cropWidth, cropHeight, kBitmapFormat);
    if (pixels.isNull())
        invalid();
    config.options.use_cropping = 1;
    config.options.crop_left = 0;
    config.options.crop_top = 0;
    config.options.crop_width = cropWidth;
    config.options.crop_height = cropHeight;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    config.output.colorspace = MODE_BGRA;
#else
    config.output.colorspace = MODE_ARGB;
#endif
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels.bits();
    config.output.u.RGBA.stride = int(pixels.bytesPerLine());
    config.output.u.RGBA.size = std::size_t(pixels.sizeInBytes());

    std::unique_ptr<WebPIDecoder, DecoderDeleter> decoder(WebPIDecode(nullptr, 0, &config));
    if (!decoder)
        invalid();
    // The decoder copies what it is given; the headers read so far go first.
    VP8StatusCode status = WebPIAppend(decoder.get(), bytes.data(), bytes.size());
    while (status == VP8_STATUS_SUSPENDED) {
        bytes.clear();
        if (!readChunk(device, bytes))
            invalid(); // the file ends before the rows of the area
        status = WebPIAppend(decoder.get(), bytes.data(), bytes.size());
    }
    if (status != VP8_STATUS_OK)
        invalid();

    for (int y = 0; y < rows; ++y) {
        auto *line = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = 0; x < columns; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            line[x] = qRgb(overWhite(qRed(p), a), overWhite(qGreen(p), a), overWhite(qBlue(p), a));
        }
    }
    if (pixels.size() != QSize(columns, rows))
        pixels = pixels.copy(0, 0, columns, rows);
    return {QSize(features.width, features.height), pixels};
}

} // namespace

PictureRegion readWebp(QIODevice &device, const AreaChooser &choose)
{
    const Whole whole = readWhole(device, QSize(INT_MAX, INT_MAX));
    const PictureInfo info{whole.size, 0};
    return regionOf(whole.pixels, info, choose(info));
}

} // namespace tavrenel::preview
