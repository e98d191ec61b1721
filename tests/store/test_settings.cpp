/*
 * Tests that Settings reads its values from the configs table of a store opened in a temporary
 * data folder, and writes them back there. init opens a fresh store before each test function and
 * each data row, and cleanup tears it down. Each test writes rows with Put, then builds a Settings
 * object and checks what it loaded: defaults, bounded numbers, flags and texts, saves that survive
 * a new instance, the Changed signal, and a missing database.
 */
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtTest>

namespace {
// Runs on the default connection, so it needs the store that init opened. A failing QVERIFY
// returns only from this helper, but the failure is still recorded.
void Put(const QString &key, const QByteArray &val) {
    QSqlQuery q;
    q.prepare("REPLACE INTO configs (key, val) VALUES (?, ?)");
    q.addBindValue(key);
    q.addBindValue(val);
    QVERIFY(q.exec());
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;

private slots:
    void init() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
    }
    // The connection is closed and removed before the temporary folder is deleted, so no handle
    // stays open on the database file inside it.
    void cleanup() {
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        delete data;
    }

    // OpenStore already wrote a ver row, and Put overwrites it here; every field below must still
    // show its built-in value.
    void defaults() {
        Put("ver", "1"); // the version row is not a setting
        Settings s;
        QCOMPARE(s.pcont.load(), true);
        QCOMPARE(s.prate.load(), 5);
        QCOMPARE(s.pgain.load(), 50);
        QCOMPARE(s.vquality.load(), 1);
        QCOMPARE(s.pcache.load(), 2);
        QCOMPARE(s.dlfrom.load(), -1);
        QCOMPARE(s.dltill.load(), 0);
        QCOMPARE(s.vapi, QString("Auto"));
        QCOMPARE(s.adevice, QString("Default Output Device"));
        QCOMPARE(s.asample, QString("Auto"));
        QVERIFY(s.plang.isEmpty());
        // Each listed flag defaults to false, and each number in the next loop defaults to 0.
        for (bool flag : {s.vgpu.load(), s.vhwd.load(), s.vlow.load(), s.ppause.load(),
                          s.pratea.load(), s.ltr.load()})
            QCOMPARE(flag, false);
        for (int n : {s.arate.load(), s.amono.load(), s.aamp.load()})
            QCOMPARE(n, 0);
    }

    void missingTableKeepsDefaults() {
        // Without the table every query fails, and the fields keep their initial values.
        QVERIFY(QSqlQuery().exec("DROP TABLE configs"));
        Settings s;
        QCOMPARE(s.pgain.load(), 50);
        QCOMPARE(s.pcont.load(), true);
    }

    void normalisation_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("loaded");
        // vquality is held to the range 1 to 3: 7 and 4 load as 3, while 0 and -5 load as 1.
        // pcache is capped at 100, and the text "abc" loads as 1. prate keeps an odd value like
        // 37, and pgain reads "loud" as 0.
        QTest::newRow("vquality 7") << "vquality" << QByteArray("7") << 3;
        QTest::newRow("vquality 4") << "vquality" << QByteArray("4") << 3;
        QTest::newRow("vquality 3") << "vquality" << QByteArray("3") << 3;
        QTest::newRow("vquality 2") << "vquality" << QByteArray("2") << 2;
        QTest::newRow("vquality 0") << "vquality" << QByteArray("0") << 1;
        QTest::newRow("vquality -5") << "vquality" << QByteArray("-5") << 1;
        QTest::newRow("pcache 250") << "pcache" << QByteArray("250") << 100;
        QTest::newRow("pcache 100") << "pcache" << QByteArray("100") << 100;
        QTest::newRow("pcache 2") << "pcache" << QByteArray("2") << 2;
        QTest::newRow("pcache 1") << "pcache" << QByteArray("1") << 1;
        QTest::newRow("pcache abc") << "pcache" << QByteArray("abc") << 1;
        QTest::newRow("dlfrom -1") << "dlfrom" << QByteArray("-1") << -1;
        QTest::newRow("prate odd") << "prate" << QByteArray("37") << 37;
        QTest::newRow("pgain text") << "pgain" << QByteArray("loud") << 0;
    }
    void normalisation() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(int, loaded);
        Put(key, stored);
        Settings s;
        // Any key not named in the chain falls through to pgain.
        const std::atomic<int> *field = key == "vquality" ? &s.vquality
                                        : key == "pcache" ? &s.pcache
                                        : key == "dlfrom" ? &s.dlfrom
                                        : key == "prate"  ? &s.prate
                                                          : &s.pgain;
        QCOMPARE(field->load(), loaded);
    }

    void flagsAndTexts() {
        Put("vgpu", "2");
        Put("pcont", "0");
        // A nonzero number such as "2" loads as true, while "0" and the text "x" both load as
        // false.
        Put("ppause", "x");
        Put("plang", QString("Farsi").toUtf8());
        Put("adevice", QString("Kopfhörer").toUtf8());
        // The explicit length keeps the leading NUL byte, which would otherwise end the literal;
        // precs must come back byte for byte.
        Put("precs", QByteArray("\x00\xff", 2));
        Settings s;
        QCOMPARE(s.vgpu.load(), true);
        QCOMPARE(s.pcont.load(), false);
        QCOMPARE(s.ppause.load(), false);
        QCOMPARE(s.plang, QString("Farsi"));
        QCOMPARE(s.Text(s.adevice), QString("Kopfhörer"));
        QCOMPARE(s.precs, QByteArray("\x00\xff", 2));
    }

    void savesRoundTrip() {
        {
            Settings s;
            s.prate = 12;
            s.pgain = 0;
            QVERIFY(s.SaveNumber("prate", s.prate));
            QVERIFY(s.SaveNumber("pgain", s.pgain));
            QVERIFY(s.SaveNumber("dlfrom", -1));
            s.SetLanguage("English");
            s.SetText(s.asample, "asample", "Int16");
        }
        QSqlQuery q("SELECT val FROM configs WHERE key='prate'");
        QVERIFY(q.next());
        // Numbers are stored as decimal text.
        QCOMPARE(q.value(0).toByteArray(), QByteArray("12"));
        Settings s;
        QCOMPARE(s.prate.load(), 12);
        QCOMPARE(s.pgain.load(), 0);
        QCOMPARE(s.dlfrom.load(), -1);
        QCOMPARE(s.plang, QString("English"));
        QCOMPARE(s.asample, QString("Int16"));
    }

    // Views learn of every saved key, texts included; a tool without a
    // store keeps the defaults and says nothing about a database.
    void changedAndNoStore() {
        {
            Settings s;
            // Each save emits one Changed signal whose first argument is the key, and texts saved
            // with SetText count too.
            QSignalSpy changed(&s, &Settings::Changed);
            s.SaveNumber("prate", 7);
            s.SetText(s.adevice, "adevice", "Speakers");
            QCOMPARE(changed.size(), 2);
            QCOMPARE(changed[0][0].toString(), QString("prate"));
            QCOMPARE(changed[1][0].toString(), QString("adevice"));
        }
        QSqlDatabase::database().close();
        QSqlDatabase::removeDatabase(QSqlDatabase::defaultConnection);
        // The counter is static because qInstallMessageHandler takes a plain function pointer, so
        // the lambda cannot capture anything.
        static int warnings = 0;
        const auto previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &) {
                if (type == QtWarningMsg) ++warnings;
            });
        {
            Settings bare;
            QCOMPARE(bare.prate.load(), 5);
        }
        // The earlier handler comes back before the count is compared, so the comparison logs
        // through the normal handler.
        qInstallMessageHandler(previous);
        QCOMPARE(warnings, 0);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
