#include "preview/gif.h"

#include "base/bitmap.h"
#include "base/error.h"
#include "preview/channels.h"
#include "preview/limits.h"

#include <QBuffer>
#include <QIODevice>

#include <algorithm>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace tavrenel::preview {

namespace {

[[noreturn]] void invalid()
{
    throw Error(QStringLiteral("GIF image is not valid"));
}

int readBytes(GifFileType *gif, GifByteType *to, int count)
{
    auto *device = static_cast<QIODevice *>(gif->UserData);
    auto *bytes = reinterpret_cast<char *>(to);
    qint64 done = 0;
    while (done < count) {
        const qint64 got = device->read(bytes + done, count - done);
        if (got <= 0)
            break;
        done += got;
    }
    return int(done);
}

struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// The rows of an interlaced frame come in four passes.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

} // namespace

namespace {

struct Whole
{
    QSize size;
    QImage pixels;
};

Whole readWhole(QIODevice &device, QSize area)
{
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&device, readBytes, &error));
    if (!gif)
        invalid();
    const int width = gif->SWidth;
    const int height = gif->SHeight;
    if (width <= 0 || height <= 0)
        invalid();
    const int columns = std::min(width, area.width());
    const int rows = std::min(height, area.height());
    if (qint64(columns) * rows > limits::kMaxHeldPixels)
        invalid();

    // Extensions up to the first frame; its graphic control block names the
    // transparent colour.
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            invalid();
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            invalid(); // the file ends without a frame
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
            invalid();
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR)
                invalid();
            transparent = control.TransparentColor;
        }
        while (block) {
            if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                invalid();
        }
    }
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
        invalid();

    const GifImageDesc &frame = gif->Image;
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || frame.Width <= 0 || frame.Height <= 0)
        invalid();
    if (frame.Interlace && qint64(frame.Width) * frame.Height > limits::kMaxInterlacedFramePixels)
        invalid();

    // Where the first frame leaves the canvas uncovered it is transparent.
    QImage pixels = whiteBitmap(QSize(columns, rows));
    if (pixels.isNull())
        invalid();
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    const int frameColumns = std::clamp(columns - frame.Left, 0, frame.Width);
    auto readLine = [&](int frameRow) {
        if (DGifGetLine(gif.get(), line.data(), frame.Width) == GIF_ERROR)
            invalid();
        const int y = frame.Top + frameRow;
        if (y >= rows)
            return;
        auto *out = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = 0; x < frameColumns; ++x) {
            const int index = line[std::size_t(x)];
            if (index >= map->ColorCount)
                invalid();
            if (index == transparent)
                continue;
            const GifColorType &c = map->Colors[index];
            out[frame.Left + x] = qRgb(c.Red, c.Green, c.Blue);
        }
    };
    if (frame.Interlace) {
        for (int pass = 0; pass < 4; ++pass)
            for (int r = kPassStart[pass]; r < frame.Height; r += kPassStep[pass])
                readLine(r);
    } else {
        const int frameRows = std::clamp(rows - frame.Top, 0, frame.Height);
        for (int r = 0; r < frameRows; ++r)
            readLine(r);
    }
    return {QSize(width, height), pixels};
}

} // namespace

PictureRegion readGif(QIODevice &device, const AreaChooser &choose)
{
    const Whole whole = readWhole(device, QSize(INT_MAX, INT_MAX));
    const PictureInfo info{whole.size, 0};
    return regionOf(whole.pixels, info, choose(info));
}

} // namespace tavrenel::preview
