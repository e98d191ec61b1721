#pragma once

#include <QWidget>

class QLabel;
class WSlider;

// The speed control: a label with the speed and a slider that opens while
// the pointer is over the control. Slider value v stands for (v + 5) / 10,
// so 0 to 35 covers 0.5x to 4.0x and 5 is normal speed.
class WRate : public QWidget {
    Q_OBJECT
public:
    explicit WRate(int bottomMargin, QWidget *parent = nullptr);

    void SetValue(int n, bool relative);
    WSlider *Slider() const { return slider; }
    QLabel *Label() const { return label; }
    static double Speed(int value) { return (value + 5) / 10.0; }
    // "1.0x" for value 5.
    static QString Text(int value);

protected:
    bool event(QEvent *event) override;

private:
    WSlider *slider;
    QLabel *label;
};
