// Free functions of the media file format, and every callback FFmpeg makes
// into this program while it reads one: the input format "kavo" and the two
// I/O callbacks. No exception leaves a callback: FFmpeg's C frames lie
// between it and the caller.

#include "Kavo.h"

#include "EX.h"
#include "PayloadSource.h"

#include <QCryptographicHash>
#include <cstring>
#include <memory>
#include <new>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/rational.h>
}

namespace {
constexpr int64_t microseconds = 1000000;

int IdOffset(int version) {
    return version == 2 ? 3 : 1;
}
int MaskOffset(int version) {
    return IdOffset(version) + 2 * Kavo::idLength;
}
int DigestOffset(int version) {
    return MaskOffset(version) + Kavo::maskLength;
}

QByteArray Sha256(const QByteArray &bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

void Put16(QByteArray &out, uint16_t v) {
    out.append(char(v >> 8));
    out.append(char(v));
}
void Put32(QByteArray &out, uint32_t v) {
    Put16(out, uint16_t(v >> 16));
    Put16(out, uint16_t(v));
}

// Time base, timing and counts shared by both streams.
void SetTiming(AVStream *st, uint32_t duration, uint32_t count) {
    st->time_base = {1, int(microseconds)};
    // Microsecond timestamps pass 2^33 after 2.4 hours; they never wrap.
    st->pts_wrap_bits = 64;
    st->start_time = 0;
    st->duration = int64_t(duration) * microseconds;
    st->nb_frames = count;
    AVRational rate;
    av_reduce(&rate.num, &rate.den, count, duration, INT_MAX);
    st->avg_frame_rate = rate;
    st->r_frame_rate = rate;
}

// Reads a decoder configuration of length bytes into the parameters.
int ReadConfig(AVIOContext *pb, AVCodecParameters *par, int length) {
    if (length == 0) return 0;
    par->extradata = static_cast<uint8_t *>(av_mallocz(length + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!par->extradata) return AVERROR(ENOMEM);
    par->extradata_size = length;
    return avio_read(pb, par->extradata, length) == length ? 0 : AVERROR_EXIT;
}

struct TableShape {
    uint32_t total;
    uint32_t audioCount;
    uint32_t videoCount;
    int64_t audioTime;
};

// Reads the packet table from the current position and checks every entry:
// a packet holds its flags byte and fits FFmpeg's index, each kind has
// exactly the entries the header counts. With a table to fill, stores the
// entries with their offsets. *dataEnd becomes the payload offset where the
// last packet ends.
int ReadTable(AVIOContext *pb, const TableShape &shape, KavoEntry *table, int64_t *dataEnd) {
    uint32_t audioSeen = 0, videoSeen = 0;
    int64_t time = 0;
    int64_t sizes = 0; // below 2^62: at most 2^32 sizes of at most 2^30
    for (uint32_t place = 0; place < shape.total; ++place) {
        const int descriptor = avio_r8(pb);
        int width = descriptor >> 4;
        if (width < 1 || width > 3) width = 4;
        uint32_t size = 0;
        for (int i = 0; i < width; ++i)
            size = size << 8 | uint32_t(avio_r8(pb));
        if (avio_feof(pb)) return AVERROR_EXIT;
        const auto type = uint8_t(descriptor & 15);
        if (size == 0 || size > Kavo::maxStoredSize) return AVERROR_INVALIDDATA;
        if (type == Kavo::audioPacket ? audioSeen++ == shape.audioCount
                                      : videoSeen++ == shape.videoCount)
            return AVERROR_INVALIDDATA;
        if (table) table[place] = {sizes, time, size, place, type};
        sizes += size;
        if (type == Kavo::audioPacket) time += shape.audioTime;
    }
    // The packets follow the table directly.
    const int64_t dataStart = avio_tell(pb);
    if (table)
        for (uint32_t place = 0; place < shape.total; ++place)
            table[place].pos += dataStart;
    *dataEnd = dataStart + sizes;
    return 0;
}

// Frees what kavo_read_header built when it fails half way.
struct TableOwner {
    std::unique_ptr<KavoEntry[]> table;
    std::unique_ptr<KavoEntry *[]> audio;
};
} // namespace

int Kavo::HeaderLength(int version) {
    static const int lengths[] = {longHeader, shortHeader, longHeader, shortHeader};
    return version >= 0 && version <= newestVersion ? lengths[version] : -1;
}

int Kavo::CheckHeader(const QByteArray &header, const QByteArray &courseId,
                      const QByteArray &itemId) {
    if (header.isEmpty()) throw EX(12, 99);
    const int version = uint8_t(header[0]);
    const int length = HeaderLength(version);
    if (length < 0) throw EX(581);
    if (header.size() < length) throw EX(12, 99);
    // Version 0 has no checks that could pass.
    if (version == 0) throw EX(15);
    const int id = IdOffset(version);
    if (header.mid(id, idLength) != courseId || header.mid(id + idLength, idLength) != itemId)
        throw EX(15);
    const QByteArray digest = header.mid(DigestOffset(version), digestLength);
    const QByteArray covered = version == 1 ? header.mid(MaskOffset(version), maskLength)
                                            : header.left(DigestOffset(version));
    if (Sha256(covered) != digest) throw EX(15);
    return version;
}

QByteArray Kavo::MaskBlock(const QByteArray &header) {
    return header.mid(MaskOffset(uint8_t(header[0])), maskLength);
}

QByteArray Kavo::MakeHeader(int version, const QByteArray &courseId, const QByteArray &itemId,
                            const QByteArray &mask) {
    QByteArray h;
    h.append(char(version));
    if (version == 2) h.append(2, '\0'); // not interpreted by the reader
    h.append(courseId.left(idLength).leftJustified(idLength, '\0'));
    h.append(itemId.left(idLength).leftJustified(idLength, '\0'));
    h.append(mask.left(maskLength).leftJustified(maskLength, '\0'));
    h.append(Sha256(version == 1 ? h.mid(MaskOffset(version), maskLength) : h));
    return h;
}

QByteArray Kavo::StreamHeader(const StreamInfo &info) {
    QByteArray out("mp4s");
    out.append(char(info.reserved));
    out.append(char(info.hasVideo ? 1 : 0));
    Put32(out, info.duration);
    Put32(out, info.audioCount);
    Put16(out, info.sampleFormat);
    Put16(out, uint16_t(info.audioConfig.size()));
    out.append(info.audioConfig);
    Put16(out, info.channels);
    Put16(out, info.sampleRate);
    if (info.hasVideo) {
        Put32(out, info.videoCount);
        Put16(out, info.pixelFormat);
        Put16(out, uint16_t(info.videoConfig.size()));
        out.append(info.videoConfig);
        Put16(out, info.width);
        Put16(out, info.height);
    }
    return out;
}

void Kavo::AppendEntry(QByteArray &table, PacketType type, uint32_t storedSize) {
    const int width = storedSize <= 0xFF       ? 1
                      : storedSize <= 0xFFFF   ? 2
                      : storedSize <= 0xFFFFFF ? 3
                                               : 4;
    table.append(char(width << 4 | type));
    for (int i = width - 1; i >= 0; --i)
        table.append(char(storedSize >> (8 * i)));
}

const AVInputFormat *Kavo::InputFormat() {
    static const AVClass privateClass = [] {
        AVClass c{};
        c.class_name = "kavo";
        c.item_name = av_default_item_name;
        c.version = LIBAVUTIL_VERSION_INT;
        return c;
    }();
    static const AVInputFormat format = [] {
        AVInputFormat f{};
        f.name = "kavo";
        f.long_name = "Orvella packet stream";
        f.extensions = "kavo";
        f.flags = AVFMT_NO_BYTE_SEEK | AVFMT_SEEK_TO_PTS;
        f.priv_class = &privateClass;
        f.priv_data_size = sizeof(KavoContext);
        f.read_probe = kavo_probe;
        f.read_header = kavo_read_header;
        f.read_packet = kavo_read_packet;
        f.read_close = kavo_read_close;
        f.read_seek = kavo_read_seek;
        return f;
    }();
    return &format;
}

const AVInputFormat *Kavo::ProbePayload(AVIOContext *pb, int *result) {
    uint8_t head[16 + AVPROBE_PADDING_SIZE] = {};
    const int n = avio_read(pb, head, 16);
    if (n < 0) {
        *result = n;
        return nullptr;
    }
    const int64_t back = avio_seek(pb, 0, SEEK_SET);
    if (back < 0) {
        *result = int(back);
        return nullptr;
    }
    AVProbeData probe{};
    probe.buf = head;
    probe.buf_size = n;
    if (kavo_probe(&probe) < AVPROBE_SCORE_MAX) {
        *result = AVERROR_INVALIDDATA;
        return nullptr;
    }
    *result = 0;
    return InputFormat();
}

int kavo_probe(const AVProbeData *p) {
    return p->buf_size >= 4 && std::memcmp(p->buf, "mp4s", 4) == 0 ? AVPROBE_SCORE_MAX : 0;
}

int kavo_read_header(AVFormatContext *s) try {
    auto *c = static_cast<KavoContext *>(s->priv_data);
    AVIOContext *pb = s->pb;
    c->cursor = 0;
    if (int64_t r = avio_seek(pb, 0, SEEK_SET); r < 0) return int(r);
    avio_rb32(pb); // the magic: only the probe tests it
    c->reserved = avio_r8(pb);
    c->hasVideo = avio_r8(pb);
    const uint32_t duration = avio_rb32(pb);
    s->start_time = 0;
    s->duration = int64_t(duration) * microseconds;

    AVStream *audio = avformat_new_stream(s, nullptr);
    if (!audio) return AVERROR(ENOMEM);
    const uint32_t audioCount = avio_rb32(pb);
    SetTiming(audio, duration, audioCount);
    AVCodecParameters *par = audio->codecpar;
    par->codec_type = AVMEDIA_TYPE_AUDIO;
    par->codec_id = AV_CODEC_ID_AAC;
    par->codec_tag = MKTAG('m', 'p', '4', 'a');
    par->format = avio_rb16(pb);
    if (int r = ReadConfig(pb, par, avio_rb16(pb)); r < 0) return r;
    av_channel_layout_default(&par->ch_layout, avio_rb16(pb));
    par->sample_rate = avio_rb16(pb);

    uint32_t videoCount = 0;
    if (c->hasVideo) {
        AVStream *video = avformat_new_stream(s, nullptr);
        if (!video) return AVERROR(ENOMEM);
        videoCount = avio_rb32(pb);
        SetTiming(video, duration, videoCount);
        par = video->codecpar;
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->codec_id = AV_CODEC_ID_H264;
        par->codec_tag = MKTAG('a', 'v', 'c', '1');
        par->format = avio_rb16(pb);
        if (int r = ReadConfig(pb, par, avio_rb16(pb)); r < 0) return r;
        par->width = avio_rb16(pb);
        par->height = avio_rb16(pb);
    }
    if (avio_feof(pb)) return AVERROR_EXIT;

    // Every timestamp and the seek rules divide by these.
    if (duration == 0 || audioCount == 0) return AVERROR_INVALIDDATA;
    const int64_t audioTime = int64_t(duration) * microseconds / audioCount;
    if (audioTime == 0) return AVERROR_INVALIDDATA;
    const uint64_t total = uint64_t(audioCount) + videoCount;
    if (total > UINT32_MAX) return AVERROR_INVALIDDATA;
    const TableShape shape{uint32_t(total), audioCount, videoCount, audioTime};
    // The whole table is checked before anything is allocated for it: a
    // hostile count or sizes cost reading the file, never memory.
    const int64_t tableStart = avio_tell(pb);
    int64_t dataEnd = 0;
    if (int r = ReadTable(pb, shape, nullptr, &dataEnd); r < 0) return r;
    const int64_t payload = avio_size(pb);
    if (payload >= 0 && dataEnd > payload) return AVERROR_INVALIDDATA;

    TableOwner own;
    own.table.reset(new KavoEntry[total]);
    own.audio.reset(new KavoEntry *[audioCount]);
    if (int64_t r = avio_seek(pb, tableStart, SEEK_SET); r < 0) return int(r);
    // Read again, checked again: the bytes may have changed in between.
    int64_t again = 0;
    if (int r = ReadTable(pb, shape, own.table.get(), &again); r < 0) return r;
    if (again != dataEnd) return AVERROR_INVALIDDATA;
    for (uint32_t place = 0, k = 0; place < total; ++place)
        if (own.table[place].type == Kavo::audioPacket) own.audio[k++] = &own.table[place];

    // FFmpeg's own index mirrors the table: the decoder reads the audio
    // stream's entries to learn how much is present. FFmpeg keeps one entry
    // per timestamp, so video packets that share one keep the last.
    for (uint32_t place = 0; place < total; ++place) {
        const KavoEntry &e = own.table[place];
        AVStream *st = s->streams[e.type == Kavo::audioPacket ? 0 : 1];
        const int r =
            av_add_index_entry(st, e.pos, e.timestamp, int(e.size), int(e.place), e.type & 3);
        if (r < 0) return r;
    }

    c->table = own.table.release();
    c->audio = own.audio.release();
    c->total = uint32_t(total);
    c->audioCount = audioCount;
    c->audioTime = audioTime;
    c->step = uint64_t(audioCount / duration) * 5;
    return 0;
} catch (const std::bad_alloc &) {
    return AVERROR(ENOMEM);
}

int kavo_read_packet(AVFormatContext *s, AVPacket *pkt) {
    auto *c = static_cast<KavoContext *>(s->priv_data);
    AVIOContext *pb = s->pb;
    if (c->cursor >= c->total) return AVERROR_EOF;
    const KavoEntry &e = c->table[c->cursor];
    if (avio_tell(pb) != e.pos) {
        const int64_t r = avio_seek(pb, e.pos, SEEK_SET);
        if (r != e.pos) return r < 0 ? int(r) : AVERROR(EAGAIN);
    }
    const int r = av_get_packet(pb, pkt, int(e.size));
    if (r < int(e.size)) {
        av_packet_unref(pkt);
        return r < 0 ? r : AVERROR(EAGAIN);
    }
    ++c->cursor;
    pkt->stream_index = e.type == Kavo::audioPacket ? 0 : 1;
    pkt->flags =
        (e.type == Kavo::videoFrame ? 0 : AV_PKT_FLAG_KEY) | (pkt->data[0] & Kavo::storedFlags);
    pkt->pts = e.timestamp;
    pkt->dts = e.timestamp;
    // The flags byte is ours, not the codec's.
    ++pkt->data;
    --pkt->size;
    return 0;
}

int kavo_read_close(AVFormatContext *s) {
    auto *c = static_cast<KavoContext *>(s->priv_data);
    delete[] c->table;
    delete[] c->audio;
    c->table = nullptr;
    c->audio = nullptr;
    return 0;
}

int kavo_read_seek(AVFormatContext *s, int, int64_t timestamp, int flags) {
    auto *c = static_cast<KavoContext *>(s->priv_data);
    const uint64_t k = uint64_t(timestamp) / uint64_t(c->audioTime);
    // A time past the last audio packet (or a negative one, taken unsigned)
    // is the end of the stream.
    if (k >= c->audioCount) {
        c->cursor = c->total;
        return 0;
    }
    if (!c->hasVideo) {
        c->cursor = uint32_t(k);
        return 0;
    }
    const int64_t total = c->total;
    const int64_t x = c->audio[k]->place;
    int64_t before = x; // nearest key frame at or before x, -1 when none
    while (before >= 0 && c->table[before].type != Kavo::videoKeyFrame)
        --before;
    int64_t after = x; // nearest key frame at or after x, total when none
    while (after < total && c->table[after].type != Kavo::videoKeyFrame)
        ++after;

    // Signed: near the start the cursor minus a step lies below zero.
    const int64_t cursor = c->cursor;
    const auto step = int64_t(c->step);
    int64_t chosen;
    if (flags == AVSEEK_FLAG_BACKWARD) // ten seconds back
        chosen = after < cursor - step ? after : before;
    else if (flags == 16) // ten seconds forward
        chosen = before == -1 || before > cursor + step ? before : after;
    else
        chosen = x - before < after - x ? before : after;

    if (chosen == -1)
        c->cursor = uint32_t(after);
    else if (total >= 100 && chosen > total - 100)
        c->cursor = uint32_t(before); // -1 leaves it past the end: end of stream
    else
        c->cursor = uint32_t(chosen);
    return 0;
}

int ReadPayload(void *opaque, uint8_t *buffer, int size) {
    auto *source = static_cast<PayloadSource *>(opaque);
    try {
        return source->Read(buffer, size);
    } catch (const EX &e) {
        source->Keep(e);
        return AVERROR_EXTERNAL;
    } catch (const std::bad_alloc &) {
        return AVERROR(ENOMEM);
    }
}

int64_t SeekPayload(void *opaque, int64_t offset, int whence) {
    auto *source = static_cast<PayloadSource *>(opaque);
    try {
        return source->Seek(offset, whence);
    } catch (const EX &e) {
        source->Keep(e);
        return AVERROR_EXTERNAL;
    } catch (const std::bad_alloc &) {
        return AVERROR(ENOMEM);
    }
}
