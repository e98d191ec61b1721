#include "WSlider.h"

#include "BuildProfile.h"
#include "SClickable.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <algorithm>

WSlider::WSlider(int minimum, int maximum, int value, QWidget *parent)
    : QSlider(Qt::Horizontal, parent), played(BuildProfile::accentColor) {
    // By Tab only, as the buttons: a click leaves the focus with the window.
    setFocusPolicy(Qt::TabFocus);
    setRange(minimum, maximum);
    setValue(value);
    auto *style = new SClickable;
    style->setParent(this);
    setStyle(style);
}

void WSlider::SetAvailable(int value) {
    available = maximum() ? static_cast<double>(value) / maximum() : 0;
    update();
}

void WSlider::SetMarks(const QList<Mark> *list) {
    marks = list;
}

void WSlider::mousePressEvent(QMouseEvent *event) {
    // Nobody seeks into what is not downloaded yet, unless it can be fetched.
    if (seekAhead || qRound(event->localPos().x()) < width() * available)
        QSlider::mousePressEvent(event);
}

void WSlider::mouseMoveEvent(QMouseEvent *event) {
    const double limit = seekAhead ? width() : width() * available;
    if (qRound(event->localPos().x()) <= limit) {
        QSlider::mouseMoveEvent(event);
        return;
    }
    const QPointF local(limit, event->localPos().y());
    QMouseEvent clamped(event->type(), local, event->windowPos() + (local - event->localPos()),
                        event->screenPos() + (local - event->localPos()), event->button(),
                        event->buttons(), event->modifiers(), event->source());
    QSlider::mouseMoveEvent(&clamped);
}

bool WSlider::event(QEvent *event) {
    if (event->type() == QEvent::KeyPress && keysToWindow) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->ignore();
            return false;
        default:
            break;
        }
    }
    if (event->type() != QEvent::ToolTip || !marks || marks->isEmpty())
        return QSlider::event(event);
    const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
    const QPoint global = static_cast<QHelpEvent *>(event)->globalPos();
    // A blank tip first, so that moving from one mark to the next replaces
    // the text instead of leaving the old one up.
    QToolTip::showText(global, " ", this);
    // An item without a duration has marks but no scale; treat it as one
    // second long rather than divide by zero.
    const int span = std::max(maximum(), 1);
    const Mark *found = nullptr;
    for (const Mark &mark : *marks)
        if (pos.x() >= (width() - 2) * mark.time / span) found = &mark;
    if (found) QToolTip::showText(global, found->name, this);
    return true;
}

void WSlider::paintEvent(QPaintEvent *) {
    QPainter p(this);
    const int w = width();
    const int top = height() / 2 - 1;
    const double s = static_cast<double>(w) / (maximum() < 2 ? 1 : maximum());
    const int u = qRound(w * available);
    const int v = qRound(value() * s);

    auto span = [&](int from, int to) {
        auto fill = [&](int end, const QColor &color) {
            if (end >= from) p.fillRect(from, top, end - from + 1, 2, color);
        };
        fill(to, track);
        fill(std::min(to, u - 1), downloaded);
        fill(std::min(to, v - 1), played);
    };
    int m = 0;
    if (marks)
        for (const Mark &mark : *marks) {
            const int a = qRound(mark.time * s);
            span(m, a - 2); // each mark leaves a two-pixel gap
            m = a + 1;
        }
    span(m, w - 1);

    QStyleOptionSlider option;
    initStyleOption(&option);
    option.subControls = QStyle::SC_SliderHandle;
    option.activeSubControls = QStyle::SC_SliderHandle;
    style()->drawComplexControl(QStyle::CC_Slider, &option, &p, this);
}
