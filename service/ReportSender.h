#pragma once

#include "CourseStore.h"

#include <QByteArray>
#include <QObject>
#include <QQueue>
#include <QTimer>

class ServiceClient;

// Sends the reports of the queue in the store: a report is queued first and
// leaves the queue only once the service has accepted it, so a killed
// program or a failed post sends it again (at least once, never lost).
// Reports go out one at a time, oldest first; a failure holds the queue
// and is tried again after a growing pause; a report the service refuses
// is parked in the store and the queue moves on. A report the database
// refuses waits in the side file beside it, and only when that fails too
// in memory, where it is lost with the run unless it is sent or a later
// try stores it. GUI thread.
class ReportSender : public QObject {
    Q_OBJECT
public:
    explicit ReportSender(ServiceClient &service, QObject *parent = nullptr);

    // Queues a report (kind -1 a watch report, -2 an exam result) for the
    // course; with sendLater it waits for the next start. A report held
    // only in memory is still sent, once the queue reaches it, in this run.
    void Upload(int kind, const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                const QByteArray &payload, bool sendLater);
    // Takes up the reports stored by earlier runs; called once at start.
    void Flush();
    // Reports not yet sent that live only in memory.
    int Unkept() const;
    // Tries again to store the reports that live only in memory; the number
    // still there.
    int KeepUnkept();

signals:
    // The database could not keep a report; unkept: how many reports now
    // live only in memory (0 when the side file took it).
    void StoreFailed(const StoreFault &fault, int unkept);

private:
    enum Where { Stored, Aside, InMemory };
    struct Pending {
        qint64 row; // the database's row; 0 when not there
        QByteArray body;
        Where where;
    };
    void Enqueue(const Pending &pending);
    void Next();
    void Answered(int status, int error);

    ServiceClient &client;
    QQueue<Pending> waiting; // head: on the way or waiting for its retry
    bool posting = false;
    int retryMs = 0; // the pause before the head's next try; 0 after a success
    QTimer retry;
};
