#include "Store.h"

#include "AccessMaterial.h"
#include "CourseStore.h"
#include "DownloadStore.h"
#include "Relaunch.h"
#include "SearchIndex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {
const char *const kFileName = "qx5.db";
const char *const kOlderFileName = "qx.db";
const char *const kOlderConnection = "qx4";

const char *const kSchema[] = {
    "CREATE TABLE licenses (lid BLOB PRIMARY KEY, did BLOB, enc BLOB, key BLBO, sec BLOB, "
    "user BLOB, info TEXT)",
    "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync INTEGER, "
    "star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
    "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, mid BLOB, "
    "low INTEGER, size INTEGER, name TEXT)",
    "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
    "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
    "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, key))",
    "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
    "INSERT INTO configs (key, val) VALUES ('ver', '1')",
};

int SchemaVersion(QSqlDatabase &db) {
    QSqlQuery q(db);
    // Fails on a new file without tables: that is version 0 as well.
    if (!q.exec("SELECT val FROM configs WHERE key='ver'") || !q.next()) return 0;
    return q.value(0).toString().toInt();
}

// Copies licences and courses of the older database once, then sets the
// older file aside so the next start finds nothing to take over.
void TakeOver(QSqlDatabase &db, const QDir &folder) {
    const QString olderPath = folder.filePath(kOlderFileName);
    if (!QFile::exists(olderPath)) return;
    {
        QSqlDatabase older = QSqlDatabase::contains(kOlderConnection)
                                 ? QSqlDatabase::database(kOlderConnection, false)
                                 : QSqlDatabase::addDatabase("QSQLITE", kOlderConnection);
        older.setDatabaseName(olderPath);
        older.setConnectOptions("QSQLITE_OPEN_READONLY");
        if (!older.open()) return;

        // One transaction: a killed takeover leaves nothing half-copied and is
        // simply run again at the next start.
        db.transaction();
        QSqlQuery read(older);
        QSqlQuery write(db);
        if (read.exec("SELECT lid, key FROM licenses")) {
            write.prepare("INSERT INTO licenses (lid, key) VALUES (?, ?)");
            while (read.next()) {
                write.addBindValue(read.value(0).toByteArray());
                write.addBindValue(ConvertOlderKey(read.value(1).toByteArray()));
                write.exec(); // an lid already present keeps the new file's row
            }
        }
        if (read.exec("SELECT lid, cid, info, path FROM courses")) {
            write.prepare("INSERT INTO courses (lid, cid, info, path) VALUES (?, ?, ?, ?)");
            while (read.next()) {
                write.addBindValue(read.value(0).toByteArray());
                write.addBindValue(read.value(1).toByteArray());
                write.addBindValue(read.value(2).toString());
                write.addBindValue(read.value(3).toString());
                write.exec();
            }
        }
        read.finish();
        db.commit();
        older.close();
    }
    const QString aside =
        "qx4@" + QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm") + ".db";
    QFile::rename(olderPath, folder.filePath(aside));
}
// SQLite's answers for a file that is not a database or is damaged.
bool Damaged(const QSqlError &error) {
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("11") || code == QLatin1String("26");
}

enum class Check { Sound, Damaged, Unusable };

// Opens the file and proves it: SQLite opens lazily, so the schema is read,
// then the quick form of the integrity check runs over every page.
Check OpenChecked(QSqlDatabase &db) {
    if (!db.open()) return Check::Unusable;
    QSqlQuery q(db);
    if (!q.exec("PRAGMA schema_version"))
        return Damaged(q.lastError()) ? Check::Damaged : Check::Unusable;
    if (!q.exec("PRAGMA quick_check"))
        return Damaged(q.lastError()) ? Check::Damaged : Check::Unusable;
    const bool sound = q.next() && q.value(0).toString() == QLatin1String("ok");
    return sound ? Check::Sound : Check::Damaged;
}

// Why a write does not reach the file, or no fault when it does: rewriting
// the user version starts a write transaction, which a read-only file or
// folder refuses, and so does a disk without room for its journal.
StoreFault WriteFault(QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec("PRAGMA user_version") || !q.next()) return StoreFault::From(q.lastError());
    const int version = q.value(0).toInt();
    q.finish();
    if (q.exec(QString("PRAGMA user_version = %1").arg(version))) return {};
    StoreFault fault = StoreFault::From(q.lastError());
    if (!fault) fault.type = int(QSqlError::UnknownError);
    return fault;
}

