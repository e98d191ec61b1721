/*
 * Builds the volume control on the hover-slider base: a mute button beside a 0 to 100 slider that
 * starts at 50. The icon's SVG is read once, and each slider change redraws the button's icon from
 * it, with the waves' opacities set by the level.
 */
#include "WGain.h"

#include "BButton.h"
#include "SVGIconEngine.h"
#include "WSlider.h"

#include <QFile>
#include <QHBoxLayout>

WGain::WGain(QWidget *parent) : WHoverSlider(silent, loudest, 50, 42, parent) {
    QFile file(":/img/volume.svg");
    if (file.open(QIODevice::ReadOnly)) svg = file.readAll();

    button = new BButton("volume", tr("Mute/Unmute"), 24, 42, 0, 14);
    button->setObjectName("mute");
    slider->setObjectName("volume");
    slider->setFixedHeight(28);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(button);
    layout->addWidget(slider, 0, Qt::AlignTop);
    setFixedSize(42, 42);

    // The button's keyboard focus opens the control, so the control itself leaves the Tab order.
    SetOpener(button);
    slider->setAccessibleName(tr("Volume"));
    // Any level above 0 mutes; at 0 the level comes back as 50, not as the level before muting.
    connect(button, &QPushButton::clicked, this,
            [this] { slider->setValue(slider->value() <= 0 ? 50 : 0); });
    connect(slider, &QSlider::valueChanged, this, &WGain::ShowLevel);
    // valueChanged does not fire for the starting 50, so the first icon is drawn here.
    ShowLevel(slider->value());
}

QByteArray WGain::IconSource(const QByteArray &source, int level) {
    // The inner wave fades in up to 50, the outer one from 50 to 100; out of
    // range opacities are clamped by the renderer.
    QByteArray text = source;
    text.replace("opacity: 1;", QString("opacity: %1;").arg(level / 50.0, 0, 'g', 6).toUtf8());
    text.replace("opacity: 0;",
                 QString("opacity: %1;").arg((level - 50) / 50.0, 0, 'g', 6).toUtf8());
    return text;
}

void WGain::ShowLevel(int level) {
    slider->setAccessibleDescription(tr("Volume %1%").arg(level));
    button->setIcon(QIcon(new SVGIconEngine(IconSource(svg, level))));
}
