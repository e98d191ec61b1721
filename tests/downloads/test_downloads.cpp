// The download list against the real course server on 127.0.0.1: the queue
// in a real store, the worker over real HTTP and HTTPS, the window on a
// settable clock.
#include "AccessMaterial.h"
#include "BButton.h"
#include "CourseAccess.h"
#include "CourseStore.h"
#include "DownloadStore.h"
#include "DownloadWindow.h"
#include "NginxLauncher.h"
#include "SDownloads.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDownload.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QTimer>
#include <QTranslator>
#include <cerrno>
#include <ctime>
#include <memory>
#include <unistd.h>

namespace {
const QByteArray lid = QByteArray::fromHex("5f1e00000000000000000d01");
const QByteArray cid = QByteArray::fromHex("5f1e00000000000000000c01");
const QByteArray goneCid = QByteArray::fromHex("5f1e00000000000000000c99");
const QByteArray licenceKey =
    QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
// Items: A and B small, C large enough to be caught mid-way, D outside the
// licence's range (the hosts refuse it).
const QByteArray midA = QByteArray::fromHex("5f1e000000000000000000a1");
const QByteArray midB = QByteArray::fromHex("5f1e000000000000000000b2");
const QByteArray midC = QByteArray::fromHex("5f1e000000000000000000c3");
const QByteArray midD = QByteArray::fromHex("5f1e000000000000000000d4");
constexpr qint64 sizeA = 300000, sizeB = 200000, sizeC = 4000000, sizeD = 1000;
constexpr int header = 184; // version 3

QString Hex(const QByteArray &b) {
    return QString::fromLatin1(b.toHex());
}

// The pane on the real downloads table, as app/ hands it over.
DownloadTable StoreTable() {
    return {DownloadStore::All, DownloadStore::Add, DownloadStore::Remove};
}

QByteArray Sha(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}

QJsonObject Item(const QByteArray &mid, qint64 size, const QString &name) {
    return {{"type", "vid"},
            {"_id", Hex(mid)},
            {"name", name},
            {"size", QJsonArray{double(size), 0}},
            {"time", 10000}};
}

bool Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The process's local time zone, for as long as it lives.
class LocalZone {
public:
    explicit LocalZone(const QByteArray &zone) : had(qEnvironmentVariableIsSet("TZ")) {
        previous = qgetenv("TZ");
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (had)
            qputenv("TZ", previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

private:
    bool had;
    QByteArray previous;
};

// A served media file: the version byte, the rest of a header, the payload.
QByteArray MediaBytes(qint64 size) {
    QByteArray bytes(int(header + size), Qt::Uninitialized);
    QRandomGenerator gen{quint32(size)};
    for (char &c : bytes)
        c = char(gen.bounded(256));
    bytes[0] = 3;
    return bytes;
}

// A file that takes only so many bytes, then fails as a full disk does.
class FailingFile : public QFile {
public:
    explicit FailingFile(qint64 bytes) : room(bytes) {}

protected:
    qint64 writeData(const char *data, qint64 length) override {
        if (taken + length > room) {
            errno = ENOSPC;
            return -1;
        }
        taken += length;
        return QFile::writeData(data, length);
    }

private:
    qint64 room;
    qint64 taken = 0;
};
} // namespace

class TestDownloads : public QObject {
    Q_OBJECT

private:
    TempDataDir *data = nullptr;
    QTemporaryDir root, folder;
    ServerLauncher server;
    std::unique_ptr<SDownloads> pane;
    QTranslator english;

    QString Served(const QByteArray &mid) const {
        return root.path() + "/courses/" + Hex(cid) + "/" + Hex(mid) + ".kavo";
    }
    QString Local(const QByteArray &mid) const { return folder.path() + "/" + Hex(mid) + ".kavo"; }
    QString StatePath() const { return root.path() + "/state"; }

    // The content requests the server has answered since the last call.
    int seenRequests = 0;
    QList<QJsonObject> NewRequests() {
        QFile f(StatePath() + "/requests.jsonl");
        QList<QJsonObject> out;
        if (!f.open(QIODevice::ReadOnly)) return out;
        const QList<QByteArray> lines = f.readAll().split('\n');
        int n = 0;
        for (const QByteArray &line : lines) {
            if (line.trimmed().isEmpty()) continue;
            const QJsonObject o = QJsonDocument::fromJson(line).object();
            if (o["route"].toString() != "content") continue;
            if (n++ >= seenRequests) out << o;
        }
        seenRequests = n;
        return out;
    }

    void Fault(const QJsonObject &rule) {
        QCOMPARE(server.Control("POST", "/faults", rule).status, 200);
    }

