#pragma once

#include "handset/screenview.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QCheckBox;
class QScrollArea;
class QSpinBox;
class QStatusBar;

namespace tavrenel::app {

// Everything the Zoom window shows of one state of the editor.
struct ZoomScreen
{
    QImage source;                 // the source strips, stacked in their rows
    QImage adjusted;               // the adjusted strips, stacked: the 24-bit screen
    handset::Rgb565Picture packed; // what the save writes for them
    QImage handset;                // packed, as the handset shows it
    int pattern = 0;               // the selected pattern, 0-3
    bool handsetColours = false;   // the main window shows the handset's colours
};

class ElidedLabel;
class ZoomCanvas;

// The separate "Zoom" window: the preview enlarged 1 to 12 times, every
// preview pixel a crisp square of that many device pixels (also at
// fractional device scales), optionally the 24-bit and the 16-bit preview
// side by side and the four patterns in a 2 x 2 grid. Pointing at a pixel
// shows what it is made of in the status line, which follows the pixel
// under the pointer also when the scale or the picture changes beneath a
// still pointer. The window keeps its size while the status line changes;
// "Side by side" and "All patterns" fit it to the pictures, within the
// screen. Ctrl+wheel zooms around the pointer, Ctrl+plus and Ctrl+minus and
// the scale box around the middle of the view; Escape and Ctrl+W close it.
class ZoomWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kGridScale = 6; // a pixel grid from this scale up

    explicit ZoomWindow(QWidget *parent = nullptr);
    ~ZoomWindow() override;

    // Shows a new state; the window keeps it until the next one.
    void showScreen(ZoomScreen screen);
    const ZoomScreen &zoomScreen() const { return m_screen; }

    int scale() const;
    // Zooms around the middle of the view.
    void setScale(int scale);
    // Zooms so that the point of the pictures at `anchor` (in the view's
    // coordinates) stays where it is.
    void setScaleAround(int scale, QPoint anchor);

    // The status line's text for screen pixel (x, y).
    QString pixelText(int x, int y) const;
    QString statusText() const;

    QSpinBox *scaleBox = nullptr;
    QCheckBox *sideBySide = nullptr;
    QCheckBox *allPatterns = nullptr;
    QScrollArea *area = nullptr;
    ZoomCanvas *canvas = nullptr;
    QStatusBar *statusBar = nullptr;
    ElidedLabel *statusLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void pointAt(int x, int y);
    // The status line for where the pointer was last seen over the view.
    void pointAgain();
    // Resizes the window to show the whole of the pictures, as far as the
    // screen allows, and keeps it on the screen.
    void fitToPictures();

    ZoomScreen m_screen;
    std::array<QImage, 4> m_overlays;
    // Where the pointer is over the view (global), while it is.
    std::optional<QPointF> m_pointer;
    // Where the next scale change zooms around, in the view's coordinates;
    // the middle of the view when none.
    std::optional<QPoint> m_anchor;
};

// The pictures of the Zoom window, laid out in device pixels.
class ZoomCanvas : public QWidget
{
    Q_OBJECT

public:
    struct Cell
    {
        QImage preview; // 128 x 128
        QString caption;
    };

    explicit ZoomCanvas(QWidget *parent = nullptr);

    // columns cells per row; every picture enlarged scale times.
    void setCells(std::vector<Cell> cells, int columns, int scale);

    // The screen pixel under a point of the widget, or (-1, -1).
    QPoint pixelAt(QPointF position) const;
    // The cell a point of the widget (in device pixels) lies in or nearest.
    int cellAt(QPointF device) const;
    // Where a cell's picture starts, in device pixels.
    QPoint pictureOrigin(int cell) const;
    int scale() const { return m_scale; }

signals:
    // The pointer moved to `global` over the widget; it left the widget.
    void pointerMoved(QPointF global);
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void relayout();
    qreal ratio() const;
    int margin() const;  // device pixels around every picture, for the marks
    int caption() const; // device pixels above every picture, for its caption

    std::vector<Cell> m_cells;
    int m_columns = 1;
    int m_scale = 1;
    qreal m_ratio = 0;
};

} // namespace tavrenel::app
