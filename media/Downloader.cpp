#include "Downloader.h"

#include "ContentHosts.h"
#include "EX.h"
#include "ErrorCodes.h"
#include "Kavo.h"
#include "LocalFetcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <algorithm>

namespace {
constexpr int timeoutStepMs = 1000;
// Hosts that rate-limit pause between bursts; a second is not enough.
constexpr int timeoutFloorMs = 5000;
constexpr int timeoutLimitMs = 20000;
constexpr int pauseStepMs = 100;
constexpr int haltPollMs = 100;
// From this many pauses on (the tenth pass over the hosts) the user is told.
constexpr int quietPauses = 10;
constexpr int mebibyte = 1048576;
// The header is present once a version-3 file holds more than this.
constexpr int headerPresent = 185;
// Codes the overlay explains: the file is missing on the host, or the host
// refuses it; their detail is the host's status.
constexpr int codeMissing = ErrorCode::HostMissing;
constexpr int codeRefused = ErrorCode::HostRefused;
constexpr int codeNoHost = ErrorCode::HostUnknownFile;
constexpr int codeWrite = 13;
constexpr int codeSpace = 14;
} // namespace

Downloader::Downloader() : addresser([](const QUrl &address) { return QNetworkRequest(address); }) {
    moveToThread(this);
    // The retry timer belongs to this thread, so it is made here once its
    // loop runs.
    QMetaObject::invokeMethod(
        this,
        [this] {
            pause = new QTimer(this);
            pause->setSingleShot(true);
            connect(pause, &QTimer::timeout, this, &Downloader::Request);
            transfer = new RangeFetch(this);
            transfer->SetTotalFromFirstByte([this](uchar first) -> qint64 {
                // The host decides the version of a file fetched from its start.
                const int h = Kavo::HeaderLength(first);
                if (h <= 0) return -1;
                version = first;
                total = payloadSize + h;
                // A fill that stops where the part ahead begins keeps its end.
                return aheadStart >= 0 ? std::min<int64_t>(total, aheadStart) : total;
            });
            connect(transfer, &RangeFetch::Wrote, this, &Downloader::OnWritten);
            connect(transfer, &RangeFetch::Ended, this, &Downloader::OnEnded);
        },
        Qt::QueuedConnection);
    start(QThread::InheritPriority);
}

Downloader::~Downloader() {
    stop = true;
    if (isRunning()) {
        // Whatever is in flight goes with its manager, on its own thread.
        QMetaObject::invokeMethod(
            this,
            [this] {
                Abort();
                delete transfer;
                transfer = nullptr;
                delete network;
                network = nullptr;
                delete pause;
                pause = nullptr;
            },
            Qt::BlockingQueuedConnection);
        quit();
        wait();
    }
}

void Downloader::SetAddresser(Addresser value) {
    QMetaObject::invokeMethod(
        this, [this, value] { addresser = value; }, Qt::QueuedConnection);
}

QString Downloader::Message() const {
    QMutexLocker locked(&messageLock);
    return message;
}

void Downloader::SetMessage(const QString &text) {
    QMutexLocker locked(&messageLock);
    message = text;
}

int Downloader::TransferTimeoutMs(int a, int n) {
    return std::clamp((a / (2 * std::max(n, 1)) + 1) * timeoutStepMs, timeoutFloorMs,
                      timeoutLimitMs);
}

bool Downloader::Secure(int a, int n, bool moved) {
    return ((a / (2 * std::max(n, 1))) % 2 == 1) != moved;
}

EX Downloader::Failure(const QFile &target) const {
    QMutexLocker locked(&messageLock);
    if (errorDetail == 0 && errorText.isEmpty()) return EX(error, target.error());
    return EX(error, errorDetail, errorText);
}

void Downloader::Fail(int code, int detail, const QString &text) {
    {
        QMutexLocker locked(&messageLock);
        errorDetail = detail;
        errorText = text;
    }
    error = code;
}

