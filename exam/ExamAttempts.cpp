/*
 * Reads and writes each exam's last attempt time as the num of the metas row with key 0 under the
 * exam's id, through the default database connection.
 */
#include "ExamAttempts.h"

#include <QSqlQuery>
#include <QVariant>

qint64 ExamAttempts::Last(const QByteArray &examId) {
    QSqlQuery query;
    query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
    query.addBindValue(examId);
    // A failed query or a missing row gives 0, the same as an exam never attempted.
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

bool ExamAttempts::Store(const QByteArray &examId, qint64 time) {
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
    query.addBindValue(examId);
    query.addBindValue(time);
    return query.exec();
}
