// orvella-pack from end to end: clips made with the ffmpeg CLI are packed in
// each version and verified through the player's own reader and input
// format; every frame hash must equal ffmpeg's own decode of the source.
// Also: seeking then decoding gives the very pictures of a straight decode,
// and bad input ends with one line and no file left behind.

#include "AvPtr.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaFixtures.h"
#include "MediaReader.h"
#include "PacketStream.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "ToolHost.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString course = "5f0a1b2c3d4e5f6071829304";
const QString item = "64a0b1c2d3e4f50617283940";
const QString key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddee";

QByteArray PictureHash(const AVFrame *f) {
    QCryptographicHash h(QCryptographicHash::Md5);
    for (int plane = 0; plane < 3; ++plane) {
        const int rows = plane ? (f->height + 1) / 2 : f->height;
        const int width = plane ? (f->width + 1) / 2 : f->width;
        for (int y = 0; y < rows; ++y)
            h.addData(reinterpret_cast<const char *>(f->data[plane] + y * f->linesize[plane]),
                      width);
    }
    return h.result().toHex();
}
} // namespace

class TestPackRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TempDataDir data;
    QString Path(const QString &name) const { return dir.filePath(name); }

    Fixtures::Result Pack(const QStringList &args) {
        return Fixtures::Run(ORVELLA_PACK, QStringList{"pack"} + args);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        av_log_set_level(AV_LOG_QUIET);
        const QStringList h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25"};
        const QStringList aac = {"-c:a", "aac", "-b:a", "64k"};
        QVERIFY(Fixtures::Clip(Path("av.mp4"), true, true, h264 + aac));
        QVERIFY(Fixtures::Clip(Path("av.mkv"), true, true, h264 + aac));
        QVERIFY(Fixtures::Clip(Path("audio.m4a"), false, true, aac));
        QVERIFY(Fixtures::Clip(Path("video.mp4"), true, false, h264));
        QVERIFY(Fixtures::Clip(Path("mp2.mkv"), true, true, h264 + QStringList{"-c:a", "mp2"}));
        QVERIFY(Fixtures::Clip(Path("mpeg4.mkv"), true, true, QStringList{"-c:v", "mpeg4"} + aac));
        QFile text(Path("notes.mp4"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a film\n");
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("low");
        for (const char *source : {"av.mp4", "av.mkv", "audio.m4a"})
            for (int version : {1, 2, 3})
                QTest::addRow("%s, version %d", source, version) << source << version << false;
        QTest::newRow("low-complexity variant") << "av.mp4" << 2 << true;
    }
    void roundTrip() {
        QFETCH(QString, source);
        QFETCH(int, version);
        QFETCH(bool, low);
        const QString out = Path(QString("out-%1-%2-%3").arg(source).arg(version).arg(low));
        QVERIFY(QDir().mkpath(out));
        QStringList args = {"--course", course, "--item",    item,
                            "--key",    key,    "--version", QString::number(version),
                            "--out",    out,    Path(source)};
        if (low) args << "--low";
        const auto packed = Pack(args);
        QVERIFY2(packed.exit == 0, packed.err.constData());
        const QString file = out + "/" + item + (low ? "L" : "") + ".kavo";
        const QList<QByteArray> lines = packed.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QString(lines[0]), file);
        // "size" is the payload: the file less its header; "time" the length.
        QVERIFY(lines[1].startsWith("\"size\": "));
        QCOMPARE(lines[1].mid(8).toLongLong(),
                 QFileInfo(file).size() - Kavo::HeaderLength(version));
        QVERIFY(lines[2].startsWith("\"time\": "));
        QVERIFY(qAbs(lines[2].mid(8).toLongLong() - 3000) <= 50);

        const auto verified =
            Fixtures::Run(ORVELLA_PACK, {"verify", "--course", course, "--key", key, file});
        QVERIFY2(verified.exit == 0, verified.err.constData());
        const auto ours = Fixtures::Hashes(verified.out);
        const auto theirs = Fixtures::Hashes(Fixtures::SourceFrames(Path(source)));
        QVERIFY(!theirs["audio"].isEmpty());
        QCOMPARE(ours["audio"], theirs["audio"]);
        QCOMPARE(ours["video"], theirs["video"]);
        QCOMPARE(ours.keys(), theirs.keys());
    }

    // Decode straight through, then seek by each rule and compare the first
    // picture after the seek with the straight decode's picture of that time.
    void seekThenCompare() {
        const QString out = Path("seek");
        QVERIFY(QDir().mkpath(out));
        const auto packed =
            Pack({"--course", course, "--item", item, "--out", out, Path("av.mp4")});
        QVERIFY2(packed.exit == 0, packed.err.constData());

        LocalFetcher fetcher;
        ToolHost host;
        MediaReader reader(fetcher, host);
        reader.SetCourse(QByteArray::fromHex(course.toLatin1()), out, {});
        MediaItem m;
        m.id = QByteArray::fromHex(item.toLatin1());
        m.size[0] = QFileInfo(out + "/" + item + ".kavo").size() - Kavo::shortHeader;
        reader.OpenMediaFile(m);
        PacketStream stream(reader);
        stream.Open();
        AVFormatContext *s = stream.Context();
        QCOMPARE(s->nb_streams, 2u);
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        CodecPtr decoder(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(decoder.get(), s->streams[1]->codecpar);
        QCOMPARE(avcodec_open2(decoder.get(), codec, nullptr), 0);
        PacketPtr pkt(av_packet_alloc());
        FramePtr frame(av_frame_alloc());

        // Returns the next picture's time and hash; time -1 at the end.
        auto next = [&]() -> QPair<qint64, QByteArray> {
            for (;;) {
                if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                    QPair<qint64, QByteArray> r{frame->pts, PictureHash(frame.get())};
                    av_frame_unref(frame.get());
                    return r;
                }
                av_packet_unref(pkt.get());
                const int r = stream.Read(pkt.get());
                if (r == AVERROR_EOF) {
                    avcodec_send_packet(decoder.get(), nullptr);
                    if (avcodec_receive_frame(decoder.get(), frame.get()) == 0) {
                        QPair<qint64, QByteArray> last{frame->pts, PictureHash(frame.get())};
                        av_frame_unref(frame.get());
                        return last;
                    }
                    return {-1, {}};
                }
                if (r >= 0 && pkt->stream_index == 1) avcodec_send_packet(decoder.get(), pkt.get());
            }
        };
        // Pictures carry the time of the packet they came in, which with
        // reordered frames need not rise steadily, and may repeat.
        QMultiMap<qint64, QByteArray> straight;
        for (auto p = next(); p.first >= 0; p = next())
            straight.insert(p.first, p.second);
        QCOMPARE(straight.size(), 75);

        struct Case {
            qint64 target;
            int flags;
        };
        const Case cases[] = {{0, 0},       {1100000, 0},  {2000000, 1}, {900000, 16},
                              {1500000, 1}, {2600000, 16}, {500000, 0}};
        for (const Case &c : cases) {
            stream.Seek(1, c.target, c.flags);
            avcodec_flush_buffers(decoder.get());
            const auto p = next();
            QVERIFY2(straight.values(p.first).contains(p.second),
                     qPrintable(QString("seek to %1 with flags %2").arg(c.target).arg(c.flags)));
        }
    }

    void badInput_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        const QStringList ids = {"--course", course, "--item", item};
        QTest::newRow("no audio stream") << ids + QStringList{"video.mp4"} << "no audio stream";
        QTest::newRow("unsupported audio")
            << ids + QStringList{"mp2.mkv"} << "unsupported audio codec";
        QTest::newRow("unsupported video")
            << ids + QStringList{"mpeg4.mkv"} << "unsupported video codec";
        QTest::newRow("not media") << ids + QStringList{"notes.mp4"} << "cannot read";
        QTest::newRow("missing file") << ids + QStringList{"absent.mp4"} << "cannot read";
        QTest::newRow("short course id")
            << QStringList{"--course", "abcd", "--item", item, "av.mp4"}
            << "--course needs 24 hexadecimal digits";
        QTest::newRow("key not hex")
            << ids + QStringList{"--version", "1", "--key", QString(62, 'g'), "av.mp4"}
            << "--key needs 62 hexadecimal digits";
        QTest::newRow("version 1 without key")
            << ids + QStringList{"--version", "1", "av.mp4"} << "--key is needed";
        QTest::newRow("version 4") << ids + QStringList{"--version", "4", "av.mp4"} << "--version";
    }
    void badInput() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString out = Path("bad");
        QDir(out).removeRecursively();
        QVERIFY(QDir().mkpath(out));
        QStringList full = {"--out", out};
        for (const QString &a : args)
            full << (a.contains('.') ? Path(a) : a);
        const auto r = Pack(full);
        QVERIFY(r.exit != 0);
        QVERIFY(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("orvella-pack: ") && err.contains(message), qPrintable(err));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size(), 0);
    }

    void verifyRefuses_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong key")
            << QStringList{"--course", course, "--key", QString(62, 'e')} << "wrong content key";
        QTest::newRow("wrong course")
            << QStringList{"--course", QString(24, '1'), "--key", key} << "another course";
    }
    void verifyRefuses() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString out = Path("refuse");
        QVERIFY(QDir().mkpath(out));
        QVERIFY(Pack({"--course", course, "--item", item, "--key", key, "--version", "1", "--out",
                      out, Path("audio.m4a")})
                    .exit == 0);
        const auto r = Fixtures::Run(ORVELLA_PACK, QStringList{"verify"} + args +
                                                       QStringList{out + "/" + item + ".kavo"});
        QVERIFY(r.exit != 0);
        QVERIFY(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestPackRoundTrip)
#include "test_pack_round_trip.moc"
