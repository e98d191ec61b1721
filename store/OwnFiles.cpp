/*
 * Records the files the program wrote as metas rows under key 1, with the cleaned path as id and
 * lid followed by cid as buf. Of and OfOthers match that buf as equal or unequal, so a caller can
 * spare a file another course also recorded, and Forget deletes the rows path by path.
 */
#include "OwnFiles.h"

#include <QDateTime>
#include <QDir>
#include <QSqlQuery>
#include <QVariant>

namespace {
// metas' key of a written file; 0 holds positions and attempt times.
constexpr int fileKey = 1;

QByteArray PathId(const QString &path) {
    // Cleaning makes 'a/./b' and 'a/b' one id, so Record and Forget reach the same row.
    return QDir::cleanPath(path).toUtf8();
}

QStringList Paths(const char *sql, const QByteArray &course) {
    QStringList paths;
    QSqlQuery query;
    query.prepare(sql);
    query.addBindValue(fileKey);
    query.addBindValue(course);
    if (!query.exec()) return paths;
    while (query.next())
        paths << QString::fromUtf8(query.value(0).toByteArray());
    return paths;
}
} // namespace

bool OwnFiles::Record(const QByteArray &lid, const QByteArray &cid, const QString &path) {
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num, buf) VALUES (?, ?, ?, ?)");
    query.addBindValue(PathId(path));
    query.addBindValue(fileKey);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    query.addBindValue(lid + cid);
    return query.exec();
}

QStringList OwnFiles::Of(const QByteArray &lid, const QByteArray &cid) {
    return Paths("SELECT id FROM metas WHERE key = ? AND buf = ?", lid + cid);
}

QSet<QString> OwnFiles::OfOthers(const QByteArray &lid, const QByteArray &cid) {
    const QStringList paths = Paths("SELECT id FROM metas WHERE key = ? AND buf <> ?", lid + cid);
    return QSet<QString>(paths.cbegin(), paths.cend());
}

void OwnFiles::Forget(const QStringList &paths) {
    QSqlQuery query;
    query.prepare("DELETE FROM metas WHERE key = ? AND id = ?");
    for (const QString &path : paths) {
        query.addBindValue(fileKey);
        query.addBindValue(PathId(path));
        // A failed delete is not reported, and later paths are still tried.
        query.exec();
    }
}
