// Free functions of the media file format, and every callback FFmpeg makes
// into this program while it reads one: the input format "kavo" and the two
// I/O callbacks. No exception leaves a callback: FFmpeg's C frames lie
// between it and the caller.

#include "Kavo.h"

#include "EX.h"
#include "ErrorCodes.h"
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
};

struct TableSums {
    int64_t dataStart; // payload offset of the first packet
    int64_t sizes;     // stored bytes of all packets
};

// Reads the packet table from the current position and checks every entry:
// a packet holds its flags byte and fits FFmpeg's index, each kind has
// exactly the entries the header counts. With an index to fill, appends the
// entries to it.
int ReadTable(AVIOContext *pb, const TableShape &shape, KavoIndex *index, TableSums *sums) {
    uint32_t audioSeen = 0, videoSeen = 0;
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
        if (index) index->Append(KavoIndex::KindOf(type), size, sizes);
        sizes += size;
    }
    // The packets follow the table directly.
    *sums = {avio_tell(pb), sizes};
    return 0;
}

// Whether holding the table is in proportion to what it describes: a short
// table always is; a long one only when its packets are not implausibly
// small, neither in bytes nor in bytes per second.
bool Plausible(const TableShape &shape, const TableSums &sums, uint32_t duration) {
    if (shape.total <= Kavo::plainTable) return true;
    return sums.sizes >= int64_t(shape.total) * Kavo::smallestPacket &&
           sums.sizes >= int64_t(duration) * Kavo::smallestByteRate;
}
} // namespace

KavoIndex::KavoIndex(uint32_t total, uint32_t audioCount, int64_t packetTime, int64_t start)
    : words(new uint32_t[total]), blockStart(new int64_t[(uint64_t(total) >> blockShift) + 1]),
      blockAudio(new uint32_t[(uint64_t(total) >> blockShift) + 1]),
      audioPlace(new uint32_t[(uint64_t(audioCount) >> blockShift) + 1]), audioTime(packetTime),
      dataStart(start) {}

void KavoIndex::Append(Kind kind, uint32_t size, int64_t sizesBefore) {
    const uint32_t place = filled++;
    if ((place & blockMask) == 0) {
        blockStart[place >> blockShift] = dataStart + sizesBefore;
        blockAudio[place >> blockShift] = audioSeen;
    }
    if (kind == audio) {
        if ((audioSeen & blockMask) == 0) audioPlace[audioSeen >> blockShift] = place;
        ++audioSeen;
    }
    words[place] = size << 2 | kind;
}

KavoEntry KavoIndex::Entry(uint32_t place) const {
    const uint32_t block = place >> blockShift;
    int64_t pos = blockStart[block];
    int64_t audioBefore = blockAudio[block];
    for (uint32_t i = block << blockShift; i < place; ++i) {
        pos += SizeAt(i);
        audioBefore += KindAt(i) == audio;
    }
    return {pos, audioBefore * audioTime, SizeAt(place), place, uint8_t(KindAt(place))};
}

uint32_t KavoIndex::AudioPlace(uint32_t k) const {
    uint32_t place = audioPlace[k >> blockShift];
    for (uint32_t seen = k & ~blockMask; seen < k;)
        if (KindAt(++place) == audio) ++seen;
    return place;
}

int Kavo::CheckHeader(const QByteArray &header, const QByteArray &courseId,
                      const QByteArray &itemId) {
    if (header.isEmpty()) throw EX(ErrorCode::FileRead, 99);
    const int version = uint8_t(header[0]);
    const int length = HeaderLength(version);
    if (length < 0) throw EX(ErrorCode::NeedsNewer);
    if (header.size() < length) throw EX(ErrorCode::FileRead, 99);
    // Version 0 has no checks that could pass.
    if (version == 0) throw EX(ErrorCode::FileParse);
    const int id = IdOffset(version);
    if (header.mid(id, idLength) != courseId || header.mid(id + idLength, idLength) != itemId)
        throw EX(ErrorCode::FileParse);
    const QByteArray digest = header.mid(DigestOffset(version), digestLength);
    const QByteArray covered = version == 1 ? header.mid(MaskOffset(version), maskLength)
                                            : header.left(DigestOffset(version));
    if (Sha256(covered) != digest) throw EX(ErrorCode::FileParse);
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
    const TableShape shape{uint32_t(total), audioCount, videoCount};
    // The whole table is checked before anything is allocated for it: a
    // hostile count or sizes cost reading the file, never memory.
    const int64_t tableStart = avio_tell(pb);
    TableSums sums{};
    if (int r = ReadTable(pb, shape, nullptr, &sums); r < 0) return r;
    const int64_t payload = avio_size(pb);
    if (payload >= 0 && sums.dataStart + sums.sizes > payload) return AVERROR_INVALIDDATA;
    if (!Plausible(shape, sums, duration)) return Kavo::implausibleTable;

    auto index =
        std::make_unique<KavoIndex>(uint32_t(total), audioCount, audioTime, sums.dataStart);
    if (int64_t r = avio_seek(pb, tableStart, SEEK_SET); r < 0) return int(r);
    // Read again, checked again: the bytes may have changed in between.
    TableSums again{};
    if (int r = ReadTable(pb, shape, index.get(), &again); r < 0) return r;
    if (again.dataStart != sums.dataStart || again.sizes != sums.sizes) return AVERROR_INVALIDDATA;

    // FFmpeg's audio index tells the decoder how many whole seconds are
    // present. The first audio packet of each whole second and the last one
    // give every answer a full index would, at a small part of its cost. The
    // storage index goes in the distance field.
    AVStream *audioStream = s->streams[0];
    int64_t lastSecond = -1;
    uint32_t k = 0;
    for (uint32_t place = 0; place < total; ++place) {
        if (index->KindAt(place) != KavoIndex::audio) continue;
        const int64_t second = int64_t(k) * audioTime / microseconds;
        const bool last = ++k == audioCount;
        if (second == lastSecond && !last) continue;
        lastSecond = second;
        const KavoEntry e = index->Entry(place);
        const int r =
            av_add_index_entry(audioStream, e.pos, e.timestamp, int(e.size), int(e.place), 0);
        if (r < 0) return r;
    }

    c->index = index.release();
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
    const KavoEntry e = c->index->Entry(c->cursor);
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
    pkt->stream_index = e.kind == KavoIndex::audio ? 0 : 1;
    pkt->flags =
        (e.kind == KavoIndex::frame ? 0 : AV_PKT_FLAG_KEY) | (pkt->data[0] & Kavo::storedFlags);
    pkt->pts = e.timestamp;
    pkt->dts = e.timestamp;
    // The flags byte is ours, not the codec's.
    ++pkt->data;
    --pkt->size;
    return 0;
}

int kavo_read_close(AVFormatContext *s) {
    auto *c = static_cast<KavoContext *>(s->priv_data);
    delete c->index;
    c->index = nullptr;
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
    const KavoIndex &index = *c->index;
    const int64_t total = c->total;
    const int64_t x = index.AudioPlace(uint32_t(k));
    int64_t before = x; // nearest key frame at or before x, -1 when none
    while (before >= 0 && index.KindAt(uint32_t(before)) != KavoIndex::keyFrame)
        --before;
    int64_t after = x; // nearest key frame at or after x, total when none
    while (after < total && index.KindAt(uint32_t(after)) != KavoIndex::keyFrame)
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
