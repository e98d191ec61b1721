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
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

extern "C" {
#include <libavutil/imgutils.h>
}

namespace {
// Checks the pack tool from outside, through its process exit code, stdout and stderr, and through
// files it writes into per-test folders under one temporary directory. initTestCase builds every
// source clip once, and later tests read those clips by name. Round trips compare the hashes
// printed by the tool's verify command against Fixtures' decode of the source. Timing plays each
// packed file through MediaReader and PacketStream with Play and compares picture hashes and times
// against SourcePictures. The refusal tests check exit codes, stderr and leftover files.
const QString course = "5f0a1b2c3d4e5f6071829304";
const QString item = "64a0b1c2d3e4f50617283940";
const QString key = "00112233445566778899aabbccddeeff00112233445566778899aabbccddee";

// Hashes the luma plane and two chroma planes at half width and half height, rounded up, so a
// 161x121 picture hashes 161x121 luma bytes and 81x81 from each chroma plane. Rows are read
// through linesize, so padding is left out. It takes one byte per sample, which fits the 8-bit
// 4:2:0 pictures of av.mp4 that seekThenCompare hashes.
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

// A picture's hash as ffmpeg's framemd5 takes it: the planes packed tight.
QByteArray PackedHash(const AVFrame *f) {
    const auto format = AVPixelFormat(f->format);
    // With alignment 1 the buffer size is the tight size for any pixel format, so 10-bit, 4:2:2,
    // 4:4:4 and full-range pictures hash the same way ffmpeg's framemd5 does.
    QByteArray packed(av_image_get_buffer_size(format, f->width, f->height, 1), '\0');
    av_image_copy_to_buffer(reinterpret_cast<uint8_t *>(packed.data()), packed.size(), f->data,
                            f->linesize, format, f->width, f->height, 1);
    return QCryptographicHash::hash(packed, QCryptographicHash::Md5).toHex();
}

// ffmpeg's presentation-order decode of a source: each picture's hash and
// time in seconds from the start of the file.
QList<QPair<QByteArray, double>> SourcePictures(const QString &path) {
    QList<QPair<QByteArray, double>> out;
    // Each stream's time base comes from a "#tb N: num/den" header, so a pts of 512 under 1/12800
    // becomes 0.04 s.
    QMap<int, double> base;
    QMap<int, bool> isVideo;
    // As decoded, not turned for display.
    const QByteArray list =
        Fixtures::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-noautorotate", "-i", path,
                                 "-fps_mode", "passthrough", "-f", "framemd5", "-"})
            .out;
    // framemd5 prints the headers before any data line, so the time bases and media types are
    // known before they are used.
    for (const QByteArray &raw : list.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        static const QRegularExpression tb("^#tb (\\d+): (\\d+)/(\\d+)$");
        static const QRegularExpression type("^#media_type (\\d+): (\\w+)$");
        if (const auto m = tb.match(line); m.hasMatch())
            base[m.captured(1).toInt()] = m.captured(2).toDouble() / m.captured(3).toDouble();
        if (const auto m = type.match(line); m.hasMatch())
            isVideo[m.captured(1).toInt()] = m.captured(2) == "video";
        const QStringList f = line.split(',');
        // Data lines have six comma fields: stream, dts, pts, duration, size and hash. A stream
        // whose index was never marked as video reads as false and is skipped.
        if (line.startsWith('#') || f.size() != 6 || !isVideo.value(f[0].toInt())) continue;
        // Field 2 is the pts, so times follow presentation order rather than decode order.
        out.append({f[5].trimmed().toLatin1(), f[2].toDouble() * base.value(f[0].toInt())});
    }
    return out;
}

// What the player does with a packed file, without its clock: packets in
// stored order, at most one frame decoded per packet, a picture shown once
// the sound before it has been heard.
struct Played {
    QList<QPair<QByteArray, double>> pictures; // hash, seconds heard when shown
    // seconds-heard values are only meaningful for the others, since drained pictures all get the
    // total sound.
    int drained = 0;                           // pictures that came out only at the end
    double worstPosition = 0; // largest gap between a packet's time and the sound heard
    double heard = 0;         // seconds of sound in all
    // Read from AVFormatContext::duration, and compared against heard times one million.
    int64_t duration = 0;     // the stream's, microseconds
};

