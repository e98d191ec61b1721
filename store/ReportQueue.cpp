#include "ReportQueue.h"

#include <QSqlQuery>
#include <QVariant>

qint64 ReportQueue::Add(const QByteArray &body) {
    QSqlQuery query;
    query.prepare("INSERT INTO uploads (body) VALUES (?)");
    query.addBindValue(body);
    return query.exec() ? query.lastInsertId().toLongLong() : 0;
}

bool ReportQueue::Remove(qint64 row) {
    QSqlQuery query;
    query.prepare("DELETE FROM uploads WHERE id = ?");
    query.addBindValue(row);
    return query.exec();
}

QList<ReportQueue::Report> ReportQueue::All() {
    QList<Report> reports;
    QSqlQuery query;
    query.exec("SELECT id, body FROM uploads ORDER BY id");
    while (query.next())
        reports << Report{query.value(0).toLongLong(), query.value(1).toByteArray()};
    return reports;
}
