#include "Packer.h"

#include "AvPtr.h"
#include "Kavo.h"
#include "MediaReader.h"
#include "Scrambler.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

extern "C" {
#include <libavutil/error.h>
#include <openssl/rand.h>
}

namespace {
constexpr int64_t microseconds = 1000000;
constexpr int writeChunk = 1 << 20; // bytes scrambled and written at a time

QString AvError(int r) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(r, text, sizeof text);
    return QString::fromUtf8(text);
}

// One source packet, its data kept in the spool file until it is written.
struct Packet {
    bool video;
    bool key;
    uint8_t flags;   // the stored flags byte
    int64_t dts;     // microseconds
    int64_t end;     // pts + duration, microseconds
    int64_t spooled; // offset in the spool file
    uint32_t size;   // codec bytes
};

const AVStream *BestStream(AVFormatContext *input, AVMediaType type) {
    const AVStream *best = nullptr;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *st = input->streams[i];
        if (st->codecpar->codec_type != type || (st->disposition & AV_DISPOSITION_ATTACHED_PIC))
            continue;
        if (!best) best = st;
    }
    return best;
}

QByteArray Config(const AVCodecParameters *par) {
    return QByteArray(reinterpret_cast<const char *>(par->extradata), par->extradata_size);
}

// Writes bytes into the output, scrambled at their payload position.
class PayloadWriter {
public:
    PayloadWriter(QSaveFile &file, Scrambler &keyed) : out(file), scrambler(keyed) {
        buffer.reserve(writeChunk);
    }
    void Append(const char *data, int64_t size) {
        while (size > 0) {
            const int64_t n = std::min<int64_t>(size, writeChunk - int64_t(buffer.size()));
            buffer.insert(buffer.end(), data, data + n);
            data += n;
            size -= n;
            if (int64_t(buffer.size()) == writeChunk) Flush();
        }
    }
    void Flush() {
        scrambler.Apply(position, buffer.data(), int64_t(buffer.size()));
        if (out.write(reinterpret_cast<const char *>(buffer.data()), qint64(buffer.size())) !=
            qint64(buffer.size()))
            throw PackError{"cannot write " + out.fileName() + ": " + out.errorString()};
        position += int64_t(buffer.size());
        buffer.clear();
    }
    int64_t Position() const { return position + int64_t(buffer.size()); }

private:
    QSaveFile &out;
    Scrambler &scrambler;
    std::vector<uint8_t> buffer;
    int64_t position = 0;
};
} // namespace

