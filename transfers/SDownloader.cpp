#include "SDownloader.h"

#include "ContentHosts.h"
#include "MediaFiles.h"

#include <QFile>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QStorageInfo>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
constexpr int stepMs = 100;
constexpr int idlePollMs = 10;
constexpr int reportEveryMs = 1000;
constexpr int statusRestart = 400; // the list's hosts: fetch the file anew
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
    pause = new QTimer;
    pause->setSingleShot(true);
    transfer = new RangeFetch;
    transfer->SetTotalFromFirstByte([this](uchar first) -> qint64 {
        const int header = MediaFiles::HeaderLength(first);
        return header < 0 ? -1 : payload + header;
    });
    connect(transfer, &RangeFetch::Wrote, context, [this](qint64 written) {
        have = written;
        total = transfer->Total();
        moves = 0;
        Report(Progress(), Waiting, 0);
    });
    connect(transfer, &RangeFetch::Ended, context,
            [this](const RangeFetch::Result &r) { OnEnded(r); });
    exec();
    // The loop has ended: whatever is still open goes on this thread.
    delete transfer;
    delete pause;
    delete file;
    delete manager;
}

int SDownloader::HostNumber(const QList<int> &allowed, int a) {
    return ContentHosts::Number(allowed, a / 2);
}

void SDownloader::PostFetch(qint64 id, const QString &tmpl, const QString &path, qint64 size,
                            int hostMask) {
    busy = true;
    running = true;
    QMetaObject::invokeMethod(
        context, [this, id, tmpl, path, size, hostMask] { Fetch(id, tmpl, path, size, hostMask); },
        Qt::QueuedConnection);
}

void SDownloader::PostStop() {
    running = false;
    QMetaObject::invokeMethod(
        context,
        [this] {
            if (transfer && transfer->Running()) transfer->Abort();
        },
        Qt::QueuedConnection);
}

void SDownloader::WaitIdle() {
    while (busy)
        QThread::msleep(idlePollMs);
}

double SDownloader::Progress() const {
    return total > 0 ? double(have) / double(total) : 0.0;
}

void SDownloader::Report(double progress, int state, int detail) {
    // The list shows whole percents, and the speed and time left once a
    // second: a step that shows nothing new is not sent.
    const int percent = int(std::floor(progress * 100));
    if (state == Waiting && progress < 1 && percent == shownPercent && sinceReport.isValid() &&
        sinceReport.elapsed() < reportEveryMs)
        return;
    shownPercent = percent;
    sinceReport.start();
    emit Reported(job, progress, state, detail, false);
}

void SDownloader::End(double progress, int state, int detail) {
    file->close();
    shownPercent = -1;
    sinceReport.invalidate();
    // Idle before the last report leaves: the GUI thread that takes it may
    // post the next job at once, without waiting.
    busy = false;
    emit Reported(job, progress, state, detail, true);
}

void SDownloader::Fetch(qint64 id, const QString &tmpl, const QString &path, qint64 size,
                        int hostMask) {
    job = id;
    error = Stopped;
    total = 0;
    shownPercent = -1;
    moves = 0;
    restarted = false;
    addressTemplate = tmpl;
    hosts = ContentHosts::FromMask(hostMask);
    // Made on the first job, so a maker set after construction is used.
    if (!file) file = makeFile ? makeFile() : new QFile;
    file->setFileName(path);
    // Unbuffered: what the file holds is what a restart resumes from.
    if (!file->open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        End(0, OpenFailed, int(file->error()));
        return;
    }
    const qint64 present = file->size();
    format = 3;
    if (present > 0) {
        char first = 0;
        format = file->getChar(&first) ? uchar(first) : 0;
    }
    const int header = MediaFiles::HeaderLength(format);
    if (header < 0) {
        // Not a media file this program writes: leave it as it is.
        End(0, UnknownFormat, format);
        return;
    }
    payload = size;
    total = header + size;
    have = present;
    transfer->SetFile(file, nullptr);
    if (present >= total) {
        End(1.0, Waiting, 0);
        return;
    }
    const double progress = double(present) / double(total);
    const QStorageInfo volume(path);
    if (volume.isValid() && volume.bytesAvailable() - (total - present) < 0) {
        End(progress, NoSpace, 0);
        return;
    }
    Report(progress, Waiting, 0);
    host = HostNumber(hosts, 0);
    attempt = 0;
    Request();
}

void SDownloader::Request() {
    if (!running) {
        End(Progress(), error, 0);
        return;
    }
    asked = QUrl(addressTemplate.arg(attempt % 2 ? "s" : "", QString::number(host)) +
                 ContentHosts::ListQuery(have, attempt, format));
    transfer->SetTotal(total);
    transfer->Start(manager, RangeFetch::Prepare(addresser(asked), have, timeoutMs), have);
}

void SDownloader::OnEnded(const RangeFetch::Result &r) {
    using E = RangeFetch::End;
    have = transfer->Written();
    total = transfer->Total();
    if (r.end == E::Complete || have >= total) {
        End(1.0, Waiting, 0);
        return;
    }
    if (!running || r.end == E::Stopped) {
        End(Progress(), error, 0);
        return;
    }
    switch (r.end) {
    case E::Moved:
        // The host names another host by its status; a move back to the
        // host just asked, or one move after another, is a loop.
        if (!RangeFetch::MoveAllowed(asked, r.location, moves)) {
            End(Progress(), MovedAway, r.status);
            return;
        }
        ++moves;
        if (RangeFetch::SecureMove(asked, r.location)) {
            attempt = 1; // the same host over HTTPS
        } else {
            const int to = r.status - 300;
            if (to == host) {
                End(Progress(), MovedAway, r.status);
                return;
            }
            host = to;
            attempt = 0;
        }
        Request();
        return;
    case E::Restart:
    case E::Failed:
        if (r.status == statusRestart || r.end == E::Restart) {
            // The host cannot continue the file: from nothing, once.
            if (restarted) {
                End(Progress(), r.status, 0);
                return;
            }
            restarted = true;
            if (!file->resize(0) || !file->seek(0)) {
                End(Progress(), WriteFailed, int(file->error()));
                return;
            }
            have = 0;
            format = 0;
            total = MediaFiles::HeaderLength(format) + payload;
            attempt = 0;
            Request();
            return;
        }
        // Every other refusal of the list's hosts is the row's state.
        if (r.status > statusRestart) {
            End(Progress(), r.status, 0);
            return;
        }
        break;
    case E::Missing:
    case E::Refused:
    case E::HostRefusal:
        End(Progress(), r.status, 0);
        return;
    case E::WriteFailed:
        End(Progress(), r.diskFull ? NoSpace : WriteFailed, r.fileError);
        return;
    case E::Gone:
        End(0, FileGone, 0);
        return;
    default:
        break;
    }
    // No answer, one cut short or one that disagrees: the other scheme
    // after a pause, and every second time the next host.
    ++attempt;
    host = HostNumber(hosts, attempt);
    Retry(retryPauseMs / stepMs);
}

void SDownloader::Retry(int steps) {
    if (!running) {
        End(Progress(), error, 0);
        return;
    }
    if (steps <= 0) {
        Request();
        return;
    }
    // Short steps, so a stop is seen soon and the loop stays free for it.
    pause->disconnect();
    connect(pause, &QTimer::timeout, context, [this, steps] { Retry(steps - 1); });
    pause->start(stepMs);
}
