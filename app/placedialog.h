#pragma once

#include "preview/placement.h"

#include <QDialog>
#include <QImage>
#include <QPoint>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QSlider;

namespace tavrenel::app {

// The whole picture, turned, with the square frame of the 128 x 128 screen
// and its strip boundaries over it. Dragging moves the frame, the wheel
// scales it.
class PlacementView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSide = 400;    // the view is square, in device-independent pixels
    static constexpr int kMinSide = 160; // the least it gives up to a small screen

    PlacementView(const preview::PictureRegion &overview, QWidget *parent = nullptr);

    // The view's side, kMinSide to kSide pixels; kSide at first.
    int side() const { return m_side; }
    void setSide(int side);

    void setPlacement(const preview::Placement &placement);
    // The frame on the view, in its own coordinates.
    QRectF frameRect() const;
    // View pixels per picture pixel.
    double viewScale() const;

signals:
    void dragged(QPointF pictureDelta);
    void released();
    void wheeled(int steps);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointF pictureOrigin() const;

    preview::PictureRegion m_overview;
    int m_side = kSide;
    QImage m_turned;
    int m_turnShown = -1;
    preview::Placement m_placement;
    bool m_dragging = false;
    QPointF m_last;
    int m_wheelRest = 0;
};

// "Place picture": choose the turn, the scale and the part of the picture
// that becomes the screen. Every change is announced; the main window shows
// it at once from the overview and exactly once it settles.
class PlaceDialog : public QDialog
{
    Q_OBJECT

public:
    // Slider steps per doubling of the scale.
    static constexpr int kStepsPerDoubling = 8;
    // How long a change must rest before the exact pixels are asked for.
    static constexpr int kSettleMs = 250;

    // The overview size to ask the loader for at a device pixel ratio.
    static QSize overviewBounds(qreal devicePixelRatio);

    PlaceDialog(const preview::PictureRegion &overview, const preview::Placement &start,
                QWidget *parent = nullptr);

    const preview::Placement &placement() const { return m_placement; }
    // Makes the view smaller, down to its least side, until the dialog fits
    // into `room` (its own size, without the window's frame). The size the
    // dialog then has.
    QSize fitWithin(QSize room);
    // Moves the frame by screen pixels (the arrow keys: 1, with Shift 10).
    void moveByScreenPixels(int dx, int dy);
    // Scales by slider steps around the screen's centre (the wheel, + and -).
    void scaleBySteps(int steps);

    PlacementView *view = nullptr;
    QSlider *scaleSlider = nullptr;
    QLabel *scaleLabel = nullptr;
    QPushButton *zoomOutButton = nullptr;
    QPushButton *zoomInButton = nullptr;
    QPushButton *oneToOneButton = nullptr;
    QPushButton *fitButton = nullptr;
    QPushButton *fillButton = nullptr;
    QPushButton *turnLeftButton = nullptr;
    QPushButton *turnRightButton = nullptr;
    QPushButton *asTakenButton = nullptr;
    QPushButton *okButton = nullptr;
    QPushButton *cancelButton = nullptr;

signals:
    // settled: the change has come to rest (a button, a released drag, a
    // pause after keys, wheel or slider); exact pixels are wanted then.
    void placementChanged(const preview::Placement &placement, bool settled);

private:
    // Applies a placement kept inside the picture's reach; settled changes
    // are announced at once, the others live and again after a pause.
    void change(preview::Placement placement, bool settled);
    void showScale();

    preview::PictureInfo m_info;
    preview::Placement m_placement;
    QTimer m_settle;
};

} // namespace tavrenel::app