bool Downloader::Prepare(QFile &target, const QString &name, int64_t size, int hostMask) {
    Fail(0, 0);
    attempt = 0;
    stop = false;
    firstData = false;
    secureFirst = false;
    moves = 0;
    permanent = 0;
    restarted = false;
    runAhead = switching = false;
    rangesOnly = true;
    wanted = jumpTo = lastWant = -1;
    SetMessage(QString());

    const int64_t L = target.size();
    {
        QMutexLocker locked(&fileLock);
        version = LocalFetcher::FileVersion(target); // EX 581 beyond the newest
    }
    const int h = Kavo::HeaderLength(version);
    written = L;
    payloadSize = size;
    total = size + h;
    file = &target;
    // A part ahead left by a run that did not end (the program was killed)
    // is not trusted: nothing says how much of it was written.
    aheadStart = aheadEnd = -1;
    QFile::remove(AheadName(target.fileName()));
    // Nowhere to fetch from (tools and tests that play local files): the
    // file is all there is, as with LocalFetcher.
    if (L >= total || contentPath.isEmpty()) {
        firstData = true;
        return true;
    }

    const int64_t needed = total - L;
    const QStorageInfo volume(QFileInfo(target.fileName()).absolutePath());
    const int64_t free = volume.bytesAvailable();
    if (volume.isValid() && free >= 0 && free < needed) {
        const QString volumeName = volume.name().isEmpty() ? volume.rootPath() : volume.name();
        throw EX(ErrorCode::NoSpace, int((needed - free) / mebibyte), volumeName + QChar(0x200E));
    }

    hosts = ContentHosts::FromMask(hostMask);
    // Fisher-Yates, so that players spread over the hosts.
    for (int i = int(hosts.size()) - 1; i > 0; --i)
        std::swap(hosts[i], hosts[int(QRandomGenerator::system()->bounded(i + 1))]);
    requestPath = contentPath + name;
    busy = true;
    QMetaObject::invokeMethod(this, &Downloader::Request, Qt::QueuedConnection);

    if (version == Kavo::newestVersion && L > headerPresent) {
        firstData = true;
        return true;
    }
    return false;
}

void Downloader::Halt() {
    stop = true;
    QMetaObject::invokeMethod(this, &Downloader::Abort, Qt::QueuedConnection);
    while (busy)
        QThread::msleep(haltPollMs);
    // A part ahead that was not appended yet goes with the playback: the
    // file itself keeps every byte before its end.
    QMutexLocker locked(&fileLock);
    DropAhead();
}

int64_t Downloader::Front(int64_t at) const {
    QMutexLocker locked(&fileLock);
    const int64_t start = aheadStart;
    return start >= 0 && at >= start ? aheadEnd.load() : written.load();
}

bool Downloader::Want(int64_t at) {
    if (!Jumps()) return false;
    if (at != lastWant) {
        lastWant = at;
        QMetaObject::invokeMethod(
            this, [this, at] { Focus(at); }, Qt::QueuedConnection);
    }
    // The same test Focus makes: beyond both parts' reach a new one starts.
    QMutexLocker locked(&fileLock);
    const int64_t start = aheadStart;
    const bool nearAhead = start >= 0 && at >= start && at <= aheadEnd + jumpMargin;
    return rangesOnly && !nearAhead && at > written + jumpMargin;
}

qint64 Downloader::ReadAt(QFile &target, int64_t at, char *buffer, qint64 n) {
    const int64_t start = aheadStart;
    if (at < written || start < 0 || at < start) return Fetcher::ReadAt(target, at, buffer, n);
    n = std::min<qint64>(n, std::max<int64_t>(aheadEnd - at, 0));
    return Fetcher::ReadAt(ahead, at - start, buffer, n);
}

void Downloader::Focus(int64_t at) {
    wanted = at;
    if (stop || error != 0 || !busy) return;
    const int64_t start = aheadStart;
    const bool nearAhead = start >= 0 && at >= start && at <= aheadEnd + jumpMargin;
    const bool jump = rangesOnly && !nearAhead && at > written + jumpMargin;
    if (jump)
        jumpTo = at;
    else if (AheadRun() == runAhead)
        return; // the bytes come with the part being filled
    if (transfer->Running()) {
        switching = true; // its end starts the next request
        transfer->Abort();
    } else if (pause->isActive()) {
        // Between retries: the pause is for the host, not for another part.
        pause->stop();
        Request();
    }
    // Otherwise a request is on its way, and it takes the new part.
}

