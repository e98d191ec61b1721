#pragma once

#include "Fetcher.h"

#include <QList>
#include <QMutex>
#include <QNetworkRequest>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches the missing bytes of the item that plays from the content hosts
// and appends them to the reader's own file, resuming at the file's length.
// One request at a time, spread over the host names the item allows;
// network failures are retried with growing pauses. The object lives in its
// own thread (an event loop); Prepare and Halt are called from the decoder
// thread, everything else runs here (docs/threads.md).
class Downloader : public QThread, public Fetcher {
    Q_OBJECT
public:
    // Turns a content address ("http://dl<n>" + content path + file name +
    // query) into the request this build sends; the default sends it as it
    // stands. Called on the fetcher's thread.
    using Addresser = std::function<QNetworkRequest(const QUrl &address)>;

    Downloader();
    ~Downloader() override;

    // Any thread, between playbacks.
    void SetAddresser(Addresser addresser);
    // Decoder thread, between playbacks: where the course lies on the hosts,
    // continuing a host name after its number ("." + domain + "/.../").
    // Empty: nothing is fetched, the file is all there is.
    void SetContentPath(const QString &path) { contentPath = path; }
    // Called on the fetcher's thread after each write.
    void SetOnWritten(std::function<void()> callback) { onWritten = std::move(callback); }

    // Decoder thread, like the content path it reads.
    bool Fetches() const override { return !contentPath.isEmpty(); }
    bool Prepare(QFile &file, const QString &name, int64_t payloadSize, int hostMask) override;
    int64_t Written() const override { return written; }
    int Error() const override { return error; }
    QString Message() const override;
    bool FirstData() const override { return firstData; }
    QMutex &FileLock() override { return fileLock; }

    // Decoder thread: ends fetching for the current file and returns once
    // nothing is in flight, so the file may be closed.
    void Halt() override;
    bool Busy() const { return busy; }
    // Requests sent for the current file.
    int Attempts() const { return attempt; }

    // Transfer time-out of request a over n hosts: it grows with each full
    // round of both names of every host.
    static int TransferTimeoutMs(int a, int n);

private:
    void Request();
    void OnData();
    void OnFinished(const QString &host, int place, int count);
    void Abort();
    // Empties the file, for a fetch from byte 0; false if it cannot.
    bool Restart();
    void Retry(int networkError, const QString &host, int count);
    void SetMessage(const QString &text);

    // Read by the decoder thread without the lock, written here.
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> firstData{false};
    std::atomic<int> error{0};
    std::atomic<int64_t> written{0};
    std::atomic<int> attempt{0};
    mutable QMutex messageLock;
    QString message; // under messageLock

    // Set by Prepare while idle, then used on the fetcher's thread only
    // (the queued Request orders the two).
    int version = 3;
    int64_t payloadSize = 0;
    int64_t total = 0; // header plus payload: nothing is written beyond it
    QList<int> hosts;
    QString requestPath;
    QString contentPath; // decoder thread
    QFile *file = nullptr;
    QMutex fileLock; // the file's position, shared with the reader

    // Fetcher's thread only.
    Addresser addresser;
    std::function<void()> onWritten;
    QNetworkAccessManager *network = nullptr;
    QNetworkReply *reply = nullptr;
    int64_t askedFrom = 0;   // the byte the current reply was asked to start at
    QTimer *pause = nullptr; // the wait before a retry
};
