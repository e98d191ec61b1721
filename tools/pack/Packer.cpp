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
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/display.h>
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

// One packet of the stream, its data kept in the spool file until it is
// written. Times in microseconds of the source.
struct Packet {
    bool video;
    bool key;
    uint8_t flags;   // the stored flags byte
    int64_t pts;     // audio: when it is heard
    int64_t end;     // pts + duration
    int64_t shows;   // video: the time of the picture the player's decoder
                     // gives after this packet; AV_NOPTS_VALUE for none
    int64_t spooled; // offset in the spool file
    uint32_t size;   // codec bytes
};

// A file name as it may be pasted into a shell.
QString Quoted(const QString &path) {
    static const QString plain =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:=@";
    for (QChar c : path)
        if (!plain.contains(c)) return "'" + QString(path).replace("'", "'\\''") + "'";
    return path;
}

// The player decodes at most one picture per packet and its decoder holds
// reordered pictures (B-frames) back, so a picture comes out some packets
// after its own. This twin of the player's decoder tells, for each packet,
// which picture comes out after it: the packet is placed by that picture's
// time, and every picture is shown next to its own sound.
class ShownPictures {
public:
    ShownPictures(const AVCodecParameters *par, AVRational timeBase, const QString &input)
        : frame(av_frame_alloc()) {
        const AVCodec *decoder = avcodec_find_decoder(par->codec_id);
        codec.reset(decoder ? avcodec_alloc_context3(decoder) : nullptr);
        if (!codec || !frame || avcodec_parameters_to_context(codec.get(), par) < 0)
            throw PackError{"out of memory"};
        // As the player's: one thread, so no delay of frame threads.
        codec->thread_count = 1;
        codec->thread_type = FF_THREAD_FRAME;
        codec->pkt_timebase = timeBase;
        if (avcodec_open2(codec.get(), decoder, nullptr) < 0)
            throw PackError{"cannot decode the H.264 video of " + input};
    }
    // The time of the picture that comes out after packet, in the packet's
    // time base; AV_NOPTS_VALUE when none does.
    int64_t After(const AVPacket *packet) {
        if (avcodec_send_packet(codec.get(), packet) < 0) return AV_NOPTS_VALUE;
        if (avcodec_receive_frame(codec.get(), frame.get()) < 0) return AV_NOPTS_VALUE;
        const int64_t t = frame->pts != AV_NOPTS_VALUE ? frame->pts : frame->best_effort_timestamp;
        av_frame_unref(frame.get());
        return t;
    }

private:
    CodecPtr codec;
    FramePtr frame;
};

