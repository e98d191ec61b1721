#include "WHoverSlider.h"

#include "WSlider.h"

#include <QCoreApplication>

namespace {
constexpr int openWidth = 170;
} // namespace

WHoverSlider::WHoverSlider(int minimum, int maximum, int value, int closed, QWidget *parent)
    : QWidget(parent), slider(new WSlider(minimum, maximum, value)), closedWidth(closed) {
    setAttribute(Qt::WA_Hover);
    slider->hide();
}

void WHoverSlider::SetValue(int n, bool relative) {
    slider->setValue(relative ? slider->value() + n : n);
}

bool WHoverSlider::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter) {
        setFixedWidth(openWidth);
        slider->show();
    } else if (event->type() == QEvent::HoverLeave) {
        slider->hide();
        setFixedWidth(closedWidth);
        QCoreApplication::processEvents();
    }
    return QWidget::event(event);
}
