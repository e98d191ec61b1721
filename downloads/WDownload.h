#pragma once

#include "DownloadRow.h"

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class WLoad;

// One file of the download list: the delete button, the elided name, a
// busy indicator or an error icon once needed, and under the name what
// the row is doing in words (queued, the percent with speed and time
// left, done, failed) with a thin bar of the progress.
class WDownload : public QWidget {
    Q_OBJECT
public:
    WDownload(const DownloadRow &row, QWidget *parent = nullptr);

    void SetBusy(bool busy);
    // Stores the state; above 0 shows the error icon with what went wrong.
    void SetError(int state, int detail);
    void SetProgress(double progress);
    // Back to waiting, without the error icon.
    void ClearError();
    // The file is complete: the row stays, saying so, until it is cleared.
    void SetDone();
    // What a row that waits its turn says (queued, paused, from when).
    void SetWaiting(const QString &words);

    const DownloadRow &Row() const { return row; }
    int State() const { return state; }
    bool Busy() const;
    bool Done() const { return done; }
    double Progress() const { return progress; }
    // The row's state in words: queued, busy with its figures, done, failed.
    QLabel *Status() const { return status; }
    QProgressBar *Bar() const { return bar; }
    QLabel *ErrorIcon() const { return errorIcon; }
    // What went wrong, in words, under the name; hidden while all is well.
    QLabel *Problem() const { return problem; }
    // The words for a row state above 0 (empty for none).
    static QString Describe(int state, int detail);
    // "1.5 MB/s", "820 KB/s".
    static QString SpeedText(double bytesPerSecond);
    // "45 s", "3 min", "1 h 20 min".
    static QString DurationText(qint64 seconds);
    BButton *Remove() const { return remove; }

signals:
    void RemoveAsked(WDownload *row);

private:
    void ShowFigures();

    DownloadRow row;
    int state = 0;
    bool done = false;
    double progress = 0;
    BButton *remove;
    QLabel *status;
    QProgressBar *bar;
    QLabel *problem;
    QHBoxLayout *line; // the name's row
    WLoad *load = nullptr;
    QLabel *errorIcon = nullptr;
    // Bytes present at moments of this fetch, for the speed: the last few
    // seconds only, so a pause or a slower host shows soon.
    QElapsedTimer clock;
    QList<QPair<qint64, qint64>> samples; // (ms on the clock, bytes)
};