// Opens a packed item the way the player does and treats stream 0 as audio and stream 1 as video.
// Sound is counted in decoded samples, and each picture is stamped with the seconds of sound
// decoded before it. After the last packet, the video decoder is drained and those pictures are
// counted separately.
Played Play(const QString &folder, const QString &hex) {
    Played played;
    LocalFetcher fetcher;
    ToolHost host;
    MediaReader reader(fetcher, host);
    reader.SetCourse(QByteArray::fromHex(course.toLatin1()), folder, {});
    MediaItem m;
    m.id = QByteArray::fromHex(hex.toLatin1());
    // The reader is given the payload size, which is the file length less Kavo::shortHeader.
    m.size[0] = QFileInfo(folder + "/" + hex + ".kavo").size() - Kavo::shortHeader;
    reader.OpenMediaFile(m);
    PacketStream stream(reader);
    stream.Open();
    AVFormatContext *s = stream.Context();
    played.duration = s->duration;
    CodecPtr decoders[2];
    // Only the first two streams get decoders, and a packet of any later stream would find a null
    // context.
    for (unsigned i = 0; i < s->nb_streams && i < 2; ++i) {
        const AVCodec *codec = avcodec_find_decoder(s->streams[i]->codecpar->codec_id);
        decoders[i].reset(avcodec_alloc_context3(codec));
        avcodec_parameters_to_context(decoders[i].get(), s->streams[i]->codecpar);
        // A single decoding thread stops frame threading from holding pictures back, so any delay
        // that is left comes from reordering.
        decoders[i]->thread_count = 1;
        avcodec_open2(decoders[i].get(), codec, nullptr);
    }
    PacketPtr pkt(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    int64_t samples = 0;
    // The sample rate comes from stream 0, so every time computed here assumes that stream is the
    // audio.
    const int rate = s->streams[0]->codecpar->sample_rate;
    while (stream.Read(pkt.get()) >= 0) {
        AVCodecContext *c = decoders[pkt->stream_index].get();
        if (pkt->stream_index == 0)
            played.worstPosition =
                std::max(played.worstPosition, std::abs(pkt->pts / 1e6 - double(samples) / rate));
        // One send is followed by at most one receive. A picture that reordering holds back comes
        // out on a later packet or in the drain.
        if (avcodec_send_packet(c, pkt.get()) >= 0 && avcodec_receive_frame(c, frame.get()) >= 0) {
            if (pkt->stream_index == 0)
                samples += frame->nb_samples;
            else
                played.pictures.append({PackedHash(frame.get()), double(samples) / rate});
            av_frame_unref(frame.get());
        }
        av_packet_unref(pkt.get());
    }
    if (decoders[1]) {
        // A null packet puts the decoder into draining, and it then gives up every picture still
        // held for reordering.
        avcodec_send_packet(decoders[1].get(), nullptr);
        for (; avcodec_receive_frame(decoders[1].get(), frame.get()) >= 0; ++played.drained) {
            played.pictures.append({PackedHash(frame.get()), double(samples) / rate});
            av_frame_unref(frame.get());
        }
    }
    played.heard = double(samples) / rate;
    return played;
}
} // namespace

