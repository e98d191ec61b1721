#pragma once

#include "Items.h"

#include <QColor>
#include <QSlider>

// A horizontal slider painted as a thin bar: played part, downloaded part
// and the rest, with a gap at each chapter mark. It refuses to go beyond the
// downloaded part unless told that playback can go there.
class WSlider : public QSlider {
    Q_OBJECT
public:
    WSlider(int minimum, int maximum, int value, QWidget *parent = nullptr);

    // Seconds present in the file; the downloaded part is value / maximum.
    void SetAvailable(int value);
    // Keeps the pointer; the list belongs to the media item and must
    // outlive its use here.
    void SetMarks(const QList<Mark> *marks);
    double Available() const { return available; }
    // The arrow keys go on to the window (the seek bar: the player's own
    // ten-second jumps) instead of stepping the slider.
    bool keysToWindow = false;
    // Whether a click or a drag may go beyond the downloaded part (the
    // player then fetches from there).
    void SetSeekAhead(bool allowed) { seekAhead = allowed; }

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    const QList<Mark> *marks = nullptr;
    QColor track{"#555"};
    QColor downloaded{"#CCC"};
    QColor played;
    double available = 1.0; // fraction; sliders that never download keep 1
    bool seekAhead = false;
};
