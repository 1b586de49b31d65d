/*
 * Draws one line of text, cut with an ellipsis to the width its layout gives; setText stores the
 * text, sets it as the tool tip and repaints.
 */
#include "app/elidedlabel.h"

#include <QPainter>
#include <QStyle>

namespace tavrenel::app {

ElidedLabel::ElidedLabel(QWidget *parent) : QWidget(parent)
{
    // An ignored width lets the layout shrink or grow it freely, past its hints.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setToolTip(text);
    update();
}

QString ElidedLabel::shownText() const
{
    // Elided to the contents width, so any margins are left out.
    return fontMetrics().elidedText(m_text, Qt::ElideRight, contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    // Room for a short text; the layout gives it whatever is left.
    return {fontMetrics().averageCharWidth() * 20, fontMetrics().height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, fontMetrics().height()};
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(contentsRect(), int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                     shownText());
}

} // namespace tavrenel::app
