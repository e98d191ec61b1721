#include "ReportQueue.h"

#include "Store.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
const char *const kKeptFile = "reports.wait";
// A file of another kind, or of a later form, is not read as reports.
const QByteArray kKeptMagic("orvella reports 1\n");
// No report body comes near this; a larger length is damage.
constexpr quint32 kLargestBody = 1 << 20;

QString KeptPath() {
    return QDir(StoreFolder()).filePath(kKeptFile);
}

// The whole file is written anew under a temporary name and takes the real
// one only when complete: a crash or a full disk leaves the older file.
bool WriteKept(const QList<QByteArray> &bodies) {
    const QString path = KeptPath();
    if (bodies.isEmpty()) return !QFile::exists(path) || QFile::remove(path);
    QSaveFile file(path);
    // Unbuffered: a write the disk refuses fails here; buffered, the
    // refusal came only at the commit's flush, which took it for success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray bytes = kKeptMagic;
    QDataStream out(&bytes, QIODevice::Append);
    for (const QByteArray &body : bodies)
        out.writeBytes(body.constData(), uint(body.size()));
    return file.write(bytes) == bytes.size() && file.commit();
}
} // namespace

qint64 ReportQueue::Add(const QByteArray &body, StoreFault *fault) {
    QSqlQuery query;
    // A statement that cannot be prepared says why there, not at exec.
    if (query.prepare("INSERT INTO uploads (body) VALUES (?)")) {
        query.addBindValue(body);
        if (query.exec()) return query.lastInsertId().toLongLong();
    }
    if (fault) {
        *fault = StoreFault::From(query.lastError());
        if (!*fault) fault->type = int(QSqlError::UnknownError);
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

QList<QByteArray> ReportQueue::Kept() {
    QList<QByteArray> bodies;
    QFile file(KeptPath());
    if (!file.open(QIODevice::ReadOnly) || file.read(kKeptMagic.size()) != kKeptMagic)
        return bodies;
    QDataStream in(&file);
    while (!in.atEnd()) {
        quint32 length = 0;
        in >> length;
        if (in.status() != QDataStream::Ok || length > kLargestBody) break;
        QByteArray body(int(length), '\0');
        if (in.readRawData(body.data(), int(length)) != int(length)) break;
        bodies << body;
    }
    return bodies;
}

bool ReportQueue::Keep(const QByteArray &body) {
    QDir().mkpath(StoreFolder());
    return WriteKept(Kept() << body);
}

bool ReportQueue::Drop(const QByteArray &body) {
    QList<QByteArray> bodies = Kept();
    return bodies.removeOne(body) && WriteKept(bodies);
}

int ReportQueue::Adopt() {
    const QList<QByteArray> bodies = Kept();
    if (bodies.isEmpty()) return 0;
    // All or none: a crash between the inserts and the file's removal would
    // otherwise send a report twice.
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) return 0;
    QList<qint64> rows;
    for (const QByteArray &body : bodies) {
        rows << Add(body);
        if (rows.last() != 0) continue;
        db.rollback();
        return 0;
    }
    if (!db.commit()) {
        db.rollback();
        return 0;
    }
    if (!WriteKept({})) {
        // The file stays and is taken up again: its rows go instead.
        for (qint64 row : rows)
            Remove(row);
        return 0;
    }
    return bodies.size();
}

bool ReportQueue::KeepAll() {
    QList<QByteArray> bodies = Kept();
    const QList<Report> stored = All();
    if (stored.isEmpty()) return true;
    for (const Report &report : stored)
        bodies << report.body;
    if (!WriteKept(bodies)) return false;
    // Moved, not copied: a second call keeps only what came since.
    for (const Report &report : stored)
        Remove(report.row);
    return true;
}
