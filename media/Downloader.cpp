#include "Downloader.h"

#include "BuildProfile.h"
#include "ContentHosts.h"
#include "EX.h"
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
constexpr int timeoutLimitMs = 20000;
constexpr int pauseStepMs = 100;
constexpr int haltPollMs = 100;
// From this many pauses on (the tenth pass over the hosts) the user is told.
constexpr int quietPauses = 10;
constexpr int mebibyte = 1048576;
// The header is present once a version-3 file holds more than this.
constexpr int headerPresent = 185;
constexpr int statusRestart = 500;
constexpr int statusWhole = 200; // a full body, where 206 is a resumed one
// Qt's default (no limit) lets its HTTP thread pull the whole socket backlog
// into fresh blocks, and the page faults cost several times the transfer
// itself; a bound leaves the buffering to TCP and keeps blocks reused.
constexpr qint64 replyBufferBytes = 256 * 1024;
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
    return std::min((a / (2 * std::max(n, 1)) + 1) * timeoutStepMs, timeoutLimitMs);
}

bool Downloader::Prepare(QFile &target, const QString &name, int64_t size, int hostMask) {
    error = 0;
    attempt = 0;
    stop = false;
    firstData = false;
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
        throw EX(14, int((needed - free) / mebibyte), volumeName + QChar(0x200E));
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
}

void Downloader::Request() {
    const int n = int(hosts.size());
    if (n == 0 && error == 0) error = 580; // every host redirected us away
    if (stop || error != 0) {
        busy = false;
        return;
    }
    // Made on the first request: a file already on disk never needs one, and
    // a manager loads the bearer plugins and their threads.
    if (!network) network = new QNetworkAccessManager(this);
    busy = true;
    const int a = attempt++;
    const QString host = QString("http://dl%1").arg(ContentHosts::Number(hosts, a));
    const QUrl address(QString("%1%2?bytes=%3&r=%4&f=%5&v=%6")
                           .arg(host, requestPath)
                           .arg(qint64(written))
                           .arg(a)
                           .arg(version)
                           .arg(BuildProfile::release));
    QNetworkRequest request = addresser(address);
    request.setTransferTimeout(TransferTimeoutMs(a, n));
    // A 3xx drops the host: it is never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    askedFrom = written;
    reply = network->get(request);
    reply->setReadBufferSize(replyBufferBytes);
    QNetworkReply *current = reply;
    connect(current, &QNetworkReply::readyRead, this, &Downloader::OnData);
    connect(current, &QNetworkReply::finished, this,
            [this, host, place = a % n, n] { OnFinished(host, place, n); });
}

void Downloader::OnData() {
    if (!reply) return;
    if (stop) {
        reply->abort();
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status > 299) {
        reply->readAll(); // a refusal's body; the finish handler decides
        return;
    }
    SetMessage(QString());
    QByteArray data = reply->readAll();
    if (data.isEmpty()) return;
    if (askedFrom > 0 && status == statusWhole) {
        // The host did not resume: its body is the file from byte 0, which
        // appended here would corrupt it. It replaces the partial file.
        askedFrom = 0;
        if (!Restart()) {
            stop = true;
            error = 13;
            reply->abort();
            return;
        }
    }
    const int64_t at = written;
    if (at == 0) {
        // The host decides the version of a file fetched from its start.
        const int h = Kavo::HeaderLength(uint8_t(data[0]));
        if (h > 0) {
            version = uint8_t(data[0]);
            total = payloadSize + h;
        }
    }
    // A host that sends more than the file holds is cut off at its end.
    const bool overlong = at + data.size() > total;
    if (overlong) data.truncate(int(std::max<int64_t>(total - at, 0)));

    bool ok;
    {
        QMutexLocker locked(&fileLock);
        ok = file->seek(at) && file->write(data) == data.size();
        if (ok) written = at + data.size();
    }
    if (!ok) {
        stop = true;
        error = 13;
        reply->abort();
        return;
    }
    firstData = true;
    if (onWritten) onWritten();
    if (overlong) reply->abort();
}

void Downloader::OnFinished(const QString &host, int place, int count) {
    QNetworkReply *finished = reply;
    reply = nullptr;
    if (!finished) return;
    const int e = int(finished->error());
    const int status = finished->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    finished->deleteLater();

    if (stop || written >= total) {
        busy = false; // stopped, or the file is complete
    } else if (e == 0 && status <= 299) {
        // The transfer ended early without an error: go on from where the
        // file ends, like after a lost connection.
        Retry(QNetworkReply::RemoteHostClosedError, host, count);
    } else if (status >= 300 && status <= 399) {
        if (place < hosts.size()) hosts.removeAt(place);
        Request();
    } else if (status == statusRestart && written > 0) {
        // The host cannot continue this file: start it anew in the newest
        // version.
        version = Kavo::newestVersion;
        total = payloadSize + Kavo::HeaderLength(version);
        if (Restart())
            Request();
        else
            error = 13;
    } else if (status > statusRestart) {
        error = status;
    } else {
        // Network failures, 4xx, and a 500 for a file fetched from its start
        // (truncating would change nothing) are retried after a pause.
        Retry(e ? e : int(QNetworkReply::UnknownServerError), host, count);
    }
    if (error != 0) busy = false;
}

void Downloader::Retry(int networkError, const QString &host, int count) {
    const int k = std::min(attempt / (2 * std::max(count, 1)), 9);
    const int pauses = 2 * k + 2;
    if (pauses > quietPauses) {
        SetMessage(QCoreApplication::translate("QObject", "Error %1 while downloading from %2")
                       .arg(networkError)
                       .arg(host));
    }
    // A timer rather than a sleep, so a stop ends the pause at once.
    pause->start(pauses * pauseStepMs);
}

bool Downloader::Restart() {
    QMutexLocker locked(&fileLock);
    if (!file->resize(0)) return false;
    written = 0;
    return true;
}

void Downloader::Abort() {
    if (pause) pause->stop();
    if (reply)
        reply->abort(); // its finish handler clears busy, with stop set
    else
        busy = false;
}
