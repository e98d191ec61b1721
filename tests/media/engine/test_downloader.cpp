// Playing while the file arrives: the real decoder and fetcher against the
// real orvella-server on 127.0.0.1, with its fault switches. The oracles are
// the decoder's signals, the server's request journal and the bytes of the
// file on both sides.

#include "Decoder.h"
#include "Downloader.h"
#include "EngineFixtures.h"
#include "ErrorCatalogue.h"
#include "Kavo.h"
#include "NginxLauncher.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTranslator>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const int longWait = 60000 * WaitScale(); // ms
// How much slower the content hosts send under a slowed build, so that the
// first picture still comes while the file arrives. The waits stretch
// further; the transfers stop at this so the whole run stays short.
int RateStretch() {
    return qMin(WaitScale(), 3);
}
const QByteArray licenceId = QByteArray::fromHex("a1a2a3a4a5a6a7a8a9aaabac");
const QByteArray licenceKey(32, '\x5a');
const QString streamed = "0000000000000000000000a1"; // served in version 3
const QString older = "0000000000000000000000a2";    // served in version 2
const QString big = "0000000000000000000000a3";      // long enough to stream
const QString heavy = "0000000000000000000000a4";    // weighs like a real lesson
const QString unknown = "0000000000000000000000a9";  // not on the host

QByteArray Sha(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result();
}

bool CopyPrefix(const QString &from, const QString &to, qint64 bytes) {
    QFile in(from), out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly)) return false;
    return out.write(in.read(bytes)) == bytes;
}

// Everything the decoder reports, received on the test's thread.
struct Recorder : QObject {
    explicit Recorder(Decoder &d) {
        connect(&d, &Decoder::Started, this, [this](const QByteArray &, int, int) { ++started; });
        connect(&d, &Decoder::Paint, this, [this](AVFrame *f) {
            ++pictures;
            av_frame_free(&f);
        });
        connect(&d, &Decoder::Error, this, [this](int code, int detail, const QString &) {
            errors.append(code);
            details.append(detail);
        });
        connect(&d, &Decoder::Loading, this, [this](double, const QString &text) {
            ++waits;
            if (!text.isEmpty()) messages.append(text);
        });
        connect(&d, &Decoder::Downloading, this, [this](int s) { downloading.append(s); });
        connect(&d, &Decoder::Playing, this, [this](int p, bool after) {
            positions.append(p);
            if (after) seekReports.append(p);
        });
    }
    int started = 0;
    int pictures = 0;
    int waits = 0;
    QList<int> errors;
    QList<int> details;
    QStringList messages;
    QList<int> downloading;
    QList<int> positions;
    QList<int> seekReports; // positions reported first after a seek
};
} // namespace

class TestDownloader : public QObject {
    Q_OBJECT
    TempDataDir data;
    QTemporaryDir root, media, spare;
    ServerLauncher server;
    QString served; // the course folder on the host
    QHash<QString, EngineFixtures::Clip> clips;
    QTranslator english;
    Decoder *decoder = nullptr;
    PlaybackOptions options; // for every play of a case; reset by init()
    Recorder *recorder = nullptr;
    int journalSeen = 0;

    QString Local(const QString &item) const { return media.filePath(item + ".kavo"); }
    QString Remote(const QString &item) const { return QDir(served).filePath(item + ".kavo"); }

    QString ContentPath(const QString &segment) const {
        return "." + ServerLauncher::ContentDomain() + "/" + licenceId.toHex() + "/" + segment +
               "/" + EngineFixtures::CourseId().toHex() + "/";
    }
    static QString Segment() {
        return QMessageAuthenticationCode::hash("orvella access segment", licenceKey,
                                                QCryptographicHash::Sha256)
            .left(16)
            .toHex();
    }

