#pragma once

#include "DownloadStore.h"

#include <QWidget>

class BButton;
class QHBoxLayout;
class QLabel;
class WLoad;

// One queued file of the download list: the delete button, the elided
// name, the percent, and a busy indicator or an error icon once needed.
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

    const DownloadRow &Row() const { return row; }
    int State() const { return state; }
    bool Busy() const;
    QLabel *Percent() const { return percent; }
    QLabel *ErrorIcon() const { return errorIcon; }
    // What went wrong, in words, under the name; hidden while all is well.
    QLabel *Problem() const { return problem; }
    // The words for a row state above 0 (empty for none).
    static QString Describe(int state, int detail);
    BButton *Remove() const { return remove; }

signals:
    void RemoveAsked(WDownload *row);

private:
    DownloadRow row;
    int state = 0;
    BButton *remove;
    QLabel *percent;
    QLabel *problem;
    QHBoxLayout *bar; // the name's row
    WLoad *load = nullptr;
    QLabel *errorIcon = nullptr;
};