// Packets of silence for the audio of par, encoded by FFmpeg's AAC encoder;
// empty when its packets would not suit the source's decoder configuration
// (another AAC profile, rate or channel layout).
std::vector<QByteArray> Silence(const AVCodecParameters *par, int count) {
    std::vector<QByteArray> out;
    const AVCodec *encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
    CodecPtr codec(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!codec || !frame || !packet) return out;
    codec->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec->sample_rate = par->sample_rate;
    codec->bit_rate = 32000;
    if (par->ch_layout.order == AV_CHANNEL_ORDER_NATIVE)
        av_channel_layout_copy(&codec->ch_layout, &par->ch_layout);
    else
        av_channel_layout_default(&codec->ch_layout, par->ch_layout.nb_channels);
    if (avcodec_open2(codec.get(), encoder, nullptr) < 0) return out;
    // The first two bytes of the configuration: profile, rate and channels.
    if (codec->extradata_size < 2 || par->extradata_size < 2 ||
        std::memcmp(codec->extradata, par->extradata, 2) != 0)
        return out;
    frame->format = codec->sample_fmt;
    frame->nb_samples = codec->frame_size;
    frame->sample_rate = codec->sample_rate;
    if (av_channel_layout_copy(&frame->ch_layout, &codec->ch_layout) < 0 ||
        av_frame_get_buffer(frame.get(), 0) < 0)
        return out;
    av_samples_set_silence(frame->data, 0, frame->nb_samples, codec->ch_layout.nb_channels,
                           codec->sample_fmt);
    for (int64_t pts = 0; int(out.size()) < count; pts += frame->nb_samples) {
        frame->pts = pts;
        if (avcodec_send_frame(codec.get(), frame.get()) < 0) return {};
        while (int(out.size()) < count && avcodec_receive_packet(codec.get(), packet.get()) == 0) {
            out.emplace_back(reinterpret_cast<const char *>(packet->data), packet->size);
            av_packet_unref(packet.get());
        }
    }
    return out;
}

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
    int r = avformat_open_input(&raw, AvFileName(options.input).constData(), nullptr, nullptr);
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
    const QString in = Quoted(options.input);
    if (ap->sample_rate <= 0 || ap->ch_layout.nb_channels <= 0 ||
        ap->ch_layout.nb_channels > 0xFFFF)
        throw PackError{QString("unsupported audio in %1: %2 Hz, %3 channels")
                            .arg(options.input)
                            .arg(ap->sample_rate)
                            .arg(ap->ch_layout.nb_channels)};
    if (ap->sample_rate > 0xFFFF)
        throw PackError{QString("the audio of %1 runs at %2 Hz, above the 65535 Hz a media file "
                                "can hold; resample it first: ffmpeg -i %3 -c:v copy -c:a aac "
                                "-ar 48000 resampled.mp4")
                            .arg(options.input)
                            .arg(ap->sample_rate)
                            .arg(in)};
    const AVCodecParameters *vp = video ? video->codecpar : nullptr;
    if (vp) {
        if (vp->codec_id != AV_CODEC_ID_H264)
            throw PackError{QString("unsupported video codec %1 in %2: H.264 is needed; "
                                    "re-encode it first: ffmpeg -i %3 -c:a copy -c:v libx264 "
                                    "-crf 18 h264.mp4")
                                .arg(avcodec_get_name(vp->codec_id), options.input, in)};
        // Packets must be length-prefixed, described by an avcC record.
        if (vp->extradata_size < 7 || vp->extradata[0] != 1 || vp->extradata_size > 0xFFFF)
            throw PackError{"the H.264 video of " + options.input +
                            " carries no avcC configuration"};
        if (vp->width <= 0 || vp->width > 0xFFFF || vp->height <= 0 || vp->height > 0xFFFF)
            throw PackError{"unsupported picture size in " + options.input};
    }

    PackResult result;
    if (video) {
        // The packet stream has no place for a display matrix.
        const uint8_t *matrix = av_stream_get_side_data(video, AV_PKT_DATA_DISPLAYMATRIX, nullptr);
        const double angle =
            matrix ? -av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix)) : 0;
        if (!std::isnan(angle)) result.rotation = (int(std::lround(angle / 90)) % 4 + 4) % 4 * 90;
        const char *turn = result.rotation == 90    ? "with a quarter turn clockwise"
                           : result.rotation == 180 ? "upside down"
                                                    : "with a quarter turn anticlockwise";
        if (result.rotation)
            std::fprintf(stderr,
                         "orvella-pack: warning: %s is meant to be shown %s, which a "
                         "media file cannot carry, so it plays unturned; turn it first: ffmpeg "
                         "-i %s -c:a copy -c:v libx264 -crf 18 upright.mp4\n",
                         qPrintable(options.input), turn, qPrintable(in));
    }
    for (unsigned i = 0; i < input->nb_streams && !vp; ++i) {
        const AVStream *st = input->streams[i];
        if ((st->disposition & AV_DISPOSITION_ATTACHED_PIC) && st->attached_pic.size > 0) {
            result.cover = QByteArray(reinterpret_cast<const char *>(st->attached_pic.data),
                                      st->attached_pic.size);
            result.coverSuffix = st->codecpar->codec_id == AV_CODEC_ID_PNG ? "png" : "jpg";
            break;
        }
    }

    // Pass over the source: keep what the table needs, spool the data.
    QTemporaryFile spool;
    if (!spool.open()) throw PackError{"cannot create a temporary file: " + spool.errorString()};
    std::vector<Packet> packets;
    PacketPtr pkt(av_packet_alloc());
    if (!pkt) throw PackError{"out of memory"};
    std::unique_ptr<ShownPictures> shown;
    if (video) shown = std::make_unique<ShownPictures>(vp, video->time_base, options.input);
    const AVRational us = {1, int(microseconds)};
    // One AAC frame; packets that do not say how long they last last this.
    const double frame =
        double(ap->frame_size > 0 ? ap->frame_size : 1024) * microseconds / ap->sample_rate;
    const double videoFrame =
        video && video->avg_frame_rate.num > 0 ? microseconds / av_q2d(video->avg_frame_rate) : 0;
    int64_t spooled = 0;
    auto spoolBytes = [&](const uint8_t *data, int size) {
        if (spool.write(reinterpret_cast<const char *>(data), size) != size)
            throw PackError{"cannot write a temporary file: " + spool.errorString()};
        spooled += size;
    };
    while ((r = av_read_frame(input.get(), pkt.get())) >= 0) {
        const AVStream *st = input->streams[pkt->stream_index];
        if ((st == audio || st == video) && pkt->size > 0) {
            if (uint64_t(pkt->size) + 1 > Kavo::maxStoredSize)
                throw PackError{"a packet of " + options.input + " is too large"};
            const int64_t pts =
                av_rescale_q(pkt->pts != AV_NOPTS_VALUE ? pkt->pts : pkt->dts, st->time_base, us);
            int64_t duration = av_rescale_q(pkt->duration, st->time_base, us);
            if (duration <= 0) duration = int64_t(st == audio ? frame : videoFrame);
            int64_t shows = AV_NOPTS_VALUE;
            if (st == video) {
                const int64_t t = shown->After(pkt.get());
                if (t != AV_NOPTS_VALUE) shows = av_rescale_q(t, st->time_base, us);
            }
            // The key flag follows from the packet type; the rest (a primer
            // packet's "discard", say) travels in the flags byte.
            const auto flags = uint8_t(pkt->flags & ~AV_PKT_FLAG_KEY & 0xFF);
            packets.push_back({st == video, (pkt->flags & AV_PKT_FLAG_KEY) != 0, flags, pts,
                               pts + duration, shows, spooled, uint32_t(pkt->size)});
            spoolBytes(pkt->data, pkt->size);
        }
        av_packet_unref(pkt.get());
    }
    if (r != AVERROR_EOF) throw PackError{"cannot read " + options.input + ": " + AvError(r)};
    shown.reset();

    std::vector<Packet *> audioPackets, videoPackets;
    for (Packet &p : packets)
        (p.video ? videoPackets : audioPackets).push_back(&p);
    if (audioPackets.empty()) throw PackError{options.input + " has no audio packets"};

    // Timing. The player shows a picture once the sound before it in the
    // stream has been heard, so the sound must cover the whole item: silence
    // before audio that starts late and after audio that ends early (or
    // short of the whole seconds the stream's duration counts, which the
    // player divides among the audio packets).
    const Packet *firstHeard = audioPackets.front();
    for (const Packet *p : audioPackets)
        if (!(p->flags & AV_PKT_FLAG_DISCARD)) {
            firstHeard = p;
            break;
        }
    int64_t firstPicture = firstHeard->pts, end = firstHeard->pts;
    for (const Packet &p : packets) {
        if (p.video) firstPicture = std::min(firstPicture, p.pts);
        end = std::max(end, p.end);
    }
    // Whole audio frames: the first picture may come up to half a frame early.
    const int lead =
        int(std::max<int64_t>(0, std::lround((firstHeard->pts - firstPicture) / frame)));
    const double origin = firstHeard->pts - lead * frame;
    const double length = end - origin;
    // A stream up to a tenth of a second over whole seconds keeps them: its
    // times run that much fast, rather than add most of a second of silence.
    const auto seconds =
        uint32_t(std::max(1.0, std::ceil((length - microseconds / 10) / double(microseconds))));
    const int wanted = int(std::lround(seconds * double(microseconds) / frame));
    int kept = 0; // audio packets the decoder does not discard
    for (const Packet *p : audioPackets)
        kept += !(p->flags & AV_PKT_FLAG_DISCARD);
    const int tail = std::max(0, wanted - lead - kept);
    std::vector<Packet> silent;
    if (lead + tail > 0) {
        const std::vector<QByteArray> silence = Silence(ap, lead + tail);
        if (int(silence.size()) == lead + tail) {
            silent.reserve(silence.size());
            for (const QByteArray &s : silence) {
                silent.push_back(
                    {false, true, 0, 0, 0, AV_NOPTS_VALUE, spooled, uint32_t(s.size())});
                spoolBytes(reinterpret_cast<const uint8_t *>(s.constData()), s.size());
            }
        } else if (lead) {
            std::fprintf(stderr,
                         "orvella-pack: warning: the audio of %s starts %.2f s after the "
                         "video and cannot be padded with silence; the first pictures are "
                         "lost: ffmpeg -i %s -af adelay=%lld:all=1 -c:v copy -c:a aac "
                         "padded.mp4\n",
                         qPrintable(options.input), (firstHeard->pts - firstPicture) / 1e6,
                         qPrintable(in),
                         static_cast<long long>((firstHeard->pts - firstPicture) / 1000));
        }
    }
    std::vector<const Packet *> sound;
    const bool padded = !silent.empty();
    for (int i = 0; padded && i < lead; ++i)
        sound.push_back(&silent[size_t(i)]);
    sound.insert(sound.end(), audioPackets.begin(), audioPackets.end());
    for (int i = 0; padded && i < tail; ++i)
        sound.push_back(&silent[size_t(lead + i)]);
    const double heardOrigin = padded ? origin : double(firstHeard->pts);
    const auto audioCount = uint32_t(sound.size());
    const int64_t audioTime = int64_t(seconds) * microseconds / int64_t(audioCount);
    if (audioTime == 0) throw PackError{"too many audio packets in " + options.input};

    // Where each video packet goes: before the first audio packet heard once
    // the picture it brings out is due. A packet that brings none out
    // (the decoder is still filling) goes with the next one.
    std::vector<int64_t> place(videoPackets.size());
    int64_t next = std::numeric_limits<int64_t>::max();
    for (size_t i = videoPackets.size(); i-- > 0;) {
        const int64_t t = videoPackets[i]->shows;
        // Never before its time, so the position shown with a picture (the
        // whole seconds of the sound after it) is the picture's own second.
        if (t != AV_NOPTS_VALUE)
            next = int64_t(std::ceil(std::max(0.0, (t - heardOrigin) / frame - 1e-3)));
        place[i] = next;
    }
    for (size_t i = 1; i < place.size(); ++i)
        place[i] = std::max(place[i], place[i - 1]);

    std::vector<const Packet *> order;
    order.reserve(sound.size() + videoPackets.size());
    size_t v = 0;
    int64_t heard = 0;
    for (const Packet *a : sound) {
        if (!(a->flags & AV_PKT_FLAG_DISCARD)) {
            while (v < videoPackets.size() && place[v] <= heard)
                order.push_back(videoPackets[v++]);
            ++heard;
        }
        order.push_back(a);
    }
    while (v < videoPackets.size())
        order.push_back(videoPackets[v++]);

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
    result.path = path;
    result.payloadSize = payloadSize;
    result.timeMs = std::llround((end - heardOrigin) / 1000);
    return result;
}
