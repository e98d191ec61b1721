#pragma once

#include "DownloadTable.h"
#include "SDownloader.h"
#include "WPane.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class WDownload;

// The download list pane: the queue from the downloads table as rows, its
// worker, and the nightly window that lets the worker run. Everything here
// runs on the GUI thread; the worker answers through queued reports.
class SDownloads : public WPane {
    Q_OBJECT
public:
    // The table is read once here and written on every change of the queue.
    SDownloads(SDownloader::Addresser addresser, DownloadTable table, QWidget *parent = nullptr);
    ~SDownloads() override;

    // Queues a file; false when the table refuses it (already queued).
    bool AddItem(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
                 qint64 size, const QString &name);
    void RemoveItem(WDownload *item);
    // Hours of the nightly window; start -1 turns it off.
    void SetWindow(int startHour, int endHour);
    // The learner's pause (the button): it stays until the learner lifts it.
    void SetPaused(bool paused, const QByteArray &mid);
    // Playback holds the queue while an item plays and lets go when it
    // stops; with the id of the item about to play, waits until the worker
    // has let go of that very file. Never lifts the learner's pause.
    void Hold(bool holding, const QByteArray &mid);
    void ResetErrors();
    // Takes the finished rows off the list.
    void ClearFinished();
    void StartNext();
    // Looks at the clock: inside or outside the window, and when to look again.
    void Schedule();
    // Stops the worker for a course that leaves the library (every course
    // when both are empty: the store is going away) and waits for it.
    void Halt(const QByteArray &lid, const QByteArray &cid);

    // The clock the window follows; tests set their own.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

    SDownloader *Worker() const { return worker; }
    // The queue: rows still to fetch, failed ones included.
    QList<WDownload *> Rows() const { return rows; }
    // Files completed since the start, kept on show until cleared.
    QList<WDownload *> Finished() const { return finished; }
    WDownload *Current() const { return current; }
    bool InWindow() const { return inWindow; }
    bool Paused() const { return paused; }
    bool Held() const { return held; }
    QTimer *WindowTimer() const { return timer; }
    QLabel *OffNotice() const { return off; }
    QLabel *EmptyNotice() const { return empty; }
    BButton *ResetButton() const { return reset; }
    BButton *PauseButton() const { return pause; }
    BButton *HelpButton() const { return help; }
    QPushButton *ClearButton() const { return clear; }

signals:
    // The answer to an addition, in words, for a notice where the learner
    // acted.
    void Confirmed(const QString &words);

private:
    void Append(const DownloadRow &queued);
    void OnReported(qint64 job, double progress, int state, int detail, bool last);
    void ShowPauseIcon();
    // The words of every row that waits its turn, and of the list's foot.
    void ShowStates();
    // The start of the nightly window as the clock shows it ("01:00").
    QString StartText() const;
    // Stops or starts the worker as the pause, the hold and the window say.
    void Apply(const QByteArray &mid);

    int startHour = -1;
    int endHour = 0;
    bool inWindow = false;
    bool paused = false; // the learner's
    bool held = false;   // playback's
    bool halted = false; // the store is going away: nothing starts again
    // A job went to the worker and its final report has not come back: the
    // row's state is not yet known, even when the worker is idle again.
    bool awaiting = false;
    DownloadTable table;
    WDownload *current = nullptr;
    SDownloader *worker;
    QTimer *timer;
    QLabel *off;
    QLabel *empty;
    QPushButton *clear;
    BButton *reset;
    BButton *pause;
    BButton *help;
    QVBoxLayout *list;
    QList<WDownload *> rows;
    QList<WDownload *> finished;
    // Every row made, removed ones too, so a late report finds its row.
    QHash<qint64, WDownload *> made;
};
