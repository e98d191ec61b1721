#pragma once

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <functional>

class QFileDevice;
class QMutex;
class QNetworkAccessManager;

// One transfer of a media file's missing part from a content host, with the
// rules every fetcher of the program shares: the request (a standard Range
// header with every resumption), the check of the answer before a byte is
// written (206 from where it was asked, or 200 with the whole file, which
// replaces what is there), writes that never pass the file's declared end,
// and what the end of the answer means. Host choice, pauses and what the
// user is told stay with the caller, which also owns the thread: the object
// lives on the caller's thread and its signals arrive there.
class RangeFetch : public QObject {
    Q_OBJECT
public:
    enum class End {
        Complete,    // the file holds its declared size
        Short,       // the answer ended before the file's end, or was cut
        Stopped,     // Abort()
        Moved,       // a 3xx; location names where
        Restart,     // 500 to a resumption: the host cannot continue this file
        Missing,     // 404, 410, or 416 for a file fetched from its start
        Refused,     // 401, 403
        HostRefusal, // a status above 500: the content host's own refusals
        Failed,      // no answer, a 5xx, another 4xx, or an answer that disagrees
        WriteFailed, // the disk refused the bytes
        Gone,        // the file was deleted under the transfer
    };
    struct Result {
        End end = End::Failed;
        int status = 0;       // HTTP status, 0 for none
        int networkError = 0; // QNetworkReply::NetworkError
        int fileError = 0;    // QFileDevice::FileError, with WriteFailed
        bool diskFull = false;
        QUrl location; // with Moved, as the host wrote it
    };

    explicit RangeFetch(QObject *parent = nullptr);
    ~RangeFetch() override;

    // The file the bytes go to, and the lock that guards its position when
    // another thread reads it (null when none does). Between transfers.
    // With a base, the file holds the media file's bytes from that offset
    // on, at its own offset 0; a 200 then cannot replace it and is refused.
    void SetFile(QFileDevice *file, QMutex *lock, qint64 base = 0);
    // Header plus payload: nothing is ever written beyond it.
    void SetTotal(qint64 bytes) { total = bytes; }
    qint64 Total() const { return total; }
    // For a body that starts at byte 0: the total its first byte implies
    // (the format decides the header's length), or -1 to keep the total.
    void SetTotalFromFirstByte(std::function<qint64(uchar)> rule) { fromFirstByte = rule; }

    // The request for the bytes from `from` on: the caller's request (its
    // address and host handling) with the Range header, the transfer
    // time-out, and redirects left to the caller.
    static QNetworkRequest Prepare(QNetworkRequest request, qint64 from, int timeoutMs);
    // Sends a GET for the rest of the file; `from` is where the file ends.
    void Start(QNetworkAccessManager *manager, const QNetworkRequest &request, qint64 from);
    // Ends the transfer; Ended(Stopped) follows.
    void Abort();
    bool Running() const { return reply != nullptr; }

    // Bytes the file holds (header included), as last written or found.
    // Any thread.
    qint64 Written() const { return written; }

    // A host move is followed at most this many times in a row; a move to
    // the very host just asked counts as a failure at once.
    static constexpr int movesInARow = 3;
    // Whether a move from `asked` to `to` may be followed, given the moves
    // already followed since the last transfer that brought data.
    static bool MoveAllowed(const QUrl &asked, const QUrl &to, int movesSoFar);
    // A move that only asks for the same host over HTTPS.
    static bool SecureMove(const QUrl &asked, const QUrl &to);

    // The first byte a 206's Content-Range names, -1 when it names none.
    static qint64 RangeStart(const QByteArray &contentRange);

signals:
    // After each block written; `written` as Written().
    void Wrote(qint64 written);
    void Ended(const RangeFetch::Result &result);

private:
    void OnData();
    void OnFinished();
    // Checks and writes what the reply holds.
    void Consume();
    // Checks the answer once, before its first byte is written.
    bool Accept();
    bool Write(QByteArray data);
    bool Truncate();
    void Finish(Result result);

    QFileDevice *file = nullptr;
    QMutex *lock = nullptr;
    qint64 base = 0; // the media file's offset of the file's first byte
    qint64 total = 0;
    std::function<qint64(uchar)> fromFirstByte;
    std::atomic<qint64> written{0}; // written here, read by any thread
    QNetworkReply *reply = nullptr;
    qint64 from = 0;
    bool checked = false;   // the answer was accepted
    bool refused = false;   // the answer's body is not the file's
    bool disagreed = false; // a 206 from elsewhere than asked, or an odd 2xx
    bool stopped = false;   // Abort() was called
    bool cutShort = false;  // the body went past the file's end and was cut
    Result writeFailure;    // set when the disk refused
};
