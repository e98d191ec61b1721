/*
 * Reads and writes the licences and courses tables over the default connection, and turns driver
 * failures into StoreFault values that tell a read-only location or a full disk apart from other
 * faults. Find and All share one join, so each CourseRow carries its licence's wrapped key, enc,
 * session bytes, user and info. AddLicence and SaveSync each write in one transaction that rolls
 * back on any failure, while the small setters report only whether their statement ran.
 */
#include "CourseStore.h"

#include "AccessMaterial.h"
#include "DownloadStore.h"
#include "Store.h"

#include <QJsonDocument>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QVariant>

namespace {
// Less room than this on the store's disk is a full disk to the store.
constexpr qint64 minimumRoom = 1 << 20;

QByteArray Compact(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray Compact(const QJsonArray &array) {
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

void Report(const QSqlError &error, StoreFault *fault) {
    // A null fault means the caller wants no details. An error of type NoError still becomes
    // UnknownError here, so a caller told of a failure never sees type 0.
    if (!fault) return;
    *fault = StoreFault::From(error);
    if (!*fault) fault->type = int(QSqlError::UnknownError);
}

void Report(const QSqlQuery &query, StoreFault *fault) {
    // Only a query that carries an error reports, so a failure with no error type leaves fault as
    // it was.
    if (query.lastError().type() != QSqlError::NoError) Report(query.lastError(), fault);
}

// With both tables joined, the course's columns come first, so its "info"
// is the one a plain name finds; the licence's is read as "linfo".
CourseRow Read(const QSqlRecord &row) {
    CourseRow course;
    course.lid = row.value("lid").toByteArray();
    course.cid = row.value("cid").toByteArray();
    course.did = row.value("did").toByteArray();
    course.key = row.value("key").toByteArray();
    course.enc = row.value("enc").toByteArray();
    course.sec = row.value("sec").toByteArray();
    course.sync = row.value("sync").toLongLong();
    // A NULL or malformed JSON column reads as an empty object or array rather than failing.
    course.info = QJsonDocument::fromJson(row.value("info").toByteArray()).object();
    course.data = QJsonDocument::fromJson(row.value("data").toByteArray()).array();
    course.user = QJsonDocument::fromJson(row.value("user").toByteArray()).object();
    course.licence = QJsonDocument::fromJson(row.value("linfo").toByteArray()).object();
    course.path = row.value("path").toString();
    return course;
}

} // namespace

StoreFault StoreFault::From(const QSqlError &error) {
    StoreFault fault;
    if (error.type() == QSqlError::NoError) return fault;
    QString text = error.databaseText();
    if (!text.isEmpty() && !error.driverText().isEmpty() && !text.endsWith('\n')) text += ' ';
    fault.type = int(error.type());
    fault.text = text + error.driverText();
    // SQLite's primary result codes (the low byte of an extended one).
    constexpr int readOnly = 8, ioError = 10, full = 13, cannotOpen = 14;
    bool number = false;
    // Extended codes keep the primary code in their low byte, so 778 (0x30A) counts as 10, an I/O
    // error. A code that is not a number leaves cause Other.
    const int code = error.nativeErrorCode().toInt(&number) & 0xff;
    if (!number) return fault;
    if (code == readOnly || code == cannotOpen) {
        // A journal that cannot be made in a read-only folder ends here too.
        fault.cause = ReadOnly;
    } else if (code == full) {
        fault.cause = Full;
    } else if (code == ioError) {
        // A write that failed on a disk with no room left.
        const QStorageInfo volume(StoreFolder());
        // An I/O error counts as Full only when less than 1 MiB is free on the store's volume.
        if (volume.isValid() && volume.bytesAvailable() < minimumRoom) fault.cause = Full;
    }
    return fault;
}

namespace {
// lid and info exist in both tables, so they are qualified, and the licence's info is renamed
// linfo for Read.
const char *selectCourses =
    "SELECT c.lid AS lid, cid, c.data AS data, c.info AS info, path, sync, did, enc, key, sec, "
    "user, l.info AS linfo FROM courses AS c JOIN licenses AS l ON c.lid = l.lid";
} // namespace

CourseRow CourseStore::Find(const QByteArray &lid, const QByteArray &cid, bool *found,
                            StoreFault *fault) {
    *found = false;
    QSqlQuery query;
    query.prepare(QString(selectCourses) + " WHERE c.lid = ? AND c.cid = ?");
    query.addBindValue(lid);
    query.addBindValue(cid);
    if (!query.exec()) {
        Report(query, fault);
        return {};
    }
    if (!query.next()) return {};
    *found = true;
    return Read(query.record());
}

QList<CourseRow> CourseStore::All(StoreFault *fault) {
    QList<CourseRow> rows;
    QSqlQuery query;
    if (!query.exec(QString(selectCourses) + " ORDER BY last DESC")) {
        Report(query, fault);
        return rows;
    }
    while (query.next())
        rows << Read(query.record());
    return rows;
}

namespace {
bool Run(QSqlQuery &query, StoreFault *fault) {
    // Reports even when the driver gives no error type, as UnknownError, so a false return always
    // comes with a fault.
    if (query.exec()) return true;
    Report(query.lastError(), fault);
    return false;
}
} // namespace

bool CourseStore::SaveDescription(const QByteArray &lid, const QByteArray &cid,
                                  const QJsonObject &info, const QJsonArray &data, qint64 marker,
                                  StoreFault *fault) {
    QSqlQuery update;
    update.prepare("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?");
    update.addBindValue(Compact(info));
    update.addBindValue(Compact(data));
    update.addBindValue(marker);
    update.addBindValue(lid);
    update.addBindValue(cid);
    return Run(update, fault);
}

bool CourseStore::SaveSession(const QByteArray &lid, const QByteArray &session,
                              const QJsonObject &user, const QJsonObject *licence,
                              StoreFault *fault) {
    QSqlQuery update;
    // The info placeholder exists only when licence is given, so the binds below must keep the
    // order session, user, info, lid.
    update.prepare(QString("UPDATE licenses SET sec = ?, user = ? %1 WHERE lid = ?")
                       .arg(licence ? ", info = ?" : ""));
    update.addBindValue(session);
    update.addBindValue(Compact(user));
    if (licence) update.addBindValue(QString::fromUtf8(Compact(*licence)));
    update.addBindValue(lid);
    return Run(update, fault);
}

bool CourseStore::SaveSync(const QByteArray &lid, const QByteArray &cid, const SyncRecord &record,
                           StoreFault *fault) {
    QSqlDatabase db = QSqlDatabase::database();
    if (!db.transaction()) {
        Report(db.lastError(), fault);
        return false;
    }
    // The description is written only when record.course is set, and && stops at the first failed
    // write, whose fault stays in place.
    const bool stored = (!record.course || SaveDescription(lid, cid, record.info, record.data,
                                                           record.marker, fault)) &&
                        SaveSession(lid, record.session, record.user,
                                    record.licenceInfo ? &record.licence : nullptr, fault);
    if (stored && db.commit()) return true;
    // A failed commit reports its own error, and after a failed statement the fault that statement
    // set is kept. Both cases roll back.
    if (stored) Report(db.lastError(), fault);
    db.rollback();
    return false;
}

bool CourseStore::SaveUser(const QByteArray &lid, const QJsonObject &user) {
    QSqlQuery query;
    query.prepare("UPDATE licenses SET user=? WHERE lid=?");
    query.addBindValue(Compact(user));
    query.addBindValue(lid);
    return query.exec();
}

bool CourseStore::Stamp(const QByteArray &lid, const QByteArray &cid, qint64 whenMs) {
    QSqlQuery stamp;
    stamp.prepare("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?");
    stamp.addBindValue(whenMs);
    stamp.addBindValue(lid);
    stamp.addBindValue(cid);
    return stamp.exec();
}

bool CourseStore::SetPath(const QByteArray &lid, const QByteArray &cid, const QString &path) {
    QSqlQuery query;
    query.prepare("UPDATE courses SET path = ? WHERE lid = ? AND cid = ?");
    query.addBindValue(path);
    query.addBindValue(lid);
    query.addBindValue(cid);
    return query.exec();
}

bool CourseStore::Remove(const QByteArray &lid, const QByteArray &cid) {
    // Halt comes first, so the download writer has stopped for this course before its row goes.
    // The course's downloads and metas rows are not touched here.
    DownloadStore::Halt(lid, cid);
    QSqlQuery query;
    query.prepare("DELETE FROM courses WHERE lid=? AND cid=?");
    query.addBindValue(lid);
    query.addBindValue(cid);
    return query.exec();
}

bool CourseStore::LicenceOpens(const QByteArray &lid) {
    QSqlQuery query;
    query.prepare("SELECT key FROM licenses WHERE lid = ?");
    query.addBindValue(lid);
    // False for an absent licence, and also for a key wrapped under another installation key or a
    // renewed one.
    return query.exec() && query.next() &&
           !AccessMaterial::Unwrap(query.value(0).toByteArray()).isEmpty();
}

bool CourseStore::AddLicence(const LicenceRecord &record, qint64 nowMs) {
    // Wrap gives an empty key when no installation key can be made, and such a licence is refused
    // before the store is touched.
    if (record.wrappedKey.isEmpty()) return false;
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery query;
    // REPLACE overwrites a licence row with the same lid and starts its session bytes empty.
    // Courses use INSERT OR IGNORE, so a course already present keeps its row.
    query.prepare("REPLACE INTO licenses (lid, did, enc, key, sec, user, info) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(record.lid);
    query.addBindValue(record.did);
    query.addBindValue(record.enc);
    query.addBindValue(record.wrappedKey);
    query.addBindValue(QByteArray());
    query.addBindValue(Compact(record.user));
    query.addBindValue(QString::fromUtf8(Compact(record.licence)));
    bool stored = query.exec();
    qint64 last = nowMs;
    for (const LicenceRecord::Course &course : record.courses) {
        if (!stored) break;
        QSqlQuery insert;
        insert.prepare("INSERT OR IGNORE INTO courses (lid, cid, info, path, last) "
                       "VALUES (?, ?, ?, ?, ?)");
        insert.addBindValue(record.lid);
        insert.addBindValue(course.cid);
        insert.addBindValue(QString::fromUtf8(Compact(course.info)));
        insert.addBindValue(course.folder);
        // With nowMs 1000, three courses get last 1000, 999 and 998, so All lists them in the
        // service's order.
        insert.addBindValue(last--); // the licence's courses in the service's order
        stored = insert.exec();
    }
    // A failed statement or commit rolls back the licence row and every course row written before
    // it.
    if (!stored || !db.commit()) {
        db.rollback();
        return false;
    }
    return true;
}
