#include "ReportSender.h"

#include "ReportQueue.h"
#include "ServiceClient.h"

void ReportSender::Upload(int kind, const QByteArray &did, const QByteArray &lid,
                          const QByteArray &cid, const QByteArray &payload, bool sendLater) {
    const QByteArray body = Service::ReportBody(kind, did, lid, cid, payload);
    const qint64 row = ReportQueue::Add(body);
    if (!sendLater) Send(row, body);
}

void ReportSender::Send(qint64 row, const QByteArray &body) {
    client.Post(body, [row](bool accepted) {
        if (accepted && row != 0) ReportQueue::Remove(row);
    });
}

void ReportSender::Flush() {
    for (const ReportQueue::Report &report : ReportQueue::All())
        Send(report.row, report.body);
}
