#include "MImage.h"

#include "CourseFiles.h"
#include "Pictures.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QScreen>

namespace {
// The backdrop is blurred from a copy no wider or taller than this, with the
// radius scaled alike: it is drawn enlarged and blurred anyway, and a blur
// of the whole picture would cost the GUI thread far more.
constexpr int backdropSide = 512;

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
    hide(); // forgets a picture still on its way
    const unsigned asked = ++request;
    // The name comes from the course description: a plain name in the
    // picture folder, never a path elsewhere.
    if (name.isEmpty() || !hasFolder || !CourseFiles::IsPictureName(name)) return;
    // Decoded no larger than the screen: the picture fills two thirds of
    // the view's smaller side at most. A large one arrives later; until
    // then the view stays hidden.
    const qreal ratio = devicePixelRatioF();
    const QSize screenSize = screen() ? screen()->geometry().size() : QSize(1920, 1080);
    Pictures::Load(folder.filePath(name), screenSize * ratio, this,
                   [this, asked](const QImage &image) {
                       if (asked == request) Shown(image);
                   });
}

void MImage::setVisible(bool visible) {
    // Another view took the place: a picture still on its way stays away.
    if (!visible) ++request;
    QFrame::setVisible(visible);
}

void MImage::Shown(const QImage &image) {
    if (image.isNull()) {
        picture = backdrop = QPixmap();
        hide();
        return;
    }
    picture = QPixmap::fromImage(image);
    const QPixmap small = picture.width() > backdropSide || picture.height() > backdropSide
                              ? picture.scaled(backdropSide, backdropSide, Qt::KeepAspectRatio,
                                               Qt::FastTransformation)
                              : picture;
    backdrop = Blurred(small, qMax(1, 60 * small.width() / picture.width()));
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
