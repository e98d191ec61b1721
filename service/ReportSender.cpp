#include "ReportSender.h"

#include "ReportQueue.h"
#include "ServiceClient.h"

#include <QPointer>
#include <algorithm>

ReportSender::ReportSender(ServiceClient &service, QObject *parent)
    : QObject(parent), client(service) {
    retry.setSingleShot(true);
    connect(&retry, &QTimer::timeout, this, &ReportSender::Next);
}

void ReportSender::Upload(int kind, const QByteArray &did, const QByteArray &lid,
                          const QByteArray &cid, const QByteArray &payload, bool sendLater) {
    const QByteArray body = Service::ReportBody(kind, did, lid, cid, payload);
    StoreFault fault;
    const qint64 row = ReportQueue::Add(body, &fault);
    if (row == 0) emit StoreFailed(fault);
    // Unstored, it would be lost with this run: it goes now whatever was asked.
    if (!sendLater || row == 0) Enqueue(row, body);
}

void ReportSender::Flush() {
    for (const ReportQueue::Report &report : ReportQueue::All())
        Enqueue(report.row, report.body);
    if (const int parked = ReportQueue::ParkedCount())
        qInfo("reports: %d refused by the service, kept in the store", parked);
}

void ReportSender::Enqueue(qint64 row, const QByteArray &body) {
    if (row != 0 && std::any_of(waiting.cbegin(), waiting.cend(),
                                [row](const Pending &pending) { return pending.row == row; }))
        return;
    // Stored reports in the order of their rows, however they were queued.
    auto at = waiting.end();
    if (row != 0) {
        at = std::find_if(waiting.begin() + (posting || retry.isActive() ? 1 : 0), waiting.end(),
                          [row](const Pending &pending) { return pending.row > row; });
    }
    waiting.insert(at, Pending{row, body});
    Next();
}

void ReportSender::Next() {
    if (posting || retry.isActive() || waiting.isEmpty()) return;
    posting = true;
    QPointer<ReportSender> self(this);
    client.Post(waiting.head().body, waiting.head().row, [self](int status, int error) {
        if (self) self->Answered(status, error);
    });
}

void ReportSender::Answered(int status, int error) {
    posting = false;
    const Pending sent = waiting.head();
    if (Service::ReportTaken(status, error)) {
        if (sent.row != 0) ReportQueue::Remove(sent.row);
    } else if (Service::ReportRefused(status)) {
        if (sent.row != 0) ReportQueue::Park(sent.row);
        qWarning("reports: report %lld refused by the service (HTTP %d) and parked; %d parked",
                 sent.row, status, ReportQueue::ParkedCount());
    } else {
        const Service::RetryPauses &pauses = Service::CurrentRetryPauses();
        retryMs = retryMs == 0 ? pauses.firstMs : std::min(retryMs * 2, pauses.longestMs);
        retry.start(retryMs);
        return;
    }
    waiting.dequeue();
    retryMs = 0;
    Next();
}
