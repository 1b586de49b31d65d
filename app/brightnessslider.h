#pragma once

#include <QSlider>
#include <QString>

namespace tavrenel::app {

// A slider position as its tooltip shows it: a plus sign above zero, a real
// minus sign (U+2212) below it, none at zero: "+40", "0", "−125".
QString signedPosition(int value);

// A brightness slider. Its tooltip tells the position while the mouse rests
// on it and follows the handle while it is dragged. It reports where a mouse
// gesture starts and ends, so that one press-to-release counts as one change,
// and turns a double-click into a request to go back to 0.
class BrightnessSlider : public QSlider
{
    Q_OBJECT

public:
    explicit BrightnessSlider(QWidget *parent = nullptr);

    // Between a button press (or double-click) and its release.
    bool inMouseGesture() const { return m_gesture; }

signals:
    void mouseGestureStarted();
    void mouseGestureFinished();
    void resetRequested();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void sliderChange(SliderChange change) override;

private:
    void showPositionTip();

    bool m_gesture = false;
};

} // namespace tavrenel::app
