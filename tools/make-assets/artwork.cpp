/*
 * Draws the program's built-in artwork and encodes it as the files a tool writes out: a handset
 * picture and a default background as JPEG, and one 128 x 128 menu overlay per colour scheme as an
 * uncompressed 8-bit bitmap. generateAssets is the entry point; it calls each drawing function,
 * passes the image to its encoder and pairs the bytes with a relative file name. An overlay is
 * built on a white image by drawHeading, drawList, drawPopup and drawSoftKeys in that order, all
 * through fill, roundBox and the pixel font, so the pop-up covers the list rows it overlaps. The
 * encoders throw when writing fails or a bitmap would need more than 256 colours.
 */
#include "artwork.h"

#include "pixelfont.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

namespace tavrenel::artwork {

namespace {

// The overlay's background; kInk differs from it by one step of blue, so text never takes this
// colour.
constexpr QRgb kWhite = 0xffffffff;
// Text that should read as white on the handset but must not be the
// see-through colour of an overlay.
const QRgb kInk = qRgb(255, 255, 254);
const QRgb kShadow = qRgb(72, 72, 80);

// The five colours one scheme draws with; kSchemes holds one per pattern, chosen by
// overlayPicture's index.
struct Scheme
{
    QRgb dark;   // heading bar, badges, soft keys, pop-up frame
    QRgb accent; // highlighted row and small ornaments
    QRgb light;  // pop-up fill and text halo
    QRgb text;   // list text
    QRgb rule;   // dotted separators
};

// The handset's four colour schemes: blue, green, amber and violet.
const std::array<Scheme, kPatternCount> kSchemes{{
    {qRgb(18, 52, 132), qRgb(46, 116, 224), qRgb(214, 228, 250), qRgb(8, 22, 70),
     qRgb(120, 150, 210)},
    {qRgb(22, 96, 38), qRgb(70, 176, 64), qRgb(222, 244, 212), qRgb(10, 48, 18),
     qRgb(120, 180, 120)},
    {qRgb(150, 48, 8), qRgb(238, 128, 24), qRgb(255, 234, 204), qRgb(84, 26, 0),
     qRgb(220, 150, 100)},
    {qRgb(78, 28, 118), qRgb(168, 84, 208), qRgb(238, 222, 250), qRgb(44, 10, 64),
     qRgb(170, 130, 200)},
}};

// Clipping to the image lets callers pass boxes that run off the edge; a box wholly outside draws
// nothing.
void fill(QImage &image, const QRect &area, QRgb colour)
{
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            image.setPixel(x, y, colour);
}

// A filled box whose four corner pixels are left alone, which reads as a
// rounded corner at this size.
void roundBox(QImage &image, const QRect &r, QRgb colour)
{
    // The middle fill skips the outer columns, and the two side fills add them back without their
    // top and bottom rows, so exactly the four corners stay. For the heading bar at (2, 4), 124 x
    // 13: columns 3-124 cover rows 4-16, columns 2 and 125 cover rows 5-15.
    fill(image, r.adjusted(1, 0, -1, 0), colour);
    fill(image, QRect(r.left(), r.top() + 1, 1, r.height() - 2), colour);
    fill(image, QRect(r.right(), r.top() + 1, 1, r.height() - 2), colour);
}

void centredText(QImage &image, const QRect &r, int top, const QString &text, QRgb colour)
{
    // Integer halving rounds the left edge down; text wider than the box starts left of it.
    drawText(image, QPoint(r.left() + (r.width() - textWidth(text)) / 2, top), text, colour);
}

void drawHeading(QImage &image, const Scheme &s)
{
    const QRect bar(2, 4, 124, 13); // rows 4-16
    roundBox(image, bar, s.dark);
    // A one-pixel highlight on row 5, inset to x 4-123 so it stays inside the rounded bar.
    fill(image, QRect(4, 5, 120, 1), s.accent);
    centredText(image, bar, 7, QStringLiteral("Menu"), kInk);

    // Signal bars at the left, a battery at the right.
    for (int k = 0; k < 4; ++k)
        fill(image, QRect(6 + 2 * k, 14 - 2 * k - 1, 1, 2 * k + 2), kInk);
    // The battery outline: rows 8 and 14, columns 109 and 120, with a nub on column 121 rows
    // 10-12.
    fill(image, QRect(109, 8, 12, 1), kInk);
    fill(image, QRect(109, 14, 12, 1), kInk);
    fill(image, QRect(109, 8, 1, 7), kInk);
    fill(image, QRect(120, 8, 1, 7), kInk);
    fill(image, QRect(121, 10, 1, 3), kInk);
    // Three cells, 2 wide and 3 high at x 111, 114 and 117, fill the battery.
    for (int k = 0; k < 3; ++k)
        fill(image, QRect(111 + 3 * k, 10, 2, 3), s.accent);
}

void drawList(QImage &image, const Scheme &s)
{
    static const std::array<const char *, 4> items{"Messages", "Contacts", "Settings", "Profiles"};
    for (int k = 0; k < 4; ++k) {
        // Row tops are 22, 40, 58 and 76, so the last row ends on row 91.
        const int top = 22 + 18 * k; // each row 16 high, 2 apart
        const QString number = QString::number(k + 1);
        const QString label = QString::fromLatin1(items[std::size_t(k)]);
        // Only the second row is drawn as selected: a full-width accent box with ink text and an
        // arrow; the others use halo text over a dotted rule.
        if (k == 1) {
            roundBox(image, QRect(2, top, 124, 16), s.accent);
            roundBox(image, QRect(4, top + 1, 13, 14), s.dark);
            drawText(image, QPoint(8, top + 4), number, kInk);
            drawText(image, QPoint(22, top + 4), label, kInk);
            // A small arrow: the row opens a sub-menu.
            for (int i = 0; i < 4; ++i)
                fill(image, QRect(116 + i, top + 4 + i, 1, 8 - 2 * i), kInk);
        } else {
            roundBox(image, QRect(4, top + 1, 13, 14), s.dark);
            drawText(image, QPoint(8, top + 4), number, kInk);
            drawHaloText(image, QPoint(22, top + 4), label, s.text, s.light);
            // Every second pixel of the row's bottom line, from x 22 to 123.
            for (int x = 22; x < 124; x += 2)
                image.setPixel(x, top + 15, s.rule);
        }
    }
}

void drawPopup(QImage &image, const Scheme &s, int patternIndex)
{
    const QRect box(16, 58, 96, 40); // rows 58-97
    // The shadow is drawn first and offset by 3, so the box covers all of it but a strip along its
    // right and bottom edges.
    fill(image, box.translated(3, 3), kShadow);
    fill(image, box, s.dark);
    // Leaves a 12-row dark title band and a one-pixel dark frame around the light fill.
    fill(image, box.adjusted(1, 12, -1, -1), s.light);
    centredText(image, box, 60, QStringLiteral("Skin"), kInk);
    // The shown number is one-based: index 1 gives "Pattern 2".
    const QString name = QStringLiteral("Pattern %1").arg(patternIndex + 1);
    centredText(image, box, 78, name, s.text);
    // A tick left of the name: this is the scheme in use.
    const int x = box.left() + (box.width() - textWidth(name)) / 2 - 10;
    // A short stroke falling over three columns, then a longer one rising over five from x + 3,
    // form the tick.
    for (int i = 0; i < 3; ++i)
        fill(image, QRect(x + i, 81 + i, 1, 2), s.accent);
    for (int i = 0; i < 5; ++i)
        fill(image, QRect(x + 3 + i, 82 - i, 1, 2), s.accent);
}

void drawSoftKeys(QImage &image, const Scheme &s)
{
    const QRect left(2, 113, 44, 12); // rows 113-124
    const QRect right(82, 113, 44, 12);
    roundBox(image, left, s.dark);
    roundBox(image, right, s.dark);
    centredText(image, left, 115, QStringLiteral("Select"), kInk);
    centredText(image, right, 115, QStringLiteral("Back"), kInk);
    // The navigation key between them, as a small diamond.
    for (int i = 0; i < 5; ++i) {
        // Rows 114-118 widen by two each step and rows 123-119 mirror them, so the widest rows,
        // 118 and 119, meet in the middle around columns 63-64.
        fill(image, QRect(63 - i, 114 + i, 2 * i + 2, 1), s.accent);
        fill(image, QRect(63 - i, 123 - i, 2 * i + 2, 1), s.accent);
    }
}

// Both writers emit the least significant byte first, as the bitmap header's fields are stored.
void putLe16(QByteArray &out, quint16 v)
{
    out.append(char(v & 0xff));
    out.append(char(v >> 8));
}

void putLe32(QByteArray &out, quint32 v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.append(char((v >> shift) & 0xff));
}

void drawKeyLabels(QImage &image, const std::array<QRectF, 12> &keys)
{
    // Keys are stored row by row, three to a row, so the k-th character labels the k-th key and
    // the last row reads *, 0, #.
    static const QString labels = QStringLiteral("123456789*0#");
    const QRgb ink = qRgb(30, 32, 40);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const QRectF &key = keys[k];
        const QString label = labels.mid(qsizetype(k), 1);
        const int x = int(key.center().x()) - textWidth(label) / 2;
        // Centres the glyphs on the key with truncating casts; kCapHeight stands in for the text
        // height.
        const int y = int(key.center().y()) - kCapHeight / 2;
        drawText(image, QPoint(x, y), label, ink);
    }
}

} // namespace

