#include "AccessMaterial.h"
#include "CourseStore.h"
#include "ReportQueue.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"

#include <QFileDevice>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>
#include <memory>

namespace {
QStringList Rows(const QString &sql, QSqlDatabase db = QSqlDatabase::database()) {
    QStringList rows;
    QSqlQuery q(db);
    if (!q.exec(sql)) return {"error: " + q.lastError().text()};
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? "NULL" : q.value(i).toString());
        rows << cols.join('|');
    }
    return rows;
}

void CloseAll() {
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

// A database file made outside the program, statement by statement.
void WriteFile(const QString &path, const QStringList &statements) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const QString &statement : statements)
            QVERIFY2(q.exec(statement), qPrintable(statement));
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
}

// An older database as an earlier release of the program left it.
void WriteOlderFile(const QString &path) {
    WriteFile(path,
              {"CREATE TABLE licenses (lid BLOB PRIMARY KEY, key BLOB, info TEXT)",
               "CREATE TABLE courses (lid BLOB, cid BLOB, info TEXT, path TEXT, extra INTEGER, "
               "PRIMARY KEY (lid, cid))",
               "INSERT INTO licenses VALUES (x'0a0b', x'11223344', 'old info')",
               "INSERT INTO licenses VALUES (x'0c0d', x'5566', '')",
               "INSERT INTO courses VALUES (x'0a0b', x'01', '{\"name\":\"A\"}', '/c/a', 7)",
               "INSERT INTO courses VALUES (x'0c0d', x'02', '{\"name\":\"B\"}', '/c/b', 8)"});
}
} // namespace

