#include "WRate.h"

#include "WSlider.h"

#include <QHBoxLayout>
#include <QLabel>

WRate::WRate(int bottomMargin, QWidget *parent) : WHoverSlider(0, 35, 5, 36, parent) {
    slider->setObjectName("rate");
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
    setAccessibleName(tr("Speed"));
    slider->setAccessibleName(tr("Speed"));
    connect(slider, &QSlider::valueChanged, this, &WRate::Describe);
    Describe(slider->value());
}

void WRate::Describe(int value) {
    slider->setAccessibleDescription(Text(value));
    setAccessibleDescription(Text(value));
}

QString WRate::Text(int value) {
    return QString::asprintf("%01.1fx", Speed(value));
}
