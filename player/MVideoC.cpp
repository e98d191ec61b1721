#include "MVideoC.h"

#include "VideoPipeline.h"

#include <QPainter>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

MVideoC::MVideoC(QWidget *parent) : QWidget(parent) {
    lower();
    setAutoFillBackground(false);
    // Every paint covers the whole rectangle (picture or black), so nothing
    // behind the surface needs painting first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MVideoC::~MVideoC() {
    sws_freeContext(converter);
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
    if (frame && frame->format != AV_PIX_FMT_RGB32) Convert();
    repaint(); // at once: the frame may be freed by the next SetFrame
}

void MVideoC::Convert() {
    const int w = frame->width, h = frame->height;
    // swscale's 4:2:0 to RGB path writes blocks of 8 pixels: without room
    // for a whole last block in each row (and after the last row) it leaves
    // the last columns unconverted, or writes past the image.
    const QSize room((w + 15) & ~15, h + 1);
    if (converted.size() != room) converted = QImage(room, QImage::Format_RGB32);
    SwsContext *next =
        sws_getCachedContext(converter, w, h, AVPixelFormat(frame->format), w, h, AV_PIX_FMT_RGB32,
                             SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (next != converter) matrix = -1; // a new context starts at the default standard
    converter = next;
    if (!converter || converted.isNull()) {
        converted.fill(Qt::black);
        return;
    }
    const int standard = VideoPipeline::Colorspace(frame->colorspace, w, h);
    const bool full = frame->color_range == AVCOL_RANGE_JPEG;
    if (standard != matrix || full != fullRange) {
        sws_setColorspaceDetails(converter, sws_getCoefficients(standard), full,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
        matrix = standard;
        fullRange = full;
    }
    uint8_t *planes[4] = {converted.bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {int(converted.bytesPerLine()), 0, 0, 0};
    sws_scale(converter, frame->data, frame->linesize, 0, h, planes, strides);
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
    const bool rgb = frame->format == AV_PIX_FMT_RGB32;
    const QImage image = rgb ? QImage(frame->data[0], frame->width, frame->height,
                                      frame->linesize[0], QImage::Format_RGB32)
                             : converted;
    const QRect source(0, 0, frame->width, frame->height);
    const QSize spare = target.size() - source.size();
    if (spare.width() < 0 || spare.height() < 0 || spare.width() > 1 || spare.height() > 1) {
        // A picture of the size before a resize, until the scaler catches up.
        painter.drawImage(target, image, source);
        return;
    }
    // The scaler gives even sides; the odd line left over is black.
    painter.drawImage(QPoint(0, 0), image, source);
    if (spare.width()) painter.fillRect(source.width(), 0, 1, target.height(), Qt::black);
    if (spare.height()) painter.fillRect(0, source.height(), target.width(), 1, Qt::black);
}
