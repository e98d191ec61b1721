/*
 * Draws a busy arc with an optional percentage. A looping animation from 0 to 2 drives the paint
 * geometry; SetProgress starts it and shows the widget, and Stop or a progress of 1 stops it and
 * hides the widget.
 */
#include "WLoad.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <cmath>

WLoad::WLoad(QWidget *parent, int size, int line, int text, const QColor &tint, const QColor *back)
    : QWidget(parent), diameter(size), lineWidth(line), textSize(text), color(tint),
      background(back ? *back : QColor()), animation(new QVariantAnimation(this)) {
    hide();
    // Leaves room around the diameter for the pen plus some slack: a diameter of 50 and a line of
    // 8 give a 60-pixel square.
    const int side = diameter + lineWidth + 2;
    setFixedSize(side, side);
    arc = QRect(0, 0, side, side);
    animation->setStartValue(0.0);
    animation->setEndValue(2.0);
    animation->setDuration(2000);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        value = v.toDouble();
        Center();
        update(arc);
    });
}

void WLoad::SetProgress(double p) {
    if (p >= 1) {
        Stop();
        return;
    }
    progress = p;
    if (animation->state() != QAbstractAnimation::Running) animation->start();
    Center();
    show();
    update(arc);
}

void WLoad::Stop() {
    animation->stop();
    hide();
}

bool WLoad::Spinning() const {
    return animation->state() == QAbstractAnimation::Running;
}

QString WLoad::Text() const {
    if (progress <= 0) return QString();
    // Rounds to the nearest percent: 0.456 gives floor(45.6 + 0.5) = 46.
    return QString("%1%").arg(static_cast<int>(std::floor(progress * 100 + 0.5)));
}

void WLoad::Center() {
    arc.moveCenter(rect().center());
}

void WLoad::resizeEvent(QResizeEvent *) {
    Center();
}

void WLoad::paintEvent(QPaintEvent *event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (background.isValid()) p.fillRect(event->rect(), background);
    p.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));

    // The head runs ahead in the first second and the tail catches up in the
    // second, while the total running time turns the whole figure.
    const double h = value <= 1 ? 225 * value : 225 + 495 * (value - 1);
    // Value 0 gives a head of 0 and a span of 45 degrees, value 1 gives 225 and 315, and value 2
    // gives 720 and 45, so each loop ends just as the next begins.
    const double s = value <= 1 ? 270 * value + 45 : 315 - 270 * (value - 1);
    const int t = animation->currentTime();
    const QRect box((width() - diameter) / 2, (height() - diameter) / 2, diameter, diameter);
    // Angles are in sixteenths of a degree, with negative values meaning clockwise. The t / 2 term
    // adds a slow drift of 62.5 degrees per 2000 ms.
    p.drawArc(box, -(t / 2) - static_cast<int>(16 * h), static_cast<int>(-16 * s));

    const QString text = Text();
    if (text.isEmpty()) return;
    p.setPen(QColor("#FFF"));
    QFont font = p.font();
    font.setPixelSize(textSize);
    font.setWeight(75);
    p.setFont(font);
    p.drawText(rect(), Qt::AlignCenter, text);
}
