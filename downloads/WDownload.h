#pragma once

#include "DownloadStore.h"

#include <QWidget>

class BButton;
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
    BButton *Remove() const { return remove; }

signals:
    void RemoveAsked(WDownload *row);

private:
    DownloadRow row;
    int state = 0;
    BButton *remove;
    QLabel *percent;
    WLoad *load = nullptr;
    QLabel *errorIcon = nullptr;
};
