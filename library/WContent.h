#pragma once

#include "WSearch.h"

#include <QByteArray>
#include <QJsonObject>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class WExam;
class WSegment;

// A numbered row of the course contents: a media item, a text page or an
// exam. Dimmed when the user may not open it; highlighted, with its
// description unfolded, while it is the open item.
class WContent : public WSearch {
    Q_OBJECT
public:
    enum Kind { Media = 0, Text = 1, Exam = 2 };

    WContent(int number, const QJsonObject &element, WSegment *segment, WExam *gate,
             bool accessible, int kind, QWidget *parent = nullptr);

    void SetCurrent(bool current);
    bool Search(const QString &text) override;
    // The prerequisite exam; the row shows its lock while it is not passed.
    void SetGate(WExam *exam);
    // Why the row cannot be opened now, in words; empty when it can.
    QString LockReason() const;
    // Shows or takes away the lock and its reason, as things stand now.
    void ShowLock();
    // A media item counts as watched once this share of it has been seen.
    static constexpr double doneShare = 0.9;
    // Media: how many seconds of it were watched, as a line under the
    // title, and the done mark once it is watched.
    void ShowWatched(int seconds);
    // Text page read, exam passed: the done mark.
    void ShowDone(bool done);
    bool Done() const { return doneShown; }

public slots:
    // What a click does; also the keyboard's Enter and the press action of
    // assistive technology.
    void Activate();

public:
    int kind = Media;
    bool accessible = false;
    int duration = 0; // seconds; an exam's allowed minutes once built
    QByteArray id;    // 12 bytes
    WExam *gate = nullptr;
    WSegment *segment = nullptr;
    QLabel *desc = nullptr;         // only when the description has visible text
    QLabel *time = nullptr;         // only when the duration is not 0
    QString itemName;               // "name" as it stands
    QLabel *lockIcon = nullptr;     // made the first time the row is locked
    QLabel *lockReason = nullptr;   // the same, under the title
    QLabel *doneMark = nullptr;     // once done
    QWidget *watchedLine = nullptr; // media, once some of it was watched
    int watchedSeconds = 0;

signals:
    // The row was clicked: the user wants its item on show.
    void OpenAsked(WContent *row);

protected:
    // A bare row for tools and tests that only carry an item to the player.
    explicit WContent(int kind, QWidget *parent);
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    // Names the row for assistive technology: its title, and its kind,
    // length and state as the description.
    void Describe(const QString &title, const QString &type, bool current);

    bool interactive = false; // false for the bare rows of tools and tests
    QString spokenTitle, spokenType;

private:
    QHBoxLayout *titleRow = nullptr;
    QVBoxLayout *column = nullptr;
    bool doneShown = false;
};
