// The download list's worker against curl, in the same run:
//   download-bench [MEGABYTES] [--content-port N]
// 1. throughput of one queued file of MEGABYTES (200 by default) from the
//    local orvella-server over plain HTTP (or, with --content-port, from
//    another host on 127.0.0.1:N that already serves the file at its
//    content address: bench/content-host.sh runs nginx so), from the moment
//    it is queued to
//    the moment its row leaves the list, against curl fetching the same
//    address from the same server (median of three rounds each, alternating);
// 2. the GUI thread's gaps between two ticks of a 5 ms timer while the
//    worker downloads (target: no stall above 50 ms), against the same thread
//    idle for as long, which shows what the loaded machine alone costs.

#include "AccessMaterial.h"
#include "CourseStore.h"
#include "DownloadStore.h"
#include "SDownloads.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
const QByteArray lid = QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babb");
const QByteArray cid = QByteArray::fromHex("c0c1c2c3c4c5c6c7c8c9cacb");
const QByteArray mid = QByteArray::fromHex("0000000000000000000000b1");
const QByteArray licenceKey(32, '\x21');
constexpr int rounds = 3;

bool Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A version-3 header and payload bytes: served as they are, never played.
bool MakeBulk(const QString &path, qint64 payload) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    QByteArray header(184, '\x07');
    header[0] = 3;
    if (f.write(header) != header.size()) return false;
    const QByteArray block(1 << 20, '\x5c');
    for (qint64 left = payload; left > 0; left -= block.size())
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0) return false;
    return true;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Round {
    double seconds = -1;
    QList<qint64> gaps;  // ms between ticks of the GUI thread's 5 ms timer
    QList<qint64> edges; // the gaps that held adding and removing the row
};

// Ticks of a 5 ms timer on this thread until done() holds.
QList<qint64> Ticks(const std::function<bool()> &done) {
    QList<qint64> gaps;
    QElapsedTimer gap;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { gaps << gap.restart(); });
    gap.start();
    tick.start(5);
    (void)QTest::qWaitFor(done, 600000);
    return gaps;
}

// One queued file until its row leaves the list, with the GUI thread's
// ticks meanwhile.
Round OursOnce(const QString &file, qint64 payload) {
    QFile::remove(file);
    QSqlQuery("DELETE FROM downloads").exec();
    SDownloads pane(Service::ListAddresser(),
                    {DownloadStore::All, DownloadStore::Add, DownloadStore::Remove});
    pane.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); };
    pane.SetWindow(0, 24);
    QElapsedTimer clock;
    clock.start();
    Round round;
    bool added = false;
    QTimer::singleShot(0, [&] { added = pane.AddItem(lid, cid, mid, 0, payload, "Bulk"); });
    round.gaps = Ticks([&] { return added && pane.Rows().isEmpty() && !pane.Worker()->busy; });
    if (added) round.seconds = clock.nsecsElapsed() / 1e9;
    // The first gap holds queueing the row (its INSERT and the course
    // lookup), the last its removal (its DELETE): statements on this thread.
    if (round.gaps.size() > 2) round.edges << round.gaps.takeFirst() << round.gaps.takeLast();
    return round;
}

qint64 Longest(const QList<qint64> &gaps) {
    return gaps.isEmpty() ? 0 : *std::max_element(gaps.begin(), gaps.end());
}

int Over(const QList<qint64> &gaps, qint64 ms) {
    return int(std::count_if(gaps.begin(), gaps.end(), [ms](qint64 g) { return g > ms; }));
}

