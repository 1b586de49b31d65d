/*
 * Lets the user choose a placement (turn, scale and the frame's top-left corner in turned picture
 * pixels) for the square screen over a picture. PlacementView draws the turned overview with the
 * frame and turns drags and wheel notches into signals. PlaceDialog owns the placement and sends
 * every input (buttons, slider, keys, drag, wheel) through change(). change() clamps the
 * placement, updates the view and slider, and emits placementChanged. Unsettled changes are
 * emitted live and restart a single-shot timer, whose timeout emits the same placement again as
 * settled.
 */
#include "app/placedialog.h"

#include "preview/strips.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSlider>
#include <QTransform>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tavrenel::app {

using preview::Placement;

namespace {

// Gap in view pixels kept around the picture on every side of the view.
constexpr double kMargin = 8;
constexpr int kWheelStep = 120; // one notch of an ordinary mouse wheel

} // namespace

PlacementView::PlacementView(const preview::PictureRegion &overview, QWidget *parent)
    : QWidget(parent), m_overview(overview)
{
    setObjectName(QStringLiteral("placementView"));
    setFixedSize(m_side, m_side);
    setCursor(Qt::OpenHandCursor);
}

void PlacementView::setSide(int side)
{
    m_side = std::clamp(side, kMinSide, kSide);
    setFixedSize(m_side, m_side);
    update();
}

void PlacementView::setPlacement(const Placement &placement)
{
    m_placement = placement;
    // The rotated copy is rebuilt only when the turn changes; m_turnShown starts at -1, so the
    // first call always builds it, while moves and rescales reuse it.
    if (m_turnShown != placement.turn) {
        // A quarter turn of the reduced picture moves its pixels exactly.
        m_turned = m_overview.pixels.transformed(QTransform().rotate(placement.turn));
        m_turnShown = placement.turn;
    }
    update();
}

double PlacementView::viewScale() const
{
    // Measured on the full picture's turned size, not on the overview's pixels, so placements stay
    // in full-picture pixels. Example: side 400 and a 4000x3000 picture unturned give
    // min(384/4000, 384/3000) = 0.096.
    const QSize t = preview::turnedSize(m_overview.info.size, m_placement.turn);
    return std::min((m_side - 2 * kMargin) / t.width(), (m_side - 2 * kMargin) / t.height());
}

QPointF PlacementView::pictureOrigin() const
{
    // Centres the scaled picture: in the example, 384x288 view pixels placed at (8, 56).
    const QSize t = preview::turnedSize(m_overview.info.size, m_placement.turn);
    const double s = viewScale();
    return {(m_side - t.width() * s) / 2, (m_side - t.height() * s) / 2};
}

QRectF PlacementView::frameRect() const
{
    const double s = viewScale();
    // The screen spans kScreenSize / scale picture pixels, converted to view pixels by s.
    const double side = preview::kScreenSize / m_placement.scale * s;
    return {pictureOrigin() + m_placement.at * s, QSizeF(side, side)};
}

void PlacementView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QSize t = preview::turnedSize(m_overview.info.size, m_placement.turn);
    const double s = viewScale();
    const QRectF picture(pictureOrigin(), QSizeF(t.width() * s, t.height() * s));
    // The overview holds more pixels than the view at device scale 1, so it
    // is drawn smoothly scaled down: sharp at any device pixel ratio.
    const QRectF frame = frameRect();
    // The screen is white where the picture does not reach.
    painter.fillRect(frame, Qt::white);
    // The white fill goes down before the picture, so only the part of the frame beyond the
    // picture's edge stays white.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(picture, m_turned);

    // Dim what the screen does not show.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath inside;
    inside.addRect(frame);
    // Subtracting the frame leaves a hole, so the translucent black darkens everything else,
    // picture and margin alike.
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));

    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The strip boundaries: rows 20 and 110 of the screen, dashed black on
    // white so they show over the picture and over the white beyond it.
    const QPen under(Qt::white, 1);
    const QPen dashes(Qt::black, 1, Qt::DashLine);
    for (const preview::StripGeometry &strip : preview::kStrips) {
        // A strip starting at row 0 lies on the frame's top edge, which the outline already draws.
        if (strip.top == 0)
            continue;
        // Screen rows map linearly onto the frame: a strip starting at row r sits r / kScreenSize
        // of the way down.
        const double y = frame.top() + frame.height() * strip.top / preview::kScreenSize;
        // The solid white line goes first and the black dashes over it, so the gaps between the
        // dashes show white.
        for (const QPen &pen : {under, dashes}) {
            painter.setPen(pen);
            painter.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
        }
    }
    // A wide black outline under a thin white one keeps the frame visible on both light and dark
    // pictures.
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(frame);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(frame);
}