QImage handsetPicture()
{
    QImage image(193, 450, QImage::Format_RGB32);
    image.fill(qRgb(192, 192, 192)); // the main window's colour around the handset
    std::array<QRectF, 12> keys;
    {
        // The painter lives only in this block, so it is finished before fill and drawText write
        // pixels directly below.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);

        // The same rounded body, 3 right and 4 down, drawn first so it shows as a shadow past the
        // body's lower right.
        p.setBrush(QColor(160, 160, 164));
        p.drawRoundedRect(QRectF(11, 9, 177, 440), 30, 30);

        // Horizontally symmetric: dark at both edges, lightest in the middle.
        QLinearGradient body(8, 0, 185, 0);
        body.setColorAt(0.0, QColor(36, 38, 44));
        body.setColorAt(0.12, QColor(88, 92, 102));
        body.setColorAt(0.5, QColor(118, 123, 134));
        body.setColorAt(0.88, QColor(88, 92, 102));
        body.setColorAt(1.0, QColor(36, 38, 44));
        p.setBrush(body);
        p.drawRoundedRect(QRectF(8, 5, 177, 440), 30, 30);

        QLinearGradient face(0, 14, 0, 246);
        face.setColorAt(0.0, QColor(206, 210, 218));
        face.setColorAt(1.0, QColor(156, 161, 172));
        p.setBrush(face);
        p.drawRoundedRect(QRectF(16, 14, 161, 232), 22, 22);

        p.setBrush(QColor(40, 42, 48));
        p.drawRoundedRect(QRectF(74, 27, 45, 7), 3.5, 3.5);

        p.setBrush(QColor(24, 26, 32));
        p.drawRoundedRect(QRectF(26, 62, 141, 146), 8, 8);

        // In object mode the gradient's 0-1 coordinates span each shape's own bounds, so one brush
        // shades every key and disc from top to bottom.
        QLinearGradient silver(0, 0, 0, 1);
        silver.setCoordinateMode(QGradient::ObjectMode);
        silver.setColorAt(0.0, QColor(222, 225, 232));
        silver.setColorAt(1.0, QColor(160, 165, 176));
        p.setPen(QPen(QColor(86, 90, 100), 1));
        p.setBrush(silver);
        // Half-pixel coordinates put the one-pixel outline on pixel centres so it draws sharp.
        p.drawRoundedRect(QRectF(28.5, 216.5, 44, 16), 8, 8);
        p.drawRoundedRect(QRectF(120.5, 216.5, 44, 16), 8, 8);

        p.setBrush(QColor(64, 68, 78));
        // Three concentric discs form the navigation ring, its silver face and its centre button.
        p.drawEllipse(QPointF(96.5, 246), 25, 25);
        p.setBrush(silver);
        p.drawEllipse(QPointF(96.5, 246), 21, 21);
        p.setBrush(QColor(196, 200, 208));
        p.drawEllipse(QPointF(96.5, 246), 9, 9);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 64, 74));
        // Triangles pointing up, down, left and right around the centre (96.5, 246).
        const std::array<QPolygonF, 4> arrows{
            QPolygonF({QPointF(96.5, 228), QPointF(92.5, 233), QPointF(100.5, 233)}),
            QPolygonF({QPointF(96.5, 264), QPointF(92.5, 259), QPointF(100.5, 259)}),
            QPolygonF({QPointF(78.5, 246), QPointF(83.5, 242), QPointF(83.5, 250)}),
            QPolygonF({QPointF(114.5, 246), QPointF(109.5, 242), QPointF(109.5, 250)}),
        };
        for (const QPolygonF &arrow : arrows)
            p.drawPolygon(arrow);

        p.setPen(QPen(QColor(40, 90, 44), 1));
        p.setBrush(QColor(72, 168, 78));
        p.drawRoundedRect(QRectF(24.5, 240.5, 40, 16), 8, 8);
        p.setPen(QPen(QColor(110, 30, 26), 1));
        p.setBrush(QColor(208, 66, 54));
        p.drawRoundedRect(QRectF(128.5, 240.5, 40, 16), 8, 8);

        p.setPen(QPen(QColor(86, 90, 100), 1));
        p.setBrush(silver);
        const std::array<double, 3> columns{50.5, 96.5, 142.5};
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 3; ++column) {
                // Keys are 42 x 26, their left edges 21 left of each column centre, rows 34 apart
                // from 280.5.
                const QRectF key(columns[std::size_t(column)] - 21, 280.5 + 34 * row, 42, 26);
                keys[std::size_t(row * 3 + column)] = key;
                p.drawRoundedRect(key, 9, 9);
            }
        }

        p.setPen(Qt::NoPen);
        p.setBrush(QColor(30, 32, 38));
        p.drawEllipse(QPointF(96.5, 426), 2.5, 2.5);
    }
    // The screen itself: exactly under the preview, which always covers it.
    fill(image, QRect(34, 72, 128, 128), qRgb(44, 62, 58));
    // The name is centred across the 193-pixel width, on row 46.
    drawText(image, QPoint((193 - textWidth(QStringLiteral("TAVRENEL"))) / 2, 46),
             QStringLiteral("TAVRENEL"), qRgb(70, 74, 86));
    drawKeyLabels(image, keys);
    return image;
}

