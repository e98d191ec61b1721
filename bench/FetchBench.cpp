// Playing while the file arrives, measured against peers in the same run:
//   fetch-bench [MEGABYTES] [--fetch-only] [--content-port N]
// under scripts/with-session.sh (the decoder plays into the session's null
// sink). With --content-port the throughput comes from another host on
// 127.0.0.1:N that already serves the bulk file at its content address
// (bench/content-host.sh runs nginx so), and only that is measured. Three
// ratios, each of two figures taken here, one after the other:
//   1. the fetcher's throughput (and CPU time) from the local orvella-server
//      against curl fetching the same address from the same server, with
//      Qt's HTTP stack left at its defaults as a third figure;
//   2. Decoder::Play to the first picture of a missing file (fetched) against
//      the same file already on disk;
//   3. the process's CPU time while an item plays as it arrives from a host
//      paced to its playing time, against the same item played from disk.

#include "Decoder.h"
#include "Downloader.h"
#include "EngineFixtures.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const QByteArray licenceId = QByteArray::fromHex("b0b1b2b3b4b5b6b7b8b9babb");
const QByteArray licenceKey(32, '\x21');
const QString bulk = "0000000000000000000000b1"; // a large file of no media
const QString clip = "0000000000000000000000b2"; // a playable clip
constexpr int rounds = 3;
constexpr int fetchRounds = 7;

QString Cid() {
    return EngineFixtures::CourseId().toHex();
}

QString ContentPath() {
    const QString segment = QMessageAuthenticationCode::hash("orvella access segment", licenceKey,
                                                             QCryptographicHash::Sha256)
                                .left(16)
                                .toHex();
    return "." + ServerLauncher::ContentDomain() + "/" + licenceId.toHex() + "/" + segment + "/" +
           Cid() + "/";
}

bool Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A version-3 header and `payload` bytes: the host serves it, the fetcher
// appends it; nothing here plays it.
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

