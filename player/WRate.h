#pragma once

#include "WHoverSlider.h"

class QPushButton;

// The speed control: a button with the speed and a slider that opens while
// the pointer is over the control. Slider value v stands for (v + 5) / 10,
// so 0 to 35 covers 0.5x to 4.0x and 5 is normal speed. The pointer picks
// from the usual speeds only (tenths up to 2x, halves above); the keys still
// step by tenths. The speed button goes back to normal speed.
class WRate : public WHoverSlider {
    Q_OBJECT
public:
    static constexpr int normal = 5;
    static constexpr int slowest = 0;
    static constexpr int fastest = 35;

    explicit WRate(int bottomMargin, QWidget *parent = nullptr);

    QPushButton *Label() const { return label; }
    static double Speed(int value) { return (value + 5) / 10.0; }
    // "1.0x" for value 5.
    static QString Text(int value);
    // The nearest speed the pointer may pick: every tenth up to 2.0x, then
    // 2.5x, 3.0x, 3.5x and 4.0x. Finer speeds that fast are rarely meant.
    static int Snap(int value);

private:
    void Describe(int value);
    QPushButton *label;
};
