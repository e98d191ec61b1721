#pragma once

#include "Fetcher.h"
#include "RangeFetch.h"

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

// Fetches the missing bytes of the item that plays from the content hosts
// and appends them to the reader's own file, resuming at the file's length.
// One request at a time, spread over the host names the item allows;
// network failures are retried with growing pauses. A seek far ahead of the
// file's end starts a second part at the sought byte, kept in a file of its
// own beside the media file until the gap is filled and it is appended
// (docs/content-hosts.md). The object lives in its own thread (an event
// loop); Prepare, Halt and the reader's calls come from the decoder thread,
// everything else runs here (docs/threads.md).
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
    EX Failure(const QFile &file) const override;
    QString Message() const override;
    bool FirstData() const override { return firstData; }
    QMutex &FileLock() override { return fileLock; }
    int64_t Front(int64_t at) const override;
    bool Want(int64_t at) override;
    bool Jumps() const override { return Fetches(); }
    qint64 ReadAt(QFile &file, int64_t at, char *buffer, qint64 n) override;

    // Decoder thread: ends fetching for the current file and returns once
    // nothing is in flight, so the file may be closed.
    void Halt() override;
    bool Busy() const { return busy; }
    // Requests sent for the current file.
    int Attempts() const { return attempt; }
    // Where the part ahead of the file's end starts, -1 when there is none.
    int64_t AheadStart() const { return aheadStart; }
    // The file that holds that part: the media file's name with ".ahead".
    static QString AheadName(const QString &mediaFile) { return mediaFile + ".ahead"; }
    // A sought byte at most this far beyond the end of the part being
    // filled is waited for; further, a new part starts there.
    static constexpr int64_t jumpMargin = 256 << 10;

    // Transfer time-out of request a over n hosts: it grows with each full
    // round of both names of every host, from a floor that lets a host
    // pause briefly.
    static int TransferTimeoutMs(int a, int n);
    // Whether request a over n hosts goes over HTTPS: every other round of
    // both names of every host, the first one plain unless a host moved us.
    static bool Secure(int a, int n, bool moved);
    // Answers that say the file is missing or closed are believed after
    // this many, each host name asked once.
    static int PermanentTries(int n) { return std::max(2, 2 * n); }

private:
    // Fetcher's thread: the reader waits for the byte at `at`.
    void Focus(int64_t at);
    // Starts the part ahead at `at`, in place of any earlier one.
    bool StartAhead(int64_t at);
    // Appends the part ahead to the file once the file reaches it.
    bool Merge();
    // Closes and removes the part ahead (under fileLock).
    void DropAhead();
    // Whether the next request fills the part ahead rather than the file.
    bool AheadRun() const;
    void Request();
    void OnWritten(qint64 bytes);
    void OnEnded(const RangeFetch::Result &result);
    void Abort();
    // Empties the file, for a fetch from byte 0; false if it cannot.
    bool Restart();
    void Retry(int networkError);
    void Fail(int code, int detail, const QString &text = QString());
    void SetMessage(const QString &text);

    // Read by the decoder thread without the lock, written here.
    std::atomic<bool> busy{false};
    std::atomic<bool> stop{false};
    std::atomic<bool> firstData{false};
    std::atomic<int> error{0};
    int errorDetail = 0; // under messageLock, with errorText
    QString errorText;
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
    mutable QMutex fileLock; // the file's position, shared with the reader

    // The part ahead: bytes [aheadStart, aheadEnd) of the media file, held
    // in `ahead` from its offset 0. Written here under fileLock; the
    // reader reads the three under it too (Front, ReadAt).
    QFile ahead;
    std::atomic<int64_t> aheadStart{-1};
    std::atomic<int64_t> aheadEnd{-1};
    // Decoder thread only: the last byte handed to Focus.
    int64_t lastWant = -1;

    // Fetcher's thread only.
    Addresser addresser;
    std::function<void()> onWritten;
    QNetworkAccessManager *network = nullptr;
    RangeFetch *transfer = nullptr;
    QTimer *pause = nullptr; // the wait before a retry
    // The request in flight: its address before the stand-in, the host's
    // text for the user and its place in the host list.
    QUrl asked;
    QString hostText;
    int place = 0;
    bool secureFirst = false; // a host moved us to HTTPS
    int moves = 0;            // host moves followed since bytes last came
    int permanent = 0;        // missing or refused answers in a row
    bool restarted = false;   // the file was started anew once already
    bool runAhead = false;    // the request in flight fills the part ahead
    int64_t wanted = -1;      // where the reader waits, -1 from the start
    int64_t jumpTo = -1;      // a part ahead to start once the transfer ended
    bool switching = false;   // the transfer was ended to fill another part
    bool rangesOnly = true;   // the host resumes from any byte; a 200 says not
};
