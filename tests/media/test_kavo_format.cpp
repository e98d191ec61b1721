// The input format "kavo" fed from memory: what it makes of the stream
// header and the packet table, the packets it delivers, the seek rules, and
// broken or hostile streams.

#include "AvPtr.h"
#include "EX.h"
#include "Kavo.h"
#include "MemorySource.h"
#include "PacketStream.h"

#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

// Every operator new of this program counted, so that a test can see the
// most the format held at once while it read a table.
namespace {
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};
constexpr size_t sizeSlot = alignof(std::max_align_t);
} // namespace

void *operator new(size_t size) {
    auto *block = static_cast<char *>(std::malloc(size + sizeSlot));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<size_t *>(block) = size;
    const int64_t live = liveBytes += int64_t(size);
    for (int64_t peak = peakBytes; live > peak && !peakBytes.compare_exchange_weak(peak, live);) {
    }
    return block + sizeSlot;
}
void *operator new[](size_t size) {
    return operator new(size);
}
void operator delete(void *p) noexcept {
    if (!p) return;
    char *block = static_cast<char *>(p) - sizeSlot;
    liveBytes -= int64_t(*reinterpret_cast<size_t *>(block));
    std::free(block);
}
void operator delete[](void *p) noexcept {
    operator delete(p);
}
void operator delete(void *p, size_t) noexcept {
    operator delete(p);
}
void operator delete[](void *p, size_t) noexcept {
    operator delete(p);
}

namespace {
constexpr qint64 second = 1000000;

// A packet stream built byte by byte from a layout string, one letter per
// table entry: 'a' audio, 'v' video frame, 'k' video key frame. Every stored
// packet is its flags byte and its storage index as four bytes, so a
// delivered packet tells where it came from.
struct Plan {
    QByteArray layout;
    uint32_t duration = 7;
    int64_t audioCount = -1; // the header's counts; -1: as the layout has them
    int64_t videoCount = -1;
    int hasVideo = -1;          // -1: when the layout has video entries
    QMap<int, uint8_t> flags{}; // flags byte by storage index
};

void Put(QByteArray &out, uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.append(char(v >> (8 * i)));
}

QByteArray Build(const Plan &s) {
    const bool video =
        s.hasVideo >= 0 ? s.hasVideo != 0 : (s.layout.contains('v') || s.layout.contains('k'));
    QByteArray out("mp4s");
    out.append(char(7)); // reserved
    out.append(char(video ? 1 : 0));
    Put(out, s.duration, 4);
    Put(out, s.audioCount >= 0 ? s.audioCount : s.layout.count('a'), 4);
    Put(out, 8, 2); // AV_SAMPLE_FMT_FLTP
    Put(out, 2, 2); // AAC LC, 44100 Hz, mono
    out.append("\x12\x08", 2);
    Put(out, 1, 2);
    Put(out, 44100, 2);
    if (video) {
        Put(out, s.videoCount >= 0 ? s.videoCount : s.layout.count('v') + s.layout.count('k'), 4);
        Put(out, 0, 2); // AV_PIX_FMT_YUV420P
        Put(out, 3, 2);
        out.append("\x01\x64\x00", 3);
        Put(out, 160, 2);
        Put(out, 120, 2);
    }
    for (char c : s.layout) {
        out.append(char(0x10 | (c == 'a' ? 0 : c == 'v' ? 1 : 2)));
        out.append(char(5));
    }
    for (int i = 0; i < s.layout.size(); ++i) {
        out.append(char(s.flags.value(i, 0)));
        Put(out, uint32_t(i), 4);
    }
    return out;
}

// An audio-only stream of `count` packets whose table gives each the stored
// size `claimed`, followed by `present` bytes of packet data.
QByteArray TinyPackets(uint32_t count, uint32_t claimed, int present, uint32_t duration = 1000) {
    Kavo::StreamInfo info;
    info.duration = duration;
    info.audioCount = count;
    info.sampleFormat = 8;
    info.audioConfig = QByteArray("\x12\x08", 2);
    info.channels = 1;
    info.sampleRate = 44100;
    QByteArray out = Kavo::StreamHeader(info);
    out.reserve(out.size() + int(count) * 5 + present);
    for (uint32_t i = 0; i < count; ++i)
        Kavo::AppendEntry(out, Kavo::audioPacket, claimed);
    return out.append(QByteArray(present, '\0'));
}

// The format opened on a memory payload through the real I/O callbacks,
// with a small I/O buffer so that reads cross its edges.
struct Opened {
    explicit Opened(const QByteArray &bytes, int64_t present = -1) : source(bytes) {
        source.present = present;
        auto *buffer = static_cast<uint8_t *>(av_malloc(4096));
        io.reset(avio_alloc_context(buffer, 4096, 0, &source, ReadPayload, nullptr, SeekPayload));
        AVFormatContext *raw = avformat_alloc_context();
        raw->pb = io.get();
        raw->flags |= AVFMT_FLAG_CUSTOM_IO;
        result = avformat_open_input(&raw, nullptr, Kavo::InputFormat(), nullptr);
        format.reset(raw);
    }
    KavoContext *Context() const { return static_cast<KavoContext *>(format->priv_data); }
    // Reads one packet; returns the storage index it carries, or the error.
    int Next(AVPacket *packet) {
        av_packet_unref(packet);
        const int r = av_read_frame(format.get(), packet);
        if (r < 0) return r;
        return int(qFromBigEndian<quint32>(packet->data));
    }

