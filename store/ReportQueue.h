#pragma once

#include <QByteArray>
#include <QList>

// The reports waiting for the course service (the uploads table): a report
// stays until the service has accepted it, across restarts. GUI thread
// only.
namespace ReportQueue {
struct Report {
    qint64 row = 0;
    QByteArray body;
};
// The new report's row, or 0 when the store refused it.
qint64 Add(const QByteArray &body);
bool Remove(qint64 row);
QList<Report> All();
} // namespace ReportQueue