    void Play(const QString &item, int mask = 1) {
        MediaItem m = clips.value(item).item;
        if (m.id.isEmpty()) {
            m.id = QByteArray::fromHex(item.toLatin1());
            m.size[0] = 100000;
        }
        m.cdn[0] = mask;
        decoder->Play(m, options);
    }
    void Fault(const QJsonObject &rule) {
        QCOMPARE(server.Control("POST", "/faults", rule).status, 200);
    }
    // Content requests answered since the test began.
    QList<QJsonObject> Requests() const {
        QFile file(root.filePath("state/requests.jsonl"));
        QList<QJsonObject> out;
        if (!file.open(QIODevice::ReadOnly)) return out;
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (int i = journalSeen; i < lines.size(); ++i) {
            const QJsonObject entry = QJsonDocument::fromJson(lines[i]).object();
            if (entry["route"] == "content") out << entry;
        }
        return out;
    }
    int JournalLines() const {
        QFile file(root.filePath("state/requests.jsonl"));
        return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
    }
    // "bytes/f" of each content request; H stands for half the file.
    QStringList Asked(qint64 half) const {
        QStringList out;
        for (const QJsonObject &r : Requests()) {
            const QJsonObject q = r["query"].toObject();
            QString bytes = q["bytes"].toString();
            if (half > 0 && bytes == QString::number(half)) bytes = "H";
            out << bytes + "/" + q["f"].toString();
            if (q["v"].toString() != "33") out << "wrong v " + q["v"].toString();
        }
        return out;
    }
    // Waits until the fetcher is done and the file is the host's, byte for byte.
    void ExpectComplete(const QString &item) {
        const qint64 size = QFileInfo(Remote(item)).size();
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(Local(item)).size(), size, longWait);
        QTRY_VERIFY_WITH_TIMEOUT(!decoder->Fetching().Busy(), longWait);
        QCOMPARE(QFileInfo(Local(item)).size(), size);
        QCOMPARE(Sha(Local(item)), Sha(Remote(item)));
    }