bool Downloader::AheadRun() const {
    const int64_t start = aheadStart;
    return start >= 0 && aheadEnd < total && wanted >= start;
}

bool Downloader::StartAhead(int64_t at) {
    QMutexLocker locked(&fileLock);
    DropAhead();
    ahead.setFileName(AheadName(file->fileName()));
    if (!ahead.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    aheadEnd = at;
    aheadStart = at;
    return true;
}

void Downloader::DropAhead() {
    if (ahead.isOpen()) ahead.close();
    if (!ahead.fileName().isEmpty()) QFile::remove(ahead.fileName());
    aheadStart = aheadEnd = -1;
}

bool Downloader::Merge() {
    // In blocks, so the reader waits for the lock no longer than one block
    // takes; what is copied already reads from the file.
    constexpr qint64 block = 1 << 20;
    QByteArray bytes;
    for (;;) {
        if (stop) return true; // the rest goes with the playback
        QMutexLocker locked(&fileLock);
        const int64_t start = aheadStart, end = aheadEnd, at = written;
        if (start < 0 || at < start) return true;
        if (at >= end) {
            DropAhead();
            return true;
        }
        const qint64 n = std::min<qint64>(block, end - at);
        bytes.resize(int(n));
        if (!ahead.seek(at - start) || ahead.read(bytes.data(), n) != n) return false;
        if (!file->seek(at) || file->write(bytes) != n) {
            file->resize(at);
            return false;
        }
        written = at + n;
    }
}

void Downloader::Request() {
    const int n = int(hosts.size());
    if (n == 0 && error == 0) Fail(codeNoHost, 0); // every host moved us away
    if (stop || error != 0) {
        busy = false;
        return;
    }
    if (jumpTo >= 0) {
        const int64_t at = jumpTo;
        jumpTo = -1;
        if (!StartAhead(at)) {
            Fail(codeWrite, int(ahead.error()));
            busy = false;
            return;
        }
    }
    // Made on the first request: a file already on disk never needs one, and
    // a manager loads the bearer plugins and their threads.
    if (!network) network = new QNetworkAccessManager(this);
    busy = true;
    runAhead = AheadRun();
    // The file's own fill stops where a part ahead begins.
    const int64_t start = aheadStart;
    const int64_t from = runAhead ? aheadEnd.load() : written.load();
    const int a = attempt++;
    place = a % n;
    hostText = QString("%1://dl%2")
                   .arg(Secure(a, n, secureFirst) ? "https" : "http")
                   .arg(ContentHosts::Number(hosts, a));
    asked = QUrl(hostText + requestPath + ContentHosts::FetchQuery(qint64(from), a, version));
    if (runAhead)
        transfer->SetFile(&ahead, &fileLock, start);
    else
        transfer->SetFile(file, &fileLock);
    transfer->SetTotal(!runAhead && start >= 0 ? start : total);
    transfer->Start(network, RangeFetch::Prepare(addresser(asked), from, TransferTimeoutMs(a, n)),
                    from);
}

void Downloader::OnWritten(qint64 bytes) {
    if (runAhead)
        aheadEnd = bytes;
    else
        written = bytes;
    moves = 0;
    permanent = 0;
    SetMessage(QString());
    firstData = true;
    if (onWritten) onWritten();
}

void Downloader::OnEnded(const RangeFetch::Result &r) {
    using End = RangeFetch::End;
    if (runAhead)
        aheadEnd = transfer->Written();
    else
        written = transfer->Written();
    if (stop) {
        busy = false;
        return;
    }
    if (switching) {
        // Ended to fill another part: no failure, no pause. Queued, so the
        // old answer is done with before the next one is asked for.
        switching = false;
        QMetaObject::invokeMethod(this, &Downloader::Request, Qt::QueuedConnection);
        return;
    }
    if (r.end == End::Stopped) {
        busy = false;
        return;
    }
    const int64_t start = aheadStart;
    if (r.end == End::Complete || (runAhead ? aheadEnd >= total : written >= total)) {
        // The file reached the part ahead: one file again.
        if (!runAhead && start >= 0 && written >= start && !Merge()) {
            Fail(codeWrite, int(file->error()));
            busy = false;
            return;
        }
        if (written >= total || stop) {
            busy = false; // the file is complete
            return;
        }
        Request(); // the other part's missing bytes
        return;
    }
    if (runAhead && (r.end == End::Restart || (r.end == End::Failed && r.status == 200))) {
        // The host sends only whole files, or cannot go on from that byte:
        // the file fills from its end only.
        rangesOnly = false;
        QMutexLocker locked(&fileLock);
        DropAhead();
        locked.unlock();
        Request();
        return;
    }
    switch (r.end) {
    case End::Moved:
        if (RangeFetch::SecureMove(asked, r.location) &&
            RangeFetch::MoveAllowed(asked, r.location, moves)) {
            // The usual move of a plain address to HTTPS: same host, safer road.
            ++moves;
            secureFirst = !Secure(attempt, int(hosts.size()), false);
            Request();
            return;
        }
        // Any other move drops the host; with none left, fetching ends.
        if (place < hosts.size()) hosts.removeAt(place);
        Request();
        return;
    case End::Restart:
        if (!restarted) {
            // The host cannot continue this file: start it anew in the newest
            // version, once.
            restarted = true;
            version = Kavo::newestVersion;
            total = payloadSize + Kavo::HeaderLength(version);
            if (Restart())
                Request();
            else
                Fail(codeWrite, int(file->error()));
            break;
        }
        Retry(r.networkError ? r.networkError : int(QNetworkReply::UnknownServerError));
        return;
    case End::Missing:
    case End::Refused:
        // Another host may still have the file; once every name has said
        // the same, it is so.
        if (++permanent >= PermanentTries(int(hosts.size()))) {
            Fail(r.end == End::Missing ? codeMissing : codeRefused, r.status);
            break;
        }
        Retry(r.networkError);
        return;
    case End::HostRefusal:
        Fail(r.status, 0);
        break;
    case End::Gone:
        Fail(codeWrite, int(QFileDevice::OpenError));
        break;
    case End::WriteFailed:
        if (r.diskFull) {
            const QStorageInfo volume(QFileInfo(file->fileName()).absolutePath());
            const QString name = volume.name().isEmpty() ? volume.rootPath() : volume.name();
            const int64_t needed = total - written - std::max<int64_t>(volume.bytesAvailable(), 0);
            Fail(codeSpace, int(std::max<int64_t>(needed, 1) / mebibyte + 1), name + QChar(0x200E));
        } else {
            Fail(codeWrite, r.fileError);
        }
        break;
    default:
        // No answer, an answer that disagrees, or one that ended early: the
        // file goes on from where it ends, after a pause.
        Retry(r.networkError ? r.networkError : int(QNetworkReply::UnknownServerError));
        return;
    }
    if (error != 0) busy = false;
}

void Downloader::Retry(int networkError) {
    const int count = std::max(int(hosts.size()), 1);
    const int k = std::min(attempt / (2 * count), 9);
    const int pauses = 2 * k + 2;
    if (pauses > quietPauses) {
        // The host's name means nothing to the learner; the number helps support.
        SetMessage(QCoreApplication::translate("Downloader", "DL Retrying %1.").arg(networkError));
    }
    // A timer rather than a sleep, so a stop ends the pause at once.
    pause->start(pauses * pauseStepMs);
}

bool Downloader::Restart() {
    QMutexLocker locked(&fileLock);
    // A part ahead of the old version's bytes is not the new file's.
    DropAhead();
    if (!file->resize(0)) return false;
    written = 0;
    return true;
}

void Downloader::Abort() {
    if (pause) pause->stop();
    if (transfer && transfer->Running())
        transfer->Abort(); // its end clears busy, with stop set
    else
        busy = false;
}