void PlacementView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press anywhere in the view starts a drag, not only a press on the frame.
    m_dragging = true;
    m_last = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PlacementView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // Dividing by viewScale turns view pixels into picture pixels; m_last advances on each move,
    // so each signal carries only the step since the previous event.
    const QPointF delta = (event->position() - m_last) / viewScale();
    m_last = event->position();
    emit dragged(delta);
}

void PlacementView::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a preceding left press emits nothing, so released() only ends a drag.
    if (event->button() != Qt::LeftButton || !m_dragging)
        return;
    m_dragging = false;
    setCursor(Qt::OpenHandCursor);
    emit released();
}

void PlacementView::wheelEvent(QWheelEvent *event)
{
    // Partial deltas from fine-grained wheels add up; only whole notches of 120 become steps, and
    // the remainder is kept. Example: three events of 40 emit one step.
    m_wheelRest += event->angleDelta().y();
    const int steps = m_wheelRest / kWheelStep;
    m_wheelRest -= steps * kWheelStep;
    if (steps != 0)
        emit wheeled(steps);
    event->accept();
}

QSize PlaceDialog::overviewBounds(qreal devicePixelRatio)
{
    // Never below kSide, and rounded up: a ratio of 1.25 asks for 500x500, while 0.5 still asks
    // for 400x400.
    const int side = int(std::ceil(PlacementView::kSide * std::max<qreal>(1, devicePixelRatio)));
    return {side, side};
}

