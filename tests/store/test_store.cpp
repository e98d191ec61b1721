#include "AccessMaterial.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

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
};

QTEST_GUILESS_MAIN(TestStore)
#include "test_store.moc"
