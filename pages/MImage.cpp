#include "MImage.h"

#include "Service.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>

namespace {
// A fast blur of the given radius, drawn through the toolkit's blur effect.
QPixmap Blurred(const QPixmap &source, int radius) {
    QGraphicsScene scene;
    auto *item = new QGraphicsPixmapItem(source);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(radius);
    blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    QImage image(source.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    scene.render(&painter, QRectF(), QRectF(0, 0, source.width(), source.height()));
    painter.end();
    return QPixmap::fromImage(image);
}
} // namespace

MImage::MImage(QWidget *parent) : QFrame(parent) {
    hide();
}

void MImage::SetFolder(const QString &path) {
    folder = QDir(path);
    hasFolder = !path.isEmpty();
}

void MImage::SetImage(const QString &name) {
    picture = backdrop = QPixmap();
    // The name comes from the course description: a plain name in the
    // picture folder, never a path elsewhere.
    if (name.isEmpty() || !hasFolder || !Service::PlainName(name) ||
        !picture.load(folder.filePath(name))) {
        picture = QPixmap();
        hide();
        return;
    }
    backdrop = Blurred(picture, 60);
    show();
    update();
}

MImage::Geometry MImage::Place(int w, int h) {
    const int e = qMax(w, h), f = e / 60;
    const int g = qMin(w, h), side = g - g / 3;
    return {QRect((w - e) / 2 - f, (h - e) / 2, e + f, e + 2 * f),
            QRect((w + g / 3 - g) / 2, (h + g / 3 - g) / 2, side, side)};
}

QRect MImage::Fit(const QSize &size, const QRect &square) {
    if (size.isEmpty()) return square;
    const QSize fitted = size.scaled(square.size(), Qt::KeepAspectRatio);
    return QRect(square.x() + (square.width() - fitted.width()) / 2,
                 square.y() + (square.height() - fitted.height()) / 2, fitted.width(),
                 fitted.height());
}

QRect MImage::Crop(const QSize &size, const QSize &target) {
    if (size.isEmpty() || target.isEmpty()) return QRect(QPoint(), size);
    const QSize part = target.scaled(size, Qt::KeepAspectRatio);
    return QRect((size.width() - part.width()) / 2, (size.height() - part.height()) / 2,
                 part.width(), part.height());
}

void MImage::paintEvent(QPaintEvent *) {
    if (picture.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, false);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const Geometry place = Place(width(), height());
    painter.setOpacity(0.8);
    painter.drawPixmap(place.backdrop, backdrop, Crop(backdrop.size(), place.backdrop.size()));
    painter.setOpacity(1);
    painter.drawPixmap(Fit(picture.size(), place.picture), picture);
}
