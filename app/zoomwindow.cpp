/*
 * Shows enlarged previews of one ZoomScreen and reports what the pixel under the pointer is made
 * of. ZoomWindow holds the state (the screen, the four overlays, the last pointer position and a
 * one-shot zoom anchor); rebuild composes the preview cells from it and passes them to ZoomCanvas,
 * which lays them out and paints them in device pixels. The canvas reports pointer moves as global
 * positions. pointAgain maps them back through pixelAt, so the status line follows the pixel under
 * a still pointer after every rebuild or scroll. Every scale change goes through the spin box,
 * whose handler rebuilds and then sets the scroll bars so the anchor point stays put.
 */
#include "app/zoomwindow.h"

#include "app/elidedlabel.h"

#include "colour/hls.h"
#include "handset/rgb565.h"
#include "preview/builtin.h"
#include "preview/compose.h"
#include "preview/strips.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace tavrenel::app {

namespace {

// The scale box's starting value; the constructor also sizes the window to fit the pictures at
// this scale.
constexpr int kDefaultScale = 4;

// The grid lines: a little darker over light pixels, a little lighter over
// dark ones, so they show on every colour without hiding it.
QRgb gridColour(QRgb c)
{
    // For example, (200, 200, 200) becomes (150, 150, 150), and black becomes (63, 63, 63).
    if (qGray(c) >= 128)
        return qRgb(qRed(c) * 3 / 4, qGreen(c) * 3 / 4, qBlue(c) * 3 / 4);
    return qRgb(qRed(c) + (255 - qRed(c)) / 4, qGreen(c) + (255 - qGreen(c)) / 4,
                qBlue(c) + (255 - qBlue(c)) / 4);
}

// The pixels of part of a preview, each a scale x scale square, with the top
// row and left column of every square drawn as a grid line from kGridScale
// up. Built here rather than scaled by the painter: one plain copy to the
// screen, and the same squares at every device pixel ratio.
QImage enlargedPart(const QImage &preview, const QRect &pixels, int scale)
{
    // The part is cut on whole preview pixels, so row 0 and column 0 of `big` are always the top
    // and left edges of a square.
    QImage big = handset::enlarged(preview.copy(pixels), scale);
    if (scale < ZoomWindow::kGridScale)
        return big;
    for (int y = 0; y < big.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(big.scanLine(y));
        // On a square's top row every pixel is recoloured; on other rows only every scale-th one.
        // At scale 6 that means all of rows 0, 6, 12 and columns 0, 6, 12 of the rest.
        const int step = y % scale == 0 ? 1 : scale;
        for (int x = 0; x < big.width(); x += step)
            row[x] = gridColour(row[x]);
    }
    return big;
}

QString rgbText(QRgb c)
{
    return QStringLiteral("%1, %2, %3").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// Names the strip whose rows contain screen row y. The name is empty when y lies in no strip of
// preview::kStrips.
QString stripName(int y)
{
    for (const preview::StripGeometry &g : preview::kStrips) {
        if (y < g.top || y >= g.top + g.height)
            continue;
        switch (g.strip) {
        case preview::Strip::Title:
            return ZoomWindow::tr("Title");
        case preview::Strip::Backgrnd:
            return ZoomWindow::tr("Backgrnd");
        case preview::Strip::Soft:
            return ZoomWindow::tr("Soft");
        }
    }
    return {};
}

} // namespace

ZoomWindow::ZoomWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Zoom"));
    setWindowTitle(tr("Zoom"));
    // Escape and Ctrl+W then only hide the window, so the screen, scale and check boxes are kept
    // for the next time it is shown.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto *controls = new QHBoxLayout;
    auto *scaleLabel = new QLabel(tr("Scale:"), this);
    scaleBox = new QSpinBox(this);
    scaleBox->setObjectName(QStringLiteral("scale"));
    scaleBox->setRange(handset::kMinZoom, handset::kMaxZoom);
    scaleBox->setSuffix(QStringLiteral(" \u00d7"));
    // Set before the valueChanged connection below, so no rebuild runs for it here.
    scaleBox->setValue(kDefaultScale);
    scaleLabel->setBuddy(scaleBox);
    sideBySide = new QCheckBox(tr("&Side by side"), this);
    sideBySide->setObjectName(QStringLiteral("sideBySide"));
    sideBySide->setToolTip(tr("The 24-bit preview and what the handset shows, next to each other"));
    allPatterns = new QCheckBox(tr("&All patterns"), this);
    allPatterns->setObjectName(QStringLiteral("allPatterns"));
    controls->addWidget(scaleLabel);
    controls->addWidget(scaleBox);
    controls->addSpacing(12);
    controls->addWidget(sideBySide);
    controls->addWidget(allPatterns);
    controls->addStretch();

