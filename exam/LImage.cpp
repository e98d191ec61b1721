#include "LImage.h"

#include <QPixmap>
#include <QResizeEvent>

LImage::LImage(const QString &path, QWidget *parent) : QLabel(parent) {
    setObjectName("image");
    setScaledContents(true);
    setMinimumSize(1, 1);
    setAlignment(Qt::AlignCenter);
    QPixmap picture;
    if (!path.isEmpty() && picture.load(path)) {
        imageWidth = picture.width();
        imageHeight = picture.height();
        setPixmap(picture);
    }
}

int LImage::HeightFor(int width, int imageWidth, int imageHeight) {
    if (imageWidth <= 0 || imageHeight <= 0) return 1;
    return qMax(1, static_cast<int>(qint64(width) * imageHeight / imageWidth));
}

void LImage::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    setFixedHeight(HeightFor(event->size().width(), imageWidth, imageHeight));
}
