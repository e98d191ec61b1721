/*
 * Upload and Flush feed one queue of pending reports, each marked as held in a database row, in
 * the side file, or only in memory. Enqueue keeps stored rows unique and ordered, then calls Next,
 * which posts the head only when nothing is posting or waiting on the retry timer. Answered
 * removes the head from the store when it is taken, and parks or drops it when it is refused. On
 * any other answer it leaves the head in place and starts the timer, whose timeout calls Next
 * again.
 */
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
    // A row of 0 means the database took no row; the report then tries the side file, and only
    // failing that stays in memory.
    Pending pending{ReportQueue::Add(body, &fault), body, Stored};
    if (pending.row == 0) {
        pending.where = ReportQueue::Keep(body) ? Aside : InMemory;
        // The count adds one for this report when it is in memory, because it is not yet in
        // waiting when the signal goes.
        emit StoreFailed(fault, Unkept() + (pending.where == InMemory ? 1 : 0));
    }
    // Held in memory, it would be lost with this run: it goes now whatever
    // was asked.
    if (!sendLater || pending.where == InMemory) Enqueue(pending);
}

void ReportSender::Flush() {
    // Reports an earlier run could keep only beside the database go back
    // into it where it takes them again.
    ReportQueue::Adopt();
    for (const ReportQueue::Report &report : ReportQueue::All())
        Enqueue({report.row, report.body, Stored});
    for (const QByteArray &body : ReportQueue::Kept())
        Enqueue({0, body, Aside});
    if (const int parked = ReportQueue::ParkedCount())
        qInfo("reports: %d refused by the service, kept in the store", parked);
}

int ReportSender::Unkept() const {
    return int(std::count_if(waiting.cbegin(), waiting.cend(),
                             [](const Pending &pending) { return pending.where == InMemory; }));
}

int ReportSender::KeepUnkept() {
    for (Pending &pending : waiting) {
        if (pending.where != InMemory) continue;
        // Retried in place, so the queue order stays as it was even when a report now gains a row.
        pending.row = ReportQueue::Add(pending.body);
        if (pending.row != 0)
            pending.where = Stored;
        else if (ReportQueue::Keep(pending.body))
            pending.where = Aside;
    }
    return Unkept();
}

void ReportSender::Enqueue(const Pending &pending) {
    const qint64 row = pending.row;
    // A stored row already in the queue is not queued twice; reports with no row are always added.
    if (row != 0 && std::any_of(waiting.cbegin(), waiting.cend(),
                                [row](const Pending &queued) { return queued.row == row; }))
        return;
    // Stored reports in the order of their rows, however they were queued.
    auto at = waiting.end();
    if (row != 0) {
        // The search skips the head while it is posting or waiting for its retry, so a lower row
        // never lands in front of a report on its way.
        at = std::find_if(waiting.begin() + (posting || retry.isActive() ? 1 : 0), waiting.end(),
                          [row](const Pending &queued) { return queued.row > row; });
    }
    waiting.insert(at, pending);
    Next();
}

void ReportSender::Next() {
    if (posting || retry.isActive() || waiting.isEmpty()) return;
    posting = true;
    QPointer<ReportSender> self(this);
    // The guarded pointer makes an answer that arrives after the sender is destroyed do nothing.
    client.Post(waiting.head().body, waiting.head().row, [self](int status, int error) {
        if (self) self->Answered(status, error);
    });
}

void ReportSender::Answered(int status, int error) {
    posting = false;
    const Pending sent = waiting.head();
    if (Service::ReportTaken(status, error)) {
        if (sent.where == Stored) ReportQueue::Remove(sent.row);
        if (sent.where == Aside) ReportQueue::Drop(sent.body);
    } else if (Service::ReportRefused(status)) {
        if (sent.where == Stored) {
            ReportQueue::Park(sent.row);
            qWarning("reports: report %lld refused by the service (HTTP %d) and parked; %d parked",
                     sent.row, status, ReportQueue::ParkedCount());
        } else {
            // Outside the database there is no place to park it.
            if (sent.where == Aside) ReportQueue::Drop(sent.body);
            qWarning("reports: a report outside the database refused by the service (HTTP %d) "
                     "and dropped",
                     status);
        }
    } else {
        const Service::RetryPauses &pauses = Service::CurrentRetryPauses();
        // With the default pauses the head is retried after 30 s, 60 s, 120 s and so on, up to 30
        // minutes, and it stays at the front all that time.
        retryMs = retryMs == 0 ? pauses.firstMs : std::min(retryMs * 2, pauses.longestMs);
        retry.start(retryMs);
        return;
    }
    // Only a taken or refused report leaves the queue; resetting the pause lets the next head
    // start from the first pause.
    waiting.dequeue();
    retryMs = 0;
    Next();
}
