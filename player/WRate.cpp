#include "WRate.h"

#include "WSlider.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>

WRate::WRate(int bottomMargin, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_Hover);
    slider = new WSlider(0, 35, 5);
    slider->setObjectName("rate");
    slider->hide();
    label = new QLabel("1.0x");
    label->setObjectName("speed");
    label->setFixedSize(36, 16);
    label->setStyleSheet("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                         "padding: 2px 3px; font-weight: bold");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, bottomMargin);
    layout->addWidget(slider);
    layout->addWidget(label, 0, Qt::AlignRight);
    setFixedSize(36, 40);
}

void WRate::SetValue(int n, bool relative) {
    slider->setValue(relative ? slider->value() + n : n);
}

QString WRate::Text(int value) {
    return QString::asprintf("%01.1fx", Speed(value));
}

bool WRate::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter) {
        setFixedWidth(170);
        slider->show();
    } else if (event->type() == QEvent::HoverLeave) {
        slider->hide();
        setFixedWidth(36);
        QCoreApplication::processEvents();
    }
    return QWidget::event(event);
}
