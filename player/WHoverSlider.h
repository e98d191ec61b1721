#pragma once

#include <QWidget>

class WSlider;

// A control that opens its slider while the pointer is over it: the volume
// and the speed controls. Subclasses lay out the slider beside their own
// part; the control widens to openWidth while open.
class WHoverSlider : public QWidget {
    Q_OBJECT
public:
    // With relative, n is added to the current value.
    void SetValue(int n, bool relative);
    WSlider *Slider() const { return slider; }

protected:
    WHoverSlider(int minimum, int maximum, int value, int closed, QWidget *parent);
    bool event(QEvent *event) override;

    WSlider *slider;

private:
    int closedWidth;
};
