/*
 * Builds the player's control bar: time and titles above the seek bar, with play, volume, speed
 * and side-bar buttons below. It turns the user's actions into its signals. The player pushes
 * state in with SetMedia when an item starts, then SetPosition, SetAvailable, SetPlaying and the
 * volume and rate setters. Seek-bar changes made from code run under a signal blocker, so
 * SeekAsked carries only the learner's own seeks. The chapter line follows the last mark reached.
 */
#include "WFoot.h"

#include "BButton.h"
#include "LTime.h"
#include "RichText.h"
#include "WGain.h"
#include "WRate.h"
#include "WSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Titles come right to left first; the mark keeps a leading Latin word from
// turning the line around.
void SetTitle(QLabel *label, const QString &text, const char *style) {
    label->setStyleSheet(style);
    // Polishing applies the new style sheet's font first, so the eliding below measures with the
    // size the label will show.
    label->ensurePolished();
    // Elided first, then made safe: a cut tag must not survive as markup.
    label->setText(
        RichText::Safe(label->fontMetrics().elidedText(QChar(0x200F) + text, Qt::ElideRight, 300)));
}
} // namespace

WFoot::WFoot(QWidget *parent) : QFrame(parent) {
    setFixedHeight(125);
    setStyleSheet("WFoot {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 "
                  "rgba(0, 0, 0, 0), stop: 1 rgba(0, 0, 0, 0.8));}");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(0);
    // The leading stretch pushes every row to the bottom of the fixed 125 pixels, where the
    // gradient is darkest.
    layout->addStretch();

    auto *info = new QHBoxLayout;
    info->setContentsMargins(10, 0, 10, 5);
    time = new LTime("00:00:00", this);
    time->setObjectName("time");
    time->setFixedSize(110, 18);
    time->setContentsMargins(0, 0, 0, 0);
    time->setStyleSheet("font-size: 14px");
    info->addWidget(time, 0, Qt::AlignBottom);
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    title = new QLabel(this);
    title->setObjectName("title");
    chapter = new QLabel(this);
    chapter->setObjectName("chapter");
    chapter->hide();
    titles->addWidget(title);
    titles->addWidget(chapter);
    info->addLayout(titles);
    layout->addLayout(info);

    seek = new WSlider(0, 0, 0, this);
    seek->setObjectName("seek");
    seek->setTracking(false); // a new value only on release or click
    seek->SetAvailable(0);
    seek->keysToWindow = true;
    seek->setPageStep(60);
    seek->setAccessibleName(tr("Position"));
    // The player fetches from wherever the learner seeks.
    seek->SetSeekAhead(true);
    layout->addWidget(seek);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    play = new BButton("play", tr("Play/Pause"), 20, 42, 0, 14, this);
    play->setObjectName("play");
    gain = new WGain(this);
    rate = new WRate(14, this);
    side = new BButton("side_on", tr("Open Sidebar"), 22, 42, 0, 14, this);
    side->setObjectName("side");
    buttons->addWidget(play);
    buttons->addWidget(gain);
    buttons->addStretch();
    buttons->addWidget(rate);
    buttons->addSpacing(5);
    buttons->addWidget(side);
    layout->addLayout(buttons);

    // SetPosition reads this flag, so playback updates don't move the handle while the learner
    // holds it.
    connect(seek, &QSlider::sliderPressed, this, [this] { dragging = true; });
    connect(seek, &QSlider::sliderReleased, this, [this] { dragging = false; });
    connect(play, &QPushButton::clicked, this, &WFoot::PlayAsked);
    connect(seek, &QSlider::valueChanged, this, &WFoot::SeekAsked);
    connect(gain->Slider(), &QSlider::valueChanged, this, &WFoot::VolumeChanged);
    connect(rate->Slider(), &QSlider::valueChanged, this, &WFoot::RateChanged);
    connect(side, &QPushButton::clicked, this, &WFoot::SideAsked);
}

void WFoot::SetMedia(const MediaEntry &item) {
    // The marks are copied into the bar before the seek bar gets their address. The old chapter
    // pointer is dropped, because it pointed into the list just replaced.
    marks = item.marks;
    current = nullptr;
    {
        // Without the blocker, resetting the value to 0 would emit SeekAsked as a seek to the
        // start.
        const QSignalBlocker block(seek);
        seek->setRange(0, item.duration);
        seek->setValue(0);
        seek->SetAvailable(0);
        seek->SetMarks(&marks);
    }
    SetTitle(title, item.name, "font-size: 17px; font-weight: bold");
    chapter->hide();
    time->SetDuration(item.duration);
    DescribePosition(0);
}

void WFoot::DescribePosition(int seconds) {
    // This reads the time label's text, so it must follow time->SetTime, as in SetPosition.
    seek->setAccessibleDescription(time->text());
    (void)seconds;
}

void WFoot::SetPosition(int seconds) {
    if (!dragging) {
        const QSignalBlocker block(seek);
        seek->setValue(seconds);
    }
    time->SetTime(seconds);
    DescribePosition(seconds);
    const Mark *reached = nullptr;
    // This keeps the last mark in list order whose time is at or before seconds. With marks at 0,
    // 60 and 120, a position of 90 picks the one at 60.
    for (const Mark &mark : marks)
        if (mark.time <= seconds) reached = &mark;
    // If the chapter is unchanged, the label is left alone, so it is re-set only when a mark's
    // time is crossed.
    if (reached == current) return;
    current = reached;
    // A position before the first mark hides the chapter line: with a first mark at 30, seconds 10
    // reach none.
    if (!reached) {
        chapter->hide();
        return;
    }
    SetTitle(chapter, reached->name, "font-size: 13px; font-weight: bold");
    chapter->show();
}

void WFoot::SetPlaying(bool playing) {
    play->setIcon(playing ? pauseIcon : playIcon);
}

void WFoot::SetAvailable(int seconds) {
    seek->SetAvailable(seconds);
}

void WFoot::SetVolume(int n, bool relative) {
    gain->SetValue(n, relative);
}

void WFoot::SetRate(int n, bool relative) {
    rate->SetValue(n, relative);
}

int WFoot::Volume() const {
    return gain->Slider()->value();
}

int WFoot::Rate() const {
    return rate->Slider()->value();
}

void WFoot::ShowRate(int value) {
    rate->Label()->setText(WRate::Text(value));
}

void WFoot::SetSideIcon(const QIcon &icon) {
    side->setIcon(icon);
}
