#pragma once

#include "Items.h"

#include <QFrame>
#include <QIcon>

class BButton;
class LTime;
class QLabel;
class WGain;
class WRate;
class WSlider;

// The control bar under the player: time, titles, the seek bar with its
// chapter marks, play, volume, speed and the side-bar button.
class WFoot : public QFrame {
    Q_OBJECT
public:
    explicit WFoot(QWidget *parent = nullptr);

    // A new item starts: range, marks, title and duration.
    void SetMedia(const MediaEntry &item);
    void SetPosition(int seconds);
    void SetPlaying(bool playing);
    bool Dragging() const { return dragging; }

    LTime *time;
    QLabel *title;
    QLabel *chapter;
    WSlider *seek;
    BButton *play;
    WGain *gain;
    WRate *rate;
    BButton *side;

private:
    // The seek bar's value read out as the time label shows it.
    void DescribePosition(int seconds);
    bool dragging = false;
    QList<Mark> marks;             // the item's, kept here so the seek bar can point at them
    const Mark *current = nullptr; // into marks
    QIcon playIcon{":/img/play.svg"};
    QIcon pauseIcon{":/img/pause.svg"};
};
