#include "RangeFetch.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <cerrno>

namespace {
// Qt's default (no limit) lets its HTTP thread pull the whole socket backlog
// into fresh blocks, and the page faults cost several times the transfer
// itself; a bound leaves the buffering to TCP and keeps blocks reused.
constexpr qint64 replyBufferBytes = 256 * 1024;

bool SameHost(const QUrl &a, const QUrl &b) {
    return a.host().compare(b.host(), Qt::CaseInsensitive) == 0;
}
} // namespace

RangeFetch::RangeFetch(QObject *parent) : QObject(parent) {}

RangeFetch::~RangeFetch() {
    if (reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void RangeFetch::SetFile(QFileDevice *target, QMutex *guard, qint64 offset) {
    file = target;
    lock = guard;
    base = offset;
}

QNetworkRequest RangeFetch::Prepare(QNetworkRequest request, qint64 from, int timeoutMs) {
    // The standard form every static server and CDN honours; the address
    // keeps its own "bytes" for hosts that read that instead.
    if (from > 0) request.setRawHeader("Range", "bytes=" + QByteArray::number(from) + "-");
    // A compressed body would not be the file's bytes, nor would its ranges.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(timeoutMs);
    // A move is the caller's to judge: its hosts have rules of their own.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void RangeFetch::Start(QNetworkAccessManager *manager, const QNetworkRequest &request,
                       qint64 start) {
    from = start;
    written = start;
    checked = refused = disagreed = stopped = cutShort = false;
    writeFailure = Result();
    reply = manager->get(request);
    reply->setReadBufferSize(replyBufferBytes);
    connect(reply, &QNetworkReply::readyRead, this, &RangeFetch::OnData);
    connect(reply, &QNetworkReply::finished, this, &RangeFetch::OnFinished);
}

void RangeFetch::Abort() {
    stopped = true;
    if (reply) reply->abort(); // finished follows, and with it Ended(Stopped)
}

qint64 RangeFetch::RangeStart(const QByteArray &contentRange) {
    const QByteArray value = contentRange.trimmed();
    if (!value.startsWith("bytes ")) return -1;
    const int dash = value.indexOf('-', 6);
    if (dash < 0) return -1;
    bool ok = false;
    const qint64 first = value.mid(6, dash - 6).trimmed().toLongLong(&ok);
    return ok && first >= 0 ? first : -1;
}

bool RangeFetch::MoveAllowed(const QUrl &asked, const QUrl &to, int movesSoFar) {
    if (movesSoFar >= movesInARow) return false;
    if (!to.isValid() || to.host().isEmpty()) return true;
    const auto port = [](const QUrl &u) { return u.port(u.scheme() == "https" ? 443 : 80); };
    return !(SameHost(asked, to) && asked.scheme() == to.scheme() && port(asked) == port(to));
}

bool RangeFetch::SecureMove(const QUrl &asked, const QUrl &to) {
    return asked.scheme() == "http" && to.scheme() == "https" && SameHost(asked, to);
}

bool RangeFetch::Accept() {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        refused = true; // a refusal's body; the end decides
        return false;
    }
    if (status == 206) {
        // Appended from anywhere else, the file would look whole and be wrong.
        if (RangeStart(reply->rawHeader("Content-Range")) != from) disagreed = true;
    } else if (status == 200 && base > 0) {
        disagreed = true; // the whole file does not fit a part that starts later
    } else if (status == 200) {
        // The host did not resume: its body is the whole file, which
        // replaces what is there.
        if (from > 0 && !Truncate()) return false;
        from = 0;
    } else {
        disagreed = true; // 204 and the like carry no file
    }
    if (disagreed) {
        refused = true;
        return false;
    }
    checked = true;
    return true;
}

bool RangeFetch::Truncate() {
    bool ok;
    {
        QMutexLocker locked(lock);
        ok = file->resize(0);
        if (ok) written = 0;
    }
    if (!ok) writeFailure = {End::WriteFailed, 0, 0, int(file->error()), errno == ENOSPC, {}};
    return ok;
}

bool RangeFetch::Write(QByteArray data) {
    // Bytes written into a file deleted meanwhile would be reported as kept.
    if (!QFileInfo::exists(file->fileName())) {
        writeFailure = {End::Gone, 0, 0, 0, false, {}};
        return false;
    }
    const qint64 at = written;
    if (at == 0 && fromFirstByte) {
        const qint64 implied = fromFirstByte(uchar(data[0]));
        if (implied > 0) total = implied;
    }
    // A host that sends more than the file holds is cut off at its end.
    if (at + data.size() > total) {
        data.truncate(int(qMax<qint64>(total - at, 0)));
        cutShort = true;
    }
    bool ok;
    int error = 0;
    bool full = false;
    {
        QMutexLocker locked(lock);
        errno = 0;
        ok = file->seek(at - base) && file->write(data) == data.size();
        if (ok)
            written = at + data.size();
        else {
            error = int(file->error());
            full = errno == ENOSPC || error == QFileDevice::ResourceError;
#ifdef EDQUOT // no quotas on Windows
            full = full || errno == EDQUOT;
#endif
            // Whatever a failed write left behind is not trusted.
            file->resize(at - base);
        }
    }
    if (!ok) {
        writeFailure = {
            End::WriteFailed, 0, 0, error ? error : int(QFileDevice::WriteError), full, {}};
        return false;
    }
    if (!data.isEmpty()) emit Wrote(written);
    return true;
}

void RangeFetch::Consume() {
    // abort() finishes the reply at once, and the end handler forgets it:
    // it comes last, and nothing here touches the reply after it.
    QNetworkReply *current = reply;
    if (!current || !current->isOpen()) return;
    if (stopped) {
        current->abort();
        return;
    }
    if (!checked && !refused) Accept();
    // A refusal's body is read and dropped too: left unread it would stall
    // the reply behind its bounded buffer.
    const QByteArray data = current->readAll();
    const bool failed = writeFailure.end == End::WriteFailed || writeFailure.end == End::Gone;
    if (checked && !failed && !cutShort && !data.isEmpty()) Write(data);
    if (disagreed || cutShort || writeFailure.end == End::WriteFailed ||
        writeFailure.end == End::Gone)
        current->abort(); // last: the end handler runs inside it
}

void RangeFetch::OnData() {
    if (reply) Consume();
}

void RangeFetch::OnFinished() {
    QNetworkReply *done = reply;
    if (!done) return;
    // The last bytes may have come with the end itself.
    if (done->isOpen() && (done->bytesAvailable() > 0 || (!checked && !refused))) Consume();
    if (!reply) return; // Consume ended it, and its end has been told
    reply = nullptr;
    Result r;
    r.status = done->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    r.networkError = int(done->error());
    const QByteArray location = done->rawHeader("Location");
    done->deleteLater();

    if (stopped) {
        r.end = End::Stopped;
    } else if (writeFailure.end == End::WriteFailed || writeFailure.end == End::Gone) {
        writeFailure.status = r.status;
        r = writeFailure;
    } else if (written >= total) {
        r.end = End::Complete;
    } else if (disagreed) {
        r.end = End::Failed;
    } else if (r.status >= 300 && r.status <= 399) {
        r.end = End::Moved;
        r.location = QUrl(QString::fromLatin1(location));
    } else if ((r.status == 500 || r.status == 416) && from > 0) {
        r.end = End::Restart;
    } else if (r.status == 404 || r.status == 410 || r.status == 416) {
        r.end = End::Missing;
    } else if (r.status == 401 || r.status == 403) {
        r.end = End::Refused;
    } else if (r.status > 500) {
        r.end = End::HostRefusal;
    } else if (checked) {
        r.end = End::Short; // the body ended early, cleanly or not
    } else {
        r.end = End::Failed;
    }
    emit Ended(r);
}
