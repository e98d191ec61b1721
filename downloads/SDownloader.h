#pragma once

#include <QNetworkRequest>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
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
    };
    static constexpr int release = 33;
    static constexpr int transferTimeoutMs = 30000;

    // addresser turns a content address into the request to send (the
    // build's stand-ins, the certificate trust). Starts the thread.
    explicit SDownloader(Addresser addresser, QObject *parent = nullptr);
    ~SDownloader() override;

    // Header length of a media file by its first byte; -1 for none known.
    static int HeaderSize(int format);

    // GUI thread: set busy and running, then post the job.
    void PostFetch(qint64 job, const QString &addressTemplate, const QString &path, qint64 size);
    // GUI thread: clear running and abort the request in flight.
    void PostStop();
    // GUI thread: polls busy every 10 ms until the worker has closed its file.
    void WaitIdle();
    // How long a failed request waits before the next attempt (15 s; tests
    // shorten it). Set before the first job.
    void SetRetryPause(int ms) { retryPauseMs = ms; }
    // How long a request may transfer nothing (30 s; tests shorten it).
    void SetTransferTimeout(int ms) { timeoutMs = ms; }

    std::atomic<bool> busy{false};    // set by the GUI with a job, cleared by the worker after it
    std::atomic<bool> running{false}; // set by the GUI with a job, cleared to ask for a stop

signals:
    // Progress reports, then one last report per job (state -1 when
    // stopped, progress 1 or more when the file is complete), after which
    // the worker clears busy.
    void Reported(qint64 job, double progress, int state, int detail, bool last);

protected:
    void run() override;

private:
    void Fetch(qint64 job, const QString &addressTemplate, const QString &path, qint64 size);
    void Request(int format, int host, int attempt);
    void OnData();
    void OnFinished(int format, int host, int attempt);
    void Retry(int format, int host, int attempt, int steps);
    void End(double progress, int state, int detail);
    void Report(double progress, int state, int detail);
    double Progress() const;

    // Everything below is the worker thread's alone.
    Addresser addresser;
    int retryPauseMs = 15000;
    int timeoutMs = transferTimeoutMs;
    QObject *context; // lives in the thread; jobs run through it
    QNetworkAccessManager *manager = nullptr;
    QNetworkReply *reply = nullptr;
    QFile *file = nullptr;
    QTimer *pause = nullptr;
    QString addressTemplate;
    qint64 job = 0;
    qint64 total = 0;
    int error = Stopped;
    int shownPercent = -1;
};
