#include "preview/gif.h"

#include "base/error.h"
#include "preview/limits.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include <gif_lib.h>

namespace tavrenel::preview {

namespace {

const QString &invalidMessage()
{
    static const QString message = QStringLiteral("GIF image is not valid");
    return message;
}

[[noreturn]] void invalid()
{
    throw Error(invalidMessage());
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

using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// The rows of an interlaced frame come in four passes.
constexpr int kPassStart[4] = {0, 4, 2, 1};
constexpr int kPassStep[4] = {8, 8, 4, 2};

const QRgb kWhite = qRgb(255, 255, 255);

// Reads the extensions up to the first frame and its descriptor; returns the
// transparent index its graphic control block names.
int readToFirstFrame(GifFileType *gif)
{
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            invalid();
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            invalid(); // the file ends without a frame
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
            invalid();
        if (code == GRAPHICS_EXT_FUNC_CODE && block) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_ERROR)
                invalid();
            transparent = control.TransparentColor;
        }
        while (block) {
            if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                invalid();
        }
    }
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        invalid();
    return transparent;
}

// The frame's colours as pixels; the transparent index is white, as the
// screen around a small picture is. An index past the table is an error.
class Colours
{
public:
    Colours(const ColorMapObject &map, int transparent)
        : m_count(std::min(map.ColorCount, int(m_colours.size())))
    {
        for (int i = 0; i < m_count; ++i) {
            const GifColorType &c = map.Colors[i];
            m_colours[std::size_t(i)] = i == transparent ? kWhite : qRgb(c.Red, c.Green, c.Blue);
        }
    }

    void convert(const GifPixelType *indices, int count, QRgb *out) const
    {
        for (int i = 0; i < count; ++i) {
            const int index = indices[i];
            if (index >= m_count)
                invalid();
            out[i] = m_colours[std::size_t(index)];
        }
    }

private:
    std::array<QRgb, 256> m_colours{};
    int m_count;
};

// Where the first frame meets the area, in canvas pixels, and the canvas
// rows given to the region: every row of the area that shares a reduced row
// with the frame (a reduced pixel averages its whole block, white included).
// The other rows of the area are white, as the region starts.
struct Overlap
{
    qint64 firstRow = 0; // the frame's rows inside the area
    qint64 endRow = 0;
    qint64 firstColumn = 0; // and its columns
    qint64 endColumn = 0;
    qint64 firstFed = 0; // the canvas rows given to the region
    qint64 endFed = 0;

    bool isEmpty() const { return endRow <= firstRow || endColumn <= firstColumn; }
};

Overlap overlapOf(const GifImageDesc &frame, const RegionRows &rows)
{
    Overlap o;
    o.firstRow = std::max<qint64>(rows.firstRow(), frame.Top);
    o.endRow = std::min<qint64>(rows.endRow(), qint64(frame.Top) + frame.Height);
    o.firstColumn = std::max<qint64>(rows.firstColumn(), frame.Left);
    o.endColumn = std::min<qint64>(rows.endColumn(), qint64(frame.Left) + frame.Width);
    if (o.isEmpty())
        return o;
    const qint64 f = rows.reduction();
    o.firstFed = std::max(rows.firstRow(), o.firstRow / f * f);
    o.endFed = std::min(rows.endRow(), (o.endRow + f - 1) / f * f);
    return o;
}

// Gives the region the canvas rows [o.firstFed, o.endFed); `frameRow(y)`
// returns the indices of canvas row y's frame pixels from o.firstColumn on.
template <typename FrameRow>
void feedRows(RegionRows &rows, const Overlap &o, const Colours &colours, FrameRow frameRow)
{
    const int count = int(o.endColumn - o.firstColumn);
    const qint64 offset = o.firstColumn - rows.firstColumn();
    // Only the frame's columns change from row to row; the rest stay white.
    std::vector<QRgb> buffer(std::size_t(rows.columns()), kWhite);
    for (qint64 y = o.firstFed; y < o.endFed; ++y) {
        QRgb *direct = rows.directRow(y);
        QRgb *row = direct ? direct : buffer.data();
        if (y >= o.firstRow && y < o.endRow)
            colours.convert(frameRow(y), count, row + offset);
        else
            std::fill_n(row + offset, count, kWhite);
        if (!direct)
            rows.addRow(y, row);
    }
}

