/*
 * Holds one image and paints it unscaled at the widget's top-left, repainting and signalling on
 * every replacement.
 */
#include "app/picturebox.h"

#include <QPainter>

namespace tavrenel::app {

PictureBox::PictureBox(QWidget *parent) : QWidget(parent) {}

void PictureBox::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
    emit pictureChanged();
}

void PictureBox::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_picture);
}

} // namespace tavrenel::app