QImage overlayPicture(int patternIndex)
{
    // Indexes outside 0 to kPatternCount - 1 throw rather than read past kSchemes.
    if (patternIndex < 0 || patternIndex >= kPatternCount)
        throw std::logic_error("no such pattern");
    const Scheme &scheme = kSchemes[std::size_t(patternIndex)];
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(kWhite);
    drawHeading(image, scheme);
    drawList(image, scheme);
    drawPopup(image, scheme, patternIndex);
    drawSoftKeys(image, scheme);
    return image;
}

QImage defaultBackground()
{
    QImage image(128, 128, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    // The gradient ends at row 100; the rows below take its last colour.
    QLinearGradient sky(0, 0, 0, 100);
    sky.setColorAt(0.0, QColor(20, 74, 186));
    sky.setColorAt(0.6, QColor(86, 146, 226));
    sky.setColorAt(1.0, QColor(176, 212, 246));
    p.fillRect(QRect(0, 0, 128, 128), sky);

    // A translucent glow that fades to fully transparent at its 34-pixel radius.
    QRadialGradient sun(QPointF(102, 22), 34);
    sun.setColorAt(0.0, QColor(255, 250, 224, 230));
    sun.setColorAt(0.25, QColor(255, 244, 200, 140));
    sun.setColorAt(1.0, QColor(255, 244, 200, 0));
    p.setBrush(sun);
    p.drawEllipse(QPointF(102, 22), 34, 34);

    p.setBrush(QColor(255, 255, 255, 170));
    const std::array<QRectF, 7> puffs{
        QRectF(6, 30, 30, 12), QRectF(16, 23, 24, 15), QRectF(28, 29, 26, 12),
        QRectF(58, 52, 26, 9), QRectF(66, 47, 20, 11), QRectF(76, 52, 22, 8),
        QRectF(90, 62, 28, 7),
    };
    for (const QRectF &puff : puffs)
        p.drawEllipse(puff);

    // Two rolling hills, the nearer one darker and lower.
    const auto hill = [&p](double edge, double c1x, double c1y, double c2x, double c2y,
                           double right, double top, QColor light, QColor dark) {
        // Each hill runs from the left edge at `edge` along a cubic curve to the right edge at
        // `right`, and is closed along the bottom; its gradient starts at row `top`.
        QPainterPath path;
        path.moveTo(0, edge);
        path.cubicTo(c1x, c1y, c2x, c2y, 128, right);
        path.lineTo(128, 128);
        path.lineTo(0, 128);
        path.closeSubpath();
        QLinearGradient fill(0, top, 0, 128);
        fill.setColorAt(0.0, light);
        fill.setColorAt(1.0, dark);
        p.setBrush(fill);
        p.drawPath(path);
    };
    // The far hill is drawn first so the nearer one covers its foot.
    hill(90, 30, 76, 70, 74, 84, 76, QColor(120, 186, 80), QColor(64, 132, 44));
    hill(112, 36, 96, 84, 100, 108, 96, QColor(84, 160, 52), QColor(32, 98, 28));
    return image;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    // A fixed density keeps the JFIF header independent of the screen.
    QImage copy = image.convertToFormat(QImage::Format_RGB32);
    copy.setDotsPerMeterX(3780);
    copy.setDotsPerMeterY(3780);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    writer.setQuality(quality);
    // Optimised and progressive writing are both turned off, so a plain baseline JPEG is written.
    writer.setOptimizedWrite(false);
    writer.setProgressiveScanWrite(false);
    if (!writer.write(copy))
        throw std::runtime_error("JPEG encoding failed: " + writer.errorString().toStdString());
    return bytes;
}

QByteArray encodeDib8(const QImage &source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    // A std::map orders colours by value, so palette indices rise with the colour's QRgb and the
    // same picture always gives the same bytes.
    std::map<QRgb, int> indexOf;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            indexOf.emplace(image.pixel(x, y) | 0xff000000u, 0);
    // An 8-bit palette holds at most 256 entries.
    if (indexOf.size() > 256)
        throw std::logic_error("more than 256 colours in an 8-bit bitmap");
    int next = 0;
    for (auto &[colour, index] : indexOf)
        index = next++;

    const int width = image.width();
    const int height = image.height();
    // Rows are padded to a multiple of four bytes: width 128 stays 128, width 5 becomes 8.
    const int stride = (width + 3) & ~3;
    QByteArray out;
    // Header fields in order: header size 40, width, height, one plane, 8 bits per pixel,
    // compression, image size, two resolutions left at 0, 256 palette colours, then 0 important
    // colours.
    putLe32(out, 40);
    putLe32(out, quint32(width));
    putLe32(out, quint32(height)); // positive: rows stored bottom-up
    putLe16(out, 1);
    putLe16(out, 8);
    putLe32(out, 0); // no compression
    putLe32(out, quint32(stride * height));
    putLe32(out, 0);
    putLe32(out, 0);
    putLe32(out, 256);
    putLe32(out, 0);
    std::array<QRgb, 256> palette{};
    for (const auto &[colour, index] : indexOf)
        palette[std::size_t(index)] = colour;
    // All 256 palette entries are written in blue, green, red, zero order; unused ones stay black.
    for (QRgb colour : palette) {
        out.append(char(qBlue(colour)));
        out.append(char(qGreen(colour)));
        out.append(char(qRed(colour)));
        out.append(char(0));
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x)
            out.append(char(indexOf.at(image.pixel(x, y) | 0xff000000u)));
        out.append(QByteArray(stride - width, '\0'));
    }
    return out;
}

std::vector<AssetFile> generateAssets()
{
    std::vector<AssetFile> files;
    files.push_back({QStringLiteral("d100.jpg"), encodeJpeg(handsetPicture(), 85)});
    // Overlay files are named s1.dib upwards, one per scheme.
    for (int i = 0; i < kPatternCount; ++i)
        files.push_back({QStringLiteral("s%1.dib").arg(i + 1), encodeDib8(overlayPicture(i))});
    files.push_back({QStringLiteral("Images/xp_blue.jpg"), encodeJpeg(defaultBackground(), 90)});
    return files;
}

} // namespace tavrenel::artwork
