#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>
#include <vector>

// What every picture reader shares: what it knows once the header is read,
// the part of the picture it is asked for, and the rows it gives back.
namespace tavrenel::preview {

// What a reader knows when it has read a picture's header.
struct PictureInfo
{
    QSize size;
    int cameraTurn = 0; // the turn that shows a photo as taken (0 without EXIF)
};

// The part of a picture to decode: a rectangle of the picture reduced to
// 1/reduction of its size (each side rounded up; a reduced pixel holds the
// average of its reduction x reduction block, cut at the picture's edges).
struct DecodeArea
{
    int reduction = 1; // 1, 2, 4 or 8
    QRect rect;        // in reduced pixels, inside the reduced picture
    // The area is only shown (an overview), never cut into strips: a reader
    // may answer it from a smaller copy the file holds (a HEIF thumbnail),
    // scaled to the reduced size.
    bool overview = false;
};

QSize reducedSize(QSize size, int reduction);

// Chooses the area to decode once the header is read; may throw
// tavrenel::Error to refuse the picture.
using AreaChooser = std::function<DecodeArea(const PictureInfo &)>;

// The area the editor uses by default: the top-left `area` pixels at 1:1.
AreaChooser topLeftArea(QSize area);
// The whole picture at 1:1 (within the readers' caps).
AreaChooser wholeArea();

// How a file describes the colours of its samples. Readers fill it in as
// they find it; the pixels themselves are left as stored.
struct PictureColour
{
    QByteArray iccProfile; // an embedded ICC profile as stored; empty when none
    // Code points of ITU-T H.273 where the file gives them instead of a
    // profile (the nclx colour of HEIF and AVIF); 2 means unspecified.
    int primaries = 2;
    int transfer = 2;
};

// Decoded pixels of a part of a picture.
struct PictureRegion
{
    PictureInfo info;
    int reduction = 1;
    QPoint origin; // the top-left of `pixels` in the reduced picture
    QImage pixels; // kBitmapFormat
    PictureColour colour;
};

// Builds a region from the rows of a picture as a reader produces them, top
// to bottom. Only the rows and columns of the area are kept, and a reduced
// area is averaged while its rows arrive, so memory follows one row of the
// area, never the picture.
class RegionRows
{
public:
    // The area is cut to the picture; a reduction other than 2, 4 or 8 is 1.
    // Throws `refusal` when the area holds more than kMaxHeldPixels or its
    // memory cannot be had.
    RegionRows(const PictureInfo &info, const DecodeArea &area, const Error &refusal);

    // The picture rows [firstRow, endRow) and columns [firstColumn,
    // endColumn) that the area needs; none when the area is empty.
    qint64 firstRow() const { return m_firstRow; }
    qint64 endRow() const { return m_endRow; }
    qint64 firstColumn() const { return m_firstColumn; }
    qint64 endColumn() const { return m_endColumn; }
    int columns() const { return int(m_endColumn - m_firstColumn); }
    bool isEmpty() const { return m_endRow <= m_firstRow; }
    int reduction() const { return m_reduction; }

    // Whether picture row y is one of the rows the area needs.
    bool wants(qint64 y) const { return y >= m_firstRow && y < m_endRow; }
    // Takes picture row y, given as its columns [firstColumn, endColumn).
    // Rows come in increasing order; rows the area does not need are ignored.
    void addRow(qint64 y, const QRgb *columns);
    // A row of the area to write into directly at reduction 1 (the row is
    // then taken as given), or nullptr when the area is reduced.
    QRgb *directRow(qint64 y);

    // The region; rows never given are white.
    PictureRegion take();

private:
    void flush();

    PictureRegion m_region;
    int m_reduction = 1;
    qint64 m_firstRow = 0;
    qint64 m_endRow = 0;
    qint64 m_firstColumn = 0;
    qint64 m_endColumn = 0;
    qint64 m_height = 0;    // the picture's
    qint64 m_blockRow = -1; // the reduced row whose sums are collected
    std::vector<int> m_sums;
};

// The area of a picture that is already decoded whole.
PictureRegion regionOf(const QImage &whole, PictureInfo info, const DecodeArea &area);

} // namespace tavrenel::preview
