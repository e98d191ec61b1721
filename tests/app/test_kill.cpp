// The whole program killed at random points: a player process (kill_child)
// adds a course from the real orvella-server, syncs it, plays its video with
// seeks between marks and queues reports, while the server injects faults;
// it gets SIGKILL after a random while, round after round on the same
// store. After every kill the store passes PRAGMA integrity_check and every
// report the child saw queued is still queued or was accepted by the
// server; at the end a last player starts, plays and delivers the rest.
// ORVELLA_KILL_ROUNDS sets the number of rounds (default 5).

#include "EngineFixtures.h"
#include "ServerLauncher.h"
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
const QString code = "KILL-TEST-1";
const QByteArray lid = QByteArray::fromHex("4b4b000000000000000000a1");
const QString video = "f3f3f3f3f3f3f3f3f3f3f3f3";

bool Write(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// What the store holds after a kill, read through a connection of our own.
struct StoreState {
    QString integrity;
    QSet<qint64> rows; // queued or parked, by their row number
    bool licensed = false;
};

StoreState ReadStore(const QString &file) {
    StoreState state;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "kill-check");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery check("PRAGMA integrity_check", db);
            state.integrity = check.next() ? check.value(0).toString() : "no answer";
            QSqlQuery rows("SELECT abs(id) FROM uploads", db);
            while (rows.next())
                state.rows.insert(rows.value(0).toLongLong());
            QSqlQuery licences("SELECT count(*) FROM licenses", db);
            state.licensed = licences.next() && licences.value(0).toInt() > 0;
        } else {
            state.integrity = "cannot open";
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("kill-check");
    return state;
}

// The faults of a round: none, refused or held-back report posts, a slow
// or cut content host, a slow sync.
QList<QJsonObject> Faults(QRandomGenerator &random) {
    const QList<QList<QJsonObject>> menu = {
        {},
        {QJsonObject{{"route", "report"}, {"status", 503}}},
        {QJsonObject{{"route", "report"}, {"delayMs", 1500}}},
        {QJsonObject{{"route", "report"}, {"cutAfter", 2}}},
        {QJsonObject{{"route", "content"}, {"rate", 60000}}},
        {QJsonObject{{"route", "content"}, {"cutAfter", 40000}, {"count", 2}}},
        {QJsonObject{{"route", "sync"}, {"delayMs", 800}},
         QJsonObject{{"route", "report"}, {"status", 500}, {"count", 3}}},
    };
    return menu[int(random.bounded(menu.size()))];
}
} // namespace

