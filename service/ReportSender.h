#pragma once

#include <QByteArray>

class ServiceClient;

// Sends the reports of the queue in the store: a report is queued first and
// leaves the queue only once the service has accepted it, so a killed
// program or a failed post sends it again at the next start.
class ReportSender {
public:
    explicit ReportSender(ServiceClient &service) : client(service) {}

    // Queues a report (kind -1 a watch report, -2 an exam result) for the
    // course; with sendLater it waits for the next start.
    void Upload(int kind, const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                const QByteArray &payload, bool sendLater);
    // Posts a queued report (row 0: not stored, sent once).
    void Send(qint64 row, const QByteArray &body);
    // Posts every queued report, all at once; called once at start.
    void Flush();

private:
    ServiceClient &client;
};