class TestStore : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CloseAll(); }

    void firstStartCreatesSchema() {
        TempDataDir data;
        QVERIFY(!QDir(data.storeFolder()).exists());
        QVERIFY(OpenStore());
        QVERIFY(QFile::exists(data.storeFolder() + "/qx5.db"));
        QCOMPARE(Rows("SELECT name FROM sqlite_master WHERE type IN ('table','index') AND name "
                      "NOT LIKE 'sqlite_%' ORDER BY name"),
                 QStringList(
                     {"configs", "courses", "downloads", "licenses", "metas", "uniq", "uploads"}));
        QCOMPARE(Rows("SELECT val FROM configs"), QStringList{"1"});
        // The declared types and column order are part of the file format.
        QCOMPARE(Rows("SELECT name, type FROM pragma_table_info('licenses')"),
                 QStringList({"lid|BLOB", "did|BLOB", "enc|BLOB", "key|BLBO", "sec|BLOB",
                              "user|BLOB", "info|TEXT"}));
    }

    void reopeningKeepsData() {
        TempDataDir data;
        QVERIFY(OpenStore());
        QVERIFY(QSqlQuery().exec("INSERT INTO metas (id, key, num) VALUES (x'01', 1, 42)"));
        CloseAll();
        QVERIFY(OpenStore());
        QCOMPARE(Rows("SELECT num FROM metas"), QStringList{"42"});
        QCOMPARE(Rows("SELECT count(*) FROM configs WHERE key='ver'"), QStringList{"1"});
    }

    void takeoverCopiesAndSetsAside() {
        TempDataDir data;
        QDir().mkpath(data.storeFolder());
        WriteOlderFile(data.storeFolder() + "/qx.db");
        // A licence already in the new file keeps its own row.
        WriteFile(data.storeFolder() + "/qx5.db",
                  {"CREATE TABLE licenses (lid BLOB PRIMARY KEY, did BLOB, enc BLOB, key BLBO, "
                   "sec BLOB, user BLOB, info TEXT)",
                   "INSERT INTO licenses (lid, key, info) VALUES (x'0c0d', x'99', 'new')"});

        const QDateTime before = QDateTime::currentDateTime();
        QVERIFY(OpenStore());
        QCOMPARE(Rows("SELECT hex(lid), info FROM licenses ORDER BY lid"),
                 QStringList({"0A0B|NULL", "0C0D|new"}));
        // The older key is kept wrapped under this installation's key.
        QSqlQuery keys("SELECT key FROM licenses ORDER BY lid");
        QVERIFY(keys.next());
        QVERIFY(!keys.value(0).toByteArray().contains(QByteArray::fromHex("11223344")));
        QCOMPARE(AccessMaterial::Unwrap(keys.value(0).toByteArray()).toHex(),
                 QByteArray("11223344"));
        QVERIFY(keys.next());
        QCOMPARE(keys.value(0).toByteArray().toHex(), QByteArray("99"));
        QCOMPARE(Rows("SELECT hex(lid), hex(cid), data, info, path, sync, star, last FROM courses "
                      "ORDER BY cid"),
                 QStringList({"0A0B|01|NULL|{\"name\":\"A\"}|/c/a|NULL|NULL|NULL",
                              "0C0D|02|NULL|{\"name\":\"B\"}|/c/b|NULL|NULL|NULL"}));

        QVERIFY(!QFile::exists(data.storeFolder() + "/qx.db"));
        const QStringList aside = QDir(data.storeFolder()).entryList({"qx4@*.db"});
        QCOMPARE(aside.size(), 1);
        const QRegularExpression form("^qx4@(\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d)\\.db$");
        const auto match = form.match(aside.first());
        QVERIFY2(match.hasMatch(), qPrintable(aside.first()));
        const QDateTime stamp = QDateTime::fromString(match.captured(1), "yyyy-MM-dd-hh-mm");
        QVERIFY(stamp.isValid());
        QVERIFY(qAbs(stamp.secsTo(before)) < 120);

        // A second start finds nothing to take over and changes nothing.
        CloseAll();
        QVERIFY(OpenStore());
        QCOMPARE(Rows("SELECT count(*) FROM licenses"), QStringList{"2"});
        QCOMPARE(Rows("SELECT count(*) FROM courses"), QStringList{"2"});
        QCOMPARE(QDir(data.storeFolder()).entryList({"qx4@*.db"}).size(), 1);
    }

    void newerVersionIsUsedAsItIs() {
        TempDataDir data;
        QDir().mkpath(data.storeFolder());
        WriteOlderFile(data.storeFolder() + "/qx.db");
        WriteFile(data.storeFolder() + "/qx5.db",
                  {"CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
                   "INSERT INTO configs VALUES ('ver', '2')"});
        QVERIFY(OpenStore());
        QCOMPARE(Rows("SELECT name FROM sqlite_master WHERE type='table'"), QStringList{"configs"});
        QVERIFY(QFile::exists(data.storeFolder() + "/qx.db"));
    }

    void unopenableFolderFails() {
        TempDataDir data;
        // A file where the data folder should be: even root cannot create it.
        QDir().mkpath(data.path());
        QFile blocker(data.storeFolder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QVERIFY(!OpenStore());
    }

    // A file that fails the check is moved aside with its journal, the
    // installation key stays, and a fresh store opens in its place.
    void damagedStoreSetAside_data() {
        QTest::addColumn<int>("damage");
        QTest::newRow("not a database") << 0;
        QTest::newRow("a page overwritten") << 1;
    }
    void damagedStoreSetAside() {
        QFETCH(int, damage);
        TempDataDir data;
        const QDir folder(data.storeFolder());
        const QString path = folder.filePath("qx5.db");
        QVERIFY(OpenStore());
        const QByteArray sealed = AccessMaterial::Wrap("licence");
        QSqlQuery insert;
        QVERIFY(insert.prepare("INSERT INTO courses (lid, cid, info) VALUES (?, ?, ?)"));
        for (int i = 0; i < 200; ++i) {
            insert.addBindValue(QByteArray::number(i));
            insert.addBindValue(QByteArray("c"));
            insert.addBindValue(QString(300, QChar('x')));
            QVERIFY(insert.exec());
        }
        CloseAll();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (damage == 0) {
            QVERIFY(file.write(QByteArray(5000, 'q')) == 5000);
        } else {
            // Past the schema page: a table page of the courses.
            QVERIFY(file.seek(4 * 4096 + 100));
            QVERIFY(file.write(QByteArray(3000, char(0xA5))) == 3000);
        }
        const QByteArray damaged = (file.seek(0), file.readAll());
        file.close();
        QFile journal(path + "-journal");
        QVERIFY(journal.open(QIODevice::WriteOnly));
        journal.write("stale journal of the damaged file");
        journal.close();

        StoreStart start;
        QVERIFY(OpenStore(&start));
        QVERIFY(!start.readOnly);
        QCOMPARE(QFileInfo(start.setAside).dir(), folder);
        QVERIFY2(QFileInfo(start.setAside).fileName().startsWith("qx5@"),
                 qPrintable(start.setAside));
        QFile aside(start.setAside);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QVERIFY(aside.readAll() == damaged);
        // SQLite may have read the stale journal already; it must not lie
        // beside the fresh file.
        QVERIFY(!QFile::exists(path + "-journal"));
        QCOMPARE(Rows("SELECT val FROM configs"), QStringList{"1"});
        QCOMPARE(Rows("SELECT count(*) FROM courses"), QStringList{"0"});
        QCOMPARE(Rows("PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(AccessMaterial::Unwrap(sealed), QByteArray("licence"));

        // The next start finds the fresh file sound.
        CloseAll();
        StoreStart next;
        QVERIFY(OpenStore(&next));
        QVERIFY(next.setAside.isEmpty());
    }

    // A store that opens but cannot be written says so, whether the file or
    // its folder refuses.
    void readOnlyStoreSaysSo_data() {
        QTest::addColumn<bool>("folderToo");
        QTest::newRow("file mode 0444") << false;
        QTest::newRow("folder mode 0555") << true;
    }
    void readOnlyStoreSaysSo() {
        QFETCH(bool, folderToo);
#ifdef Q_OS_WIN
        QSKIP("Windows keeps access in ACLs, not in file modes");
#endif
        TempDataDir data;
        const QString folder = data.storeFolder();
        const QString path = folder + "/qx5.db";
        QVERIFY(OpenStore());
        CloseAll();
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        const auto browsable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup;
        QVERIFY(QFile::setPermissions(folderToo ? folder : path,
                                      folderToo ? browsable : QFileDevice::Permissions(readable)));
        {
            ObeyFileModes asUser;
            StoreStart start;
            QVERIFY(OpenStore(&start));
            QVERIFY(start.readOnly);
            QVERIFY(start.setAside.isEmpty());
            QCOMPARE(Rows("SELECT val FROM configs"), QStringList{"1"});
            CloseAll();
        }
        QFile::setPermissions(folder, browsable | QFileDevice::WriteOwner);
        QFile::setPermissions(path, readable | QFileDevice::WriteOwner);
        StoreStart writable;
        QVERIFY(OpenStore(&writable));
        QVERIFY(!writable.readOnly);
    }

    // A key file cut short while it was first written is made anew, and the
    // caller learns that what it sealed is gone; a sound one is kept.
    void brokenKeyFileRenewed_data() {
        QTest::addColumn<int>("length"); // -1: no file
        QTest::addColumn<bool>("renewed");
        QTest::newRow("empty") << 0 << true;
        QTest::newRow("cut short") << 17 << true;
        QTest::newRow("too long") << 33 << true;
        QTest::newRow("sound") << 32 << false;
        QTest::newRow("missing") << -1 << false;
    }
    void brokenKeyFileRenewed() {
        QFETCH(int, length);
        QFETCH(bool, renewed);
        TempDataDir data;
        const QString path = data.storeFolder() + "/access.key";
        QDir().mkpath(data.storeFolder());
        const QByteArray old(std::max(length, 0), 'k');
        if (length >= 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(old);
        }
        QCOMPARE(AccessMaterial::RenewBrokenKey(), renewed);
        QFile file(path);
        if (length < 0) {
            QVERIFY(!file.exists()); // made on first use, not here
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray now = file.readAll();
            QCOMPARE(now.size(), 32);
            QCOMPARE(now == old, !renewed);
            const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther;
#ifndef Q_OS_WIN // Windows keeps access in ACLs, not in file modes
            if (renewed) QVERIFY(!(file.permissions() & others));
#else
            Q_UNUSED(others);
#endif
        }
        // Sealing works with whatever key is there now, also when it was
        // broken before the renewal was asked.
        QCOMPARE(AccessMaterial::Unwrap(AccessMaterial::Wrap("licence")), QByteArray("licence"));
        QCOMPARE(QDir(data.storeFolder()).entryList(QDir::Files), QStringList{"access.key"});
    }

    void removeDeletesOnlyTheDatabase() {
        TempDataDir data;
        QVERIFY(OpenStore());
        const QDir folder(data.storeFolder());
        QFile other(folder.filePath("qx4@2026-01-01-00-00.db"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();
        QDir().mkpath(folder.filePath("data"));
        QVERIFY(RemoveStoreFile());
        QVERIFY(!QFile::exists(folder.filePath("qx5.db")));
        QCOMPARE(folder.entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList({"data", "qx4@2026-01-01-00-00.db"}));
        // The next open makes a fresh file.
        QVERIFY(OpenStore());
        QCOMPARE(Rows("SELECT val FROM configs"), QStringList{"1"});
    }

    // The folder and every file the store keeps there (the database with
    // what syncs and reports need, the key, the device's name, the reports
    // waiting beside it) are the user's alone, also when an earlier release
    // left them open to others.
    void storeIsOwnerOnly_data() {
        QTest::addColumn<bool>("earlier");
        QTest::newRow("first start") << false;
        QTest::newRow("left open by an earlier release") << true;
    }
    void storeIsOwnerOnly() {
        QFETCH(bool, earlier);
#ifdef Q_OS_WIN
        QSKIP("Windows keeps access in ACLs, not in file modes; the local data folder is the "
              "user's own");
#endif
        TempDataDir data;
        const QDir folder(data.storeFolder());
        const auto open = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (earlier) {
            QVERIFY(OpenStore());
            QVERIFY(!AccessMaterial::Wrap("licence").isEmpty());
            CloseAll();
            for (const char *name : {"qx5.db", "access.key"})
                QVERIFY(QFile::setPermissions(folder.filePath(name), open));
            QFile older(folder.filePath("qx4@2026-01-01-00-00.db"));
            QVERIFY(older.open(QIODevice::WriteOnly));
            older.close();
            QVERIFY(QFile::setPermissions(older.fileName(), open));
            QVERIFY(QFile::setPermissions(folder.path(), open | QFileDevice::ExeOwner |
                                                             QFileDevice::ExeGroup |
                                                             QFileDevice::ExeOther));
        }
        QVERIFY(OpenStore());
        QVERIFY(!AccessMaterial::Wrap("licence").isEmpty());
        QVERIFY(!AccessMaterial::DeviceToken().isEmpty());
        QVERIFY(ReportQueue::Keep("a report"));
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(folder.path()) & others, QFileDevice::Permissions());
        QStringList files = folder.entryList(QDir::Files | QDir::Hidden);
        QStringList expected{"access.key", "device.id", "qx5.db", "reports.wait"};
        if (earlier) expected.insert(2, "qx4@2026-01-01-00-00.db");
        QCOMPARE(files, expected);
        for (const QString &name : files)
            QVERIFY2(!(QFile::permissions(folder.filePath(name)) & others), qPrintable(name));
        // The device keeps its name; the store still works.
        QCOMPARE(AccessMaterial::DeviceToken(), AccessMaterial::DeviceToken());
        QVERIFY(ReportQueue::Add("row") > 0);
    }

    // A store that takes no writes says why: a read-only file or folder,
    // or a full disk. What it holds is still read, and the reports' side
    // file takes a report where its folder still takes writes.
    void writeFaultsNamed_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("cause");
        QTest::addColumn<bool>("sideFile");
        QTest::newRow("file mode 0444") << "file" << int(StoreFault::ReadOnly) << true;
        QTest::newRow("folder mode 0555") << "folder" << int(StoreFault::ReadOnly) << false;
        QTest::newRow("database at its page limit") << "pages" << int(StoreFault::Full) << true;
        QTest::newRow("disk full") << "disk" << int(StoreFault::Full) << false;
    }
    void writeFaultsNamed() {
        QFETCH(QString, how);
        QFETCH(int, cause);
        QFETCH(bool, sideFile);
#ifdef Q_OS_WIN
        if (how == "file" || how == "folder")
            QSKIP("Windows keeps access in ACLs, not in file modes");
#endif
        TempDataDir data;
        const QString folder = data.storeFolder();
        std::unique_ptr<SmallDisk> disk;
        if (how == "disk") {
            disk = std::make_unique<SmallDisk>(folder, 1 << 20);
            if (!disk->isMounted()) QSKIP("mounting a tmpfs needs root");
        }
        QVERIFY(OpenStore());
        QVERIFY(ReportQueue::Add("stored before") > 0);
        const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
        ObeyFileModes asUser;
        if (how == "file") {
            CloseAll();
            QVERIFY(QFile::setPermissions(folder + "/qx5.db", readable));
            StoreStart start;
            QVERIFY(OpenStore(&start));
            QVERIFY(start.readOnly && !start.full);
        } else if (how == "folder") {
            QVERIFY(QFile::setPermissions(folder, readable | QFileDevice::ExeOwner));
        } else if (how == "pages") {
            QSqlQuery limit;
            QVERIFY(limit.exec("PRAGMA page_count") && limit.next());
            const int pages = limit.value(0).toInt();
            limit.finish();
            QVERIFY(limit.exec(QString("PRAGMA max_page_count = %1").arg(pages)));
        } else {
            QVERIFY(disk->Fill());
        }
        StoreFault fault;
        QCOMPARE(ReportQueue::Add(QByteArray(64 * 1024, 'r'), &fault), qint64(0));
        QVERIFY(fault);
        QVERIFY2(int(fault.cause) == cause, qPrintable(fault.text));
        QVERIFY(fault.WritesRefused());
        // Still read, whole.
        QCOMPARE(ReportQueue::All().size(), 1);
        StoreFault readFault;
        CourseStore::All(&readFault);
        QVERIFY2(!readFault, qPrintable(readFault.text));
        // What room the failed write freed is taken again.
        if (disk) QVERIFY(disk->Fill());
        QCOMPARE(ReportQueue::Keep("waiting"), sideFile);
        QCOMPARE(ReportQueue::Kept(),
                 sideFile ? QList<QByteArray>{"waiting"} : QList<QByteArray>());
        CloseAll();
        QFile::setPermissions(folder, readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(folder + "/qx5.db", readable | QFileDevice::WriteOwner);
    }

    // Reports the database refused wait in the side file until the
    // database takes them again; a damaged or cut file gives what it
    // holds whole and nothing else.
    void reportsWaitBesideTheStore() {
        TempDataDir data;
        QVERIFY(OpenStore());
        const QString path = data.storeFolder() + "/reports.wait";
        QVERIFY(ReportQueue::Kept().isEmpty());
        QVERIFY(ReportQueue::Keep("first"));
        QVERIFY(ReportQueue::Keep(QByteArray("second\0with nul", 16)));
        QVERIFY(ReportQueue::Keep("first"));
        QCOMPARE(ReportQueue::Kept(),
                 (QList<QByteArray>{"first", QByteArray("second\0with nul", 16), "first"}));
        QVERIFY(ReportQueue::Drop("first"));
        QVERIFY(!ReportQueue::Drop("never kept"));
        QCOMPARE(ReportQueue::Kept().size(), 2);

        // Cut inside the last report: the whole ones before it remain.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.resize(file.size() - 2));
        file.close();
        QCOMPARE(ReportQueue::Kept(), QList<QByteArray>{QByteArray("second\0with nul", 16)});
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("not a list of reports\n\xff\xff\xff\xff"));
        file.close();
        QVERIFY(ReportQueue::Kept().isEmpty());

        // Back into the database, in their order, and out of the file.
        QVERIFY(ReportQueue::Keep("one"));
        QVERIFY(ReportQueue::Keep("two"));
        const qint64 before = ReportQueue::Add("stored");
        QCOMPARE(ReportQueue::Adopt(), 2);
        QVERIFY(!QFile::exists(path));
        QList<QByteArray> bodies;
        for (const ReportQueue::Report &report : ReportQueue::All()) {
            QVERIFY(report.row >= before);
            bodies << report.body;
        }
        QCOMPARE(bodies, (QList<QByteArray>{"stored", "one", "two"}));
        // Before a reset: everything waiting moves beside the database, and
        // a second move takes only what came since.
        QVERIFY(ReportQueue::KeepAll());
        QCOMPARE(ReportQueue::Kept(), bodies);
        QVERIFY(ReportQueue::All().isEmpty());
        QVERIFY(ReportQueue::Add("later") > 0);
        QVERIFY(ReportQueue::KeepAll());
        QCOMPARE(ReportQueue::Kept(), bodies << "later");
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
