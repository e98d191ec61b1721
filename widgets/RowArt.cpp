/*
 * Prepares the side bar's shared drawing resources: SVG icons and the metrics of one scaled font.
 * Each is built once, on first use, in a function-level static and is only read after that.
 */
#include "RowArt.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {
// A null pixmap when the SVG cannot be loaded, so Icon returns the same null as it does for an
// unknown name.
QPixmap Render(const QString &path, int size, bool turned) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QSvgRenderer svg(path);
    if (!svg.isValid()) return QPixmap();
    QPainter painter(&picture);
    if (turned) {
        // Turns the image about the square's centre, so each point (x, y) lands on (size - x, size
        // - y).
        painter.translate(size, size);
        painter.rotate(180);
    }
    svg.render(&painter, QRectF(0, 0, size, size));
    return picture;
}

QFont RowFont() {
    QFont font("qxfont");
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    // Measured at 100 points, then scaled so the average character is about 78 pixels: an average
    // of 26 gives floor(78 / 26 * 100) = 300 points. The max keeps a zero width from dividing.
    font.setPointSize(int(std::floor(78.0 / std::max(average, 1) * 100)));
    return font;
}

const QHash<QString, QPixmap> &Icons() {
    static const QHash<QString, QPixmap> icons = [] {
        QHash<QString, QPixmap> made;
        for (const char *name : {"vid", "aud", "exm", "txt", "dls", "lock"})
            made[name] = Render(QString(":/img/") + name + ".svg", 13, false);
        // Each name says where the chevron points: the white one is drawn
        // pointing up, the black one down.
        made["uw"] = Render(":/img/arrow.svg", 15, false);
        made["dw"] = Render(":/img/arrow.svg", 15, true);
        made["ub"] = Render(":/img/arrow_b.svg", 15, true);
        made["db"] = Render(":/img/arrow_b.svg", 15, false);
        return made;
    }();
    return icons;
}
} // namespace

const QFontMetrics &RowArt::Metrics() {
    static const QFontMetrics metrics(RowFont());
    return metrics;
}

QString RowArt::Elide(const QString &text) {
    return Metrics().elidedText(text, Qt::ElideRight, 2300);
}

QPixmap RowArt::Icon(const QString &name) {
    return Icons().value(name);
}
