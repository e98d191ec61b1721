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
    const QSize size(frame->width, frame->height);
    const QSize spare = target.size() - size;
    if (spare.width() < 0 || spare.height() < 0 || spare.width() > 1 || spare.height() > 1) {
        // A picture of the size before a resize, until the scaler catches up.
        painter.drawImage(target, image, QRect(QPoint(0, 0), size));
        return;
    }
    // The scaler gives even sides; the odd line left over is black.
    painter.drawImage(QPoint(0, 0), image);
    if (spare.width()) painter.fillRect(size.width(), 0, 1, target.height(), Qt::black);
    if (spare.height()) painter.fillRect(0, size.height(), target.width(), 1, Qt::black);
}
