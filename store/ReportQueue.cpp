#include "ReportQueue.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

qint64 ReportQueue::Add(const QByteArray &body, StoreFault *fault) {
    QSqlQuery query;
    // A statement that cannot be prepared says why there, not at exec.
    if (query.prepare("INSERT INTO uploads (body) VALUES (?)")) {
        query.addBindValue(body);
        if (query.exec()) return query.lastInsertId().toLongLong();
    }
    if (fault) {
        const QSqlError error = query.lastError();
        fault->type =
            error.type() == QSqlError::NoError ? int(QSqlError::UnknownError) : int(error.type());
        fault->text = error.text();
    }
    return 0;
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
    query.exec("SELECT id, body FROM uploads WHERE id > 0 ORDER BY id");
    while (query.next())
        reports << Report{query.value(0).toLongLong(), query.value(1).toByteArray()};
    return reports;
}

bool ReportQueue::Park(qint64 row) {
    QSqlQuery query;
    query.prepare("UPDATE uploads SET id = -id WHERE id = ?");
    query.addBindValue(row);
    return query.exec() && query.numRowsAffected() == 1;
}

int ReportQueue::ParkedCount() {
    QSqlQuery query;
    if (!query.exec("SELECT count(*) FROM uploads WHERE id < 0") || !query.next()) return 0;
    return query.value(0).toInt();
}