    canvas = new ZoomCanvas(this);
    canvas->setObjectName(QStringLiteral("canvas"));
    area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("area"));
    area->setWidget(canvas);
    area->setAlignment(Qt::AlignCenter);
    // Wheel events over the view reach eventFilter before the scroll area can scroll with them.
    area->viewport()->installEventFilter(this);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    // Elided, never wider than the window: a long text (a Russian one, a
    // large font) would otherwise widen the window under the pointer and
    // move the pictures away from it.
    statusLabel = new ElidedLabel(statusBar);
    statusLabel->setObjectName(QStringLiteral("status"));
    statusBar->addWidget(statusLabel, 1);
    // Shows the hint text until the pointer is over a picture.
    pointAt(-1, -1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addLayout(controls);
    layout->addWidget(area, 1);
    layout->addWidget(statusBar);

    connect(scaleBox, &QSpinBox::valueChanged, this, [this](int value) {
        // Zooms around the anchor the wheel set, else the middle of the view.
        const QPoint anchor = m_anchor.value_or(area->viewport()->rect().center());
        // Reads the old scale from the canvas, because the spin box already holds the new value.
        const int before = canvas->scale();
        const qreal r = canvas->devicePixelRatioF();
        const QPointF device = QPointF(canvas->mapFrom(area->viewport(), anchor)) * r;
        const int cell = canvas->cellAt(device);
        // The anchor in the cell's picture pixels, fractions kept.
        const QPointF inPicture = (device - QPointF(canvas->pictureOrigin(cell))) / before;
        rebuild();
        const QPointF after = QPointF(canvas->pictureOrigin(cell)) + inPicture * value;
        // Scroll bars clamp to their range. Where the canvas is smaller than the view, the anchor
        // therefore cannot be held.
        area->horizontalScrollBar()->setValue(int(std::lround(after.x() / r - anchor.x())));
        area->verticalScrollBar()->setValue(int(std::lround(after.y() / r - anchor.y())));
        pointAgain();
    });
    connect(sideBySide, &QCheckBox::toggled, this, [this] {
        // The check boxes change how many cells there are, so the window is refitted after the
        // rebuild.
        rebuild();
        fitToPictures();
    });
    connect(allPatterns, &QCheckBox::toggled, this, [this] {
        rebuild();
        fitToPictures();
    });
    // Kept as a global position, so pointAgain can find the pixel again after the layout or the
    // scroll position changes.
    connect(canvas, &ZoomCanvas::pointerMoved, this, [this](QPointF global) {
        m_pointer = global;
        pointAgain();
    });
    connect(canvas, &ZoomCanvas::pointerLeft, this, [this] {
        m_pointer.reset();
        pointAgain();
    });

    // Ctrl+= is added because "+" usually needs Shift. At the maximum the value does not change,
    // so nothing is rebuilt.
    for (const QKeySequence &keys :
         {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this,
                [this] { setScale(scale() + 1); });
    connect(new QShortcut(QKeySequence(QKeySequence::ZoomOut), this), &QShortcut::activated, this,
            [this] { setScale(scale() - 1); });
    for (const QKeySequence &keys :
         {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);

    // Filled once, for pattern indices 0 to 3.
    for (int pattern = 0; pattern < int(m_overlays.size()); ++pattern)
        m_overlays[std::size_t(pattern)] = preview::overlayPattern(pattern);

    // A white screen until the first showScreen, so rebuild and pixelText always have pictures of
    // the full size. The handset image stays null here and rebuild derives it from `packed`.
    m_screen.source = QImage(preview::kScreenSize, preview::kScreenSize, QImage::Format_RGB32);
    m_screen.source.fill(Qt::white);
    m_screen.adjusted = m_screen.source;
    m_screen.packed = handset::packPicture(m_screen.adjusted, handset::Dithering::None);
    rebuild();

    // Large enough for the preview at the starting scale, within the screen.
    QSize wanted = sizeHint().expandedTo(
        canvas->size() +
        QSize(area->frameWidth() * 2 + 12, area->frameWidth() * 2 + controls->sizeHint().height() +
                                               statusBar->sizeHint().height() + 18));
    // Bounded to nine tenths of the screen's free area.
    if (const QScreen *s = screen())
        wanted = wanted.boundedTo(s->availableGeometry().size() * 9 / 10);
    resize(wanted);
}

ZoomWindow::~ZoomWindow() = default;

int ZoomWindow::scale() const
{
    return scaleBox->value();
}

void ZoomWindow::setScale(int value)
{
    // Clamped here as well as by the box. An unchanged value emits no valueChanged and so causes
    // no rebuild.
    scaleBox->setValue(std::clamp(value, handset::kMinZoom, handset::kMaxZoom));
}

void ZoomWindow::setScaleAround(int value, QPoint anchor)
{
    // The anchor is read by the valueChanged handler while setScale runs. It is cleared
    // afterwards, even when the value did not change, so the scale box and shortcuts zoom around
    // the middle.
    m_anchor = anchor;
    setScale(value);
    m_anchor.reset();
}

void ZoomWindow::fitToPictures()
{
    // What the view lacks (or has to spare) for the whole of the pictures.
    QSize wanted = size() + canvas->size() - area->maximumViewportSize();
    wanted = wanted.expandedTo(minimumSizeHint());
    const QScreen *s = screen();
    if (!s) {
        resize(wanted);
        return;
    }
    const QRect room = s->availableGeometry();
    // The window manager's frame around the window, as it is now.
    const QSize frame = frameGeometry().size() - size();
    wanted = wanted.boundedTo(room.size() - frame);
    resize(wanted);
    const QRect outer(frameGeometry().topLeft(), wanted + frame);
    // QRect::right() is inclusive, hence the +1. Since `wanted` was bounded to the room, the lower
    // bound never exceeds the upper one.
    const int x = std::clamp(outer.left(), room.left(), room.right() + 1 - outer.width());
    const int y = std::clamp(outer.top(), room.top(), room.bottom() + 1 - outer.height());
    if (x != outer.left() || y != outer.top())
        move(x, y);
}

void ZoomWindow::showScreen(ZoomScreen screen)
{
    // A screen passed in with a null handset image gets one computed from `packed` in rebuild.
    m_screen = std::move(screen);
    rebuild();
}

void ZoomWindow::rebuild()
{
    // Cached in m_screen, so later rebuilds for scale or check box changes do not convert again.
    if (m_screen.handset.isNull())
        m_screen.handset = handset::handsetColours(m_screen.packed);
    const QImage &handset = m_screen.handset;
    std::vector<ZoomCanvas::Cell> cells;
    const bool both = sideBySide->isChecked();
    const bool four = allPatterns->isChecked();
    // With Side by side off, only the cell matching the main window's colours is added. The
    // pattern name is empty in single mode, so "%1 24-bit" trims to "24-bit", and a lone cell gets
    // no caption at all.
    const auto add = [&](int pattern, const QString &patternName) {
        const QImage &overlay = m_overlays[std::size_t(pattern)];
        if (both || !m_screen.handsetColours)
            cells.push_back({preview::composeScreenPreview(m_screen.adjusted, overlay),
                             both ? tr("%1 24-bit").arg(patternName).trimmed() : patternName});
        if (both || m_screen.handsetColours)
            cells.push_back({preview::composeScreenPreview(handset, overlay),
                             both ? tr("%1 16-bit").arg(patternName).trimmed() : patternName});
    };
    if (four) {
        for (int pattern = 0; pattern < int(m_overlays.size()); ++pattern)
            add(pattern, tr("Pattern %1").arg(pattern + 1));
    } else {
        // Out-of-range pattern numbers fall back to the nearest of 0 to 3.
        add(std::clamp(m_screen.pattern, 0, int(m_overlays.size()) - 1), QString());
    }
    // Two patterns to a row; side by side, each pattern's pair stays together.
    const int columns = (four ? 2 : 1) * (both ? 2 : 1);
    canvas->setCells(std::move(cells), columns, scale());
    pointAgain();
}

void ZoomWindow::pointAgain()
{
    if (!m_pointer) {
        pointAt(-1, -1);
        return;
    }
    // pixelAt gives (-1, -1) off the pictures, which pointAt turns into the hint.
    const QPoint pixel = canvas->pixelAt(canvas->mapFromGlobal(*m_pointer));
    pointAt(pixel.x(), pixel.y());
}

void ZoomWindow::pointAt(int x, int y)
{
    // A negative x means "not over a pixel". pixelText returns an empty string for pixels outside
    // the packed picture.
    statusLabel->setText(x < 0 ? tr("Point at a pixel to see what it is made of.")
                               : pixelText(x, y));
}

QString ZoomWindow::statusText() const
{
    return statusLabel->text();
}

QString ZoomWindow::pixelText(int x, int y) const
{
    // The packed picture's size bounds every image read below.
    if (x < 0 || y < 0 || x >= m_screen.packed.width || y >= m_screen.packed.height)
        return {};
    const QRgb source = m_screen.source.pixel(x, y);
    colour::ColourWork hls;
    hls.R = qRed(source);
    hls.G = qGreen(source);
    hls.B = qBlue(source);
    // Converts the source pixel's RGB to H, L and S in place in `hls`.
    colour::RGBtoHLS(hls);
    const quint16 packed = m_screen.packed.at(x, y);
    // The RGB565 value is shown as four uppercase hex digits; for example, 0x1F shows as 001F.
    return tr("x %1, y %2 \u00b7 %3 \u00b7 source %4 \u00b7 H %5 L %6 S %7 \u00b7 adjusted %8 "
              "\u00b7 RGB565 0x%9 \u00b7 handset %10")
        .arg(x)
        .arg(y)
        .arg(stripName(y))
        .arg(rgbText(source))
        .arg(hls.H)
        .arg(hls.L)
        .arg(hls.S)
        .arg(rgbText(m_screen.adjusted.pixel(x, y)))
        .arg(QStringLiteral("%1").arg(packed, 4, 16, QLatin1Char('0')).toUpper())
        .arg(rgbText(handset::rgbFromRgb565(packed)));
}

bool ZoomWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == area->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One notch is 120. Smaller deltas, as from touchpads, give 0 steps, and the event is
            // still eaten.
            const int steps = wheel->angleDelta().y() / 120;
            // Updated here too, so the status line follows the zoom even without a mouse move.
            m_pointer = wheel->globalPosition();
            if (steps != 0)
                setScaleAround(scale() + steps, wheel->position().toPoint());
            // Consumed, so Ctrl+wheel never scrolls the view.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ZoomCanvas::ZoomCanvas(QWidget *parent) : QWidget(parent)
{
    // Moves without a pressed button must reach mouseMoveEvent too. paintEvent fills its whole
    // rectangle, so Qt need not clear it first.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

qreal ZoomCanvas::ratio() const
{
    return devicePixelRatioF();
}

int ZoomCanvas::margin() const
{
    // Twelve logical pixels in device pixels; for example, 18 at ratio 1.5.
    return int(std::lround(12 * ratio()));
}

int ZoomCanvas::caption() const
{
    // Space for captions only when some cell has one, so a lone uncaptioned preview has no empty
    // band above it.
    for (const Cell &cell : m_cells)
        if (!cell.caption.isEmpty())
            return int(std::lround((fontMetrics().height() + 2) * ratio()));
    return 0;
}

void ZoomCanvas::setCells(std::vector<Cell> cells, int columns, int scale)
{
    m_cells = std::move(cells);
    // At least one column, so the divisions by m_columns elsewhere never divide by zero.
    m_columns = std::max(1, columns);
    m_scale = scale;
    relayout();
}

void ZoomCanvas::relayout()
{
    // Records the ratio this layout was made for; paintEvent compares against it.
    m_ratio = ratio();
    const int side = preview::kScreenSize * m_scale;
    // A single cell takes one column width, not m_columns.
    const int columns = std::min<int>(m_columns, int(m_cells.size()));
    const int rows = (int(m_cells.size()) + m_columns - 1) / m_columns;
    const int width = columns * (side + 2 * margin());
    const int height = rows * (caption() + side + 2 * margin());
    // Logical size rounded up, so the whole device-pixel layout fits. For one cell at scale 4 and
    // ratio 1, the width is 512 + 24 = 536.
    setFixedSize(int(std::ceil(width / m_ratio)), int(std::ceil(height / m_ratio)));
    update();
}

QPoint ZoomCanvas::pictureOrigin(int cell) const
{
    const int side = preview::kScreenSize * m_scale;
    const int column = cell % m_columns, row = cell / m_columns;
    // Each cell is a margin, then the picture, then a margin across; down, the caption comes
    // before the first margin.
    return {column * (side + 2 * margin()) + margin(),
            row * (caption() + side + 2 * margin()) + caption() + margin()};
}

QPoint ZoomCanvas::pixelAt(QPointF position) const
{
    const int side = preview::kScreenSize * m_scale;
    // Floored, so a point inside a device pixel maps to that pixel.
    const QPoint device(int(std::floor(position.x() * ratio())),
                        int(std::floor(position.y() * ratio())));
    for (int cell = 0; cell < int(m_cells.size()); ++cell) {
        const QPoint inside = device - pictureOrigin(cell);
        if (inside.x() >= 0 && inside.y() >= 0 && inside.x() < side && inside.y() < side)
            return {inside.x() / m_scale, inside.y() / m_scale};
    }
    return {-1, -1};
}

int ZoomCanvas::cellAt(QPointF device) const
{
    // Zero for no cells, so callers always get a usable index.
    if (m_cells.empty())
        return 0;
    const int side = preview::kScreenSize * m_scale;
    const int column = std::clamp(int(std::floor(device.x() / (side + 2 * margin()))), 0,
                                  std::min<int>(m_columns, int(m_cells.size())) - 1);
    const int rows = (int(m_cells.size()) + m_columns - 1) / m_columns;
    const int row =
        std::clamp(int(std::floor(device.y() / (caption() + side + 2 * margin()))), 0, rows - 1);
    // In an incomplete last row, a point right of its cells goes to the last cell.
    return std::min(row * m_columns + column, int(m_cells.size()) - 1);
}

void ZoomCanvas::paintEvent(QPaintEvent *event)
{
    // This paint still uses m_ratio, matching the current layout. The queued relayout then resizes
    // and repaints in the new screen's pixels.
    if (!qFuzzyCompare(m_ratio, ratio())) {
        // Moved to a screen of another scale: lay out again in its pixels.
        QMetaObject::invokeMethod(
            this, [this] { relayout(); }, Qt::QueuedConnection);
    }
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    const qreal r = m_ratio;
    // The part to paint, in device pixels.
    const QRect exposed(
        QPoint(int(std::floor(event->rect().left() * r)), int(std::floor(event->rect().top() * r))),
        QPoint(int(std::ceil((event->rect().right() + 1) * r)),
               int(std::ceil((event->rect().bottom() + 1) * r))));
    const int side = preview::kScreenSize * m_scale;
    // At least 3 device pixels, otherwise two thirds of the margin.
    const int mark = std::max(3, margin() * 2 / 3);
    for (int cell = 0; cell < int(m_cells.size()); ++cell) {
        const QPoint origin = pictureOrigin(cell);
        if (!m_cells[std::size_t(cell)].caption.isEmpty()) {
            painter.setPen(palette().color(QPalette::WindowText));
            // Drawn before the painter is scaled, so its device-pixel place is divided by r.
            painter.drawText(QRectF(origin.x() / r, (origin.y() - margin() - caption()) / r,
                                    side / r, caption() / r),
                             Qt::AlignLeft | Qt::AlignVCenter, m_cells[std::size_t(cell)].caption);
        }
        painter.save();
        // Device pixels from here: the enlarged picture is drawn 1:1, so every
        // preview pixel stays a square of exactly scale x scale pixels.
        painter.scale(1 / r, 1 / r);
        // Only the preview pixels that show are enlarged.
        const QRect shown = exposed.intersected(QRect(origin, QSize(side, side)));
        if (!shown.isEmpty()) {
            const QPoint first = shown.topLeft() - origin;
            const QPoint last = shown.bottomRight() - origin;
            // The exposed range rounded out to whole preview pixels. At scale 4, relative x 10 to
            // 21 gives pixels 2 to 5, drawn from x 8.
            const QRect pixels(QPoint(first.x() / m_scale, first.y() / m_scale),
                               QPoint(last.x() / m_scale, last.y() / m_scale));
            painter.drawImage(origin + pixels.topLeft() * m_scale,
                              enlargedPart(m_cells[std::size_t(cell)].preview, pixels, m_scale));
        }
        // Where the strips meet: small marks outside the picture, both sides.
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::WindowText));
        for (const preview::StripGeometry &g : preview::kStrips) {
            // A strip starting at row 0 has no strip above it to meet.
            if (g.top == 0)
                continue;
            const int y = origin.y() + g.top * m_scale;
            // One pixel left of the picture and just past its right edge, so the marks never cover
            // picture pixels.
            const int left = origin.x() - 1, right = origin.x() + side;
            painter.drawPolygon(QPolygon({QPoint(left, y), QPoint(left - mark, y - mark / 2),
                                          QPoint(left - mark, y + mark / 2)}));
            painter.drawPolygon(QPolygon({QPoint(right, y), QPoint(right + mark, y - mark / 2),
                                          QPoint(right + mark, y + mark / 2)}));
        }
        painter.restore();
    }
}

void ZoomCanvas::mouseMoveEvent(QMouseEvent *event)
{
    emit pointerMoved(event->globalPosition());
}

void ZoomCanvas::leaveEvent(QEvent *)
{
    emit pointerLeft();
}

void ZoomCanvas::changeEvent(QEvent *event)
{
    // The font sets the caption height, so the layout is redone.
    if (event->type() == QEvent::FontChange)
        relayout();
    QWidget::changeEvent(event);
}

} // namespace tavrenel::app
