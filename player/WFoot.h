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
    // How far the item is fetched, shown on the seek bar.
    void SetAvailable(int seconds);
    // The volume and speed controls (see WHoverSlider::SetValue).
    void SetVolume(int n, bool relative);
    void SetRate(int n, bool relative);
    int Volume() const;
    int Rate() const;
    // The speed button's text for a WRate value.
    void ShowRate(int value);
    void SetSideIcon(const QIcon &icon);
    bool Dragging() const { return dragging; }

    // The bar's parts, public for tests; what the user does with them
    // leaves as the signals below.
    LTime *time;
    QLabel *title;
    QLabel *chapter;
    WSlider *seek;
    BButton *play;
    WGain *gain;
    WRate *rate;
    BButton *side;

signals:
    void PlayAsked();
    void SeekAsked(int seconds);
    void VolumeChanged(int value);
    void RateChanged(int value);
    void SideAsked();

private:
    // The seek bar's value read out as the time label shows it.
    void DescribePosition(int seconds);
    bool dragging = false;
    QList<Mark> marks;             // the item's, kept here so the seek bar can point at them
    const Mark *current = nullptr; // into marks
    QIcon playIcon{":/img/play.svg"};
    QIcon pauseIcon{":/img/pause.svg"};
};
