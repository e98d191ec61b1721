#pragma once

#include "Captions.h"

#include <QElapsedTimer>
#include <QFrame>

class QLabel;
class QListWidget;
class QListWidgetItem;

// The transcript of the item on show: its caption lines with their times,
// the line being spoken highlighted and kept in view. A click on a line
// asks to play from there; the window does the seeking.
class WTranscript : public QFrame {
    Q_OBJECT
public:
    explicit WTranscript(QWidget *parent = nullptr);

    void SetCues(const QList<Captions::Cue> &cues);
    // The time playing now: the line of that time is highlighted.
    void SetTime(qint64 ms);

    int Current() const { return current; }
    int Count() const;
    QListWidget *List() const { return list; }

signals:
    void SeekAsked(qint64 ms);

private:
    QListWidget *list;
    QLabel *title;
    QList<Captions::Cue> cues;
    int current = -1;
    // A clicked line's start: the pictures before it that still come (those
    // queued before the seek, and those from the key picture before the
    // line) do not take the mark back.
    qint64 hold = -1;
    QElapsedTimer held; // since the click; the hold gives way after a moment
};
