#pragma once

#include <QImage>
#include <QWidget>

namespace tavrenel::app {

// A picture control: shows its picture unscaled at its top-left corner,
// clipped to its own size; what the picture does not cover stays the
// parent's colour. It announces each picture it is given (a redraw of what
// it shows).
class PictureBox : public QWidget
{
    Q_OBJECT

public:
    explicit PictureBox(QWidget *parent = nullptr);

    const QImage &picture() const { return m_picture; }
    void setPicture(const QImage &picture);

signals:
    void pictureChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_picture;
};

} // namespace tavrenel::app
