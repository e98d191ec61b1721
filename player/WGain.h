#pragma once

#include <QByteArray>
#include <QWidget>

class BButton;
class WSlider;

// The volume control: the mute button, whose waves follow the level, and a
// slider that opens while the pointer is over the control.
class WGain : public QWidget {
    Q_OBJECT
public:
    explicit WGain(QWidget *parent = nullptr);

    // With relative, n is added to the current level.
    void SetValue(int n, bool relative);
    WSlider *Slider() const { return slider; }
    BButton *Button() const { return button; }
    // The volume icon's source for a level, 0 to 100.
    static QByteArray IconSource(const QByteArray &source, int level);

protected:
    bool event(QEvent *event) override;

private:
    void ShowLevel(int level);

    BButton *button;
    WSlider *slider;
    QByteArray svg; // ":/img/volume.svg", read once
};
