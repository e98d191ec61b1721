/*
 * Sends each service request through one network manager and hands its result to a callback. Watch
 * gives each reply a size bound and an abort deadline. The finished handler reads the status,
 * error and body, then passes the result on through Later rather than calling the callback
 * directly. Replies are deleted by the manager after finishing, so handlers read them only inside
 * that slot. Picture shares one byte budget across calls and writes a file only for a complete,
 * accepted image.
 */
#include "ServiceClient.h"

#include "CourseFiles.h"
#include "Pictures.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QTimer>

ServiceClient::ServiceClient(QObject *parent)
    : QObject(parent), network(new QNetworkAccessManager(this)) {
    network->setTransferTimeout(Service::transferTimeoutMs);
    // With auto-deletion, no handler may keep a reply pointer past its finished slot.
    network->setAutoDeleteReplies(true);
}

void ServiceClient::Watch(QNetworkReply *reply, qint64 limit, int deadlineMs) {
    Service::Bound(reply, limit);
    // The timer dies with the reply, which goes soon after it finishes.
    QTimer::singleShot(deadlineMs, reply, [reply] {
        if (reply->isRunning()) reply->abort();
    });
}

QNetworkReply *ServiceClient::Send(const QByteArray &body, qint64 limit) {
    QNetworkReply *reply = network->post(Service::PostRequest(), body);
    Watch(reply, limit, Service::CurrentDeadlines().answerMs);
    return reply;
}

void ServiceClient::SyncCourse(const QByteArray &body, qint64 nowMs,
                               std::function<void(const Sync &)> done) {
    QNetworkReply *reply = Send(body, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, nowMs, done] {
        Sync result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = Service::NetworkError(reply);
        // The body is parsed only when the transfer had no network error and a status below 300;
        // otherwise the answer's valid flag stays false.
        if (result.error == 0 && result.status < 300)
            result.answer = Service::ParseSync(reply->readAll(), nowMs);
        Later([done, result] { done(result); });
    });
}

void ServiceClient::Activate(const QString &code, const QByteArray &device,
                             std::function<void(const Activated &)> done) {
    QNetworkRequest request = Service::PostRequest();
    if (!device.isEmpty()) request.setRawHeader("x-device", device);
    QNetworkReply *reply = network->post(request, Service::ActivationBody(code));
    Watch(reply, Service::maxAnswerBytes, Service::CurrentDeadlines().answerMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        Activated result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = Service::NetworkError(reply);
        // Unlike SyncCourse, only the status is checked here; the error goes to the caller
        // alongside the answer.
        if (result.status < 300) result.answer = Service::ParseActivation(reply->readAll());
        Later([done, result] { done(result); });
    });
}

void ServiceClient::CheckVersion(std::function<void(const Service::Versions &)> done) {
    QNetworkReply *reply = network->get(Service::Request(Service::VersionAddress()));
    Watch(reply, Service::maxAnswerBytes, Service::CurrentDeadlines().answerMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        // On a network error the callback is never called.
        if (reply->error() != QNetworkReply::NoError) return;
        Later([done, versions = Service::ParseVersions(reply->readAll())] { done(versions); });
    });
}

void ServiceClient::Picture(const QString &name, const QString &path,
                            const std::shared_ptr<qint64> &budget, std::function<void()> done) {
    // An exhausted budget skips the download but still calls done at once.
    if (*budget <= 0) {
        if (done) done();
        return;
    }
    QNetworkReply *reply = network->get(Service::Request(Service::ImageAddress(name)));
    // Example: with 5 MB of budget left, a 6 MB picture is aborted once it passes 5 MB, well under
    // the 32 MB cap.
    Watch(reply, qMin(Service::maxPictureBytes, *budget), Service::CurrentDeadlines().pictureMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, name, path, budget, done] {
        // Only the picture itself is kept: no error page, no redirect
        // body, no cut transfer.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->error() == QNetworkReply::NoError && status == 200
                                     ? reply->readAll()
                                     : QByteArray();
        // The budget is checked again because other pictures sharing it may have finished in the
        // meantime.
        if (!bytes.isEmpty() && bytes.size() <= *budget && CourseFiles::Keepable(name, bytes)) {
            QSaveFile file(path);
            // Unbuffered: a full disk fails the write; buffered, its refusal
            // came at the commit's flush, which took it for success and left
            // an empty picture that was never asked for again.
            if (file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                file.write(bytes) == bytes.size() && file.commit())
                *budget -= bytes.size();
        }
        // done runs even when nothing was kept.
        if (done) Later(done);
    });
}

void ServiceClient::AskWait(const QByteArray &lid, const QByteArray &payload,
                            std::function<void(int, int)> done) {
    QNetworkReply *reply = Send(Service::WaitBody(lid, payload), Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        const int error = Service::NetworkError(reply);
        // The wait header is read whatever the error; an absent header gives 0 seconds.
        const int seconds = Service::WaitSeconds(reply->rawHeader("x-wait"));
        if (done) Later([done, error, seconds] { done(error, seconds); });
    });
}

void ServiceClient::Post(const QByteArray &body, qint64 row, std::function<void(int, int)> done) {
    QNetworkRequest request = Service::PostRequest();
    // Only a report with a database row carries x-report; reports outside the database, with row
    // 0, send none.
    if (row > 0) request.setRawHeader("x-report", QByteArray::number(row));
    QNetworkReply *reply = network->post(request, body);
    Watch(reply, Service::maxAnswerBytes, Service::CurrentDeadlines().answerMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int error = Service::NetworkError(reply);
        // status is 0 when no HTTP answer came; ReportSender then treats the report as neither
        // taken nor refused and retries it.
        if (done) Later([done, status, error] { done(status, error); });
    });
}
