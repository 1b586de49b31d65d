#include "app/brightnessslider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace tavrenel::app {

QString signedPosition(int value)
{
    if (value > 0)
        return u'+' + QString::number(value);
    if (value < 0)
        return QChar(0x2212) + QString::number(-qint64(value));
    return QStringLiteral("0");
}

BrightnessSlider::BrightnessSlider(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setToolTip(signedPosition(value()));
}

void BrightnessSlider::mousePressEvent(QMouseEvent *event)
{
    m_gesture = true;
    emit mouseGestureStarted();
    QSlider::mousePressEvent(event);
    if (isSliderDown())
        showPositionTip();
}

void BrightnessSlider::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    if (!m_gesture)
        return;
    m_gesture = false;
    emit mouseGestureFinished();
}

void BrightnessSlider::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double-click is not handed on: it would move the
    // slider again before the reset.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_gesture = true;
    emit resetRequested();
}

void BrightnessSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    if (change != SliderValueChange)
        return;
    setToolTip(signedPosition(value()));
    // A tip already on show (dragging, or resting over the slider while a
    // key moves it) follows the position.
    if (isSliderDown() || (QToolTip::isVisible() && underMouse()))
        showPositionTip();
}

void BrightnessSlider::showPositionTip()
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    QToolTip::showText(mapToGlobal(QPoint(handle.center().x(), handle.top() - 4)), toolTip(), this);
}

} // namespace tavrenel::app
