#pragma once

#include "Service.h"

#include <QObject>
#include <functional>
#include <memory>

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
    // device names this installation (a service lets the device that used
    // a code use it again); empty sends no name.
    void Activate(const QString &code, const QByteArray &device,
                  std::function<void(const Activated &)> done);

    // Only an answer without a network error counts.
    void CheckVersion(std::function<void(const Service::Versions &)> done);
    // Writes the named picture (or caption file) to path when the service
    // answered 200 with an image (text) no larger than budget (which it then takes from), then runs
    // done whatever happened. A picture is never left half-written.
    void Picture(const QString &name, const QString &path, const std::shared_ptr<qint64> &budget,
                 std::function<void()> done);
    // The seconds before an online exam may be taken again.
    void AskWait(const QByteArray &lid, const QByteArray &payload,
                 std::function<void(int error, int seconds)> done);
    // Posts a report; row names it to the service so that a re-sent report
    // can be told from a new one (0: a report the store could not keep).
    void Post(const QByteArray &body, qint64 row, std::function<void(int status, int error)> done);

    QNetworkAccessManager *Network() const { return network; }

private:
    QNetworkReply *Send(const QByteArray &body, qint64 limit);
    void Watch(QNetworkReply *reply, qint64 limit, int deadlineMs);
    // Runs a callback once the reply has finished finishing: a callback may
    // spin the event loop, which must not delete a reply still on the stack
    // (an aborted one is). Dropped when the client goes first.
    template <typename F> void Later(F callback) {
        QMetaObject::invokeMethod(this, std::move(callback), Qt::QueuedConnection);
    }

    QNetworkAccessManager *network;
};
