// Resetting the store: the file goes, with any journal beside it, the
// instance asks to be started anew, and the next open makes a store that
// works and holds nothing of the old one.

#include "CourseStore.h"
#include "Relaunch.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
QStringList Column(const char *sql) {
    QStringList rows;
    QSqlQuery q(sql);
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}
} // namespace

class TestStoreReset : public QObject {
    Q_OBJECT
private slots:
    void resetLeavesAWorkingEmptyStore_data() {
        QTest::addColumn<QString>("leftover"); // a journal file beside the database
        QTest::newRow("clean") << QString();
        QTest::newRow("journal") << QString("-journal");
        QTest::newRow("write-ahead log") << QString("-wal");
    }
    void resetLeavesAWorkingEmptyStore() {
        TempDataDir data;
        QVERIFY(OpenStore());
        const QDir folder(StoreFolder());
        QSqlQuery q;
        QVERIFY(
            q.exec("INSERT INTO courses (lid, cid, info, path) VALUES (x'01', x'02', '{}', '/')"));
        QVERIFY(q.exec("INSERT INTO downloads (lid, cid, mid, low, size, name) VALUES "
                       "(x'01', x'02', x'03', 0, 10, 'clip')"));
        auto *settings = new Settings; // holds its own query on the connection
        Settings::Install(settings);
        settings->SetLanguage("Farsi");
        q.finish();
        QFETCH(QString, leftover);
        const QString path = folder.filePath("qx5.db");
        if (!leftover.isEmpty()) {
            // Garbage where a journal would be: played back, it would
            // corrupt the fresh file.
            QFile journal(path + leftover);
            QVERIFY(journal.open(QIODevice::WriteOnly));
            journal.write(QByteArray(4096, '\x5a'));
        }

        Relaunch::Cancel();
        ResetStore();
        QVERIFY(Relaunch::Pending());
        Relaunch::Cancel();
        QVERIFY(!QFile::exists(path));
        QCOMPARE(folder.entryList({"qx5.db*"}, QDir::Files), QStringList());

        QVERIFY(OpenStore());
        QCOMPARE(Column("PRAGMA integrity_check"), QStringList{"ok"});
        QCOMPARE(Column("SELECT name FROM sqlite_master WHERE type IN ('table', 'index') AND "
                        "name NOT LIKE 'sqlite_%' ORDER BY name"),
                 (QStringList{"configs", "courses", "downloads", "licenses", "metas", "uniq",
                              "uploads"}));
        QCOMPARE(Column("SELECT key FROM configs"), QStringList{"ver"});
        QCOMPARE(Column("SELECT count(*) FROM courses"), QStringList{"0"});
        QCOMPARE(Column("SELECT count(*) FROM downloads"), QStringList{"0"});
        // It takes writes again, through a new record as a start makes one.
        Settings fresh;
        QVERIFY(fresh.plang.isEmpty());
        QVERIFY(fresh.SaveNumber("pcache", 7));
        QVERIFY(
            q.exec("INSERT INTO courses (lid, cid, info, path) VALUES (x'01', x'02', '{}', '/')"));
        StoreFault fault;
        QCOMPARE(CourseStore::All(&fault).size(), 0); // no licence joined yet
        QVERIFY(!fault);
        QCOMPARE(Settings().pcache.load(), 7);
        QSqlDatabase::database().close();
    }
};

QTEST_GUILESS_MAIN(TestStoreReset)
#include "test_store_reset.moc"
