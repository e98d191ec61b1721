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
// is parked in the store and the queue moves on. GUI thread.
class ReportSender : public QObject {
    Q_OBJECT
public:
    explicit ReportSender(ServiceClient &service, QObject *parent = nullptr);

    // Queues a report (kind -1 a watch report, -2 an exam result) for the
    // course; with sendLater it waits for the next start. A report the
    // store refused is still sent, once the queue reaches it, in this run.
    void Upload(int kind, const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                const QByteArray &payload, bool sendLater);
    // Takes up the reports stored by earlier runs; called once at start.
    void Flush();

signals:
    // The store could not keep a report.
    void StoreFailed(const StoreFault &fault);

private:
    struct Pending {
        qint64 row; // 0: not stored
        QByteArray body;
    };
    void Enqueue(qint64 row, const QByteArray &body);
    void Next();
    void Answered(int status, int error);

    ServiceClient &client;
    QQueue<Pending> waiting; // head: on the way or waiting for its retry
    bool posting = false;
    int retryMs = 0; // the pause before the head's next try; 0 after a success
    QTimer retry;
};