// Each slot runs against the clips built in initTestCase, and each slot writes into its own output
// folder inside dir.
class TestPackRoundTrip : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    TempDataDir data;
    QString Path(const QString &name) const { return dir.filePath(name); }

    // Prefixes the "pack" subcommand. verify runs go through Fixtures::Run directly.
    Fixtures::Result Pack(const QStringList &args) {
        return Fixtures::Run(ORVELLA_PACK, QStringList{"pack"} + args);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        // Silences library logging so that decode noise stays out of the test output.
        av_log_set_level(AV_LOG_QUIET);
        // A keyframe every 25 frames gives seekThenCompare several keyframes to land on.
        const QStringList h264 = {"-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25"};
        const QStringList aac = {"-c:a", "aac", "-b:a", "64k"};
        QVERIFY(Fixtures::Clip(Path("av.mp4"), true, true, h264 + aac));
        QVERIFY(Fixtures::Clip(Path("av.mkv"), true, true, h264 + aac));
        QVERIFY(Fixtures::Clip(Path("audio.m4a"), false, true, aac));
        QVERIFY(Fixtures::Clip(Path("video.mp4"), true, false, h264));
        // The mp2 audio and mpeg4 video clips exist only for badInput's unsupported-codec rows.
        QVERIFY(Fixtures::Clip(Path("mp2.mkv"), true, true, h264 + QStringList{"-c:a", "mp2"}));
        QVERIFY(Fixtures::Clip(Path("mpeg4.mkv"), true, true, QStringList{"-c:v", "mpeg4"} + aac));
        // Sources as publishers have them: reordered pictures, sound that
        // starts late or ends early, other picture formats, a turned phone
        // clip, an audio file with a cover picture.
        const QString picture = "testsrc=size=160x120:rate=25:duration=%1";
        const QString tone = "sine=sample_rate=44100:duration=%1";
        const struct {
            const char *name;
            QStringList args;
        } clips[] = {
            {"bframes.mp4",
             {"-f", "lavfi", "-i", picture.arg(3), "-f", "lavfi", "-i", tone.arg(3), "-c:v",
              "libx264", "-bf", "3", "-g", "25", "-c:a", "aac"}},
            {"grainy.mp4",
             {"-f", "lavfi", "-i", "testsrc2=size=640x360:rate=30:duration=6,noise=alls=20:allf=t",
              "-f", "lavfi", "-i", tone.arg(6), "-c:v", "libx264", "-preset", "medium", "-bf", "3",
              "-c:a", "aac"}},
            {"late.mp4",
             {"-f", "lavfi", "-i", picture.arg(3), "-itsoffset", "1", "-f", "lavfi", "-i",
              tone.arg(2), "-c:v", "libx264", "-c:a", "aac"}},
            {"short.mp4",
             {"-f", "lavfi", "-i", picture.arg(6), "-f", "lavfi", "-i", tone.arg(3), "-c:v",
              "libx264", "-c:a", "aac"}},
            {"tenbit.mp4",
             {"-f", "lavfi", "-i", picture.arg(2), "-f", "lavfi", "-i", tone.arg(2), "-c:v",
              "libx264", "-pix_fmt", "yuv420p10le", "-c:a", "aac"}},
            {"422.mp4",
             {"-f", "lavfi", "-i", picture.arg(2), "-f", "lavfi", "-i", tone.arg(2), "-c:v",
              "libx264", "-pix_fmt", "yuv422p", "-c:a", "aac"}},
            {"444.mp4",
             {"-f", "lavfi", "-i", picture.arg(2), "-f", "lavfi", "-i", tone.arg(2), "-c:v",
              "libx264", "-pix_fmt", "yuv444p", "-c:a", "aac"}},
            {"full.mp4",
             {"-f", "lavfi", "-i", picture.arg(2), "-f", "lavfi", "-i", tone.arg(2), "-c:v",
              "libx264", "-pix_fmt", "yuvj420p", "-c:a", "aac"}},
            {"anamorphic.mp4",
             {"-f", "lavfi", "-i", picture.arg(2), "-f", "lavfi", "-i", tone.arg(2), "-vf",
              "setsar=64/45", "-c:v", "libx264", "-c:a", "aac"}},
            {"turned.mp4", {"-i", Path("422.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90"}},
            {"cover.m4a",
             {"-f",
              "lavfi",
              "-i",
              tone.arg(2),
              "-f",
              "lavfi",
              "-i",
              "testsrc=size=64x64:duration=1",
              "-frames:v",
              "1",
              "-map",
              "0",
              "-map",
              "1",
              "-c:a",
              "aac",
              "-c:v",
              "mjpeg",
              "-disposition:v:0",
              "attached_pic"}},
        };
        // Each clip is written with -y in array order, and turned.mp4 copies 422.mp4, which must
        // already exist by then.
        for (const auto &clip : clips)
            QVERIFY2(
                Fixtures::Run("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y"} +
                                            clip.args + QStringList{Path(clip.name)})
                        .exit == 0,
                clip.name);
        // Text under a video extension gives badInput its "not media" row.
        QFile text(Path("notes.mp4"));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a film\n");
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
    }

    // Three sources times three versions makes nine rows, plus one low-complexity row.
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
        // Every row gets its own folder, so files from different versions and variants never
        // collide.
        const QString out = Path(QString("out-%1-%2-%3").arg(source).arg(version).arg(low));
        QVERIFY(QDir().mkpath(out));
        QStringList args = {"--course", course, "--item",    item,
                            "--key",    key,    "--version", QString::number(version),
                            "--out",    out,    Path(source)};
        if (low) args << "--low";
        const auto packed = Pack(args);
        QVERIFY2(packed.exit == 0, packed.err.constData());
        // The low-complexity variant is written with an "L" after the item id.
        const QString file = out + "/" + item + (low ? "L" : "") + ".kavo";
        // stdout is exactly three lines: the file path, then size, then time.
        const QList<QByteArray> lines = packed.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 3);
        QCOMPARE(QString(lines[0]), file);
        // "size" is the payload: the file less its header; "time" the length.
        QVERIFY(lines[1].startsWith("\"size\": "));
        // mid(8) skips the eight characters of the "size" label. The header length depends on the
        // version, so the payload is the file size less Kavo::HeaderLength(version).
        QCOMPARE(lines[1].mid(8).toLongLong(),
                 QFileInfo(file).size() - Kavo::HeaderLength(version));
        QVERIFY(lines[2].startsWith("\"time\": "));
        // The time is in milliseconds and must be within 50 of the 3000 ms these clips are
        // expected to last.
        QVERIFY(qAbs(lines[2].mid(8).toLongLong() - 3000) <= 50);

        // verify decodes the packed file with the player's reader and prints hashes per media
        // type.
        const auto verified =
            Fixtures::Run(ORVELLA_PACK, {"verify", "--course", course, "--key", key, file});
        QVERIFY2(verified.exit == 0, verified.err.constData());
        const auto ours = Fixtures::Hashes(verified.out);
        const auto theirs = Fixtures::Hashes(Fixtures::SourceFrames(Path(source)));
        // Without this check, both sides having no audio would let the comparisons below pass.
        QVERIFY(!theirs["audio"].isEmpty());
        QCOMPARE(ours["audio"], theirs["audio"]);
        QCOMPARE(ours["video"], theirs["video"]);
        // Comparing the keys catches a stream kind that is present on only one side.
        QCOMPARE(ours.keys(), theirs.keys());
    }

    // Every picture comes out in presentation order next to its own sound,
    // the sound covers the whole item, and the packets' times (positions,
    // seeks) run with the sound.
    void timing_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("timeMs");
        QTest::addColumn<QString>("warning");
        // An empty warning means stderr must be empty. timeMs is the item length, so short.mp4
        // expects 6000 ms even though its tone lasts 3 s.
        QTest::newRow("reordered pictures") << "bframes.mp4" << 3000 << "";
        QTest::newRow("grainy, reordered") << "grainy.mp4" << 6000 << "";
        QTest::newRow("late audio") << "late.mp4" << 3000 << "";
        QTest::newRow("short audio") << "short.mp4" << 6000 << "";
        QTest::newRow("10-bit") << "tenbit.mp4" << 2000 << "";
        QTest::newRow("4:2:2") << "422.mp4" << 2000 << "";
        QTest::newRow("4:4:4") << "444.mp4" << 2000 << "";
        QTest::newRow("full range") << "full.mp4" << 2000 << "";
        QTest::newRow("anamorphic") << "anamorphic.mp4" << 2000 << "";
        // The warning is matched as a substring, so the command that follows it in the message is
        // not checked.
        QTest::newRow("turned")
            << "turned.mp4" << 2000
            << "meant to be shown with a quarter turn anticlockwise, which a media file cannot "
               "carry, so it plays unturned; turn it first: ffmpeg -i ";
        QTest::newRow("cover picture")
            << "cover.m4a" << 2000 << "has a cover picture, which a media file cannot carry";
    }
    void timing() {
        QFETCH(QString, source);
        QFETCH(int, timeMs);
        QFETCH(QString, warning);
        const QString out = Path("timing-" + source);
        QVERIFY(QDir().mkpath(out));
        // No --version or --key is passed, so the tool's default version is packed.
        const auto packed = Pack({"--course", course, "--item", item, "--out", out, Path(source)});
        QVERIFY2(packed.exit == 0, packed.err.constData());
        const QString err = QString::fromUtf8(packed.err);
        if (warning.isEmpty())
            QVERIFY2(err.isEmpty(), qPrintable(err));
        else
            QVERIFY2(err.count('\n') == 1 && err.contains(warning), qPrintable(err));
        const QList<QByteArray> lines = packed.out.trimmed().split('\n');
        QVERIFY(lines.size() >= 3);
        // The third stdout line holds the time, read past its eight-character label.
        QVERIFY2(qAbs(lines[2].mid(8).toInt() - timeMs) <= 50, lines[2].constData());

        const Played played = Play(out, item);
        // The sound lasts the stream's whole seconds, so a packet's time and
        // the sound heard before it stay within about an audio frame.
        QVERIFY2(played.worstPosition < 0.035, qPrintable(QString::number(played.worstPosition)));
        // Duration is in microseconds, and the sound may fall up to 25 ms short: 3,000,000 µs
        // needs at least 2.975 s heard.
        QVERIFY(played.heard * 1e6 >= played.duration - 25000);
        QVERIFY(played.heard * 1000 >= timeMs - 25);

        // An audio file's cover is no picture of the stream.
        const auto expected = source.endsWith(".m4a") ? QList<QPair<QByteArray, double>>()
                                                      : SourcePictures(Path(source));
        QCOMPARE(played.pictures.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            const QString at = QString("picture %1 of %2").arg(i).arg(expected.size());
            QVERIFY2(played.pictures[i].first == expected[i].first, qPrintable(at));
            // Pictures the decoder gives only when drained show at the end.
            if (i >= expected.size() - played.drained) continue;
            // The 0.035 s tolerance is the same bound used for packet positions.
            QVERIFY2(qAbs(played.pictures[i].second - expected[i].second) < 0.035,
                     qPrintable(at + QString(": shown at %1 s, due at %2 s")
                                         .arg(played.pictures[i].second)
                                         .arg(expected[i].second)));
        }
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
        // The reader is opened exactly as Play opens it, but here the decoders are driven by hand
        // so that seeks can be made in between.
        m.size[0] = QFileInfo(out + "/" + item + ".kavo").size() - Kavo::shortHeader;
        reader.OpenMediaFile(m);
        PacketStream stream(reader);
        stream.Open();
        AVFormatContext *s = stream.Context();
        // The code below takes stream 1 as the H.264 video, so exactly two streams are required.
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
                // The previous packet is released before pkt is refilled.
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
                // A read error other than end of file just loops and reads again.
                if (r >= 0 && pkt->stream_index == 1) avcodec_send_packet(decoder.get(), pkt.get());
            }
        };
        // Pictures carry the time of the packet they came in, which with
        // reordered frames need not rise steadily, and may repeat.
        QMultiMap<qint64, QByteArray> straight;
        for (auto p = next(); p.first >= 0; p = next())
            straight.insert(p.first, p.second);
        // Seventy-five pictures are expected, drain included.
        QCOMPARE(straight.size(), 75);

        struct Case {
            qint64 target;
            int flags;
        };
        // Targets are passed with stream index 1. The rows mix zero, targets between keyframes,
        // and the flag values 0, 1 and 16.
        const Case cases[] = {{0, 0},       {1100000, 0},  {2000000, 1}, {900000, 16},
                              {1500000, 1}, {2600000, 16}, {500000, 0}};
        for (const Case &c : cases) {
            stream.Seek(1, c.target, c.flags);
            // Flushing drops pictures from before the seek so that the next picture is the first
            // one after it.
            avcodec_flush_buffers(decoder.get());
            const auto p = next();
            // The lookup uses every straight picture with that time, because times may repeat. A
            // returned time of -1 finds nothing and fails.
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
        // Only the option name is required in the message, so the wording after it is free.
        QTest::newRow("version 4") << ids + QStringList{"--version", "4", "av.mp4"} << "--version";
    }
    void badInput() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString out = Path("bad");
        // The folder is emptied first, so the final check sees only what this row left.
        QDir(out).removeRecursively();
        QVERIFY(QDir().mkpath(out));
        QStringList full = {"--out", out};
        for (const QString &a : args)
            full << (a.contains('.') ? Path(a) : a);
        const auto r = Pack(full);
        QVERIFY(r.exit != 0);
        // A failed pack prints nothing to stdout, not even a partial path.
        QVERIFY(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        QCOMPARE(err.count('\n'), 1);
        // Each failure is one line that begins with the tool's name.
        QVERIFY2(err.startsWith("orvella-pack: ") && err.contains(message), qPrintable(err));
        // Hidden files count too, so a partial temporary output also fails the check.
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
        // Every row packs a version 1 audio-only item into the same folder, replacing the earlier
        // file.
        QVERIFY(Pack({"--course", course, "--item", item, "--key", key, "--version", "1", "--out",
                      out, Path("audio.m4a")})
                    .exit == 0);
        const auto r = Fixtures::Run(ORVELLA_PACK, QStringList{"verify"} + args +
                                                       QStringList{out + "/" + item + ".kavo"});
        // verify must fail with nothing on stdout and exactly one stderr line naming the cause.
        QVERIFY(r.exit != 0);
        QVERIFY(r.out.isEmpty());
        const QString err = QString::fromUtf8(r.err);
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPackRoundTrip)
#include "test_pack_round_trip.moc"
