#include "WRate.h"

#include "WSlider.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace {
// Above this value (2.0x) the pointer moves in steps of five (0.5x).
constexpr int fineUpTo = 15;
constexpr int coarseStep = 5;
} // namespace

WRate::WRate(int bottomMargin, QWidget *parent)
    : WHoverSlider(slowest, fastest, normal, 36, parent) {
    slider->setObjectName("rate");
    label = new QPushButton("1.0x");
    label->setObjectName("speed");
    label->setFixedSize(36, 16);
    label->setCursor(Qt::PointingHandCursor);
    label->setToolTip(tr("Normal Speed"));
    // Keys stay with the window (space plays and pauses); Backspace is the
    // keyboard's way back to normal speed.
    label->setFocusPolicy(Qt::NoFocus);
    label->setStyleSheet("background: #DDD; color: #111; border-radius: 3px; font-size: 12px; "
                         "padding: 2px 3px; font-weight: bold");
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, bottomMargin);
    layout->addWidget(slider);
    layout->addWidget(label, 0, Qt::AlignRight);
    setFixedSize(36, 40);

    connect(label, &QPushButton::clicked, this, [this] { slider->setValue(normal); });
    // Clicks, drags and the wheel come as slider moves, before the value
    // is taken: the place is put on the nearest usual speed first.
    connect(slider, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove)
            slider->setSliderPosition(Snap(slider->sliderPosition()));
    });
    label->setAccessibleName(tr("Normal Speed"));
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

int WRate::Snap(int value) {
    if (value <= fineUpTo) return qMax(value, slowest);
    const int steps = (value - fineUpTo + coarseStep / 2) / coarseStep;
    return qMin(fineUpTo + steps * coarseStep, fastest);
}