private slots:
    void initTestCase() {
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        QVERIFY(english.load(":/qm/English.qm"));
        QCoreApplication::installTranslator(&english);
        const QByteArray cid = EngineFixtures::CourseId().toHex();
        served = root.filePath("courses/" + cid);
        QVERIFY(QDir().mkpath(served));
        clips[streamed] = EngineFixtures::Make(served, streamed, 20, 160, 90);
        clips[older] = EngineFixtures::Make(served, older, 20, 160, 90, 2);
        clips[big] = EngineFixtures::Make(served, big, 40, 640, 360);
        clips[heavy] = EngineFixtures::Make(served, heavy, 40, 640, 360, 3, false, "testsrc2");
        // The same item as the host has it, but in version 2, kept aside.
        clips["v2 copy"] = EngineFixtures::Make(spare.path(), streamed, 20, 160, 90, 2);
        for (const auto &clip : qAsConst(clips))
            QVERIFY(!clip.path.isEmpty());

        QJsonArray items;
        for (const QString &id : {streamed, older, big, heavy})
            items.append(QJsonObject{{"type", "vid"},
                                     {"_id", id},
                                     {"name", id},
                                     {"size", QJsonArray{double(clips[id].item.size[0]), 0}}});
        const QJsonObject course{{"info", QJsonObject{{"_id", QString(cid)}, {"name", "Fetch"}}},
                                 {"data", items},
                                 {"rev", 1},
                                 {"key", QString(62, '0')}};
        QFile courseFile(QDir(served).filePath("course.json"));
        QVERIFY(courseFile.open(QIODevice::WriteOnly));
        courseFile.write(QJsonDocument(course).toJson());
        courseFile.close();
        const QJsonObject licences{
            {"licences", QJsonArray{QJsonObject{
                             {"code", "FETCH-1"},
                             {"lid", QString(licenceId.toHex())},
                             {"key", QString(licenceKey.toHex())},
                             {"courses", QJsonArray{QString(cid)}},
                             {"limit", QJsonObject{{cid, QJsonArray{QJsonArray{1, 99}}}}}}}}};
        QFile licenceFile(root.filePath("licences.json"));
        QVERIFY(licenceFile.open(QIODevice::WriteOnly));
        licenceFile.write(QJsonDocument(licences).toJson());
        licenceFile.close();
        QVERIFY(server.Start(root.path(), root.filePath("state")));
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        // The hosts' HTTPS names, which the fetcher falls back to.
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");
    }

    void init() {
        options = PlaybackOptions();
        journalSeen = JournalLines();
        decoder = new Decoder;
        recorder = new Recorder(*decoder);
        decoder->SetContentAddresser(Service::ContentAddresser());
        decoder->SetCourse(EngineFixtures::CourseId(), media.path(), ContentPath(Segment()),
                           QByteArray(31, '\0'));
    }

    void cleanup() {
        decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        // Nothing is left in flight once the job has ended.
        QVERIFY(!decoder->Fetching().Busy());
        delete decoder;
        QCoreApplication::sendPostedEvents();
        delete recorder;
        QCOMPARE(server.Control("DELETE", "/faults").status, 200);
        for (const QString &name : QDir(media.path()).entryList(QDir::Files))
            QFile::remove(media.filePath(name));
    }

    // What is present decides what is asked for: nothing for a complete
    // file, the rest in the file's own version otherwise, and a file the
    // host cannot continue is fetched anew.
    void fetchesWhatIsMissing_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("local"); // the file the player starts from
        QTest::addColumn<double>("present");
        QTest::addColumn<QStringList>("asked");
        QTest::newRow("complete: no request") << streamed << streamed << 1.0 << QStringList();
        QTest::newRow("missing: from 0, version 3")
            << streamed << streamed << 0.0 << QStringList{"0/3"};
        QTest::newRow("half of version 3") << streamed << streamed << 0.5 << QStringList{"H/3"};
        QTest::newRow("half of version 2") << older << older << 0.5 << QStringList{"H/2"};
        QTest::newRow("version 2 here, 3 on the host: 500, then anew")
            << streamed << "v2 copy" << 0.5 << QStringList{"H/2", "0/3"};
    }
    void fetchesWhatIsMissing() {
        QFETCH(QString, item);
        QFETCH(QString, local);
        QFETCH(double, present);
        const QString from = clips[local].path;
        const qint64 half = qint64(QFileInfo(from).size() * present);
        if (present > 0) QVERIFY(CopyPrefix(from, Local(item), half));
        Play(item);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->started, 1, longWait);
        ExpectComplete(item);
        QTEST(Asked(half), "asked");
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures > 10, longWait);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->downloading.last(), 20, longWait);
        QVERIFY(recorder->errors.isEmpty());
    }

    // A missing file plays before it is all there; the downloaded part only
    // grows.
    void playsWhileArriving() {
        options.cacheMiB = 1; // MiB the reader waits for at a time
        const qint64 size = QFileInfo(Remote(big)).size();
        QVERIFY2(size > 1048576 + 262144, qPrintable(QString::number(size)));
        // About 12 s for the whole file: the first picture has to come while
        // the file still arrives.
        Fault({{"route", "content"}, {"rate", double(size / (12 * RateStretch()))}});
        Play(big);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures > 0, longWait);
        QVERIFY(QFileInfo(Local(big)).size() < size);
        const int present = decoder->Available();
        QVERIFY2(present >= 0 && present < 40, qPrintable(QString::number(present)));
        ExpectComplete(big);
        QList<int> sorted = recorder->downloading;
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(recorder->downloading, sorted);
        QVERIFY(recorder->downloading.size() > 2);
        QCOMPARE(recorder->downloading.last(), 40);
        QVERIFY(recorder->errors.isEmpty());
    }

    // A seek far ahead of the downloaded part, on orvella-server and on a
    // plain nginx: the fetcher asks from near the sought place, the loading
    // overlay shows while that part fills, playback goes on from there, and
    // the file still ends byte-identical to the host's, with the bytes
    // before the seek kept and the gap filled afterwards.
    void seeksAheadOfTheDownload_data() {
        QTest::addColumn<QString>("host");
        QTest::newRow("orvella-server") << "server";
        QTest::newRow("nginx") << "nginx";
    }
    void seeksAheadOfTheDownload() {
        QFETCH(QString, host);
        options.cacheMiB = 1;
        const qint64 size = QFileInfo(Remote(heavy)).size();
        QVERIFY2(size > 8 << 20, qPrintable(QString::number(size)));
        // Bytes per second: the whole file takes 20 s, stretched as above.
        const qint64 rate = size / (20 * RateStretch());
        NginxLauncher nginx;
        if (host == "nginx") {
            if (NginxLauncher::Program().isEmpty()) QSKIP("nginx is not installed");
            NginxOptions o;
            o.rate = rate;
            QVERIFY2(nginx.Start(root.filePath("courses"), o), qPrintable(nginx.Failure()));
            Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(nginx.HttpPort()));
            Service::SetEndpoint(QString("127.0.0.1:%1").arg(nginx.HttpsPort()));
            decoder->SetContentAddresser(Service::ContentAddresser());
            Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
            Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        } else {
            Fault({{"route", "content"}, {"rate", double(rate)}});
        }
        Play(heavy);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures > 0, longWait);
        const qint64 before = QFileInfo(Local(heavy)).size();
        QVERIFY2(before < size / 3, qPrintable(QString("%1 of %2").arg(before).arg(size)));
        const int present = decoder->Available();
        QVERIFY2(present >= 0 && present < 20, qPrintable(QString::number(present)));

        const int target = 30;
        const int waitsBefore = recorder->waits;
        decoder->Seek(target, 0);
        QVERIFY(decoder->SeekRequested());
        // Playback resumes at the target (the key frame nearest to it) and
        // goes on from there, long before the file's own end gets there.
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->seekReports.isEmpty(), longWait);
        QVERIFY2(qAbs(recorder->seekReports.first() - target) <= 1,
                 qPrintable(QString::number(recorder->seekReports.first())));
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.last() >= target + 2, longWait);
        QVERIFY(QFileInfo(Local(heavy)).size() < size * target / 40);
        QVERIFY(recorder->waits > waitsBefore); // the loading overlay was up
        QVERIFY(QFile::exists(Downloader::AheadName(Local(heavy))));

        ExpectComplete(heavy);
        QVERIFY(!QFile::exists(Downloader::AheadName(Local(heavy))));

        // The request that went there asked from near the target's bytes (a
        // host logs a request once it has answered it).
        const auto starts = [&] {
            QList<qint64> out; // first byte asked by each request
            if (host == "nginx") {
                for (const QJsonObject &r : nginx.Requests())
                    out << r["range"].toString().mid(6).section('-', 0, 0).toLongLong();
            } else {
                for (const QJsonObject &r : Requests())
                    out << r["query"].toObject()["bytes"].toString().toLongLong();
            }
            return out;
        };
        QTRY_VERIFY_WITH_TIMEOUT(starts().size() >= 3, longWait);
        const QList<qint64> asked = starts();
        QVERIFY2(std::any_of(asked.begin(), asked.end(),
                             [&](qint64 from) {
                                 return qAbs(double(from) / size - double(target) / 40) < 0.08;
                             }),
                 qPrintable(QString("%1 of %2")
                                .arg([&] {
                                    QStringList all;
                                    for (qint64 from : asked)
                                        all << QString::number(from);
                                    return all.join(' ');
                                }())
                                .arg(size)));

        // The gap was asked for from where the file ended, not from 0 again.
        QVERIFY(std::any_of(asked.begin() + 1, asked.end(), [&](qint64 from) {
            return from >= before && from < size * (target - 4) / 40;
        }));
        QVERIFY(recorder->errors.isEmpty());
    }

    // Faults the fetcher gets over: the file still ends byte-identical to
    // the host's copy, resumed where it broke off.
    void recovers_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<double>("present");
        QTest::addColumn<int>("mask");
        QTest::addColumn<QStringList>("asked"); // T: a third of the file
        const QJsonObject content{{"route", "content"}, {"count", 1}};
        const auto with = [content](const QJsonObject &more) {
            QJsonObject rule = content;
            for (auto it = more.begin(); it != more.end(); ++it)
                rule[it.key()] = it.value();
            return rule;
        };
        QTest::newRow("connection cut")
            << with({{"cutAfter", -3}}) << 0.0 << 1 << QStringList{"0/3", "T/3"};
        QTest::newRow("stall beyond the transfer time-out")
            << with({{"stallAfter", -3}, {"delayMs", 6500}}) << 0.0 << 1
            << QStringList{"0/3", "T/3"};
        QTest::newRow("clean but short answer")
            << with({{"endAfter", -3}}) << 0.0 << 1 << QStringList{"0/3", "T/3"};
        QTest::newRow("500 for a partial file")
            << with({{"status", 500}}) << 0.5 << 1 << QStringList{"H/3", "0/3"};
        QTest::newRow("200 with the whole file to a resumption")
            << with({{"whole", true}}) << 0.5 << 1 << QStringList{"H/3"};
        QTest::newRow("302 from one of two hosts")
            << with({{"status", 302}}) << 0.0 << 3 << QStringList{"0/3", "0/3"};
        QTest::newRow("body longer than the file")
            << with({{"extra", 300000}}) << 0.0 << 1 << QStringList{"0/3"};
        QTest::newRow("200 with the whole file and more to a resumption")
            << with({{"whole", true}, {"extra", 3000000}}) << 0.5 << 1 << QStringList{"H/3"};
        QTest::newRow("slow host") << with({{"rate", 400000}}) << 0.0 << 1 << QStringList{"0/3"};
        // A 206 from another byte than asked is dropped unwritten and the
        // same bytes asked again.
        QTest::newRow("206 from another byte than asked")
            << with({{"rangeFrom", 0}}) << 0.5 << 1 << QStringList{"H/3", "H/3"};
        QTest::newRow("endless body")
            << with({{"endless", true}}) << 0.0 << 1 << QStringList{"0/3"};
    }
    void recovers() {
        QFETCH(QJsonObject, fault);
        QFETCH(double, present);
        QFETCH(int, mask);
        const qint64 size = QFileInfo(Remote(streamed)).size();
        // A negative byte count in the table stands for that part of the file.
        for (const char *key : {"cutAfter", "stallAfter", "endAfter"})
            if (fault[key].toDouble() < 0) fault[key] = double(size / 3);
        const qint64 half = qint64(size * present);
        if (present > 0) QVERIFY(CopyPrefix(Remote(streamed), Local(streamed), half));
        Fault(fault);
        Play(streamed, mask);
        ExpectComplete(streamed);
        // The host writes its journal once an answer is sent, which may be
        // after the fetcher has the last byte.
        QFETCH(QStringList, asked);
        QTRY_VERIFY_WITH_TIMEOUT(Asked(half).size() >= asked.size(), longWait);
        QStringList got = Asked(half);
        got.replaceInStrings(QRegularExpression(QString("^%1/").arg(size / 3)), "T/");
        // After a cut connection Qt's HTTP layer may send the same request
        // once more by itself; that is not a request of the fetcher's.
        if (fault.value("cutAfter").toDouble() > 0)
            for (int i = got.size() - 1; i > 0; --i)
                if (got[i] == got[i - 1]) got.removeAt(i);
        QCOMPARE(got, asked);
        if (mask == 3) {
            // The second request went to the other host.
            const QList<QJsonObject> r = Requests();
            QCOMPARE(r[0]["status"].toInt(), 302);
            QVERIFY(r[0]["hostNumber"].toInt() / 2 != r[1]["hostNumber"].toInt() / 2);
        }
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures > 5, longWait);
        QVERIFY(recorder->errors.isEmpty());
    }

    // Refusals of the host end playback with their code, and the overlay
    // says what the catalogue says for it.
    void refusals_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("segment");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("onDisk"); // the start of the player's file
        const QString mine = Segment();
        const auto status = [](int s) { return QJsonObject{{"route", "content"}, {"status", s}}; };
        const QString gone =
            "This file has not been uploaded yet, or the publisher has removed it from the server.";
        QTest::newRow("302 from the only host")
            << status(302) << streamed << mine << 580 << gone << QByteArray();
        QTest::newRow("redirect to itself")
            << QJsonObject{{"route", "content"}, {"status", 301}, {"location", "http://dl0/"}}
            << streamed << mine << 580 << gone << QByteArray();
        QTest::newRow("not on the host")
            << QJsonObject() << unknown << mine << 580 << gone << QByteArray();
        QTest::newRow("581") << status(581) << streamed << mine << 581
                             << "This file requires a newer version of the app to be played."
                             << QByteArray();
        QTest::newRow("582") << status(582) << streamed << mine << 582
                             << "This file has not been completely uploaded yet." << QByteArray();
        QTest::newRow("583") << status(583) << streamed << mine << 583
                             << "Downloads are limited for this account. Contact support for "
                                "more information."
                             << QByteArray();
        QTest::newRow("584") << status(584) << streamed << mine << 584
                             << QString("This item cannot be opened") << QByteArray();
        QTest::newRow("584: wrong access segment")
            << QJsonObject() << streamed << QString(32, 'f') << 584
            << QString("This item cannot be opened") << QByteArray();
        const QString missing = "This file is missing on the download server (answer 404).";
        QTest::newRow("404 from every host name")
            << status(404) << streamed << mine << 585 << missing << QByteArray();
        QTest::newRow("410") << status(410) << streamed << mine << 585
                             << "This file is missing on the download server (answer 410)."
                             << QByteArray();
        QTest::newRow("403") << status(403) << streamed << mine << 586
                             << "The download server refused access to this file (answer 403)."
                             << QByteArray();
        // The usual move of a plain address to HTTPS, answered by a move
        // again: followed once, then the host is dropped.
        QTest::newRow("301 to HTTPS for ever")
            << QJsonObject{{"route", "content"},
                           {"status", 301},
                           {"location", "https://dl0." + ServerLauncher::ContentDomain() + "/x"}}
            << streamed << mine << 580 << gone << QByteArray();
        QTest::newRow("a newer version on disk: no request")
            << QJsonObject() << streamed << mine << 581
            << "This file requires a newer version of the app to be played."
            << QByteArray(300, '\x04');
    }
    void refusals() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, item);
        QFETCH(QString, segment);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(QByteArray, onDisk);
        if (!fault.isEmpty()) Fault(fault);
        if (!onDisk.isEmpty()) {
            QFile file(Local(item));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(onDisk) == onDisk.size());
        }
        decoder->SetCourse(EngineFixtures::CourseId(), media.path(), ContentPath(segment),
                           QByteArray(31, '\0'));
        Play(item);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->errors, QList<int>{code}, longWait);
        QCOMPARE(recorder->started, 0);
        QVERIFY2(DescribeError(code, recorder->details.last(), QString()).message.startsWith(text),
                 qPrintable(DescribeError(code, recorder->details.last(), QString()).message));
        // A refusal is believed after a few requests, never asked for ever.
        QVERIFY2(Requests().size() <= Downloader::PermanentTries(1),
                 qPrintable(QString::number(Requests().size())));
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        QVERIFY(!decoder->Fetching().Busy());
        if (!onDisk.isEmpty()) QVERIFY(Requests().isEmpty());
    }

    // Garbage from the host is caught by the header check and written no
    // further than the file's end.
    void garbageBody() {
        Fault({{"route", "content"}, {"garbage", true}, {"extra", 1000}});
        Play(streamed);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->errors.size(), 1, longWait);
        QVERIFY2(QList<int>({15, 581}).contains(recorder->errors[0]),
                 qPrintable(QString::number(recorder->errors[0])));
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        // The garbage's first byte names the version, and with it the header
        // length: at most the longest header and the payload are written.
        QVERIFY(QFileInfo(Local(streamed)).size() <=
                clips[streamed].item.size[0] + Kavo::HeaderLength(0));
    }

    // Stopping while the fetcher waits (between retries, or on a host that
    // does not answer) ends the job quietly. Failures go on being retried,
    // and from the tenth pass over the hosts on the overlay says so.
    void stopsQuietly_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("ten passes of failures")
            << QJsonObject{{"route", "content"}, {"status", 429}}
            << "^The download server cannot be reached right now \\(network error \\d+\\)\\. "
               "Check your internet connection";
        QTest::newRow("a host that does not answer")
            << QJsonObject{{"route", "content"}, {"delayMs", 30000}} << QString();
    }
    void stopsQuietly() {
        QFETCH(QJsonObject, fault);
        QFETCH(QString, message);
        Fault(fault);
        Play(streamed);
        if (!message.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(!recorder->messages.isEmpty(), longWait);
            QVERIFY2(QRegularExpression(message).match(recorder->messages.last()).hasMatch(),
                     qPrintable(recorder->messages.last()));
            // The learner is not shown the host's name.
            QVERIFY(!recorder->messages.last().contains(QRegularExpression("://|\\bdl\\d")));
            // Not before the tenth pass; the one host's two names take
            // turns, each request counted in "r".
            const QList<QJsonObject> asked = Requests();
            QVERIFY(asked.size() >= 10);
            // Plain HTTP for a round of both names, then HTTPS.
            for (int i = 0; i < 4; ++i) {
                QCOMPARE(asked[i]["hostNumber"].toInt(), i % 2);
                QCOMPARE(asked[i]["query"].toObject()["r"].toString(), QString::number(i));
                QCOMPARE(asked[i]["listener"].toString(), QString(i < 2 ? "http" : "https"));
            }
        } else {
            // The reader has been waiting a while on the unanswered request.
            QTRY_VERIFY_WITH_TIMEOUT(recorder->waits > 10, longWait);
        }
        QElapsedTimer stopping;
        stopping.start();
        decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        QVERIFY(stopping.elapsed() < 3000);
        QVERIFY(recorder->errors.isEmpty());
        QCOMPARE(recorder->started, 0);
    }

    // Only the hosts the item allows are asked, both of each one's names.
    void usesTheItemsHosts() {
        Fault({{"route", "content"}, {"status", 429}, {"count", 6}});
        Play(streamed, 4 | 16);
        ExpectComplete(streamed);
        const QList<QJsonObject> asked = Requests();
        QVERIFY(asked.size() >= 7);
        for (const QJsonObject &r : asked)
            QVERIFY2(QList<int>({4, 5, 8, 9}).contains(r["hostNumber"].toInt()),
                     qPrintable(QString::number(r["hostNumber"].toInt())));
    }

    // A host that answers only over HTTPS still plays, from the file's
    // start and again after a cut.
    void httpsOnlyHost() {
        // Nothing listens on the plain port any more.
        Service::SetContentEndpoint("127.0.0.1:1");
        decoder->SetContentAddresser(Service::ContentAddresser());
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        const qint64 size = QFileInfo(Remote(streamed)).size();
        Fault({{"route", "content"}, {"cutAfter", double(size / 3)}, {"count", 1}});
        Play(streamed);
        QTRY_COMPARE_WITH_TIMEOUT(recorder->started, 1, longWait);
        ExpectComplete(streamed);
        const QList<QJsonObject> asked = Requests();
        QVERIFY(asked.size() >= 2);
        for (const QJsonObject &r : asked)
            QCOMPARE(r["listener"].toString(), QString("https"));
        QVERIFY(recorder->errors.isEmpty());
    }

    // A plain static server as the content host: Debian's nginx, which
    // knows nothing of the query and resumes by the Range header alone.
    void nginxHost_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("code"); // 0: the file arrives byte for byte
        QTest::newRow("resumes a partial file") << "resume" << 0;
        QTest::newRow("comes back after a stop") << "restart" << 0;
        QTest::newRow("HTTPS only") << "https" << 0;
        QTest::newRow("rate-limited") << "rate" << 0;
        QTest::newRow("301 loop") << "loop" << 580;
        QTest::newRow("plain HTTP moved to HTTPS") << "tohttps" << 0;
        QTest::newRow("404") << "missing" << 585;
    }
    void nginxHost() {
        QFETCH(QString, kind);
        QFETCH(int, code);
        if (NginxLauncher::Program().isEmpty()) QSKIP("nginx is not installed");
        NginxOptions o = NginxOptions::Variant(kind);
        o.rate = kind == "rate" || kind == "restart" ? 300000 : 0;
        NginxLauncher nginx;
        QVERIFY2(nginx.Start(root.filePath("courses"), o), qPrintable(nginx.Failure()));
        Service::SetContentEndpoint(
            QString("127.0.0.1:%1").arg(o.plainHttp ? nginx.HttpPort() : 1));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(nginx.HttpsPort()));
        decoder->SetContentAddresser(Service::ContentAddresser());
        Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));

        const qint64 size = QFileInfo(Remote(streamed)).size();
        if (kind == "resume") QVERIFY(CopyPrefix(Remote(streamed), Local(streamed), size / 2));
        QElapsedTimer clock;
        clock.start();
        Play(streamed);
        if (kind == "restart") {
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(Local(streamed)).size() > size / 3, longWait);
            nginx.Stop();
            o.rate = 0;
            o.httpPort = nginx.HttpPort();
            o.httpsPort = nginx.HttpsPort();
            QVERIFY2(nginx.Start(root.filePath("courses"), o), qPrintable(nginx.Failure()));
        }
        if (code) {
            QTRY_COMPARE_WITH_TIMEOUT(recorder->errors, QList<int>{code}, longWait);
            // Said within seconds, after a handful of requests.
            QVERIFY(clock.elapsed() < 10000);
            QVERIFY2(nginx.Requests().size() < 10,
                     qPrintable(QString::number(nginx.Requests().size())));
            return;
        }
        ExpectComplete(streamed);
        QVERIFY(recorder->errors.isEmpty());
        QVERIFY(!nginx.Requests().isEmpty());
        if (kind == "resume" || kind == "restart") QVERIFY(nginx.LastResumed());
        if (kind == "https") QVERIFY(nginx.AllSecure());
    }
};

ORVELLA_SOUND_TEST_GUILESS_MAIN(TestDownloader)
#include "test_downloader.moc"
