#pragma once

#include "RangeFetch.h"

#include <QElapsedTimer>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QTimer;
class QUrl;

// The download list's worker: a thread with its own event loop that fetches
// one queued file at a time from the content hosts by byte ranges, appending
// to what the file already holds. The GUI thread posts jobs (Fetch, Stop)
// and reads the two flags; the worker answers only with Reported.
class SDownloader : public QThread {
    Q_OBJECT
public:
    using Addresser = std::function<QNetworkRequest(const QUrl &)>;

    // Row states the worker reports besides HTTP statuses above 400.
    enum State {
        Stopped = -1,
        Waiting = 0,
        NoSpace = 1,
        OpenFailed = 2,
        WriteFailed = 3,
        UnknownFormat = 4, // a partial file whose first byte names no format
        CourseMissing = 5, // the row's course is no longer in the library
        MovedAway = 6,     // the hosts sent the download elsewhere again and again
        FileGone = 7,      // the file was deleted while it downloaded
    };
    static constexpr int transferTimeoutMs = 30000;

    // addresser turns a content address into the request to send (the
    // build's stand-ins, the certificate trust). Starts the thread.
    explicit SDownloader(Addresser addresser, QObject *parent = nullptr);
    ~SDownloader() override;

    // GUI thread: set busy and running, then post the job. hostMask names the
    // hosts the item allows.
    void PostFetch(qint64 job, const QString &addressTemplate, const QString &path, qint64 size,
                   int hostMask = 1);
    // GUI thread: clear running and abort the request in flight.
    void PostStop();
    // GUI thread: polls busy every 10 ms until the worker has closed its file
    // (after PostStop, when a course leaves or the store is reset).
    void WaitIdle();
    // How long a failed request waits before the next attempt (15 s; tests
    // shorten it). Set before the first job.
    void SetRetryPause(int ms) { retryPauseMs = ms; }
    // How long a request may transfer nothing (30 s; tests shorten it).
    void SetTransferTimeout(int ms) { timeoutMs = ms; }
    // Makes the file object of each job (a plain QFile unless a test wants
    // one that fails). Set before the first job.
    void SetFileMaker(std::function<QFile *()> maker) { makeFile = std::move(maker); }
    // The host number of request `attempt` over the allowed host indexes:
    // both schemes of one name, then the next name.
    static int HostNumber(const QList<int> &hosts, int attempt);

    std::atomic<bool> busy{false};    // set by the GUI with a job, cleared by the worker when done
    std::atomic<bool> running{false}; // set by the GUI with a job, cleared to ask for a stop

signals:
    // Progress reports, then one last report per job (state -1 when
    // stopped, progress 1 or more when the file is complete), which the
    // worker sends once it has closed the file and cleared busy.
    void Reported(qint64 job, double progress, int state, int detail, bool last);

protected:
    void run() override;

private:
    void Fetch(qint64 job, const QString &addressTemplate, const QString &path, qint64 size,
               int hostMask);
    void Request();
    void OnEnded(const RangeFetch::Result &result);
    void Retry(int steps);
    void End(double progress, int state, int detail);
    void Report(double progress, int state, int detail);
    double Progress() const;

    // Everything below is the worker thread's alone.
    Addresser addresser;
    int retryPauseMs = 15000;
    int timeoutMs = transferTimeoutMs;
    QObject *context; // lives in the thread; jobs run through it
    std::function<QFile *()> makeFile;
    QNetworkAccessManager *manager = nullptr;
    RangeFetch *transfer = nullptr;
    QFile *file = nullptr;
    QTimer *pause = nullptr;
    QString addressTemplate;
    QList<int> hosts; // the item's host indexes
    qint64 job = 0;
    qint64 payload = 0; // the item's size, without the header
    qint64 total = 0;
    qint64 have = 0; // bytes the file holds
    int error = Stopped;
    int shownPercent = -1;
    QElapsedTimer sinceReport; // since the last progress report
    // The request in flight: its address before the stand-in and its terms.
    QUrl asked;
    int format = 3, host = 0, attempt = 0;
    int moves = 0;          // host moves followed since bytes last came
    bool restarted = false; // the file was started anew once already
};