double CurlOnce(const QString &file, int port, const QString &path) {
    QFile::remove(file);
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    curl.start("curl", {"-s", "-f", "-o", file, "-H",
                        QString("Host: dl0.%1:%2").arg(ServerLauncher::ContentDomain()).arg(port),
                        QString("http://127.0.0.1:%1%2?r=0&f=3&v=33&bytes=0").arg(port).arg(path)});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) return -1;
    return clock.nsecsElapsed() / 1e9;
}
} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("ORVELLA_TEST_BINARY", ORVELLA_BUILD_DIR);
    QTemporaryDir data, root, here;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName("Orvella");
    const QStringList args = app.arguments();
    const qint64 megabytes =
        args.size() > 1 && !args[1].startsWith("--") ? args[1].toLongLong() : 200;
    const qint64 payload = megabytes * 1000 * 1000;
    const int external = args.contains("--content-port")
                             ? args.value(args.indexOf("--content-port") + 1).toInt()
                             : 0;

    const QString served = root.filePath("courses/" + cid.toHex());
    QDir().mkpath(served);
    if (!external && !MakeBulk(QDir(served).filePath(mid.toHex() + ".kavo"), payload)) return 1;
    const QJsonObject info{{"_id", QString(cid.toHex())}, {"name", "Bench"}};
    const QJsonObject course{
        {"info", info},
        {"data", QJsonArray{QJsonObject{{"type", "vid"},
                                        {"_id", QString(mid.toHex())},
                                        {"name", "Bulk"},
                                        {"size", QJsonArray{double(payload), 0}}}}},
        {"rev", 1},
        {"key", QString(62, '0')}};
    const QJsonObject licences{
        {"licences",
         QJsonArray{QJsonObject{
             {"code", "BENCH"},
             {"lid", QString(lid.toHex())},
             {"key", QString(licenceKey.toHex())},
             {"courses", QJsonArray{QString(cid.toHex())}},
             {"limit", QJsonObject{{QString(cid.toHex()), QJsonArray{QJsonArray{1, 99}}}}}}}}};
    if (!Write(QDir(served).filePath("course.json"), QJsonDocument(course).toJson()) ||
        !Write(root.filePath("licences.json"), QJsonDocument(licences).toJson()))
        return 1;
    ServerLauncher server;
    if (!server.Start(root.path(), here.filePath("state"))) return 1;
    Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
    const int contentPort = external ? external : server.HttpPort();
    Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(contentPort));
    Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");

    if (!OpenStore()) return 1;
    Settings::Install(new Settings);
    LicenceRecord record;
    record.lid = lid;
    record.did = QByteArray(16, 'd');
    record.wrappedKey = AccessMaterial::Wrap(licenceKey);
    record.courses << LicenceRecord::Course{cid, info, here.path()};
    if (!CourseStore::AddLicence(record, 1)) return 1;
    const QString segment = QMessageAuthenticationCode::hash("orvella access segment", licenceKey,
                                                             QCryptographicHash::Sha256)
                                .left(16)
                                .toHex();
    const QString path =
        "/" + lid.toHex() + "/" + segment + "/" + cid.toHex() + "/" + mid.toHex() + ".kavo";

    const QString ours = here.filePath(mid.toHex() + ".kavo");
    QList<double> oursSeconds, curlSeconds;
    QList<qint64> busyGaps, idleGaps, edgeGaps;
    for (int i = 0; i < rounds; ++i) {
        const Round round = OursOnce(ours, payload);
        if (round.seconds < 0 || QFileInfo(ours).size() != payload + 184) return 2;
        oursSeconds << round.seconds;
        busyGaps << round.gaps;
        edgeGaps << round.edges;
        // The same thread idle for as long: what the machine alone costs.
        QElapsedTimer idle;
        idle.start();
        idleGaps << Ticks([&] { return idle.nsecsElapsed() / 1e9 >= round.seconds; });
        const double c = CurlOnce(here.filePath("curl.kavo"), contentPort, path);
        if (c < 0) return 3;
        curlSeconds << c;
    }
    const double oursRate = megabytes / Median(oursSeconds);
    const double curlRate = megabytes / Median(curlSeconds);
    std::printf("download %lld MB from %s: ours %.0f MB/s, curl %.0f MB/s, ratio %.2f (target "
                ">= 0.9)\n",
                megabytes, external ? "the given host" : "orvella-server", oursRate, curlRate,
                oursRate / curlRate);
    std::printf("GUI thread, 5 ms ticks: while downloading longest gap %lld ms, %d of %d gaps "
                "above 50 ms; idle for as long: longest %lld ms, %d of %d above 50 ms; "
                "adding and removing the row (one SQL statement each): longest %lld ms\n",
                Longest(busyGaps), Over(busyGaps, 50), int(busyGaps.size()), Longest(idleGaps),
                Over(idleGaps, 50), int(idleGaps.size()), Longest(edgeGaps));
    return 0;
}
