#include "MVideoC.h"

#include <QImage>
#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
}

MVideoC::MVideoC(QWidget *parent) : QWidget(parent) {
    lower();
    setAutoFillBackground(false);
    // Every paint covers the whole rectangle (picture or black), so nothing
    // behind the surface needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MVideoC::SetGeometry(QPoint position, QSize size) {
    move(position);
    resize(size);
    target = QRect(0, 0, size.width(), size.height());
}

void MVideoC::ShowSurface(bool shown) {
    setVisible(shown);
}

void MVideoC::FrameChanged() {
    repaint(); // at once: the frame may be freed by the next SetFrame
}

void MVideoC::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!frame) {
        painter.fillRect(target, Qt::black);
        return;
    }
    const QImage image(frame->data[0], frame->width, frame->height, frame->linesize[0],
                       QImage::Format_RGB32);
    painter.drawImage(target, image, QRect(0, 0, frame->width, frame->height));
}
