/*
 * Turns the rows a reader decodes into the part of a picture it was asked for. The RegionRows
 * constructor maps the chosen area, given in reduced pixels, to picture rows and columns. The
 * reader then passes rows in increasing order through addRow, or at 1:1 writes them through
 * directRow, and take returns the result. At a reduction, one block row's column sums build up in
 * m_sums until flush turns them into averages.
 */
#include "preview/region.h"

#include "base/bitmap.h"
#include "preview/limits.h"

#include <algorithm>
#include <cstring>

namespace tavrenel::preview {

namespace {

// The reduced pixels that cover `length` pixels, rounded up; in 64 bits, as
// a header may declare a side of 2^31 - 1.
int reducedLength(int length, int reduction)
{
    return int((qint64(length) + reduction - 1) / reduction);
}

} // namespace

QSize reducedSize(QSize size, int reduction)
{
    return {reducedLength(size.width(), reduction), reducedLength(size.height(), reduction)};
}

AreaChooser topLeftArea(QSize area)
{
    return [area](const PictureInfo &) { return DecodeArea{1, QRect(QPoint(0, 0), area)}; };
}

AreaChooser wholeArea()
{
    return [](const PictureInfo &info) { return DecodeArea{1, QRect(QPoint(0, 0), info.size)}; };
}

RegionRows::RegionRows(const PictureInfo &info, const DecodeArea &area, const Error &refusal)
{
    // Any other reduction, 0 or negative included, becomes 1, so the divisions below never see
    // zero.
    const int f =
        area.reduction == 2 || area.reduction == 4 || area.reduction == 8 ? area.reduction : 1;
    // An invalid size counts as 0 x 0, which empties the rect: no pixels, and no row is wanted.
    const QSize size = info.size.isValid() ? info.size : QSize(0, 0);
    const QRect rect = area.rect.intersected(QRect(QPoint(0, 0), reducedSize(size, f)));
    m_region.info = info;
    m_region.reduction = f;
    m_reduction = f;
    m_height = size.height();
    if (rect.isEmpty()) {
        m_region.pixels = QImage(0, 0, kBitmapFormat);
        return;
    }
    if (qint64(rect.width()) * rect.height() > limits::kMaxHeldPixels)
        throw refusal;
    m_region.origin = rect.topLeft();
    m_region.pixels = whiteBitmap(rect.size());
    if (m_region.pixels.isNull())
        throw refusal;
    m_firstRow = qint64(rect.top()) * f;
    // With height 10 and reduction 4, the reduced height is 3, so rect rows 0 to 2 need picture
    // rows 0 to min(10, 12) = 10.
    m_endRow = std::min<qint64>(size.height(), (qint64(rect.bottom()) + 1) * f);
    m_firstColumn = qint64(rect.left()) * f;
    m_endColumn = std::min<qint64>(size.width(), (qint64(rect.right()) + 1) * f);
    if (f > 1)
        m_sums.assign(std::size_t(rect.width()) * 3, 0);
}

QRgb *RegionRows::directRow(qint64 y)
{
    if (m_reduction != 1 || !wants(y))
        return nullptr;
    return reinterpret_cast<QRgb *>(m_region.pixels.scanLine(int(y - m_firstRow)));
}

void RegionRows::addRow(qint64 y, const QRgb *columns)
{
    if (!wants(y))
        return;
    const int width = this->columns();
    if (m_reduction == 1) {
        QRgb *out = directRow(y);
        // Skips the copy when the reader already wrote this row through directRow.
        if (out != columns)
            std::memcpy(out, columns, std::size_t(width) * sizeof(QRgb));
        return;
    }
    const qint64 block = y / m_reduction;
    // Rows arrive in order, so a new block row means the previous one is complete.
    if (block != m_blockRow) {
        flush();
        m_blockRow = block;
    }
    const int f = m_reduction;
    const QRgb *p = columns;
    const QRgb *end = columns + width;
    for (int *sum = m_sums.data(); p < end; sum += 3) {
        for (const QRgb *stop = std::min(end, p + f); p < stop; ++p) {
            sum[0] += qRed(*p);
            sum[1] += qGreen(*p);
            sum[2] += qBlue(*p);
        }
    }
}

void RegionRows::flush()
{
    if (m_blockRow < 0)
        return;
    const int f = m_reduction;
    const qint64 y0 = m_blockRow * f;
    const qint64 y1 = std::min(m_height, y0 + f);
    auto *out =
        reinterpret_cast<QRgb *>(m_region.pixels.scanLine(int(m_blockRow - m_region.origin.y())));
    const int width = m_region.pixels.width();
    for (int i = 0; i < width; ++i) {
        const qint64 x0 = m_firstColumn + qint64(i) * f;
        // Pixels of this block, cut at the edges: with a 10 x 10 picture at reduction 4, the last
        // block holds 2 x 2 = 4 pixels, not 16.
        const int n = int((y1 - y0) * (std::min(m_endColumn, x0 + f) - x0));
        int *sum = &m_sums[std::size_t(i) * 3];
        out[i] = qRgb((sum[0] + n / 2) / n, (sum[1] + n / 2) / n, (sum[2] + n / 2) / n);
        sum[0] = sum[1] = sum[2] = 0;
    }
    m_blockRow = -1;
}

PictureRegion RegionRows::take()
{
    // The last block is written only here, since flush otherwise runs when the next block begins.
    flush();
    return std::move(m_region);
}

PictureRegion regionOf(const QImage &whole, PictureInfo info, const DecodeArea &area)
{
    RegionRows rows({whole.size(), info.cameraTurn}, area,
                    Error(QStringLiteral("The picture is too large")));
    for (qint64 y = rows.firstRow(); y < rows.endRow(); ++y)
        rows.addRow(y, reinterpret_cast<const QRgb *>(whole.constScanLine(int(y))) +
                           rows.firstColumn());
    PictureRegion region = rows.take();
    // The constructor was given the whole image's size; the caller's info replaces it.
    region.info = info;
    return region;
}

} // namespace tavrenel::preview
