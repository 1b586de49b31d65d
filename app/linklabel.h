#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <QUrl>
#include <QWidget>

class QEnterEvent;
class QMouseEvent;

namespace tavrenel::app {

// Tells a click from other mouse traffic, as a button does: a left press,
// then a left release inside the widget.
class ClickTracker
{
public:
    void press(const QMouseEvent *event);
    // True when this release completes a click.
    bool release(const QWidget *widget, const QMouseEvent *event);
    void reset() { m_pressed = false; }

private:
    bool m_pressed = false;
};

// A person's nickname in the About dialog: blue and underlined, red while the
// mouse is over it, with the hand cursor. Its hint is the tooltip.
class NameLabel : public QLabel
{
    Q_OBJECT

public:
    explicit NameLabel(const QString &text, QWidget *parent = nullptr);

    QColor fontColour() const;

signals:
    void clicked();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setFontColour(const QColor &colour);

    ClickTracker m_click;
};

// A label that opens a web or mail address when clicked. It draws its text
// underlined, over a copy of the text in the palette's highlight
// colour one screen pixel right of and below it; on hover it turns to its own
// highlight colour (red) and restores the colour it had on leaving.
class LinkLabel : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { Web, Mail };

    LinkLabel(Kind kind, const QString &text, const QString &address, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    QString address() const { return m_address; }
    // "http://" + address for a web label, "mailto:" + address for a mail
    // label; the address is passed on as written.
    QUrl url() const;

    QColor fontColour() const { return m_fontColour; }
    void setFontColour(const QColor &colour);
    QColor highlightColour() const { return m_highlightColour; }

    QSize sizeHint() const override;

signals:
    // The label asks for its address to be opened; the owner decides how.
    void openRequested(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Kind m_kind;
    QString m_text;
    QString m_address;
    QColor m_fontColour;
    QColor m_highlightColour;
    QColor m_rememberedColour;
    bool m_hovered = false;
    ClickTracker m_click;
};

} // namespace tavrenel::app