// A plain frame comes row by row: rows are decoded down to the last one the
// area needs, those above it only to get past them.
void readPlain(GifFileType *gif, RegionRows &rows, const Overlap &o, const Colours &colours)
{
    const GifImageDesc &frame = gif->Image;
    if ((o.endRow - frame.Top) * frame.Width > limits::kMaxFramePixels)
        invalid();
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    qint64 next = frame.Top; // the canvas row of the frame's next line
    feedRows(rows, o, colours, [&](qint64 y) {
        while (next <= y) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                invalid();
            ++next;
        }
        return line.data() + (o.firstColumn - frame.Left);
    });
}

// An interlaced frame's rows come in four passes over the frame: the indices
// of the area's part are kept until the last of its rows has come.
void readInterlaced(GifFileType *gif, RegionRows &rows, const Overlap &o, const Colours &colours)
{
    const GifImageDesc &frame = gif->Image;
    const int count = int(o.endColumn - o.firstColumn);
    const int first = int(o.firstRow - frame.Top); // the frame's rows the area needs
    const int end = int(o.endRow - frame.Top);
    const std::size_t skipped = std::size_t(o.firstColumn - frame.Left);
    // The needed row that comes last: in the last pass that has one.
    int lastPass = 3;
    int lastRow = -1;
    for (; lastPass >= 0; --lastPass) {
        const int start = kPassStart[lastPass];
        const int step = kPassStep[lastPass];
        const int below = end - 1 - start;
        if (below < 0)
            continue;
        lastRow = start + below / step * step;
        if (lastRow >= first)
            break;
    }
    std::vector<GifPixelType> kept(std::size_t(end - first) * std::size_t(count));
    std::vector<GifPixelType> line(std::size_t(frame.Width));
    for (int pass = 0; pass <= lastPass; ++pass) {
        for (int r = kPassStart[pass]; r < frame.Height; r += kPassStep[pass]) {
            if (DGifGetLine(gif, line.data(), frame.Width) == GIF_ERROR)
                invalid();
            if (r >= first && r < end)
                std::copy_n(line.data() + skipped, count,
                            kept.data() + std::size_t(r - first) * std::size_t(count));
            if (pass == lastPass && r == lastRow)
                break;
        }
    }
    feedRows(rows, o, colours, [&](qint64 y) {
        return kept.data() + std::size_t(y - o.firstRow) * std::size_t(count);
    });
}

} // namespace

PictureRegion readGif(QIODevice &device, const AreaChooser &choose)
{
    int error = 0;
    GifFile gif(DGifOpen(&device, readBytes, &error));
    if (!gif)
        invalid();
    if (gif->SWidth <= 0 || gif->SHeight <= 0)
        invalid();
    const PictureInfo info{QSize(gif->SWidth, gif->SHeight), 0};
    RegionRows rows(info, choose(info), Error(invalidMessage()));

    const int transparent = readToFirstFrame(gif.get());
    const GifImageDesc &frame = gif->Image;
    const ColorMapObject *map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map || map->ColorCount <= 0 || frame.Width <= 0 || frame.Height <= 0)
        invalid();
    if (frame.Interlace && qint64(frame.Width) * frame.Height > limits::kMaxInterlacedFramePixels)
        invalid();

    // Where the first frame leaves the canvas uncovered it is transparent:
    // white, as the region starts. Nothing is decoded when the frame has no
    // pixel in the area.
    const Overlap overlap = overlapOf(frame, rows);
    if (overlap.isEmpty())
        return rows.take();
    const Colours colours(*map, transparent);
    if (frame.Interlace)
        readInterlaced(gif.get(), rows, overlap, colours);
    else
        readPlain(gif.get(), rows, overlap, colours);
    return rows.take();
}

} // namespace tavrenel::preview
