#pragma once

#include "CourseStore.h"

#include <QByteArray>
#include <QList>

// The reports waiting for the course service (the uploads table): a report
// stays until the service has accepted it, across restarts. A report the
// service refused is parked: its row keeps the report under the negated
// row number, so it is never sent again and older releases still read the
// table. GUI thread only.
namespace ReportQueue {
struct Report {
    qint64 row = 0;
    QByteArray body;
};
// The new report's row, or 0 when the store refused it (fault says why).
qint64 Add(const QByteArray &body, StoreFault *fault = nullptr);
bool Remove(qint64 row);
// The reports waiting to be sent, oldest first.
QList<Report> All();
bool Park(qint64 row);
int ParkedCount();

// Reports the database could not take wait in a small owner-only file
// beside it until they are sent (or the database takes them again).
// Each call reads or rewrites the whole file; false when it cannot.
bool Keep(const QByteArray &body);
QList<QByteArray> Kept();
// Takes one report equal to body out of the file.
bool Drop(const QByteArray &body);
// Moves the kept reports into the database where it takes them; the
// number moved.
int Adopt();
// Moves the reports waiting in the database into the file, so that a
// reset of the database does not lose them; false when it cannot (they
// then stay in the database).
bool KeepAll();
} // namespace ReportQueue
