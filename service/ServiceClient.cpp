#include "ServiceClient.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

ServiceClient::ServiceClient(QObject *parent)
    : QObject(parent), network(new QNetworkAccessManager(this)) {
    network->setTransferTimeout(Service::transferTimeoutMs);
    network->setAutoDeleteReplies(true);
}

QNetworkReply *ServiceClient::Send(const QByteArray &body, qint64 limit) {
    QNetworkReply *reply = network->post(Service::PostRequest(), body);
    Service::Bound(reply, limit);
    return reply;
}

void ServiceClient::SyncCourse(const QByteArray &body, qint64 nowMs,
                               std::function<void(const Sync &)> done) {
    QNetworkReply *reply = Send(body, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, nowMs, done] {
        Sync result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = Service::NetworkError(reply);
        if (result.error == 0 && result.status < 300)
            result.answer = Service::ParseSync(reply->readAll(), nowMs);
        done(result);
    });
}

void ServiceClient::Activate(const QString &code, std::function<void(const Activated &)> done) {
    QNetworkReply *reply = Send(Service::ActivationBody(code), Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        Activated result;
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.error = Service::NetworkError(reply);
        if (result.status < 300) result.answer = Service::ParseActivation(reply->readAll());
        done(result);
    });
}

void ServiceClient::CheckVersion(std::function<void(const Service::Versions &)> done) {
    QNetworkReply *reply = network->get(Service::Request(Service::VersionAddress()));
    Service::Bound(reply, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        if (reply->error() != QNetworkReply::NoError) return;
        done(Service::ParseVersions(reply->readAll()));
    });
}

void ServiceClient::Picture(const QString &name, const QString &path, std::function<void()> done) {
    QNetworkReply *reply = network->get(Service::Request(Service::ImageAddress(name)));
    Service::Bound(reply, Service::maxPictureBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, path, done] {
        if (reply->error() == QNetworkReply::NoError) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(reply->readAll());
        }
        if (done) done();
    });
}

void ServiceClient::AskWait(const QByteArray &lid, const QByteArray &payload,
                            std::function<void(int, int)> done) {
    QNetworkReply *reply = Send(Service::WaitBody(lid, payload), Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        if (done)
            done(Service::NetworkError(reply), Service::WaitSeconds(reply->rawHeader("x-wait")));
    });
}

void ServiceClient::Post(const QByteArray &body, std::function<void(bool)> done) {
    QNetworkReply *reply = Send(body, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, done] {
        if (done) done(reply->error() == QNetworkReply::NoError);
    });
}