PlaceDialog::PlaceDialog(const preview::PictureRegion &overview, const Placement &start,
                         QWidget *parent)
    : QDialog(parent), m_info(overview.info), m_placement(start)
{
    setObjectName(QStringLiteral("placeDialog"));
    setWindowTitle(tr("Place picture"));
    setModal(true);

    view = new PlacementView(overview, this);
    view->setPlacement(start);

    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Not auto-default, so Enter reaches OK instead of whichever of these buttons has the
        // focus.
        b->setAutoDefault(false);
        return b;
    };
    oneToOneButton = button("oneToOneButton", tr("1:1 top-left"));
    fitButton = button("fitButton", tr("Fit"));
    fillButton = button("fillButton", tr("Fill"));
    turnLeftButton = button("turnLeftButton", tr("Turn left"));
    turnRightButton = button("turnRightButton", tr("Turn right"));
    asTakenButton = button("asTakenButton", tr("As taken"));
    zoomOutButton = button("zoomOutButton", QStringLiteral("\u2212"));
    zoomInButton = button("zoomInButton", QStringLiteral("+"));
    for (QPushButton *b : {zoomOutButton, zoomInButton})
        b->setFixedWidth(b->sizeHint().height() + 4);

    scaleSlider = new QSlider(Qt::Horizontal, this);
    scaleSlider->setObjectName(QStringLiteral("scaleSlider"));
    // Slider values are log2 of the scale times kStepsPerDoubling: scale 0.25 is -16, 1 is 0, and
    // 2 is 8.
    scaleSlider->setRange(int(std::lround(std::log2(preview::kMinScale) * kStepsPerDoubling)),
                          int(std::lround(std::log2(preview::kMaxScale) * kStepsPerDoubling)));
    scaleSlider->setPageStep(kStepsPerDoubling);
    // The arrow keys move the frame, whatever has the focus.
    scaleSlider->setFocusPolicy(Qt::NoFocus);
    scaleLabel = new QLabel(this);
    scaleLabel->setObjectName(QStringLiteral("scaleLabel"));
    scaleLabel->setToolTip(tr("Screen pixels per picture pixel: 1 is 1:1, 0.25 shows four times "
                              "as much of the picture"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    okButton = buttons->button(QDialogButtonBox::Ok);
    cancelButton = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *side = new QVBoxLayout;
    side->addWidget(oneToOneButton);
    side->addWidget(fitButton);
    side->addWidget(fillButton);
    side->addSpacing(8);
    side->addWidget(turnLeftButton);
    side->addWidget(turnRightButton);
    side->addWidget(asTakenButton);
    side->addSpacing(8);
    side->addWidget(scaleLabel);
    auto *scaleRow = new QHBoxLayout;
    scaleRow->addWidget(zoomOutButton);
    scaleRow->addWidget(scaleSlider, 1);
    scaleRow->addWidget(zoomInButton);
    side->addLayout(scaleRow);
    side->addStretch();
    auto *hint = new QLabel(tr("Drag the frame to move it, turn the wheel to scale it.\n"
                               "Arrow keys move it by one screen pixel, with Shift by ten."),
                            this);
    hint->setWordWrap(true);
    side->addWidget(hint);

    auto *grid = new QGridLayout(this);
    grid->addWidget(view, 0, 0);
    grid->addWidget(buttons, 1, 0, 1, 2);
    // A fixed width, so the dialog keeps its size while the texts change.
    auto *sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    sideWidget->setFixedWidth(230);
    grid->addWidget(sideWidget, 0, 1);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // The full picture's size, copied into the lambdas; the placements below are computed from it,
    // not from the overview's pixels.
    const QSize size = m_info.size;
    connect(oneToOneButton, &QPushButton::clicked, this, [this] {
        change({m_placement.turn, 1, QPointF(0, 0)}, true);
    });
    connect(fitButton, &QPushButton::clicked, this,
            [this, size] { change(preview::fitPlacement(size, m_placement.turn), true); });
    connect(fillButton, &QPushButton::clicked, this,
            [this, size] { change(preview::fillPlacement(size, m_placement.turn), true); });
    connect(turnLeftButton, &QPushButton::clicked, this, [this, size] {
        change(preview::withTurn(m_placement, size, preview::normalTurn(m_placement.turn - 90)),
               true);
    });
    connect(turnRightButton, &QPushButton::clicked, this, [this, size] {
        change(preview::withTurn(m_placement, size, preview::normalTurn(m_placement.turn + 90)),
               true);
    });
    connect(asTakenButton, &QPushButton::clicked, this, [this, size] {
        change(preview::withTurn(m_placement, size, m_info.cameraTurn), true);
    });
    connect(zoomOutButton, &QPushButton::clicked, this, [this] { scaleBySteps(-1); });
    connect(zoomInButton, &QPushButton::clicked, this, [this] { scaleBySteps(1); });
    connect(scaleSlider, &QSlider::valueChanged, this, [this](int value) {
        // Unsettled, so moving the slider sends live changes and the settle timer reports the
        // final value; value 8 gives scale 2.
        change(preview::withScale(m_placement, std::exp2(double(value) / kStepsPerDoubling)),
               false);
    });
    // The frame follows the pointer: dragging it left shows a part of the
    // picture further left.
    connect(view, &PlacementView::dragged, this, [this](QPointF delta) {
        change({m_placement.turn, m_placement.scale, m_placement.at + delta}, false);
    });
    // The placement is unchanged here; change() passes it on anyway, because a settled change
    // skips the equality check.
    connect(view, &PlacementView::released, this, [this] { change(m_placement, true); });
    connect(view, &PlacementView::wheeled, this, [this](int steps) { scaleBySteps(steps); });

    struct Key
    {
        QKeySequence keys;
        int dx, dy;
    };
    // Each shortcut is an action on the dialog with the default window context, so it fires
    // whichever child has the focus.
    const Key keys[] = {{Qt::Key_Left, -1, 0},
                        {Qt::Key_Right, 1, 0},
                        {Qt::Key_Up, 0, -1},
                        {Qt::Key_Down, 0, 1},
                        {Qt::SHIFT | Qt::Key_Left, -10, 0},
                        {Qt::SHIFT | Qt::Key_Right, 10, 0},
                        {Qt::SHIFT | Qt::Key_Up, 0, -10},
                        {Qt::SHIFT | Qt::Key_Down, 0, 10}};
    for (const Key &key : keys) {
        auto *action = new QAction(this);
        action->setShortcut(key.keys);
        connect(action, &QAction::triggered, this,
                [this, dx = key.dx, dy = key.dy] { moveByScreenPixels(dx, dy); });
        addAction(action);
    }
    // Equal shares a key with Plus on many keyboards, so it zooms in without Shift.
    for (const auto &[zoomKeys, steps] :
         {std::pair{QKeySequence(Qt::Key_Plus), 1}, std::pair{QKeySequence(Qt::Key_Equal), 1},
          std::pair{QKeySequence(Qt::Key_Minus), -1}}) {
        auto *action = new QAction(this);
        action->setShortcut(zoomKeys);
        connect(action, &QAction::triggered, this, [this, s = steps] { scaleBySteps(s); });
        addAction(action);
    }

    // Single shot and restarted by each unsettled change, so the settled report comes kSettleMs
    // after the last one.
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this,
            [this] { emit placementChanged(m_placement, true); });
    showScale();
}

