#pragma once

#include "handset/screenview.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QLabel;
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

class ZoomCanvas;

// The separate "Zoom" window: the preview enlarged 1 to 12 times, every
// preview pixel a crisp square of that many device pixels (also at
// fractional device scales), optionally the 24-bit and the 16-bit preview
// side by side and the four patterns in a 2 x 2 grid. Pointing at a pixel
// shows what it is made of in the status line.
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
    void setScale(int scale);

    // The status line's text for screen pixel (x, y).
    QString pixelText(int x, int y) const;
    QString statusText() const;

    QSpinBox *scaleBox = nullptr;
    QCheckBox *sideBySide = nullptr;
    QCheckBox *allPatterns = nullptr;
    QScrollArea *area = nullptr;
    ZoomCanvas *canvas = nullptr;
    QStatusBar *statusBar = nullptr;
    QLabel *statusLabel = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void pointAt(int x, int y);

    ZoomScreen m_screen;
    std::array<QImage, 4> m_overlays;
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
    // Where a cell's picture starts, in device pixels.
    QPoint pictureOrigin(int cell) const;
    int scale() const { return m_scale; }

signals:
    void pointed(int x, int y);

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