    // A pane inside an all-day window, as at noon.
    void MakePane() {
        pane = std::make_unique<SDownloads>(Service::ListAddresser(), StoreTable());
        // As app/ wires it: the store's halt reaches the worker.
        QObject::connect(&DownloadHalts::Instance(), &DownloadHalts::Halting, pane.get(),
                         &SDownloads::Halt, Qt::DirectConnection);
        pane->Worker()->SetRetryPause(300);
        pane->Worker()->SetTransferTimeout(1000);
        pane->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); };
        pane->SetWindow(0, 24);
        QVERIFY(pane->InWindow());
    }
    bool Add(const QByteArray &mid, qint64 size, const QString &name = "Clip") {
        return pane->AddItem(lid, cid, mid, 0, size, name);
    }
    bool Drained() const { return pane->Rows().isEmpty() && !pane->Worker()->busy; }
    int Queued() {
        QSqlQuery q("SELECT COUNT(*) FROM downloads");
        return q.next() ? q.value(0).toInt() : -1;
    }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);

        // The served course.
        const QString course = root.path() + "/courses/" + Hex(cid);
        QVERIFY(QDir().mkpath(course));
        QVERIFY(Write(Served(midA), MediaBytes(sizeA)));
        QVERIFY(Write(Served(midB), MediaBytes(sizeB)));
        QVERIFY(Write(Served(midC), MediaBytes(sizeC)));
        QVERIFY(Write(Served(midD), MediaBytes(sizeD)));
        const QJsonObject info{{"_id", Hex(cid)}, {"name", "Downloads"}};
        const QJsonArray items{Item(midA, sizeA, "A"), Item(midB, sizeB, "B"),
                               Item(midC, sizeC, "C"), Item(midD, sizeD, "D")};
        QVERIFY(Write(
            course + "/course.json",
            QJsonDocument(
                QJsonObject{{"info", info}, {"data", items}, {"rev", 1}, {"key", QString(62, 'a')}})
                .toJson()));
        const QJsonObject licence{{"code", "DL-0001"},
                                  {"lid", Hex(lid)},
                                  {"key", Hex(licenceKey)},
                                  {"courses", QJsonArray{Hex(cid)}},
                                  {"limit", QJsonObject{{Hex(cid), QJsonArray{QJsonArray{1, 3}}}}},
                                  {"confs", 0},
                                  {"info", QJsonObject{}},
                                  {"expired", false}};
        QVERIFY(Write(root.path() + "/licences.json",
                      QJsonDocument(QJsonObject{{"licences", QJsonArray{licence}}}).toJson()));
        QVERIFY(server.Start(root.path(), StatePath()));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");

        // The same course in the player's library, its files in folder.
        LicenceRecord record;
        record.lid = lid;
        record.did = QByteArray(16, 'd');
        record.wrappedKey = AccessMaterial::Wrap(licenceKey);
        record.courses << LicenceRecord::Course{cid, info, folder.path()};
        QVERIFY(CourseStore::AddLicence(record, 1));
    }

    void init() {
        server.Control("DELETE", "/faults");
        NewRequests();
        for (const QByteArray &mid : {midA, midB, midC, midD})
            QFile::remove(Local(mid));
        QSqlQuery("DELETE FROM downloads").exec();
    }

    void cleanup() { pane.reset(); }

    void cleanupTestCase() {
        pane.reset();
        server.Stop();
        delete data;
    }

    // Two files arrive byte-exact, one after the other, over the list's own
    // addresses; the same file queued again changes nothing.
    void fetchesQueuedFiles() {
        MakePane();
        QVERIFY(pane->EmptyNotice()->isVisibleTo(pane.get()));
        QVERIFY(Add(midA, sizeA, "A"));
        QVERIFY(Add(midB, sizeB, "B"));
        QVERIFY(!pane->EmptyNotice()->isVisibleTo(pane.get()));
        QVERIFY(!Add(midA, sizeA, "A again"));
        QCOMPARE(pane->Rows().size(), 2);
        QCOMPARE(Queued(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        QCOMPARE(Sha(Local(midB)), Sha(Served(midB)));
        QCOMPARE(Queued(), 0);
        // The finished files stay on show until cleared; the list is not
        // said to be empty meanwhile.
        QCOMPARE(pane->Finished().size(), 2);
        QVERIFY(!pane->EmptyNotice()->isVisibleTo(pane.get()));
        pane->ClearButton()->click();
        QVERIFY(pane->Finished().isEmpty());
        QVERIFY(pane->EmptyNotice()->isVisibleTo(pane.get()));
        const QList<QJsonObject> requests = NewRequests();
        QCOMPARE(requests.size(), 2);
        for (const QJsonObject &r : requests) {
            QVERIFY(r["list"].toBool());
            QCOMPARE(r["listener"].toString(), QString("http"));
            QCOMPARE(r["hostNumber"].toInt(), 0);
            const QJsonObject q = r["query"].toObject();
            QCOMPARE(q["r"].toString(), QString("0"));
            QCOMPARE(q["f"].toString(), QString("3"));
            QCOMPARE(q["v"].toString(), QString("33"));
            QCOMPARE(q["bytes"].toString(), QString("0"));
        }
        QVERIFY(requests[0]["path"].toString().endsWith(Hex(midA) + ".kavo"));
    }

    // A file already complete on disk leaves the list without a request; a
    // partial one continues from its length.
    void resumesFromLength() {
        QVERIFY(QFile::copy(Served(midB), Local(midB)));
        const QByteArray served = [&] {
            QFile f(Served(midA));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        QVERIFY(Write(Local(midA), served.left(12345)));
        MakePane();
        QVERIFY(Add(midB, sizeB));
        QVERIFY(Add(midA, sizeA));
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        const QList<QJsonObject> requests = NewRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0]["query"].toObject()["bytes"].toString(), QString("12345"));
        QCOMPARE(requests[0]["status"].toInt(), 206);
    }

    // Sizes above 2 GiB stay whole, in the table and in the worker: a
    // complete file of 3 GB (sparse) leaves the list without a request.
    void largeSizes() {
        constexpr qint64 large = 3000000000;
        QFile file(Local(midB));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.putChar(3));
        QVERIFY(file.resize(header + large));
        file.close();
        QVERIFY(DownloadStore::Add({0, lid, cid, midB, 0, large, "Large"}));
        bool ok = false;
        const QList<DownloadRow> stored = DownloadStore::All(&ok);
        QVERIFY(ok);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].size, large);
        MakePane();
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 10000 * WaitScale());
        QVERIFY(NewRequests().isEmpty());
        QCOMPARE(QFileInfo(Local(midB)).size(), header + large);
    }

    // What the hosts answer and where the list goes next.
    void hostAnswers_data() {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QByteArray>("start"); // what the local file holds first
        QTest::addColumn<int>("firstHost");
        QTest::addColumn<QString>("secondListener");
        QTest::addColumn<int>("secondHost");
        QTest::addColumn<QString>("secondBytes");
        QTest::addColumn<QString>("secondFormat");

        QTest::newRow("302 moves to host 2")
            << QJsonObject{{"route", "content"}, {"status", 302}, {"count", 1}} << QByteArray() << 0
            << "http" << 2 << "0"
            << "3";
        // A partial file of another format: the hosts answer 400 and the file
        // starts anew in format 0.
        QTest::newRow("400 restarts from zero")
            << QJsonObject() << (QByteArray(1, '\0') + QByteArray(999, 'x')) << 0 << "http" << 0
            << "0"
            << "0";
        // Cut after 100000 bytes: the next attempt goes on from there.
        QTest::newRow("cut connection resumes")
            << QJsonObject{{"route", "content"}, {"cutAfter", 100000}, {"count", 1}} << QByteArray()
            << 0 << "http" << 0 << "100000"
            << "3";
        // Stalled past the transfer time-out after 50000 bytes: a network
        // error, so the next attempt goes over HTTPS from there.
        QTest::newRow("stalled transfer resumes over https")
            << QJsonObject{{"route", "content"},
                           {"stallAfter", 50000},
                           {"delayMs", 4000},
                           {"count", 1}}
            << QByteArray() << 0 << "https" << 0 << "50000"
            << "3";
    }
    void hostAnswers() {
        QFETCH(QJsonObject, rule);
        QFETCH(QByteArray, start);
        QFETCH(int, firstHost);
        QFETCH(QString, secondListener);
        QFETCH(int, secondHost);
        QFETCH(QString, secondBytes);
        QFETCH(QString, secondFormat);
        if (!rule.isEmpty()) Fault(rule);
        if (!start.isEmpty()) QVERIFY(Write(Local(midA), start));
        MakePane();
        QVERIFY(Add(midA, sizeA));
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 30000 * WaitScale());
        QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        // Qt itself may ask once more on a dropped connection (and drop what
        // that brings); what counts is where the list goes next.
        const QList<QJsonObject> requests = NewRequests();
        QVERIFY(requests.size() == 2 || (requests.size() == 3 && secondBytes != "0"));
        QCOMPARE(requests[0]["hostNumber"].toInt(), firstHost);
        const QJsonObject next = requests.last();
        const QJsonObject q = next["query"].toObject();
        QCOMPARE(next["hostNumber"].toInt(), secondHost);
        QCOMPARE(q["bytes"].toString(), secondBytes);
        QCOMPARE(q["f"].toString(), secondFormat);
        // A network error tries the other scheme; a short clean end starts
        // over in the first.
        QCOMPARE(next["listener"].toString(), q["r"].toString() == "1" ? "https" : "http");
        if (secondListener == "https") QCOMPARE(q["r"].toString(), QString("1"));
    }

    // Refusals end the row in an error state that says why; the queue goes
    // on with the next row, and Reset Errors tries the row again.
    void refusals_data() {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<QByteArray>("mid");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("tip");
        QTest::newRow("498 injected")
            << QJsonObject{{"route", "content"}, {"status", 498}, {"count", 1}} << midA << 498
            << "Downloads are limited for this account. Contact support for more information.";
        // Outside the licence's range: the hosts say 584 to the player, 499
        // to the list.
        QTest::newRow("499 outside the licence")
            << QJsonObject() << midD << 499 << "It is not possible to access this article";
        QTest::newRow("404 injected")
            << QJsonObject{{"route", "content"}, {"status", 404}, {"count", 1}} << midA << 404
            << "This file is missing on the download server.";
        QTest::newRow("403 injected")
            << QJsonObject{{"route", "content"}, {"status", 403}, {"count", 1}} << midA << 403
            << "The download server refused access to this file.";
    }
    void refusals() {
        QFETCH(QJsonObject, rule);
        QFETCH(QByteArray, mid);
        QFETCH(int, state);
        QFETCH(QString, tip);
        if (!rule.isEmpty()) Fault(rule);
        MakePane();
        QVERIFY(pane->AddItem(lid, cid, mid, 0, mid == midD ? sizeD : sizeA, "Refused"));
        QVERIFY(Add(midB, sizeB, "Next"));
        WDownload *row = pane->Rows().first();
        QTRY_COMPARE_WITH_TIMEOUT(pane->Rows().size(), 1, 20000 * WaitScale());
        QTRY_VERIFY(!pane->Worker()->busy);
        QCOMPARE(row->State(), state);
        QVERIFY(row->ErrorIcon() && row->ErrorIcon()->isVisibleTo(row));
        QVERIFY(row->ErrorIcon()->toolTip().startsWith(tip));
        // The words stand on the row too, not only in the tool tip.
        QVERIFY(row->Problem()->isVisibleTo(row));
        QCOMPARE(row->Problem()->text(), row->ErrorIcon()->toolTip());
        QCOMPARE(row->Status()->text(), QString("Failed"));
        QVERIFY(pane->ResetButton()->isVisibleTo(pane.get()));
        QCOMPARE(Sha(Local(midB)), Sha(Served(midB)));

        pane->ResetErrors();
        QVERIFY(!pane->ResetButton()->isVisibleTo(pane.get()));
        QVERIFY(!row->Problem()->isVisibleTo(row));
        if (mid == midA) {
            // The one-off refusal is gone: the file arrives now.
            QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
            QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(row->State(), state, 20000 * WaitScale());
        }
    }

    // Rows the worker cannot serve get a state of their own, and no file is
    // touched.
    void rowsThatCannotBeFetched() {
        const QByteArray foreign = QByteArray(1, '\x09') + QByteArray(500, 'z');
        QVERIFY(Write(Local(midA), foreign));
        MakePane();
        QVERIFY(Add(midA, sizeA, "Foreign"));
        QVERIFY(pane->AddItem(lid, goneCid, midB, 0, sizeB, "Orphan"));
        const QList<WDownload *> rows = pane->Rows();
        QTRY_VERIFY_WITH_TIMEOUT(rows[0]->State() == 4 && rows[1]->State() == 5 &&
                                     !pane->Worker()->busy,
                                 10000 * WaitScale());
        QVERIFY(rows[0]->ErrorIcon()->toolTip().contains("9"));
        QVERIFY(!rows[1]->ErrorIcon()->toolTip().isEmpty());
        QCOMPARE(Sha(Local(midA)), QCryptographicHash::hash(foreign, QCryptographicHash::Sha256));
        QVERIFY(!QFile::exists(folder.path() + "/" + Hex(midB) + ".kavo"));
        QVERIFY(NewRequests().isEmpty());
        QVERIFY(pane->ResetButton()->isVisibleTo(pane.get()));
        // Once the rows in error are gone there is nothing left to reset.
        pane->RemoveItem(rows[0]);
        QVERIFY(pane->ResetButton()->isVisibleTo(pane.get()));
        pane->RemoveItem(rows[1]);
        QVERIFY(!pane->ResetButton()->isVisibleTo(pane.get()));
        QCOMPARE(Queued(), 0);
    }

    // Each row says what it is doing: queued, then busy with its percent,
    // speed and time left, then done, where it stays until cleared.
    void rowsSayWhatTheyDo() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        pane->show();
        QVERIFY(Add(midC, sizeC, "Slow"));
        QVERIFY(Add(midA, sizeA, "Next"));
        WDownload *slow = pane->Rows()[0];
        WDownload *next = pane->Rows()[1];
        QCOMPARE(next->Status()->text(), QString("Queued"));
        QTRY_VERIFY_WITH_TIMEOUT(slow->Status()->text().contains(" left"), 10000 * WaitScale());
        QVERIFY(slow->Busy());
        QVERIFY(slow->Bar()->isVisibleTo(slow));
        // "Downloading: 12% · 390 KB/s · 9 s left"
        static const QRegularExpression busy(
            "^Downloading: (\\d+)% · \\d+(\\.\\d)? [KM]B/s · \\d+ (s|min) left$");
        const QRegularExpressionMatch figures = busy.match(slow->Status()->text());
        QVERIFY2(figures.hasMatch(), qPrintable(slow->Status()->text()));
        QVERIFY(figures.captured(1).toInt() < 100);
        QCOMPARE(next->Status()->text(), QString("Queued"));

        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 30000 * WaitScale());
        QCOMPARE(pane->Finished(), (QList<WDownload *>{slow, next}));
        for (WDownload *row : {slow, next}) {
            QVERIFY(row->Done());
            QVERIFY(row->isVisibleTo(pane.get()));
            QCOMPARE(row->Status()->text(), QString("Done: the file is on your disk"));
            QVERIFY(!row->Busy());
            QVERIFY(!row->Bar()->isVisibleTo(row));
        }
        QCOMPARE(Sha(Local(midC)), Sha(Served(midC)));
        QVERIFY(pane->ClearButton()->isVisibleTo(pane.get()));
        QVERIFY(!pane->EmptyNotice()->isVisibleTo(pane.get()));
        // One done row goes by its own button, the other with the rest.
        next->Remove()->click();
        QCOMPARE(pane->Finished(), QList<WDownload *>{slow});
        QVERIFY(!next->isVisibleTo(pane.get()));
        pane->ClearButton()->click();
        QVERIFY(!slow->isVisibleTo(pane.get()));
        QVERIFY(!pane->ClearButton()->isVisibleTo(pane.get()));
        QVERIFY(pane->EmptyNotice()->isVisibleTo(pane.get()));
        QCOMPARE(Queued(), 0);
        // Asked for again once the file has gone, it is queued anew.
        QVERIFY(QFile::remove(Local(midA)));
        QVERIFY(Add(midA, sizeA, "Next"));
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        QCOMPARE(pane->Finished().size(), 1);
    }

    // Adding confirms in words, and says when the file will come; a row
    // that waits says what for.
    void addingConfirms_data() {
        QTest::addColumn<int>("start"); // -1: the window is off
        QTest::addColumn<bool>("paused");
        QTest::addColumn<QString>("confirmed");
        QTest::addColumn<QString>("waiting");
        QTest::newRow("inside the window")
            << 0 << false << "Added to downloads: Lesson" << QString();
        QTest::newRow("before the window")
            << 20 << false << "Added to downloads: Lesson\nIt downloads from 20:00."
            << "Queued: starts at 20:00";
        QTest::newRow("window off")
            << -1 << false
            << "Added to downloads: Lesson\nScheduled download is off: set its hours in the "
               "settings."
            << "Queued: scheduled download is off";
        QTest::newRow("paused") << 0 << true
                                << "Added to downloads: Lesson\nThe download list is paused."
                                << "Paused";
    }
    void addingConfirms() {
        QFETCH(int, start);
        QFETCH(bool, paused);
        QFETCH(QString, confirmed);
        QFETCH(QString, waiting);
        MakePane();
        pane->SetWindow(start, start == -1 ? 0 : 24);
        if (paused) pane->PauseButton()->click();
        QSignalSpy said(pane.get(), &SDownloads::Confirmed);
        QVERIFY(Add(midA, sizeA, "Lesson"));
        QCOMPARE(said.size(), 1);
        QCOMPARE(said[0][0].toString(), confirmed);
        WDownload *row = pane->Rows().first();
        if (waiting.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        } else {
            QCOMPARE(row->Status()->text(), waiting);
            QVERIFY(!pane->Worker()->busy); // a job would have set it at once
        }
        // The same file again: said to be there already, nothing added.
        QVERIFY(!Add(midA, sizeA, "Lesson") || waiting.isEmpty());
        QCOMPARE(said.last()[0].toString(), waiting.isEmpty()
                                                ? QString("Added to downloads: Lesson")
                                                : QString("Already in the download list: Lesson"));
    }

    // Deleting the row being fetched stops it and the next row starts.
    void deletingCurrentStartsNext() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        QVERIFY(Add(midC, sizeC, "Slow"));
        QVERIFY(Add(midA, sizeA, "Next"));
        WDownload *slow = pane->Rows().first();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 100000, 10000 * WaitScale());
        pane->RemoveItem(slow);
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        QVERIFY(QFileInfo(Local(midC)).size() < header + sizeC);
        QCOMPARE(Queued(), 0);
    }

    // Playback of the very file holds the queue and waits for the worker
    // to let go of it; stopping playback lets go of the hold, but never of
    // the learner's own pause.
    void playbackHoldsQueue() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        QVERIFY(Add(midC, sizeC, "Slow"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 50000, 10000 * WaitScale());
        pane->Hold(true, midC);
        QVERIFY(!pane->Worker()->busy);
        const qint64 held = QFileInfo(Local(midC)).size();
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(midC)).size(), held);
        QTRY_COMPARE(pane->Rows().first()->State(), -1);
        pane->PauseButton()->click(); // the learner pauses while it plays...
        QVERIFY(pane->Paused());
        pane->Hold(false, QByteArray()); // ...playback stops...
        QVERIFY(pane->Paused());
        QTest::qWait(300);
        QVERIFY(!pane->Worker()->busy);
        QCOMPARE(QFileInfo(Local(midC)).size(), held);
        pane->Hold(true, QByteArray()); // ...another item plays and stops...
        pane->Hold(false, QByteArray());
        QVERIFY(pane->Paused());
        pane->PauseButton()->click(); // ...and the learner resumes.
        QVERIFY(!pane->Paused());
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 30000 * WaitScale());
        QCOMPARE(Sha(Local(midC)), Sha(Served(midC)));
        const QList<QJsonObject> requests = NewRequests();
        QVERIFY(requests.size() >= 2);
        QCOMPARE(requests.last()["query"].toObject()["bytes"].toString(), QString::number(held));
    }

    // Removing the course stops the worker before the course row is gone;
    // its row then says the course is missing.
    void courseRemovalStopsWorker() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        QVERIFY(Add(midC, sizeC, "Slow"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 50000, 10000 * WaitScale());
        QVERIFY(CourseStore::Remove(lid, cid));
        QVERIFY(!pane->Worker()->busy);
        const qint64 held = QFileInfo(Local(midC)).size();
        QTRY_COMPARE(pane->Rows().first()->State(), 5);
        QTest::qWait(300);
        QCOMPARE(QFileInfo(Local(midC)).size(), held);
        // Put the course back for the cases after this one.
        LicenceRecord record;
        record.lid = lid;
        record.did = QByteArray(16, 'd');
        record.wrappedKey = AccessMaterial::Wrap(licenceKey);
        record.courses << LicenceRecord::Course{cid, QJsonObject{}, folder.path()};
        QVERIFY(CourseStore::AddLicence(record, 1));
    }

    // The store about to be reset: the worker stops at once and nothing
    // starts again.
    void storeResetStopsWorker() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        QVERIFY(Add(midC, sizeC, "Slow"));
        QVERIFY(Add(midA, sizeA, "Next"));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 50000, 10000 * WaitScale());
        DownloadStore::Halt({}, {});
        QVERIFY(!pane->Worker()->busy);
        const qint64 held = QFileInfo(Local(midC)).size();
        QTest::qWait(500);
        QCOMPARE(QFileInfo(Local(midC)).size(), held);
        QVERIFY(!pane->Worker()->busy);
        QVERIFY(!QFile::exists(Local(midA)));
    }

    // With the window off nothing is fetched, the notice says so and the
    // pause button is gone.
    void windowOff() {
        MakePane();
        pane->SetWindow(-1, 0);
        QVERIFY(pane->OffNotice()->isVisibleTo(pane.get()));
        QVERIFY(!pane->PauseButton()->isVisibleTo(pane.get()));
        QVERIFY(Add(midA, sizeA));
        QTest::qWait(200);
        QVERIFY(!pane->Worker()->busy);
        QVERIFY(!QFile::exists(Local(midA)));
        pane->SetWindow(0, 24);
        QVERIFY(!pane->OffNotice()->isVisibleTo(pane.get()));
        QVERIFY(pane->PauseButton()->isVisibleTo(pane.get()));
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
    }

    // The window rule on a settable clock.
    void window_data() {
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<qint64>("wakeMs");
        const qint64 s = 1000, h = 3600 * s;
        QTest::newRow("before 1-5") << QTime(0, 30) << 1 << 5 << false << h / 2 + s;
        QTest::newRow("at 01:00:00") << QTime(1, 0) << 1 << 5 << false << s;
        QTest::newRow("at 01:00:01") << QTime(1, 0, 1) << 1 << 5 << true << 4 * h;
        QTest::newRow("at 05:00:00") << QTime(5, 0) << 1 << 5 << false << 20 * h + s;
        QTest::newRow("at 05:00:01") << QTime(5, 0, 1) << 1 << 5 << false << 20 * h;
        QTest::newRow("at 05:30") << QTime(5, 30) << 1 << 5 << false << 19 * h + h / 2 + s;
        QTest::newRow("22-24 at 23:00") << QTime(23, 0) << 22 << 24 << true << h + s;
        QTest::newRow("22-24 at 21:00") << QTime(21, 0) << 22 << 24 << false << h + s;
    }
    void window() {
        QFETCH(QTime, now);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, inside);
        QFETCH(qint64, wakeMs);
        const QDateTime at(QDate(2026, 3, 2), now);
        const DownloadWindow::Plan plan = DownloadWindow::At(at, start, end);
        QCOMPARE(plan.inside, inside);
        QCOMPARE(plan.wakeMs, wakeMs);

        // The pane follows the same rule with its timer.
        pane = std::make_unique<SDownloads>(Service::ListAddresser(), StoreTable());
        pane->clock = [at] { return at; };
        pane->SetWindow(start, end);
        QCOMPARE(pane->InWindow(), inside);
        QVERIFY(pane->WindowTimer()->isActive());
        QCOMPARE(qint64(pane->WindowTimer()->interval()), wakeMs);
    }

    // Crossing the boundaries as the timer fires: 1-5 opens at 01:00:01 and
    // closes at 05:00:01, and then waits for tomorrow.
    void windowOpensAndCloses() {
        QDateTime now(QDate(2026, 3, 2), QTime(0, 59, 59));
        pane = std::make_unique<SDownloads>(Service::ListAddresser(), StoreTable());
        pane->clock = [&now] { return now; };
        pane->SetWindow(1, 5);
        QVERIFY(!pane->InWindow());
        QCOMPARE(pane->WindowTimer()->interval(), 2000);
        now = now.addMSecs(pane->WindowTimer()->interval());
        QCOMPARE(now.time(), QTime(1, 0, 1));
        pane->Schedule(); // what the timer runs
        QVERIFY(pane->InWindow());
        now = now.addMSecs(pane->WindowTimer()->interval());
        QCOMPARE(now.time(), QTime(5, 0, 1));
        pane->Schedule(); // what the timer runs
        QVERIFY(!pane->InWindow());
        now = now.addMSecs(pane->WindowTimer()->interval());
        QCOMPARE(now, QDateTime(QDate(2026, 3, 3), QTime(1, 0, 1)));
    }

    // Days whose clocks skip or repeat an hour, in the zone the clock
    // reads: a boundary the clocks skip falls at the first moment after the
    // skip, so the window still opens and the timer waits for it.
    void windowOnClockChanges_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QTime>("now");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("inside");
        QTest::addColumn<qint64>("wakeMs");
        const qint64 s = 1000, m = 60 * s, h = 60 * m;
        const QByteArray berlin = "Europe/Berlin", santiago = "America/Santiago";
        const QDate spring(2027, 3, 28), autumn(2027, 10, 31);
        // Berlin's clocks go from 02:00 to 03:00 on the spring day.
        QTest::newRow("spring, 2-5 at 00:30")
            << berlin << spring << QTime(0, 30) << 2 << 5 << false << h + h / 2 + s;
        QTest::newRow("spring, 2-5 at 01:59:59")
            << berlin << spring << QTime(1, 59, 59) << 2 << 5 << false << 2 * s;
        QTest::newRow("spring, 2-5 at 03:00:00")
            << berlin << spring << QTime(3, 0) << 2 << 5 << false << s;
        QTest::newRow("spring, 2-5 at 03:00:01")
            << berlin << spring << QTime(3, 0, 1) << 2 << 5 << true << 2 * h;
        QTest::newRow("spring, 1-2 at 01:30")
            << berlin << spring << QTime(1, 30) << 1 << 2 << true << 30 * m + s;
        // The hour from 2 to 3 does not happen that day: tomorrow's does.
        QTest::newRow("spring, 2-3 at 03:00:01")
            << berlin << spring << QTime(3, 0, 1) << 2 << 3 << false << 23 * h;
        QTest::newRow("the evening before, 2-5 at 05:30")
            << berlin << spring.addDays(-1) << QTime(5, 30) << 2 << 5 << false
            << 20 * h + h / 2 + s;
        // The autumn day has 25 hours: from 03:00 to the next 01:00 is 22.
        QTest::newRow("autumn, 2-4 at 03:30")
            << berlin << autumn << QTime(3, 30) << 2 << 4 << true << 30 * m + s;
        QTest::newRow("autumn, 1-3 at 03:00:01")
            << berlin << autumn << QTime(3, 0, 1) << 1 << 3 << false << 22 * h;
        // Santiago's clocks skip midnight on the spring day.
        QTest::newRow("midnight skipped, 22-24 at 23:00")
            << santiago << QDate(2027, 9, 4) << QTime(23, 0) << 22 << 24 << true << h + s;
        QTest::newRow("midnight skipped, 0-6 at 01:30")
            << santiago << QDate(2027, 9, 5) << QTime(1, 30) << 0 << 6 << true << 4 * h + h / 2 + s;
    }
    void windowOnClockChanges() {
        QFETCH(QByteArray, zone);
        QFETCH(QDate, day);
        QFETCH(QTime, now);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(bool, inside);
        QFETCH(qint64, wakeMs);
        const LocalZone local(zone);
        const QDateTime at(day, now);
        QVERIFY(at.isValid());
        const DownloadWindow::Plan plan = DownloadWindow::At(at, start, end);
        QCOMPARE(plan.inside, inside);
        QCOMPARE(plan.wakeMs, wakeMs);
        // The same hours on a clock that carries the zone itself.
        const QDateTime zoned(day, now, QTimeZone(zone));
        QCOMPARE(zoned.toMSecsSinceEpoch(), at.toMSecsSinceEpoch());
        QCOMPARE(DownloadWindow::At(zoned, start, end).wakeMs, wakeMs);
    }

    // The whole spring-forward day on the pane's timer: a window from 2 to 5
    // opens at 03:00:01 summer time, closes at 05:00:01 and waits for the
    // next night: the timer fires twice that day, not every second.
    void windowOverSpringForwardDay() {
        const LocalZone local("Europe/Berlin");
        QDateTime now(QDate(2027, 3, 27), QTime(23, 0));
        pane = std::make_unique<SDownloads>(Service::ListAddresser(), StoreTable());
        pane->clock = [&now] { return now; };
        pane->SetWindow(2, 5);
        QList<QPair<QDateTime, bool>> wakes; // when the timer fired, and inside after it
        const QDateTime dayAfter(QDate(2027, 3, 29), QTime(0, 0));
        while (wakes.size() < 100) {
            QVERIFY(pane->WindowTimer()->isActive());
            now = now.addMSecs(pane->WindowTimer()->interval());
            if (now >= dayAfter) break;
            pane->Schedule(); // what the timer runs
            wakes.append({now, pane->InWindow()});
        }
        QCOMPARE(wakes.size(), 2);
        QCOMPARE(wakes[0].first, QDateTime(QDate(2027, 3, 28), QTime(3, 0, 1)));
        QVERIFY(wakes[0].second);
        QCOMPARE(wakes[0].first.offsetFromUtc(), 7200); // summer time
        QCOMPARE(wakes[1].first, QDateTime(QDate(2027, 3, 28), QTime(5, 0, 1)));
        QVERIFY(!wakes[1].second);
        QCOMPARE(now, QDateTime(QDate(2027, 3, 29), QTime(2, 0, 1)));
    }

    // The program killed mid-download: the row is still queued, the store
    // is sound, and the next start resumes the file byte-exact.
    void killAndRestart() {
        Fault({{"route", "content"}, {"rate", 300000}, {"count", 1}});
        QVERIFY(DownloadStore::Add({0, lid, cid, midC, 0, sizeC, "Killed"}));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--child", QString("127.0.0.1:%1").arg(server.HttpsPort()),
                     QString("127.0.0.1:%1").arg(server.HttpPort())});
        QVERIFY(child.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 200000, 20000 * WaitScale());
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        const qint64 held = QFileInfo(Local(midC)).size();
        QVERIFY(held < header + sizeC);

        QSqlQuery check("PRAGMA integrity_check");
        QVERIFY(check.next());
        QCOMPARE(check.value(0).toString(), QString("ok"));
        QCOMPARE(Queued(), 1);

        NewRequests();
        MakePane();
        QCOMPARE(pane->Rows().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 30000 * WaitScale());
        QCOMPARE(Sha(Local(midC)), Sha(Served(midC)));
        const QList<QJsonObject> requests = NewRequests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0]["query"].toObject()["bytes"].toString(), QString::number(held));
    }
    // What broken hosts send: the file still ends byte for byte the
    // host's, or the row ends with words, and the host is never flooded.
    void brokenHosts_data() {
        QTest::addColumn<QJsonObject>("rule");
        QTest::addColumn<qint64>("present"); // bytes of the file already here
        QTest::addColumn<int>("state");      // 0: the file arrives
        QTest::addColumn<int>("mostRequests");
        const auto rule = [](const QJsonObject &more) {
            QJsonObject r{{"route", "content"}};
            for (auto it = more.begin(); it != more.end(); ++it)
                r[it.key()] = it.value();
            return r;
        };
        QTest::newRow("200 with the whole file to a resumption")
            << rule({{"whole", true}, {"count", 1}}) << qint64(12345) << 0 << 1;
        QTest::newRow("body far beyond the file's end")
            << rule({{"extra", 20000000}, {"count", 1}}) << qint64(0) << 0 << 1;
        QTest::newRow("200 whole and more to a resumption")
            << rule({{"whole", true}, {"extra", 20000000}, {"count", 1}}) << qint64(12345) << 0
            << 1;
        // Every request moved to host 1, which moves it to itself again.
        QTest::newRow("301 loop") << rule({{"status", 301}}) << qint64(0) << 6 << 3;
        QTest::newRow("302 loop over two hosts") << rule({{"status", 302}}) << qint64(0) << 6 << 4;
        // A 206 from another byte than asked is dropped unwritten.
        QTest::newRow("206 from another byte than asked")
            << rule({{"rangeFrom", 0}, {"count", 1}}) << qint64(12345) << 0 << 2;
        QTest::newRow("endless body")
            << rule({{"endless", true}, {"count", 1}}) << qint64(0) << 0 << 1;
    }
    void brokenHosts() {
        QFETCH(QJsonObject, rule);
        QFETCH(qint64, present);
        QFETCH(int, state);
        QFETCH(int, mostRequests);
        if (present) {
            QFile served(Served(midA));
            QVERIFY(served.open(QIODevice::ReadOnly));
            QVERIFY(Write(Local(midA), served.read(present)));
        }
        Fault(rule);
        MakePane();
        QVERIFY(Add(midA, sizeA));
        WDownload *row = pane->Rows().first();
        if (state == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
            QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(row->State(), state, 10000 * WaitScale());
            QTRY_VERIFY(!pane->Worker()->busy);
            QVERIFY(row->Problem()->isVisibleTo(row));
            QVERIFY(!row->Problem()->text().isEmpty());
        }
        // Whatever the host does, the list asks only a few times.
        QTest::qWait(500);
        const int asked = NewRequests().size();
        QVERIFY2(asked <= mostRequests, qPrintable(QString::number(asked)));
    }

    // The item's description limits it to some hosts: the list asks those.
    void usesTheItemsHosts() {
        Fault({{"route", "content"}, {"cutAfter", 1000}, {"count", 1}});
        QJsonObject limited = Item(midA, sizeA, "A");
        limited["cdn"] = QJsonArray{4, 0}; // host index 2 alone
        QVERIFY(CourseStore::SaveDescription(lid, cid, QJsonObject{{"_id", Hex(cid)}},
                                             QJsonArray{limited}, 2));
        MakePane();
        QVERIFY(Add(midA, sizeA));
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 20000 * WaitScale());
        QVERIFY(CourseStore::SaveDescription(lid, cid, QJsonObject{{"_id", Hex(cid)}}, QJsonArray(),
                                             3));
        QCOMPARE(Sha(Local(midA)), Sha(Served(midA)));
        const QList<QJsonObject> requests = NewRequests();
        QVERIFY(requests.size() >= 2);
        for (const QJsonObject &r : requests)
            QCOMPARE(r["hostNumber"].toInt() / 2, 2);
    }

    // The disk fails mid-way: the row says so in words, and what the file
    // held before the failure is kept byte for byte.
    void diskFailsMidway() {
        pane = std::make_unique<SDownloads>(Service::ListAddresser(), StoreTable());
        pane->Worker()->SetFileMaker([] { return new FailingFile(1000000); });
        pane->clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); };
        pane->SetWindow(0, 24);
        QVERIFY(Add(midC, sizeC));
        WDownload *row = pane->Rows().first();
        QTRY_COMPARE_WITH_TIMEOUT(row->State(), 1, 10000 * WaitScale());
        QVERIFY(row->Problem()->text().contains("disk space"));
        QVERIFY(row->Problem()->text().contains("Reset Errors"));
        QFile local(Local(midC)), served(Served(midC));
        QVERIFY(local.open(QIODevice::ReadOnly) && served.open(QIODevice::ReadOnly));
        const QByteArray kept = local.readAll();
        QVERIFY(kept.size() > 0 && kept.size() <= 1000000);
        QCOMPARE(kept, served.read(kept.size()));
    }

    // A disk that is really full: a small tmpfs as the course's folder.
    void diskFull() {
        if (geteuid() != 0) QSKIP("mounting a tmpfs needs root");
        QTemporaryDir small;
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", small.path()}) !=
            0)
            QSKIP("cannot mount a tmpfs here");
        QVERIFY(CourseStore::SetPath(lid, cid, small.path()));
        MakePane();
        QVERIFY(Add(midA, sizeA));
        WDownload *row = pane->Rows().first();
        QTRY_COMPARE_WITH_TIMEOUT(row->State(), 1, 10000 * WaitScale());
        QVERIFY(row->Problem()->text().contains("disk space"));
        pane.reset();
        QVERIFY(CourseStore::SetPath(lid, cid, folder.path()));
        QCOMPARE(QProcess::execute("umount", {small.path()}), 0);
    }

    // The file deleted while it downloads (Delete Files, or by hand): the
    // row stops with words instead of writing on into the deleted file and
    // calling it complete.
    void fileDeletedWhileDownloading() {
        Fault({{"route", "content"}, {"rate", 400000}, {"count", 1}});
        MakePane();
        QVERIFY(Add(midC, sizeC, "Slow"));
        WDownload *row = pane->Rows().first();
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(midC)).size() > 50000, 10000 * WaitScale());
        QVERIFY(QFile::remove(Local(midC)));
        QTRY_COMPARE_WITH_TIMEOUT(row->State(), 7, 10000 * WaitScale());
        QTRY_VERIFY(!pane->Worker()->busy);
        QVERIFY(row->Problem()->text().contains("deleted"));
        QVERIFY(!QFile::exists(Local(midC)));
        QCOMPARE(pane->Rows().size(), 1);
    }

    // A plain static server as the content host: Debian's nginx, which
    // knows nothing of the query and resumes by the Range header alone.
    void nginxHost_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("state"); // 0: the file arrives byte for byte
        QTest::newRow("resumes a partial file") << "resume" << 0;
        QTest::newRow("comes back after a stop") << "restart" << 0;
        QTest::newRow("HTTPS only") << "https" << 0;
        QTest::newRow("plain HTTP moved to HTTPS") << "tohttps" << 0;
        QTest::newRow("301 loop") << "loop" << int(SDownloader::MovedAway);
        QTest::newRow("404") << "missing" << 404;
    }
    void nginxHost() {
        QFETCH(QString, kind);
        QFETCH(int, state);
        if (NginxLauncher::Program().isEmpty()) QSKIP("nginx is not installed");
        NginxOptions o = NginxOptions::Variant(kind);
        o.rate = kind == "restart" ? 400000 : 0;
        NginxLauncher nginx;
        QVERIFY2(nginx.Start(root.path() + "/courses", o), qPrintable(nginx.Failure()));
        Service::SetContentEndpoint(
            QString("127.0.0.1:%1").arg(o.plainHttp ? nginx.HttpPort() : 1));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(nginx.HttpsPort()));
        const QByteArray mid = kind == "restart" ? midC : midA;
        const qint64 size = kind == "restart" ? sizeC : sizeA;
        if (kind == "resume") {
            QFile served(Served(mid));
            QVERIFY(served.open(QIODevice::ReadOnly));
            QVERIFY(Write(Local(mid), served.read(12345)));
        }
        MakePane();
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(Add(mid, size));
        WDownload *row = pane->Rows().first();
        if (kind == "restart") {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(mid)).size() > size / 4, 20000 * WaitScale());
            nginx.Stop();
            o.rate = 0;
            o.httpPort = nginx.HttpPort();
            o.httpsPort = nginx.HttpsPort();
            QVERIFY2(nginx.Start(root.path() + "/courses", o), qPrintable(nginx.Failure()));
        }
        if (state) {
            QTRY_COMPARE_WITH_TIMEOUT(row->State(), state, 10000 * WaitScale());
            QVERIFY(clock.elapsed() < 10000);
            QVERIFY(!row->Problem()->text().isEmpty());
            QTest::qWait(500);
            QVERIFY2(nginx.Requests().size() < 10,
                     qPrintable(QString::number(nginx.Requests().size())));
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(Drained(), 30000 * WaitScale());
        QCOMPARE(Sha(Local(mid)), Sha(Served(mid)));
        QVERIFY(!nginx.Requests().isEmpty());
        if (kind == "resume" || kind == "restart") QVERIFY(nginx.LastResumed());
        if (kind == "https") QVERIFY(nginx.AllSecure());
    }
};

// The player killed by the test: the store and queue of the parent, the
// server it names, an all-day window.
static int RunChild(int argc, char **argv) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Orvella"); // the parent's data folder
    if (!OpenStore()) return 2;
    Settings::Install(new Settings);
    Service::SetEndpoint(QString::fromLatin1(argv[2]));
    Service::SetContentEndpoint(QString::fromLatin1(argv[3]));
    Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");
    SDownloads pane(Service::ListAddresser(), StoreTable());
    pane.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); };
    pane.SetWindow(0, 24);
    return app.exec();
}

int main(int argc, char **argv) {
    if (argc == 4 && QByteArray(argv[1]) == "--child") return RunChild(argc, argv);
    QApplication app(argc, argv);
    TestDownloads test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_downloads.moc"
