#include "app/linklabel.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace tavrenel::app {

namespace {

const QColor kLinkColour(0, 0, 255);
const QColor kHoverColour(255, 0, 0);

QFont underlined(QFont font)
{
    font.setUnderline(true);
    return font;
}

} // namespace

void ClickTracker::press(const QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

bool ClickTracker::release(const QWidget *widget, const QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton &&
                       widget->rect().contains(event->position().toPoint());
    m_pressed = false;
    return click;
}

NameLabel::NameLabel(const QString &text, QWidget *parent) : QLabel(text, parent)
{
    setFont(underlined(font()));
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFontColour(kLinkColour);
}

QColor NameLabel::fontColour() const
{
    return palette().color(QPalette::WindowText);
}

void NameLabel::setFontColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void NameLabel::enterEvent(QEnterEvent *event)
{
    setFontColour(kHoverColour);
    QLabel::enterEvent(event);
}

void NameLabel::leaveEvent(QEvent *event)
{
    setFontColour(kLinkColour);
    QLabel::leaveEvent(event);
}

// A label hidden under the mouse (its dialog closed by a click elsewhere or a
// key) gets no leave event; without this it would show red when next opened.
void NameLabel::hideEvent(QHideEvent *event)
{
    setFontColour(kLinkColour);
    m_click.reset();
    QLabel::hideEvent(event);
}

void NameLabel::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QLabel::mousePressEvent(event);
}

void NameLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

LinkLabel::LinkLabel(Kind kind, const QString &text, const QString &address, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_text(text), m_address(address), m_fontColour(kLinkColour),
      m_highlightColour(kHoverColour)
{
    setFont(underlined(font()));
    setCursor(Qt::PointingHandCursor);
}

QUrl LinkLabel::url() const
{
    const QString scheme =
        m_kind == Kind::Web ? QStringLiteral("http://") : QStringLiteral("mailto:");
    return QUrl(scheme + m_address, QUrl::TolerantMode);
}

void LinkLabel::setFontColour(const QColor &colour)
{
    m_fontColour = colour;
    update();
}

QSize LinkLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // One pixel more each way for the highlight copy.
    return {metrics.horizontalAdvance(m_text) + 1, metrics.height() + 1};
}

void LinkLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The copy is an edge one screen pixel wide. At a scale above 1 a window
    // pixel is two or more screen pixels (or a fraction more, smoothed over
    // two), and a copy one window pixel off showed as a blurred double of
    // the text beside it.
    painter.setFont(font());
    const qreal baseline = QFontMetrics(font()).ascent();
    const qreal screenPixel = 1 / devicePixelRatioF();
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawText(QPointF(screenPixel, baseline + screenPixel), m_text);
    painter.setPen(m_fontColour);
    painter.drawText(QPointF(0, baseline), m_text);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    if (!m_hovered) {
        m_hovered = true;
        m_rememberedColour = m_fontColour;
        setFontColour(m_highlightColour);
    }
    QWidget::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    if (m_hovered) {
        m_hovered = false;
        setFontColour(m_rememberedColour);
    }
    QWidget::leaveEvent(event);
}

// See NameLabel::hideEvent: a hidden label has been left, whatever the mouse says.
void LinkLabel::hideEvent(QHideEvent *event)
{
    if (m_hovered) {
        m_hovered = false;
        setFontColour(m_rememberedColour);
    }
    m_click.reset();
    QWidget::hideEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
    QWidget::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_click.release(this, event);
    QWidget::mouseReleaseEvent(event);
    if (click)
        emit openRequested(url());
}

} // namespace tavrenel::app