class TestKill : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    ServerLauncher server;
    std::unique_ptr<TempDataDir> data;
    QString courses; // where the child keeps the course's files
    QString cid;

    QString StoreFile() const { return QDir(data->storeFolder()).filePath("qx5.db"); }
    int Control(const QByteArray &method, const QString &path, const QJsonObject &body = {}) {
        server.NewConnections();
        return server.Control(method, path, body).status;
    }
    QStringList Arguments(int seed, const char *mode) const {
        return {QString("127.0.0.1:%1").arg(server.HttpsPort()),
                QString("127.0.0.1:%1").arg(server.HttpPort()),
                ServerLauncher::CaFolder() + "/ca.pem",
                code,
                QString(lid.toHex()),
                cid,
                courses,
                QString::number(seed),
                mode};
    }
    // Whether the server accepted the report of this row with this body.
    bool Accepted(qint64 row, const QByteArray &body) const {
        for (const QJsonObject &entry :
             ServerLauncher::JournalLines(root.filePath("state/received.jsonl"))) {
            if (entry["route"].toString() != "report" || entry["status"].toInt() != 200 ||
                entry["report"].toString().toLongLong() != row)
                continue;
            if (QByteArray::fromBase64(entry["body"].toString().toLatin1()) == body) return true;
        }
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(root.isValid());
        cid = QString(EngineFixtures::CourseId().toHex());
        const QString folder = root.filePath("content/courses/" + cid);
        QVERIFY(QDir().mkpath(folder));
        const auto clip = EngineFixtures::Make(folder, video, 30, 320, 180);
        QVERIFY(!clip.path.isEmpty());
        const QJsonArray contents{
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part"}},
            QJsonObject{{"type", "vid"},
                        {"stat", 1},
                        {"_id", video},
                        {"name", "Talk"},
                        {"time", 30000},
                        {"size", QJsonArray{double(clip.item.size[0]), 0}},
                        {"cdn", QJsonArray{1, 0}},
                        {"items", QJsonArray{QJsonObject{{"name", "Start"}, {"time", 0}},
                                             QJsonObject{{"name", "Middle"}, {"time", 12000}}}}}};
        const QJsonObject course{{"info", QJsonObject{{"_id", cid}, {"name", "Kill Course"}}},
                                 {"data", contents},
                                 {"rev", 1},
                                 {"key", QString(62, '0')}};
        const QJsonObject licences{
            {"licences", QJsonArray{ServerLauncher::CoveringLicence(
                             code, lid, QByteArray(32, '\x4b'), cid, "Kill")}}};
        QVERIFY(Write(folder + "/course.json", QJsonDocument(course).toJson()));
        QVERIFY(Write(root.filePath("content/licences.json"), QJsonDocument(licences).toJson()));
        QVERIFY(server.Start(root.filePath("content"), root.filePath("state")));
        data = std::make_unique<TempDataDir>();
        courses = QDir(data->path()).filePath("videos/kill");
    }

    void cleanupTestCase() {
        server.Stop();
        data.reset();
    }

    void killedAtRandom() {
        const int rounds = qEnvironmentVariableIsSet("ORVELLA_KILL_ROUNDS")
                               ? qEnvironmentVariableIntValue("ORVELLA_KILL_ROUNDS")
                               : 5;
        QRandomGenerator random(20261216);
        QHash<qint64, QByteArray> queued; // every report a child saw the store take
        QMap<QString, int> killedWhile;   // the child's last word before the kill
        int activationsLost = 0;
        int waitingAfterKill = 0; // summed over the kills
        for (int round = 0; round < rounds; ++round) {
            QCOMPARE(Control("DELETE", "/faults"), 200);
            for (const QJsonObject &fault : Faults(random))
                QCOMPARE(Control("POST", "/faults", fault), 200);
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(KILL_CHILD, Arguments(round, "run"));
            QVERIFY(child.waitForStarted());
            // Every fourth kill lands while the program starts; the first
            // and every fourth after it soon after the start (activation,
            // sync); the others a random while later, mostly in play.
            const bool whileStarting = round % 4 == 3;
            const bool soon = round % 4 == 0;
            QByteArray said;
            if (!whileStarting)
                QTRY_VERIFY_WITH_TIMEOUT(
                    (said += child.readAllStandardOutput()).contains("started") ||
                        child.state() != QProcess::Running,
                    60000);
            QTest::qWait(int(whileStarting ? random.bounded(50, 1500)
                             : soon        ? random.bounded(0, round == 0 ? 150 : 350)
                                           : random.bounded(0, 8000)));
            said += child.readAllStandardOutput();
            QVERIFY2(child.state() == QProcess::Running,
                     qPrintable(QString("round %1: the child ended with %2: %3")
                                    .arg(round)
                                    .arg(child.exitCode())
                                    .arg(QString(said))));
            child.kill();
            QVERIFY(child.waitForFinished());
            QString last = "nothing";
            said += child.readAllStandardOutput();
            for (const QByteArray &line : said.split('\n')) {
                const QList<QByteArray> words = line.trimmed().split(' ');
                if (words.value(0).isEmpty()) continue;
                last = QString(words[0]);
                if (words[0] == "queued" && words.size() == 3)
                    queued.insert(words[1].toLongLong(), QByteArray::fromHex(words[2]));
            }
            ++killedWhile[last];

            const StoreState state = ReadStore(StoreFile());
            QVERIFY2(state.integrity == "ok",
                     qPrintable(QString("round %1: %2").arg(round).arg(state.integrity)));
            for (auto it = queued.cbegin(); it != queued.cend(); ++it)
                waitingAfterKill += state.rows.contains(it.key());
            for (auto it = queued.cbegin(); it != queued.cend(); ++it)
                QVERIFY2(state.rows.contains(it.key()) || Accepted(it.key(), it.value()),
                         qPrintable(QString("round %1: report %2 lost").arg(round).arg(it.key())));
            // A kill after the service issued the licence but before the
            // store kept it leaves a used code: the service forgets it.
            if (!state.licensed && QFileInfo::exists(StoreFile())) {
                QCOMPARE(Control("POST", "/reset"), 200);
                ++activationsLost;
            }
        }

        QCOMPARE(Control("DELETE", "/faults"), 200);
        QProcess last;
        last.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        last.start(KILL_CHILD, Arguments(rounds, "final"));
        QVERIFY(last.waitForStarted());
        QVERIFY(last.waitForFinished(180000));
        const QByteArray said = last.readAllStandardOutput();
        QVERIFY2(last.exitCode() == 0 && said.contains("played") && said.contains("delivered"),
                 qPrintable(QString("%1: %2").arg(last.exitCode()).arg(QString(said))));
        for (const QByteArray &line : said.split('\n')) {
            const QList<QByteArray> words = line.trimmed().split(' ');
            if (words.value(0) == "queued" && words.size() == 3)
                queued.insert(words[1].toLongLong(), QByteArray::fromHex(words[2]));
        }
        const StoreState state = ReadStore(StoreFile());
        QCOMPARE(state.integrity, QString("ok"));
        int delivered = 0;
        for (auto it = queued.cbegin(); it != queued.cend(); ++it) {
            QVERIFY2(Accepted(it.key(), it.value()),
                     qPrintable(QString("report %1 never delivered").arg(it.key())));
            ++delivered;
        }
        int resent = 0;
        for (const QJsonObject &entry :
             ServerLauncher::JournalLines(root.filePath("state/received.jsonl")))
            resent += entry["route"].toString() == "report" && entry["dup"].toBool();
        QStringList phases;
        for (auto it = killedWhile.cbegin(); it != killedWhile.cend(); ++it)
            phases << QString("%1 %2").arg(it.key()).arg(it.value());
        qInfo("%d rounds; killed after: %s; activations lost: %d; reports queued and delivered: "
              "%d; still queued after a kill: %d; re-sends the server dropped: %d",
              rounds, qPrintable(phases.join(", ")), activationsLost, delivered, waitingAfterKill,
              resent);
    }
};

QTEST_MAIN(TestKill)
#include "test_kill.moc"