QSize PlaceDialog::fitWithin(QSize room)
{
    // The view gives up what the dialog lacks; the buttons keep their size.
    layout()->activate();
    const QSize whole = sizeHint();
    // lacking is the larger overshoot, which the square view gives up. Example: a hint of 660x470
    // in room 640x440 lacks 30, so side 400 becomes 370.
    const int lacking = std::max(whole.width() - room.width(), whole.height() - room.height());
    if (lacking > 0) {
        view->setSide(view->side() - lacking);
        layout()->activate();
        adjustSize();
    }
    // setSide stops at kMinSide, so the size returned can still exceed room.
    return sizeHint();
}

// Example: at scale 0.25, Shift+Right moves the frame 10 / 0.25 = 40 picture pixels.
void PlaceDialog::moveByScreenPixels(int dx, int dy)
{
    // One screen pixel is 1 / scale picture pixels.
    change({m_placement.turn, m_placement.scale,
            m_placement.at + QPointF(dx / m_placement.scale, dy / m_placement.scale)},
           false);
}

void PlaceDialog::scaleBySteps(int steps)
{
    // The current scale is rounded onto the slider grid before the steps are added, so scales from
    // Fit or Fill snap to it. Example: scale 1.3 gives round(3.03) = 3, one step in makes 4, and
    // the new scale is exp2(0.5) ≈ 1.414.
    const double step = std::round(std::log2(m_placement.scale) * kStepsPerDoubling) + steps;
    change(preview::withScale(m_placement, std::exp2(step / kStepsPerDoubling)), false);
}

void PlaceDialog::change(Placement placement, bool settled)
{
    placement.scale = std::clamp(placement.scale, preview::kMinScale, preview::kMaxScale);
    // Keep some of the picture on the screen.
    const QSize t = preview::turnedSize(m_info.size, placement.turn);
    const double extent = preview::kScreenSize / placement.scale;
    // at ranges from 1 - extent, where the frame's far edge still covers column 0, to width - 1,
    // where its near edge covers the last column.
    placement.at.setX(std::clamp(placement.at.x(), 1 - extent, t.width() - 1.0));
    placement.at.setY(std::clamp(placement.at.y(), 1 - extent, t.height() - 1.0));
    // An unsettled change that clamps back to the current placement, such as dragging past the
    // edge, is dropped: no signal and no timer restart.
    if (placement == m_placement && !settled)
        return;
    m_placement = placement;
    view->setPlacement(placement);
    showScale();
    if (settled) {
        m_settle.stop();
        emit placementChanged(placement, true);
    } else {
        emit placementChanged(placement, false);
        m_settle.start();
    }
}

void PlaceDialog::showScale()
{
    // Signals are blocked so that setting the slider does not call change() again and round the
    // scale to a slider step.
    const QSignalBlocker block(scaleSlider);
    scaleSlider->setValue(int(std::lround(std::log2(m_placement.scale) * kStepsPerDoubling)));
    scaleLabel->setText(tr("Scale %1").arg(QString::number(m_placement.scale, 'g', 3)));
}

} // namespace tavrenel::app