PackResult Packer::Pack(const PackOptions &options) {
    AVFormatContext *raw = nullptr;
    int r =
        avformat_open_input(&raw, QFile::encodeName(options.input).constData(), nullptr, nullptr);
    if (r < 0) throw PackError{"cannot read " + options.input + ": " + AvError(r)};
    FormatPtr input(raw);
    if ((r = avformat_find_stream_info(input.get(), nullptr)) < 0)
        throw PackError{"cannot read " + options.input + ": " + AvError(r)};

    const AVStream *audio = BestStream(input.get(), AVMEDIA_TYPE_AUDIO);
    const AVStream *video = BestStream(input.get(), AVMEDIA_TYPE_VIDEO);
    if (!audio) throw PackError{options.input + " has no audio stream"};
    const AVCodecParameters *ap = audio->codecpar;
    if (ap->codec_id != AV_CODEC_ID_AAC)
        throw PackError{QString("unsupported audio codec %1 in %2: AAC is needed")
                            .arg(avcodec_get_name(ap->codec_id), options.input)};
    if (ap->extradata_size <= 0 || ap->extradata_size > 0xFFFF)
        throw PackError{"the AAC audio of " + options.input + " carries no usable configuration"};
    if (ap->sample_rate <= 0 || ap->sample_rate > 0xFFFF || ap->ch_layout.nb_channels <= 0)
        throw PackError{QString("unsupported audio in %1: %2 Hz, %3 channels")
                            .arg(options.input)
                            .arg(ap->sample_rate)
                            .arg(ap->ch_layout.nb_channels)};
    const AVCodecParameters *vp = video ? video->codecpar : nullptr;
    if (vp) {
        if (vp->codec_id != AV_CODEC_ID_H264)
            throw PackError{QString("unsupported video codec %1 in %2: H.264 is needed")
                                .arg(avcodec_get_name(vp->codec_id), options.input)};
        // Packets must be length-prefixed, described by an avcC record.
        if (vp->extradata_size < 7 || vp->extradata[0] != 1 || vp->extradata_size > 0xFFFF)
            throw PackError{"the H.264 video of " + options.input +
                            " carries no avcC configuration"};
        if (vp->width <= 0 || vp->width > 0xFFFF || vp->height <= 0 || vp->height > 0xFFFF)
            throw PackError{"unsupported picture size in " + options.input};
    }

    // Pass over the source: keep what the table needs, spool the data.
    QTemporaryFile spool;
    if (!spool.open()) throw PackError{"cannot create a temporary file: " + spool.errorString()};
    std::vector<Packet> packets;
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) throw PackError{"out of memory"};
    int64_t spooled = 0;
    while ((r = av_read_frame(input.get(), pkt.get())) >= 0) {
        const AVStream *st = input->streams[pkt->stream_index];
        if ((st == audio || st == video) && pkt->size > 0) {
            if (uint64_t(pkt->size) + 1 > Kavo::maxStoredSize)
                throw PackError{"a packet of " + options.input + " is too large"};
            const int64_t dts = av_rescale_q(pkt->dts != AV_NOPTS_VALUE ? pkt->dts : pkt->pts,
                                             st->time_base, {1, int(microseconds)});
            const int64_t pts = pkt->pts != AV_NOPTS_VALUE
                                    ? av_rescale_q(pkt->pts, st->time_base, {1, int(microseconds)})
                                    : dts;
            const int64_t duration =
                av_rescale_q(pkt->duration, st->time_base, {1, int(microseconds)});
            // The key flag follows from the packet type; the rest (a primer
            // packet's "discard", say) travels in the flags byte.
            const auto flags = uint8_t(pkt->flags & ~AV_PKT_FLAG_KEY & 0xFF);
            packets.push_back({st == video, (pkt->flags & AV_PKT_FLAG_KEY) != 0, flags, dts,
                               pts + duration, spooled, uint32_t(pkt->size)});
            if (spool.write(reinterpret_cast<const char *>(pkt->data), pkt->size) != pkt->size)
                throw PackError{"cannot write a temporary file: " + spool.errorString()};
            spooled += pkt->size;
        }
        av_packet_unref(pkt.get());
    }
    if (r != AVERROR_EOF) throw PackError{"cannot read " + options.input + ": " + AvError(r)};

    std::vector<const Packet *> audioPackets, videoPackets;
    for (const Packet &p : packets)
        (p.video ? videoPackets : audioPackets).push_back(&p);
    // The stream has one timestamp per packet, in decoding order: pictures
    // that the source reorders keep their decoding times.
    for (size_t i = 1; i < videoPackets.size(); ++i)
        if (videoPackets[i]->end < videoPackets[i - 1]->end) {
            std::fprintf(stderr,
                         "orvella-pack: warning: %s reorders its pictures (B-frames); "
                         "they play by decoding time\n",
                         qPrintable(options.input));
            break;
        }
    if (audioPackets.empty()) throw PackError{options.input + " has no audio packets"};

    // Timing: the stream starts with its first audio packet; the duration is
    // kept in whole seconds (at least one), the item's "time" in milliseconds.
    const int64_t start = audioPackets.front()->dts;
    int64_t end = start;
    for (const Packet &p : packets)
        end = std::max(end, p.end);
    const int64_t length = end - start;
    // What plays: primer packets that the decoder discards do not count.
    int64_t heard = start;
    for (const Packet *p : audioPackets)
        if (!(p->flags & AV_PKT_FLAG_DISCARD)) {
            heard = p->dts;
            break;
        }
    const auto seconds = uint32_t(std::max<int64_t>(1, (length + microseconds / 2) / microseconds));
    const auto audioCount = uint32_t(audioPackets.size());
    const int64_t audioTime = int64_t(seconds) * microseconds / int64_t(audioCount);
    if (audioTime == 0) throw PackError{"too many audio packets in " + options.input};

    // Storage order: each video packet goes before the audio packet nearest
    // to its decoding time, so it takes that packet's timestamp.
    std::vector<const Packet *> order;
    order.reserve(packets.size());
    size_t v = 0;
    for (uint32_t k = 0; k <= audioCount; ++k) {
        while (v < videoPackets.size()) {
            const int64_t at = videoPackets[v]->dts - start;
            const int64_t place = at <= 0 ? 0 : (at + audioTime / 2) / audioTime;
            if (k < audioCount && place > int64_t(k)) break;
            order.push_back(videoPackets[v++]);
        }
        if (k < audioCount) order.push_back(audioPackets[k]);
    }

    Kavo::StreamInfo info;
    info.hasVideo = vp != nullptr;
    info.duration = seconds;
    info.audioCount = audioCount;
    info.sampleFormat = uint16_t(ap->format >= 0 ? ap->format : AV_SAMPLE_FMT_FLTP);
    info.audioConfig = Config(ap);
    info.channels = uint16_t(ap->ch_layout.nb_channels);
    info.sampleRate = uint16_t(ap->sample_rate);
    if (vp) {
        info.videoCount = uint32_t(videoPackets.size());
        info.pixelFormat = uint16_t(vp->format >= 0 ? vp->format : AV_PIX_FMT_YUV420P);
        info.videoConfig = Config(vp);
        info.width = uint16_t(vp->width);
        info.height = uint16_t(vp->height);
    }
    QByteArray head = Kavo::StreamHeader(info);
    int64_t dataSize = 0;
    for (const Packet *p : order) {
        const Kavo::PacketType type = !p->video ? Kavo::audioPacket
                                      : p->key  ? Kavo::videoKeyFrame
                                                : Kavo::videoFrame;
        Kavo::AppendEntry(head, type, p->size + 1);
        dataSize += 1 + int64_t(p->size);
    }
    const int64_t payloadSize = head.size() + dataSize;

    // The file itself: written beside its final name, renamed when complete.
    QByteArray mask(Kavo::maskLength, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(mask.data()), mask.size()) != 1)
        throw PackError{"no random bytes for the mask block"};
    const QString path =
        QDir(options.outDir).filePath(MediaReader::FileName(options.itemId, options.low));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw PackError{"cannot write " + path + ": " + out.errorString()};
    const QByteArray header =
        Kavo::MakeHeader(options.version, options.courseId, options.itemId, mask);
    if (out.write(header) != header.size())
        throw PackError{"cannot write " + path + ": " + out.errorString()};
    Scrambler scrambler(options.version, mask,
                        Scrambler::KeyInUse(options.version, options.contentKey, options.itemId));
    PayloadWriter payload(out, scrambler);
    payload.Append(head.constData(), head.size());
    std::vector<char> data;
    for (const Packet *p : order) {
        data.resize(p->size);
        if (!spool.seek(p->spooled) || spool.read(data.data(), p->size) != qint64(p->size))
            throw PackError{"cannot read a temporary file: " + spool.errorString()};
        payload.Append(reinterpret_cast<const char *>(&p->flags), 1);
        payload.Append(data.data(), p->size);
    }
    payload.Flush();
    if (payload.Position() != payloadSize) throw PackError{"internal size mismatch"};
    if (!out.commit()) throw PackError{"cannot write " + path + ": " + out.errorString()};
    return {path, payloadSize, (end - heard + 500) / 1000};
}
