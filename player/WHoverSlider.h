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
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens (shows the slider) or closes the control.
    void SetOpen(bool open);
    // Whether the keyboard focus is on the control or its slider.
    bool FocusInside() const;
    // A widget of the subclass whose focus opens the control, as hovering
    // does; by default the control itself, which then hands the focus on.
    void SetOpener(QWidget *widget);

    WSlider *slider;

private:
    int closedWidth;
    QWidget *opener = nullptr;
    bool keyboardOpen = false; // opened by the keyboard's focus: hovering off keeps it
};
