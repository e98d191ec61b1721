#include "LImage.h"

#include "Pictures.h"

#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>

LImage::LImage(const QString &path, QWidget *parent) : QLabel(parent) {
    setObjectName("image");
    setScaledContents(true);
    setMinimumSize(1, 1);
    setAlignment(Qt::AlignCenter);
    // The header gives the shape at once; the picture itself is decoded no
    // wider than the screen, a large one on a worker thread.
    const QSize size = Pictures::Size(path);
    if (!size.isValid()) return;
    imageWidth = size.width();
    imageHeight = size.height();
    const QScreen *shown = screen();
    const QSize box(qRound((shown ? shown->geometry().width() : 1920) * devicePixelRatioF()),
                    Pictures::largestSide);
    Pictures::Load(path, box, this, [this](const QImage &image) {
        if (!image.isNull()) setPixmap(QPixmap::fromImage(image));
    });
}

int LImage::HeightFor(int width, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 1;
    return qMax(1, static_cast<int>(qint64(width) * imageHeight / imageWidth));
}

void LImage::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    setFixedHeight(HeightFor(event->size().width(), imageWidth, imageHeight));
}
