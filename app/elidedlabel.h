#pragma once

#include <QString>
#include <QWidget>

namespace tavrenel::app {

// One line of text that never asks for more width than its layout gives
// it: a text too long for the room ends in an ellipsis, and the whole text
// is the tool tip. A status line made of it cannot widen its window.
class ElidedLabel : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The text as it is drawn at the label's present width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

} // namespace tavrenel::app
