#include "SDownloader.h"

#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
constexpr int stepMs = 100;
constexpr int idlePollMs = 10;
constexpr qint64 readBufferBytes = 256 * 1024;
} // namespace

SDownloader::SDownloader(Addresser address, QObject *parent)
    : QThread(parent), addresser(std::move(address)), context(new QObject) {
    context->moveToThread(this);
    start();
}

SDownloader::~SDownloader() {
    running = false;
    PostStop();
    quit();
    wait();
    delete context;
}

void SDownloader::run() {
    manager = new QNetworkAccessManager;
    manager->setAutoDeleteReplies(true);
    manager->setTransferTimeout(transferTimeoutMs);
    file = new QFile;
    pause = new QTimer;
    pause->setSingleShot(true);
    exec();
    // The loop has ended: whatever is still open goes on this thread.
    if (reply) reply->abort();
    delete pause;
    delete file;
    delete manager;
    reply = nullptr;
}

int SDownloader::HeaderSize(int format) {
    switch (format) {
    case 0:
    case 2:
        return 186;
    case 1:
    case 3:
        return 184;
    default:
        return -1;
    }
}

void SDownloader::PostFetch(qint64 id, const QString &tmpl, const QString &path, qint64 size) {
    busy = true;
    running = true;
    QMetaObject::invokeMethod(
        context, [this, id, tmpl, path, size] { Fetch(id, tmpl, path, size); },
        Qt::QueuedConnection);
}

void SDownloader::PostStop() {
    running = false;
    QMetaObject::invokeMethod(
        context,
        [this] {
            if (reply) reply->abort();
        },
        Qt::QueuedConnection);
}

void SDownloader::WaitIdle() {
    while (busy)
        QThread::msleep(idlePollMs);
}

double SDownloader::Progress() const {
    return total > 0 ? double(file->size()) / double(total) : 0.0;
}

void SDownloader::Report(double progress, int state, int detail) {
    // The list shows whole percents: a step that shows nothing new is not sent.
    const int percent = int(std::floor(progress * 100));
    if (state == Waiting && progress < 1 && percent == shownPercent) return;
    shownPercent = percent;
    emit Reported(job, progress, state, detail, false);
}

void SDownloader::End(double progress, int state, int detail) {
    file->close();
    shownPercent = -1;
    emit Reported(job, progress, state, detail, true);
    busy = false;
}

void SDownloader::Fetch(qint64 id, const QString &tmpl, const QString &path, qint64 size) {
    job = id;
    error = Stopped;
    total = 0;
    shownPercent = -1;
    addressTemplate = tmpl;
    file->setFileName(path);
    // Unbuffered: what the file holds is what a restart resumes from.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        End(0, OpenFailed, int(file->error()));
        return;
    }
    const qint64 present = file->size();
    int format = 3;
    if (present > 0) {
        char first = 0;
        format = file->getChar(&first) ? uchar(first) : 0;
    }
    const int header = HeaderSize(format);
    if (header < 0) {
        // Not a media file this program writes: leave it as it is.
        End(0, UnknownFormat, format);
        return;
    }
    total = header + size;
    if (present >= total) {
        End(1.0, Waiting, 0);
        return;
    }
    const double progress = Progress();
    if (!file->seek(present)) {
        End(progress, OpenFailed, int(file->error()));
        return;
    }
    const QStorageInfo volume(path);
    if (volume.isValid() && volume.bytesAvailable() - (total - present) < 0) {
        End(progress, NoSpace, 0);
        return;
    }
    Report(progress, Waiting, 0);
    Request(format, 0, 0);
}

void SDownloader::Request(int format, int host, int attempt) {
    if (!running) {
        End(Progress(), error, int(file->error()));
        return;
    }
    const QString address =
        addressTemplate.arg(attempt % 2 ? "s" : "", QString::number(host)) +
        QString("?r=%1&f=%2&v=%3&bytes=%4").arg(attempt).arg(format).arg(release).arg(file->size());
    QNetworkRequest request = addresser(QUrl(address));
    request.setTransferTimeout(timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    reply = manager->get(request);
    // Unbounded, Qt pulls the socket's whole backlog into fresh memory and
    // runs at a fraction of the link; a bounded buffer leaves the pacing to TCP.
    reply->setReadBufferSize(readBufferBytes);
    connect(reply, &QNetworkReply::readyRead, context, [this] { OnData(); });
    connect(reply, &QNetworkReply::finished, context,
            [this, format, host, attempt] { OnFinished(format, host, attempt); });
}

void SDownloader::OnData() {
    if (!reply || !running || reply->error() != QNetworkReply::NoError) return;
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 300) return;
    const QByteArray data = reply->readAll();
    if (file->write(data) < data.size()) {
        error = WriteFailed;
        reply->abort();
        return;
    }
    Report(Progress(), Waiting, 0);
}

void SDownloader::OnFinished(int format, int host, int attempt) {
    const QNetworkReply::NetworkError failure = reply->error();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Bytes that came with the last signal are still to be written.
    if (running && error == Stopped && failure == QNetworkReply::NoError && status < 300 &&
        reply->bytesAvailable() > 0)
        OnData();
    reply = nullptr;
    const double progress = Progress();
    // Qt finishes a 3xx without an error of its own when redirects are not
    // followed, so a status of 300 or more counts as a failed request too.
    if (running && error == Stopped && (failure != QNetworkReply::NoError || status >= 300)) {
        if (status >= 300 && status <= 399) {
            Request(format, status - 300, 0);
            return;
        }
        if (status < 300) {
            Retry(format, host, attempt + 1, retryPauseMs / stepMs);
            return;
        }
        if (status == 400) {
            if (file->resize(0) && file->seek(0)) {
                Request(0, 0, 0);
                return;
            }
        }
        error = status;
    }
    End(progress, error, int(file->error()));
}

void SDownloader::Retry(int format, int host, int attempt, int steps) {
    if (!running) {
        End(Progress(), error, int(file->error()));
        return;
    }
    if (steps <= 0) {
        Request(format, host, attempt);
        return;
    }
    // Short steps, so a stop is seen soon and the loop stays free for it.
    pause->disconnect();
    connect(pause, &QTimer::timeout, context,
            [this, format, host, attempt, steps] { Retry(format, host, attempt, steps - 1); });
    pause->start(stepMs);
}
