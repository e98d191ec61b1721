// The download list's worker against curl, in the same run:
//   download-bench [MEGABYTES]
// 1. throughput of one queued file of MEGABYTES (200 by default) from the
//    local orvella-server over plain HTTP, from the moment it is queued to
//    the moment its row leaves the list, against curl fetching the same
//    address from the same server (median of three rounds each, alternating);
// 2. the GUI thread's longest gap between two ticks of a 5 ms timer while
//    the worker downloads (target: no stall above 50 ms).

#include "AccessMaterial.h"
#include "CourseStore.h"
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
    qint64 longestGapMs = 0;
};

// One queued file until its row leaves the list, with the GUI thread's
// longest gap between timer ticks meanwhile.
Round OursOnce(const QString &file) {
    QFile::remove(file);
    QSqlQuery("DELETE FROM downloads").exec();
    SDownloads pane(Service::ListAddresser());
    pane.clock = [] { return QDateTime(QDate(2026, 3, 2), QTime(12, 0)); };
    pane.SetWindow(0, 24);
    QElapsedTimer gap;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, gap.restart()); });
    QElapsedTimer clock;
    clock.start();
    gap.start();
    tick.start(5);
    if (!pane.AddItem(lid, cid, mid, 0, QFileInfo(file).size(), "Bulk")) return {};
    const bool done =
        QTest::qWaitFor([&] { return pane.Rows().isEmpty() && !pane.Worker()->busy; }, 600000);
    Round round;
    round.seconds = done ? clock.nsecsElapsed() / 1e9 : -1;
    round.longestGapMs = longest;
    return round;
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
    const qint64 megabytes = argc > 1 ? QString(argv[1]).toLongLong() : 200;
    const qint64 payload = megabytes * 1000 * 1000;

    const QString served = root.filePath("courses/" + cid.toHex());
    QDir().mkpath(served);
    if (!MakeBulk(QDir(served).filePath(mid.toHex() + ".kavo"), payload)) return 1;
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
    Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(server.HttpPort()));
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
    qint64 longestGap = 0;
    for (int i = 0; i < rounds; ++i) {
        const Round round = OursOnce(ours);
        if (round.seconds < 0 || QFileInfo(ours).size() != payload + 184) return 2;
        oursSeconds << round.seconds;
        longestGap = std::max(longestGap, round.longestGapMs);
        const double c = CurlOnce(here.filePath("curl.kavo"), server.HttpPort(), path);
        if (c < 0) return 3;
        curlSeconds << c;
    }
    const double oursRate = megabytes / Median(oursSeconds);
    const double curlRate = megabytes / Median(curlSeconds);
    std::printf("download %lld MB: ours %.0f MB/s, curl %.0f MB/s, ratio %.2f (target >= 0.9); "
                "longest GUI gap while downloading %lld ms (target <= 50)\n",
                megabytes, oursRate, curlRate, oursRate / curlRate, longestGap);
    return 0;
}