// Takes from group and others whatever they may do; the owner keeps what
// they had, so a folder the user made read-only stays so.
void KeepToOwner(const QString &path) {
    // The "User" flags say what this process may do, which for root is
    // more than the mode grants: only the owner's bits are kept.
    const QFileDevice::Permissions owner =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    const QFileDevice::Permissions now = QFile::permissions(path);
    if (now & others) QFile::setPermissions(path, now & owner);
}

// The folder holds the licences' material, the reports and the key: it and
// every file in it are the user's alone, also when an older release made
// them readable to others.
void Restrict(const QDir &folder) {
    KeepToOwner(folder.path());
    for (const QFileInfo &entry : folder.entryInfoList(QDir::Files | QDir::Hidden))
        if (!entry.isSymLink()) KeepToOwner(entry.filePath());
}

// SQLite makes a new file readable to all (less the umask) and gives its
// journals the file's mode: the file is made first, empty and owner-only.
void CreateOwnerOnly(const QString &path) {
    if (QFileInfo::exists(path)) return;
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) OwnerOnly(path);
}

// Moves the database and its journal files aside under one dated name;
// returns the new path of the database, or empty when it could not move.
QString SetAside(const QDir &folder) {
    const QString stamp = QDateTime::currentDateTime().toString("yyyy-MM-dd-hh-mm-ss");
    const QString aside = folder.filePath(QString("qx5@%1.db").arg(stamp));
    const QString path = folder.filePath(kFileName);
    if (QFile::exists(aside) || !QFile::rename(path, aside)) return {};
    // A journal left beside a fresh file would be played back into it.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(path + suffix)) QFile::rename(path + suffix, aside + suffix);
    return aside;
}
} // namespace

QString StoreFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

bool OwnerOnly(const QString &path) {
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool OpenStore(StoreStart *start) {
    QSqlDatabase db = QSqlDatabase::contains(QSqlDatabase::defaultConnection)
                          ? QSqlDatabase::database(QSqlDatabase::defaultConnection, false)
                          : QSqlDatabase::addDatabase("QSQLITE");
    QDir folder(StoreFolder());
    folder.mkpath(".");
    Restrict(folder);
    CreateOwnerOnly(folder.filePath(kFileName));
    db.setDatabaseName(folder.filePath(kFileName));
    StoreStart state;
    Check check = OpenChecked(db);
    if (check == Check::Damaged) {
        db.close();
        state.setAside = SetAside(folder);
        if (state.setAside.isEmpty()) return false;
        CreateOwnerOnly(folder.filePath(kFileName));
        check = OpenChecked(db);
    }
    if (check != Check::Sound) {
        db.close();
        return false;
    }
    const StoreFault refused = WriteFault(db);
    state.readOnly = bool(refused);
    state.full = refused.cause == StoreFault::Full;
    if (start) *start = state;

    const int version = SchemaVersion(db);
    // The search index is a file of its own, derived from what the
    // database holds: a new database drops one left from before.
    SearchIndex::Attach(db, folder.path(), version == 0);
    if (version == 0) {
        QSqlQuery q(db);
        for (const char *statement : kSchema)
            q.exec(statement);
    } else if (version != 1) {
        return true; // a newer schema is used as it is
    }
    TakeOver(db, folder);
    return true;
}

bool RemoveStoreFile() {
    const QString path = QDir(StoreFolder()).filePath(kFileName);
    {
        QSqlDatabase db = QSqlDatabase::database(QSqlDatabase::defaultConnection, false);
        db.close();
    }
    // A journal left behind would be played back into the fresh file.
    for (const char *suffix : {"-journal", "-wal", "-shm"})
        if (QFile::exists(path + suffix)) QFile::remove(path + suffix);
    // The search index goes with what it was made from.
    const QString index = SearchIndex::FilePath(StoreFolder());
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        if (QFile::exists(index + suffix)) QFile::remove(index + suffix);
    QDir().rmdir(QFileInfo(index).path()); // only when nothing else is in it
    return !QFile::exists(path) || QFile::remove(path);
}

void ResetStore() {
    DownloadStore::Halt({}, {});
    RemoveStoreFile();
    Relaunch::Request();
    QCoreApplication::quit();
}
