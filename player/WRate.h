#pragma once

#include "WHoverSlider.h"

class QLabel;

// The speed control: a label with the speed and a slider that opens while
// the pointer is over the control. Slider value v stands for (v + 5) / 10,
// so 0 to 35 covers 0.5x to 4.0x and 5 is normal speed.
class WRate : public WHoverSlider {
    Q_OBJECT
public:
    explicit WRate(int bottomMargin, QWidget *parent = nullptr);

    QLabel *Label() const { return label; }
    static double Speed(int value) { return (value + 5) / 10.0; }
    // "1.0x" for value 5.
    static QString Text(int value);

private:
    void Describe(int value);
    QLabel *label;
};
