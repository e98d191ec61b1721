/*
 * Keeps the queue of files to download in the downloads table and relays course removals through
 * one shared DownloadHalts object. All reads rows by column position, Add hands back the new row
 * id, and Halt emits the signal the download writer listens to.
 */
#include "DownloadStore.h"

#include <QSqlQuery>
#include <QVariant>

QList<DownloadRow> DownloadStore::All(bool *ok) {
    QList<DownloadRow> rows;
    QSqlQuery query;
    *ok = query.exec("SELECT id, lid, cid, mid, low, size, name FROM downloads");
    while (query.next()) {
        DownloadRow row;
        row.id = query.value(0).toLongLong();
        row.lid = query.value(1).toByteArray();
        row.cid = query.value(2).toByteArray();
        row.mid = query.value(3).toByteArray();
        row.low = query.value(4).toInt();
        row.size = query.value(5).toLongLong();
        row.name = query.value(6).toString();
        rows << row;
    }
    return rows;
}

qint64 DownloadStore::Add(const DownloadRow &row) {
    QSqlQuery query;
    query.prepare(
        "INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES (?, ?, ?, ?, ?, ?)");
    query.addBindValue(row.lid);
    query.addBindValue(row.cid);
    query.addBindValue(row.mid);
    query.addBindValue(row.low);
    query.addBindValue(row.size);
    query.addBindValue(row.name);
    if (!query.exec()) return 0;
    return query.lastInsertId().toLongLong();
}

bool DownloadStore::Remove(qint64 id) {
    QSqlQuery query;
    query.prepare("DELETE FROM downloads WHERE id=?");
    query.addBindValue(id);
    return query.exec();
}

void DownloadStore::Halt(const QByteArray &lid, const QByteArray &cid) {
    // A direct connection runs the slots before emit returns, so a caller deletes only after the
    // writer has stopped.
    emit DownloadHalts::Instance().Halting(lid, cid);
}

DownloadHalts &DownloadHalts::Instance() {
    static DownloadHalts halts;
    return halts;
}