    MemorySource source;
    IoPtr io;
    FormatPtr format; // closed before io is freed
    int result = 0;
};

// Storage indexes 0..11; audio packets k = 0..6 at 0, 2, 4, 6, 8, 10, 11;
// key frames at 1 and 7. Seven seconds: one audio packet per second, and a
// five-second step of five packets.
const Plan shortPlan{"akavavakavaa"};
// 240 entries "kava" repeated: key frames at multiples of 4, audio packet k
// at 4(k/2)+1+2(k%2). Twelve seconds of 120 audio packets; step 50.
Plan LongPlan() {
    return {QByteArray("kava").repeated(60), 12};
}
// 120 audio packets, one key frame at 120, nine more audio packets.
Plan LateKeyPlan() {
    return {QByteArray(120, 'a') + "k" + QByteArray(9, 'a'), 129};
}
} // namespace

class TestKavoFormat : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { av_log_set_level(AV_LOG_QUIET); }

    void probe_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("score");
        QTest::newRow("magic") << QByteArray("mp4s\0\1", 6) << AVPROBE_SCORE_MAX;
        QTest::newRow("other") << QByteArray("ftypisom") << 0;
        QTest::newRow("short") << QByteArray("mp4") << 0;
    }
    void probe() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, score);
        QByteArray padded = bytes + QByteArray(AVPROBE_PADDING_SIZE, '\0');
        AVProbeData p{};
        p.buf = reinterpret_cast<unsigned char *>(padded.data());
        p.buf_size = bytes.size();
        QCOMPARE(kavo_probe(&p), score);
    }

    void streamsFromHeader() {
        Opened o(Build(shortPlan));
        QCOMPARE(o.result, 0);
        AVFormatContext *s = o.format.get();
        QCOMPARE(s->nb_streams, 2u);
        QCOMPARE(s->start_time, 0);
        QCOMPARE(qint64(s->duration), 7 * second);
        const AVStream *a = s->streams[0];
        QCOMPARE(a->codecpar->codec_id, AV_CODEC_ID_AAC);
        QCOMPARE(a->codecpar->codec_tag, MKTAG('m', 'p', '4', 'a'));
        QCOMPARE(a->codecpar->format, 8);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(a->codecpar->extradata),
                            a->codecpar->extradata_size),
                 QByteArray("\x12\x08", 2));
        QCOMPARE(a->codecpar->ch_layout.nb_channels, 1);
        QCOMPARE(a->codecpar->sample_rate, 44100);
        QCOMPARE(a->time_base.num, 1);
        QCOMPARE(a->time_base.den, 1000000);
        QCOMPARE(qint64(a->duration), 7 * second);
        QCOMPARE(a->nb_frames, 7);
        QCOMPARE(av_q2d(a->avg_frame_rate), 1.0);
        const AVStream *v = s->streams[1];
        QCOMPARE(v->codecpar->codec_id, AV_CODEC_ID_H264);
        QCOMPARE(v->codecpar->codec_tag, MKTAG('a', 'v', 'c', '1'));
        QCOMPARE(v->codecpar->width, 160);
        QCOMPARE(v->codecpar->height, 120);
        QCOMPARE(v->codecpar->extradata_size, 3);
        QCOMPARE(v->nb_frames, 5);
        QCOMPARE(av_q2d(v->r_frame_rate), 5.0 / 7);
        KavoContext *c = o.Context();
        QCOMPARE(c->reserved, 7);
        QCOMPARE(c->total, 12u);
        QCOMPARE(qint64(c->audioTime), second);
        QCOMPARE(c->step, 5u);
    }

    // The audio stream's index: one entry per packet, storage index in the
    // distance field, position of the stored packet.
    void audioIndex() {
        Opened o(Build(shortPlan));
        QCOMPARE(o.result, 0);
        AVStream *a = o.format->streams[0];
        QCOMPARE(avformat_index_get_entries_count(a), 7);
        const int places[] = {0, 2, 4, 6, 8, 10, 11};
        const int64_t dataStart = Build(shortPlan).size() - 12 * 5;
        for (int k = 0; k < 7; ++k) {
            const AVIndexEntry *e = avformat_index_get_entry(a, k);
            QCOMPARE(qint64(e->timestamp), k * second);
            QCOMPARE(e->min_distance, places[k]);
            QCOMPARE(qint64(e->pos), qint64(dataStart + 5 * places[k]));
            QCOMPARE(e->size, 5);
        }
    }

    void packetsInTableOrder() {
        Plan plan = shortPlan;
        // A flags byte sets only the flags a stored packet may carry.
        plan.flags = {{3, AV_PKT_FLAG_DISCARD},
                      {4, AV_PKT_FLAG_CORRUPT},
                      {5, 0xFF},
                      {6, AV_PKT_FLAG_TRUSTED | AV_PKT_FLAG_DISPOSABLE}};
        const int mayCarry =
            AV_PKT_FLAG_KEY | AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD | AV_PKT_FLAG_DISPOSABLE;
        QByteArray bytes = Build(plan);
        bytes.append("trailing bytes are not packets");
        Opened o(bytes);
        QCOMPARE(o.result, 0);
        PacketPtr pkt(av_packet_alloc());
        // Video takes the timestamp of the audio packet after it.
        const qint64 times[] = {0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6};
        for (int place = 0; place < 12; ++place) {
            QCOMPARE(o.Next(pkt.get()), place);
            const char kind = shortPlan.layout[place];
            QCOMPARE(pkt->stream_index, kind == 'a' ? 0 : 1);
            QCOMPARE(qint64(pkt->pts), times[place] * second);
            QCOMPARE(qint64(pkt->dts), times[place] * second);
            // The flags byte is gone from the data and joins the key flag.
            QCOMPARE(pkt->size, 4);
            int flags = kind == 'v' ? 0 : AV_PKT_FLAG_KEY;
            flags |= plan.flags.value(place, 0) & mayCarry;
            QCOMPARE(pkt->flags, flags);
        }
        QCOMPARE(o.Next(pkt.get()), AVERROR_EOF);
    }

    // Sizes in each width the descriptor can name; high nibbles other than
    // 1 to 3 mean four bytes.
    void sizeWidths() {
        QByteArray out("mp4s");
        out.append("\0\0", 2);
        Put(out, 1, 4);
        Put(out, 4, 4);
        Put(out, 8, 2);
        Put(out, 0, 2);
        Put(out, 1, 2);
        Put(out, 44100, 2);
        const uint32_t sizes[] = {300, 70000, 2, 9};
        out.append(char(0x20));
        Put(out, sizes[0], 2);
        out.append(char(0x30));
        Put(out, sizes[1], 3);
        out.append(char(0x00));
        Put(out, sizes[2], 4);
        out.append(char(0x70));
        Put(out, sizes[3], 4);
        for (uint32_t n : sizes) {
            out.append(char(0));
            out.append(QByteArray(int(n) - 1, char(n & 0x7F)));
        }
        Opened o(out);
        QCOMPARE(o.result, 0);
        PacketPtr pkt(av_packet_alloc());
        for (uint32_t n : sizes) {
            QCOMPARE(av_read_frame(o.format.get(), pkt.get()), 0);
            QCOMPARE(pkt->size, int(n) - 1);
            QCOMPARE(pkt->data[0], uint8_t(n & 0x7F));
            av_packet_unref(pkt.get());
        }
    }

    void brokenStreams_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        const QByteArray good = Build(shortPlan);
        const int tableStart = good.size() - 12 * 5 - 12 * 2;
        QTest::newRow("table cut short") << good.left(tableStart + 9) << AVERROR_EXIT;
        QTest::newRow("header cut short") << good.left(20) << AVERROR_EXIT;
        Plan s = shortPlan;
        s.duration = 0;
        QTest::newRow("zero duration") << Build(s) << AVERROR_INVALIDDATA;
        s = shortPlan;
        s.layout = "";
        QTest::newRow("no audio packets") << Build(s) << AVERROR_INVALIDDATA;
        s = {"aaaa", 1, 2000000};
        QTest::newRow("audio packets shorter than a microsecond")
            << Build(s) << AVERROR_INVALIDDATA;
        s = shortPlan;
        s.audioCount = 5;
        s.videoCount = 6;
        QTest::newRow("more audio entries than counted") << Build(s) << AVERROR_INVALIDDATA;
        s.audioCount = 7;
        s.videoCount = 4;
        QTest::newRow("more video entries than counted") << Build(s) << AVERROR_INVALIDDATA;
        s = {"aava"};
        s.hasVideo = 0;
        QTest::newRow("video entry without video") << Build(s) << AVERROR_INVALIDDATA;
        s = shortPlan;
        s.audioCount = 0xFFFFFFF0;
        // Read on into the packet data, whose zero bytes are no valid entry;
        // nothing was allocated for the counts.
        QTest::newRow("table larger than the payload") << Build(s) << AVERROR_INVALIDDATA;
        QByteArray zero = good;
        zero[tableStart + 1] = 0;
        QTest::newRow("packet of size zero") << zero << AVERROR_INVALIDDATA;
        QTest::newRow("packets beyond the payload")
            << good.left(good.size() - 3) << AVERROR_INVALIDDATA;
    }
    void brokenStreams() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        Opened o(bytes);
        QCOMPARE(o.result, result);
        QVERIFY(!o.format); // FFmpeg freed the context, and with it the table
    }

    // What reading a table costs: a table whose packets overrun the payload,
    // or a long one whose packets are implausibly small for sound or
    // pictures, is refused before anything is held for its entries, however
    // many it announces; one that is taken holds well under a byte per
    // payload byte.
    void tableMemory_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("mostPerByte");
        constexpr uint32_t many = 1000000;
        const int refused = Kavo::implausibleTable;
        QTest::newRow("a million packets that overrun")
            << TinyPackets(many, 255, 0) << AVERROR_INVALIDDATA << 0.05;
        QTest::newRow("the last packet overruns")
            << TinyPackets(many, 1, many - 1) << AVERROR_INVALIDDATA << 0.05;
        QTest::newRow("a million packets of one byte")
            << TinyPackets(many, 1, many) << refused << 0.05;
        QTest::newRow("a million packets of seven bytes")
            << TinyPackets(many, 7, 7 * many) << refused << 0.05;
        QTest::newRow("eight bytes a packet, under 128 bytes a second")
            << TinyPackets(many, 8, 8 * many, 8 * many / 127) << refused << 0.05;
        QTest::newRow("a million packets of eight bytes")
            << TinyPackets(many, 8, 8 * many) << 0 << 0.5;
        QTest::newRow("a short table of one-byte packets")
            << TinyPackets(Kavo::plainTable, 1, Kavo::plainTable) << 0 << 6.0;
    }
    void tableMemory() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(double, mostPerByte);
        const int64_t before = liveBytes;
        peakBytes = before;
        {
            Opened o(bytes);
            QCOMPARE(o.result, result);
            if (result == 0) QVERIFY(o.Context()->total >= Kavo::plainTable);
        }
        const double held = double(peakBytes - before) / bytes.size();
        QVERIFY2(held <= mostPerByte,
                 qPrintable(QString("%1 bytes held per payload byte").arg(held)));
    }

    // The refusal reaches the user as a broken file, the message that
    // offers to fetch the file again.
    void implausibleTableIsBrokenFile() {
        MemorySource source(TinyPackets(1000000, 1, 1000000));
        PacketStream stream(source);
        try {
            stream.Open();
            QFAIL("opened");
        } catch (const EX &e) {
            QCOMPARE(e.code, 15);
        }
    }

    // The audio index keeps the first packet of each whole second and the
    // last one, and answers the decoder's question (the whole seconds whose
    // packets start before a byte count) as one entry per packet would.
    void audioIndexPerSecond() {
        // Five seconds, ten audio packets a second, a key frame before every
        // fifth audio packet and plain frames between.
        QByteArray layout;
        for (int k = 0; k < 50; ++k)
            layout += k % 5 == 0 ? "ka" : k % 2 ? "va" : "a";
        const Plan plan{layout, 5};
        const QByteArray bytes = Build(plan);
        Opened o(bytes);
        QCOMPARE(o.result, 0);
        AVStream *a = o.format->streams[0];
        const int dataStart = bytes.size() - 5 * layout.size();
        QVector<int> audioPlaces;
        for (int place = 0; place < layout.size(); ++place)
            if (layout[place] == 'a') audioPlaces << place;
        const int kept[] = {0, 10, 20, 30, 40, 49};
        QCOMPARE(avformat_index_get_entries_count(a), 6);
        for (int i = 0; i < 6; ++i) {
            const AVIndexEntry *e = avformat_index_get_entry(a, i);
            QCOMPARE(qint64(e->timestamp), kept[i] * second / 10);
            QCOMPARE(e->min_distance, audioPlaces[kept[i]]);
            QCOMPARE(qint64(e->pos), qint64(dataStart + 5 * audioPlaces[kept[i]]));
        }
        const auto seconds = [](const QVector<qint64> &pos, const QVector<qint64> &time,
                                qint64 present) {
            for (int i = 0; i < pos.size(); ++i)
                if (pos[i] >= present) return int(time[qMax(i - 1, 0)] / second);
            return 5;
        };
        QVector<qint64> fullPos, fullTime, keptPos, keptTime;
        for (int k = 0; k < 50; ++k) {
            fullPos << dataStart + 5 * audioPlaces[k];
            fullTime << k * second / 10;
        }
        for (int i = 0; i < 6; ++i) {
            keptPos << avformat_index_get_entry(a, i)->pos;
            keptTime << avformat_index_get_entry(a, i)->timestamp;
        }
        for (qint64 present = dataStart; present <= bytes.size(); ++present)
            QCOMPARE(seconds(keptPos, keptTime, present), seconds(fullPos, fullTime, present));
    }

    void seekRules_data() {
        QTest::addColumn<QByteArray>("layout");
        QTest::addColumn<uint>("duration");
        QTest::addColumn<uint>("cursor");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<int>("flags");
        QTest::addColumn<uint>("expected");
        const QByteArray s = shortPlan.layout;
        // Flags 0: the key frame nearer to the audio packet, on a tie the later.
        QTest::newRow("0: start, tie") << s << 7u << 12u << 0ll << 0 << 1u;
        QTest::newRow("0: tie between 1 and 7") << s << 7u << 0u << 2 * second << 0 << 7u;
        QTest::newRow("0: nearer before") << s << 7u << 0u << second << 0 << 1u;
        QTest::newRow("0: nearer after") << s << 7u << 0u << 3 * second + second / 2 << 0 << 7u;
        QTest::newRow("0: no key frame after") << s << 7u << 0u << 6 * second << 0 << 12u;
        // Flags 1: the later key frame only when it lies a step behind the cursor.
        QTest::newRow("1: later not a step back") << s << 7u << 12u << 2 * second << 1 << 1u;
        QTest::newRow("1: later lies a step back") << s << 7u << 12u << 0ll << 1 << 1u;
        QTest::newRow("1: within the first step") << s << 7u << 3u << second << 1 << 1u;
        QTest::newRow("1: none before") << s << 7u << 3u << 0ll << 1 << 1u;
        // Flags 16: the earlier key frame only when it lies a step ahead.
        QTest::newRow("16: near takes later") << s << 7u << 0u << 2 * second << 16 << 7u;
        QTest::newRow("16: none before") << s << 7u << 0u << 0ll << 16 << 1u;
        QTest::newRow("16: earlier a step ahead") << s << 7u << 0u << 6 * second << 16 << 7u;
        // Past the last audio packet, or before zero: the end.
        QTest::newRow("past the end") << s << 7u << 0u << 7 * second << 0 << 12u;
        QTest::newRow("negative") << s << 7u << 0u << -1ll << 0 << 12u;
        // The last 100 places fall back to the key frame before the target.
        const QByteArray l = LongPlan().layout;
        const qint64 tenth = second / 10;
        QTest::newRow("long: before the last 100") << l << 12u << 0u << 20 * tenth << 0 << 40u;
        QTest::newRow("long: 16 into the last 100")
            << l << 12u << 200u << 111 * tenth << 16 << 220u;
        QTest::newRow("long: 0 into the last 100") << l << 12u << 0u << 111 * tenth << 0 << 220u;
        QTest::newRow("long: 1 later far back") << l << 12u << 200u << 20 * tenth << 1 << 44u;
        QTest::newRow("long: 1 later within a step") << l << 12u << 90u << 20 * tenth << 1 << 40u;
        QTest::newRow("long: 16 earlier within a step")
            << l << 12u << 0u << 21 * tenth << 16 << 44u;
        QTest::newRow("long: 16 earlier a step ahead")
            << l << 12u << 0u << 61 * tenth << 16 << 120u;
        const QByteArray late = LateKeyPlan().layout;
        QTest::newRow("late: after the key frame")
            << late << 129u << 0u << 125 * second << 0 << 120u;
        QTest::newRow("late: no key frame before")
            << late << 129u << 0u << 110 * second << 0 << 0xFFFFFFFFu;
        QTest::newRow("audio only") << QByteArray("aaaaa") << 5u << 0u << 3 * second + 1 << 0 << 3u;
        QTest::newRow("audio only, past the end")
            << QByteArray("aaaaa") << 5u << 0u << 9 * second << 16 << 5u;
    }
    void seekRules() {
        QFETCH(QByteArray, layout);
        QFETCH(uint, duration);
        QFETCH(uint, cursor);
        QFETCH(qint64, time);
        QFETCH(int, flags);
        QFETCH(uint, expected);
        Opened o(Build({layout, duration}));
        QCOMPARE(o.result, 0);
        o.Context()->cursor = cursor;
        QCOMPARE(kavo_read_seek(o.format.get(), 0, time, flags), 0);
        QCOMPARE(o.Context()->cursor, expected);
    }

    // Through FFmpeg's own seek call: the next packet is the chosen one, and
    // a cursor left past the end reads as the end of the stream.
    void seekThenRead() {
        Opened o(Build(LongPlan()));
        QCOMPARE(o.result, 0);
        PacketPtr pkt(av_packet_alloc());
        for (int i = 0; i < 200; ++i)
            QVERIFY(o.Next(pkt.get()) >= 0);
        QCOMPARE(av_seek_frame(o.format.get(), 1, 21 * second / 10, AVSEEK_FLAG_BACKWARD), 0);
        QCOMPARE(o.Next(pkt.get()), 44);
        QCOMPARE(o.Next(pkt.get()), 45);
        QCOMPARE(av_seek_frame(o.format.get(), 1, 0, 0), 0);
        QCOMPARE(o.Next(pkt.get()), 0);

        Opened late(Build(LateKeyPlan()));
        QCOMPARE(av_seek_frame(late.format.get(), 0, 110 * second, 0), 0);
        QCOMPARE(late.Next(pkt.get()), AVERROR_EOF);
    }

    // A packet whose bytes are not all there yet: AVERROR(EAGAIN), nothing
    // consumed, and the same packet once the bytes arrive.
    void missingBytesRetry() {
        const QByteArray bytes = Build(shortPlan);
        // Packets 0 to 6 present, three bytes of packet 7.
        Opened o(bytes, bytes.size() - 5 * 5 + 3);
        QCOMPARE(o.result, 0);
        PacketPtr pkt(av_packet_alloc());
        for (int place = 0; place < 7; ++place)
            QCOMPARE(o.Next(pkt.get()), place);
        QCOMPARE(o.Next(pkt.get()), AVERROR(EAGAIN));
        QCOMPARE(o.Context()->cursor, 7u);
        QCOMPARE(o.Next(pkt.get()), AVERROR(EAGAIN));
        o.source.present = -1;
        for (int place = 7; place < 12; ++place)
            QCOMPARE(o.Next(pkt.get()), place);
        QCOMPARE(o.Next(pkt.get()), AVERROR_EOF);
    }

    // A failure thrown by the source inside FFmpeg's callback comes back as
    // an FFmpeg error, and the caller gets the very failure afterwards.
    void failureKeptAcrossFFmpeg() {
        const QByteArray bytes = Build(shortPlan);
        Opened o(bytes);
        QCOMPARE(o.result, 0);
        avio_flush(o.format->pb);
        o.source.failAt = bytes.size() - 5 * 5;
        o.source.failure = EX(13, 28, "disk full");
        // Past the buffer the format has read: the next refill throws.
        o.Context()->cursor = 7;
        avio_seek(o.format->pb, 0, SEEK_SET);
        PacketPtr pkt(av_packet_alloc());
        QCOMPARE(o.Next(pkt.get()), AVERROR_EXTERNAL);
        QVERIFY(o.source.HasKept());
        try {
            o.source.RethrowKept();
            QFAIL("nothing kept");
        } catch (const EX &e) {
            QCOMPARE(e.code, 13);
            QCOMPARE(e.detail, 28);
            QCOMPARE(e.text, QString("disk full"));
        }
        QVERIFY(!o.source.HasKept());

        MemorySource early(bytes);
        early.failAt = 10;
        early.failure = EX(0);
        IoPtr io(avio_alloc_context(static_cast<uint8_t *>(av_malloc(4096)), 4096, 0, &early,
                                    ReadPayload, nullptr, SeekPayload));
        int result = 0;
        QVERIFY(!Kavo::ProbePayload(io.get(), &result));
        QCOMPARE(result, AVERROR_EXTERNAL);
        QVERIFY(early.HasKept());
    }
};

QTEST_GUILESS_MAIN(TestKavoFormat)
#include "test_kavo_format.moc"
