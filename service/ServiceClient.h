#pragma once

#include "Service.h"

#include <QObject>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// The program's one connection to the course service: owns the network
// access manager and turns each exchange into a result value handed to a
// callback on the GUI thread. A callback never runs after the client is
// gone.
class ServiceClient : public QObject {
    Q_OBJECT
public:
    explicit ServiceClient(QObject *parent = nullptr);

    // status: the HTTP status (0 without an answer); error: the network
    // error or 0.
    struct Sync {
        int status = 0;
        int error = 0;
        Service::SyncAnswer answer; // read only when both are fine
    };
    void SyncCourse(const QByteArray &body, qint64 nowMs, std::function<void(const Sync &)> done);

    struct Activated {
        int status = 0;
        int error = 0;
        Service::Activation answer;
    };
    void Activate(const QString &code, std::function<void(const Activated &)> done);

    // Only an answer without a network error counts.
    void CheckVersion(std::function<void(const Service::Versions &)> done);
    // Writes the named picture to path, then runs done whatever happened.
    void Picture(const QString &name, const QString &path, std::function<void()> done);
    // The seconds before an online exam may be taken again.
    void AskWait(const QByteArray &lid, const QByteArray &payload,
                 std::function<void(int error, int seconds)> done);
    // Posts a report; accepted is true only for an answer without error.
    void Post(const QByteArray &body, std::function<void(bool accepted)> done);

    QNetworkAccessManager *Network() const { return network; }

private:
    QNetworkReply *Send(const QByteArray &body, qint64 limit);

    QNetworkAccessManager *network;
};
