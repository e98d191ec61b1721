#pragma once

#include "WHoverSlider.h"

#include <QByteArray>

class BButton;

// The volume control: the mute button, whose waves follow the level, and a
// slider that opens while the pointer is over the control.
class WGain : public WHoverSlider {
    Q_OBJECT
public:
    static constexpr int silent = 0;
    static constexpr int loudest = 100;

    explicit WGain(QWidget *parent = nullptr);

    BButton *Button() const { return button; }
    // The volume icon's source for a level, 0 to 100.
    static QByteArray IconSource(const QByteArray &source, int level);

private:
    void ShowLevel(int level);

    BButton *button;
    QByteArray svg; // ":/img/volume.svg", read once
};