double CpuSeconds(int who = RUSAGE_SELF) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Median(QList<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QString LoadAverage() {
    QFile f("/proc/loadavg");
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(' ', 0, 2)
                                       : QString("?");
}

// One whole-file transfer: wall-clock and CPU seconds, or -1 on failure.
struct Transfer {
    double seconds = -1;
    double cpu = 0;
};

// The fetcher alone filling an empty file.
Transfer FetchOnce(const QString &file, qint64 payload) {
    QFile::remove(file);
    QFile target(file);
    if (!target.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) return {};
    Downloader downloader;
    downloader.SetAddresser(Service::ContentAddresser());
    downloader.SetContentPath(ContentPath());
    QElapsedTimer clock;
    const double cpu = CpuSeconds();
    clock.start();
    downloader.Prepare(target, bulk + ".kavo", payload, 1);
    const qint64 total = payload + 184;
    while (downloader.Written() < total && downloader.Error() == 0)
        QThread::msleep(2);
    Transfer result{clock.nsecsElapsed() / 1e9, CpuSeconds() - cpu};
    downloader.Halt();
    return downloader.Error() ? Transfer{} : result;
}

QString Address(int port) {
    return QString("http://127.0.0.1:%1/%2%3.kavo?bytes=0&r=0&f=3&v=33")
        .arg(port)
        .arg(ContentPath().section('/', 1), bulk);
}

QByteArray HostHeader(int port) {
    return QString("dl0.%1:%2").arg(ServerLauncher::ContentDomain()).arg(port).toLatin1();
}

// Qt's HTTP stack as it comes (no bound on the reply's buffer), on this
// thread, appending every chunk to a file: the cost the fetcher avoids.
Transfer BareQtOnce(const QString &file, int port) {
    QFile::remove(file);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    QNetworkAccessManager network;
    QNetworkRequest request((QUrl(Address(port))));
    request.setRawHeader("Host", HostHeader(port));
    QElapsedTimer clock;
    const double cpu = CpuSeconds();
    clock.start();
    QNetworkReply *reply = network.get(request);
    QObject::connect(reply, &QNetworkReply::readyRead, [&] { out.write(reply->readAll()); });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const Transfer result{clock.nsecsElapsed() / 1e9, CpuSeconds() - cpu};
    const bool ok = reply->error() == QNetworkReply::NoError;
    delete reply;
    return ok ? result : Transfer{};
}

Transfer CurlOnce(const QString &file, int port) {
    QFile::remove(file);
    QElapsedTimer clock;
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    clock.start();
    QProcess curl;
    curl.start("curl", {"-s", "-f", "-o", file, "-H", "Host: " + HostHeader(port), Address(port)});
    if (!curl.waitForFinished(600000) || curl.exitCode() != 0) return {};
    return {clock.nsecsElapsed() / 1e9, CpuSeconds(RUSAGE_CHILDREN) - cpu};
}

struct Playback {
    double firstPicture = -1; // seconds from Play
    double cpu = 0;           // CPU seconds of the whole process until the end
    double seconds = 0;       // wall-clock, Play to the end
    bool done = false;        // the end (or the first picture) came
    int waits = 0;            // times the reader waited for bytes
    double waited = 0;        // seconds it showed the loading state
};

// Plays the clip once to its end (or only to its first picture). This
// thread sleeps in its event loop meanwhile, so that a longer playback adds
// no CPU time of its own.
Playback PlayOnce(const MediaItem &item, bool toTheEnd, const PlaybackOptions &options = {}) {
    Decoder decoder;
    decoder.SetContentAddresser(Service::ContentAddresser());
    decoder.SetCourse(EngineFixtures::CourseId(), QDir::currentPath(), ContentPath(),
                      QByteArray(31, '\0'));
    decoder.SetSize(640, 360);
    Playback result;
    QEventLoop loop;
    QElapsedTimer clock;
    QObject context;
    QObject::connect(&decoder, &Decoder::Paint, &context, [&](AVFrame *frame) {
        if (result.firstPicture < 0) result.firstPicture = clock.nsecsElapsed() / 1e9;
        av_frame_free(&frame);
        if (!toTheEnd) loop.quit();
    });
    double waitStart = -1;
    QObject::connect(&decoder, &Decoder::Loading, &context, [&](double progress, const QString &) {
        const double now = clock.nsecsElapsed() / 1e9;
        if (progress < 1.0 && waitStart < 0) waitStart = now;
        if (progress >= 1.0) {
            ++result.waits;
            if (waitStart >= 0) result.waited += now - waitStart;
            waitStart = -1;
        }
    });
    bool ended = false;
    QObject::connect(&decoder, &Decoder::StateChanged, &context, [&](Decoder::State state) {
        if (state != Decoder::Ended) return;
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    const double cpu = CpuSeconds();
    clock.start();
    decoder.Play(item, options);
    loop.exec();
    result.cpu = CpuSeconds() - cpu;
    result.seconds = clock.nsecsElapsed() / 1e9;
    result.done = toTheEnd ? ended : result.firstPicture >= 0;
    decoder.Stop(false);
    (void)QTest::qWaitFor([&] { return decoder.PendingPlays() == 0; }, 60000);
    return result;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qint64 megabytes =
        args.size() > 1 && !args[1].startsWith("--") ? args[1].toLongLong() : 200;
    const int external = args.contains("--content-port")
                             ? args.value(args.indexOf("--content-port") + 1).toInt()
                             : 0;
    qputenv("ORVELLA_TEST_BINARY", ORVELLA_BUILD_DIR);
    QTemporaryDir root, here;
    const QString served = root.filePath("courses/" + Cid());
    QDir().mkpath(served);
    const qint64 payload = megabytes * 1000 * 1000;
    if (!external && !MakeBulk(QDir(served).filePath(bulk + ".kavo"), payload)) return 1;
    const auto playable = EngineFixtures::Make(served, clip, 30, 960, 540, 3, false, "testsrc2");
    if (playable.path.isEmpty()) return 1;
    QJsonArray items;
    for (const auto &[id, size] : {std::pair{bulk, payload}, {clip, playable.item.size[0]}})
        items.append(QJsonObject{
            {"type", "vid"}, {"_id", id}, {"name", id}, {"size", QJsonArray{double(size), 0}}});
    const QJsonObject course{{"info", QJsonObject{{"_id", Cid()}, {"name", "Bench"}}},
                             {"data", items},
                             {"rev", 1},
                             {"key", QString(62, '0')}};
    const QJsonObject licences{
        {"licences",
         QJsonArray{QJsonObject{{"code", "BENCH"},
                                {"lid", QString(licenceId.toHex())},
                                {"key", QString(licenceKey.toHex())},
                                {"courses", QJsonArray{Cid()}},
                                {"limit", QJsonObject{{Cid(), QJsonArray{QJsonArray{1, 99}}}}}}}}};
    if (!Write(QDir(served).filePath("course.json"), QJsonDocument(course).toJson()) ||
        !Write(root.filePath("licences.json"), QJsonDocument(licences).toJson()))
        return 1;
    ServerLauncher server;
    if (!server.Start(root.path(), here.filePath("state"))) return 1;
    const int contentPort = external ? external : server.HttpPort();
    Service::SetContentEndpoint(QString("127.0.0.1:%1").arg(contentPort));
    QDir::setCurrent(here.path());

    // 1. Throughput, alternating so that all three see the same machine.
    if (!app.arguments().contains("--play-only") || external) {
        const QString loadBefore = LoadAverage();
        QList<double> ours, curl, bare, oursCpu, curlCpu, bareCpu;
        for (int i = 0; i < fetchRounds; ++i) {
            const Transfer o = FetchOnce(here.filePath("ours.kavo"), payload);
            const Transfer c = CurlOnce(here.filePath("curl.kavo"), contentPort);
            const Transfer b = BareQtOnce(here.filePath("bare.kavo"), contentPort);
            if (o.seconds < 0 || c.seconds < 0 || b.seconds < 0) return 1;
            std::printf("  round %d: ours %.0f MB/s (%.2f s CPU), curl %.0f MB/s (%.2f s), "
                        "Qt unbounded %.0f MB/s (%.2f s)\n",
                        i + 1, megabytes / o.seconds, o.cpu, megabytes / c.seconds, c.cpu,
                        megabytes / b.seconds, b.cpu);
            ours << o.seconds;
            curl << c.seconds;
            bare << b.seconds;
            oursCpu << o.cpu;
            curlCpu << c.cpu;
            bareCpu << b.cpu;
        }
        const double oursRate = megabytes / Median(ours), curlRate = megabytes / Median(curl);
        const double bareRate = megabytes / Median(bare);
        std::printf(
            "fetch %lld MB from %s (load %s -> %s): ours %.0f MB/s, curl %.0f MB/s, ratio %.2f "
            "(target >= 0.9); CPU ours %.2f s, curl %.2f s, ratio %.2f; Qt with an unbounded "
            "reply buffer %.0f MB/s, %.2f s CPU\n",
            megabytes, external ? "the given host" : "orvella-server", qPrintable(loadBefore),
            qPrintable(LoadAverage()), oursRate, curlRate, oursRate / curlRate, Median(oursCpu),
            Median(curlCpu), Median(oursCpu) / Median(curlCpu), bareRate, Median(bareCpu));
        std::fflush(stdout);
        QFile::remove(here.filePath("bare.kavo"));
        QFile::remove(here.filePath("ours.kavo"));
        QFile::remove(here.filePath("curl.kavo"));
        if (app.arguments().contains("--fetch-only") || external) return 0;
    }

    // 2. First picture: missing (fetched) against on disk.
    OpenStore();
    Settings::Install(new Settings);
    Settings::Instance().pcont = false;
    const QString local = here.filePath(clip + ".kavo");
    QList<double> missing, present;
    for (int i = 0; i < rounds + 2; ++i) {
        QFile::remove(local);
        const Playback fetched = PlayOnce(playable.item, false);
        const Playback there = PlayOnce(playable.item, false);
        if (!fetched.done || !there.done) return 1;
        missing << fetched.firstPicture;
        present << there.firstPicture;
    }
    std::printf("  first pictures (ms), missing:");
    for (const double m : missing)
        std::printf(" %.0f", m * 1000);
    std::printf("; on disk:");
    for (const double p : present)
        std::printf(" %.0f", p * 1000);
    std::printf("\n");
    QElapsedTimer trip;
    trip.start();
    server.ContentGet(0, "/nothing");
    const double roundTrip = trip.nsecsElapsed() / 1e9;
    std::printf("first picture: missing %.0f ms, on disk %.0f ms, ratio %.2f "
                "(target <= 1.5 plus one round trip, %.1f ms here)\n",
                Median(missing) * 1000, Median(present) * 1000, Median(missing) / Median(present),
                roundTrip * 1000);

    // 3. CPU while playing: arriving at a pace of about twice the playing
    //    speed (the reader waits for 1 MiB, then plays on while the rest
    //    comes), against from disk.
    PlaybackOptions streaming;
    streaming.cacheMiB = 1;
    QFile::remove(local);
    server.Control("POST", "/faults",
                   {{"route", "content"}, {"rate", double(QFileInfo(playable.path).size() / 15)}});
    const Playback fetching = PlayOnce(playable.item, true, streaming);
    server.Control("DELETE", "/faults");
    const Playback disk = PlayOnce(playable.item, true, streaming);
    if (!fetching.done || !disk.done) return 1;
    std::printf("CPU while playing 30 s (%.1f MB): fetching %.2f s, from disk %.2f s, ratio %.2f "
                "(target <= 1.1); played in %.1f s (the reader waited %d times, %.1f s loading) "
                "and %.1f s\n",
                QFileInfo(playable.path).size() / 1e6, fetching.cpu, disk.cpu,
                fetching.cpu / disk.cpu, fetching.seconds, fetching.waits, fetching.waited,
                disk.seconds);
    return 0;
}
