/*
 * Checks a media file by reading it the way the player does and writing one framemd5 line per
 * decoded frame. Verify takes the item id and the low-variant flag from the file name, works out
 * the payload size from the file's length, and opens the file through MediaReader and
 * PacketStream; SetCourse must come before OpenMediaFile, which must come before stream.Open. It
 * then gives each input stream a decoder and a matching output stream, feeds every packet to its
 * decoder, and hands each decoded frame to FrameWriter. Last, it flushes each decoder and writes
 * the trailer. Reader failures arrive as EX and leave as one-line PackError messages built by
 * Explain.
 */
#include "Verifier.h"

#include "AvPtr.h"
#include "EX.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaReader.h"
#include "Packer.h"
#include "PacketStream.h"
#include "ToolHost.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <vector>

extern "C" {
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {
QString AvError(int r) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(r, text, sizeof text);
    return QString::fromUtf8(text);
}

// The one line a reader failure becomes.
QString Explain(const EX &e, const QString &file) {
    switch (e.code) {
    case 11:
        return "cannot open " + file;
    case 12:
        // A detail of 99 is the one case that separates a file too short for its header from other
        // read failures.
        return e.detail == 99 ? file + " is too short to hold a header" : "cannot read " + file;
    case 15:
        return file + " belongs to another course or item, or its header is damaged";
    case 581:
        return file + " needs a newer program";
    case 602:
    case 603:
        // For these codes the detail is an FFmpeg error code, so its text is appended.
        return "cannot open the packet stream of " + file +
               " (a wrong content key, or a damaged file): " + AvError(e.detail);
    // Any code without a case of its own still yields a line that carries both numbers.
    default:
        return QString("cannot read %1 (error %2, %3)").arg(file).arg(e.code).arg(e.detail);
    }
}

// One decoded stream and its twin in the framemd5 output.
struct Track {
    // Stays -1 only until Verify fills it in; it is both the input stream's index and the output
    // stream's index, because output streams are created in input order.
    int index = -1; // in the packet stream and in the output
    CodecPtr decoder;
    AVStream *out = nullptr;
    ResamplerPtr resampler; // audio: to interleaved 16-bit, as ffmpeg's framemd5 gets it
    // For video this count is each picture's timestamp; for audio it is the index of the next
    // sample.
    int64_t samples = 0;    // audio samples, or pictures, written so far
};

class FrameWriter {
public:
    // One packet is reused for every frame written.
    explicit FrameWriter(AVFormatContext *target) : output(target), packet(av_packet_alloc()) {
        if (!packet) throw PackError{"out of memory"};
    }

    void Write(Track &track, AVFrame *frame) {
        // Releases the previous frame's buffer before av_new_packet allocates a new one.
        av_packet_unref(packet.get());
        if (track.decoder->codec_type == AVMEDIA_TYPE_VIDEO) {
            // Alignment 1 packs the rows tightly, so line padding never enters the hash.
            const int size = av_image_get_buffer_size(AVPixelFormat(frame->format), frame->width,
                                                      frame->height, 1);
            if (size < 0 || av_new_packet(packet.get(), size) < 0)
                throw PackError{"cannot hash a picture"};
            av_image_copy_to_buffer(packet->data, size, frame->data, frame->linesize,
                                    AVPixelFormat(frame->format), frame->width, frame->height, 1);
            // Pictures count up, as ffmpeg numbers them; decoding-order
            // timestamps would not rise steadily once frames are reordered.
            packet->pts = packet->dts = track.samples++;
            packet->duration = 1;
        } else {
            // The buffer holds nb_samples × channels × 2 bytes of interleaved 16-bit samples: 1024
            // stereo samples take 4096 bytes.
            const int channels = frame->ch_layout.nb_channels;
            if (av_new_packet(packet.get(), frame->nb_samples * channels * 2) < 0)
                throw PackError{"out of memory"};
            uint8_t *out[] = {packet->data};
            const int n =
                swr_convert(track.resampler.get(), out, frame->nb_samples,
                            const_cast<const uint8_t **>(frame->extended_data), frame->nb_samples);
            if (n < 0) throw PackError{"cannot convert audio: " + AvError(n)};
            // swr_convert may return fewer samples than it was given, so the packet is cut to the
            // n it actually produced.
            av_shrink_packet(packet.get(), n * channels * 2);
            // With a time base of 1/sample_rate, the pts is the running sample count: at 48000 Hz,
            // the second 1024-sample frame gets pts 1024.
            packet->pts = packet->dts = track.samples;
            packet->duration = n;
            track.samples += n;
        }
        packet->stream_index = track.index;
        const int r = av_write_frame(output, packet.get());
        if (r < 0) throw PackError{"cannot write the frame list: " + AvError(r)};
    }

private:
    AVFormatContext *output;
    PacketPtr packet;
};
} // namespace

void Verifier::Verify(const VerifyOptions &options, const QString &output) {
    const QFileInfo where(options.file);
    const QRegularExpression naming(MediaFiles::namePattern);
    const auto name = naming.match(where.fileName());
    // Capture 1 holds the item id's hex digits; a non-empty capture 2 marks the low variant.
    if (!name.hasMatch()) throw PackError{options.file + " is not named <24 hex digits>[L].kavo"};
    if (!where.isFile()) throw PackError{"cannot open " + options.file};
    const bool low = !name.captured(2).isEmpty();

    // The reader needs the item's declared payload size: a file of our own
    // is complete, so it is the file's length less its header.
    QFile probe(options.file);
    char first = 0;
    if (!probe.open(QIODevice::ReadOnly) || probe.read(&first, 1) != 1)
        throw PackError{"cannot read " + options.file};
    // A negative header length is clamped to zero below, which leaves the reader to reject the
    // file. For example, a 5000-byte file with a 40-byte header is declared to hold 4960 bytes.
    const int headerLength = Kavo::HeaderLength(uint8_t(first));
    MediaItem item;
    item.id = QByteArray::fromHex(name.captured(1).toLatin1());
    // A file shorter than its header gets size 0, not a negative size. The slot the size goes in
    // (index 1 or 0) depends on the low flag.
    item.size[low ? 1 : 0] = std::max<int64_t>(0, probe.size() - std::max(headerLength, 0));
    probe.close();
    PlaybackOptions play;
    play.low = low;

    LocalFetcher fetcher;
    ToolHost host;
    MediaReader reader(fetcher, host);
    // The reader looks for the item in the file's own folder.
    reader.SetCourse(options.courseId, where.absolutePath(), options.contentKey);
    PacketStream stream(reader);
    try {
        reader.OpenMediaFile(item, play);
        stream.Open();
    } catch (const EX &e) {
        throw PackError{Explain(e, options.file)};
    }

    AVFormatContext *input = stream.Context();
    AVFormatContext *rawOut = nullptr;
    // The name can be "pipe:1", which is FFmpeg's name for standard output.
    int r = avformat_alloc_output_context2(&rawOut, nullptr, "framemd5",
                                           AvFileName(output).constData());
    if (r < 0) throw PackError{"cannot write the frame list: " + AvError(r)};
    OutputPtr out(rawOut);

    // One Track per input stream, in the same order, so a packet's stream_index selects its track
    // directly.
    std::vector<Track> tracks(input->nb_streams);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream *st = input->streams[i];
        Track &t = tracks[i];
        t.index = int(i);
        const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
        // The context is allocated before the codec is checked, so one test below covers a missing
        // codec, a failed allocation and a failed parameter copy.
        t.decoder.reset(avcodec_alloc_context3(codec));
        if (!codec || !t.decoder ||
            avcodec_parameters_to_context(t.decoder.get(), st->codecpar) < 0)
            throw PackError{"no decoder for a stream of " + options.file};
        // The decoder needs the stream's time base to read packet timestamps.
        t.decoder->pkt_timebase = st->time_base;
        if ((r = avcodec_open2(t.decoder.get(), codec, nullptr)) < 0)
            throw PackError{"cannot decode " + options.file + ": " + AvError(r)};
        t.out = avformat_new_stream(out.get(), nullptr);
        if (!t.out) throw PackError{"out of memory"};
        AVCodecParameters *par = t.out->codecpar;
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            par->codec_type = AVMEDIA_TYPE_VIDEO;
            par->codec_id = AV_CODEC_ID_RAWVIDEO;
            par->width = t.decoder->width;
            par->height = t.decoder->height;
            par->format = t.decoder->pix_fmt;
            const AVRational rate = st->avg_frame_rate;
            // Pictures are numbered 0, 1, 2…, so each tick is one frame period: 30/1 fps gives
            // 1/30. A missing or zero frame rate falls back to 1/25.
            t.out->time_base = rate.num > 0 && rate.den > 0 ? av_inv_q(rate) : AVRational{1, 25};
        } else {
            par->codec_type = AVMEDIA_TYPE_AUDIO;
            par->codec_id = AV_CODEC_ID_PCM_S16LE;
            par->sample_rate = t.decoder->sample_rate;
            av_channel_layout_copy(&par->ch_layout, &t.decoder->ch_layout);
            t.out->time_base = {1, t.decoder->sample_rate};
            SwrContext *swr = nullptr;
            // Only the sample format changes; the layout and the rate stay the decoder's own.
            if (swr_alloc_set_opts2(&swr, &t.decoder->ch_layout, AV_SAMPLE_FMT_S16,
                                    t.decoder->sample_rate, &t.decoder->ch_layout,
                                    t.decoder->sample_fmt, t.decoder->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(swr) < 0) {
                // The context is freed before throwing, because the Track takes ownership only on
                // success.
                swr_free(&swr);
                throw PackError{"cannot convert the audio of " + options.file};
            }
            t.resampler.reset(swr);
        }
    }
    // The output is opened and the header written only after every stream exists, since the header
    // lists them.
    if ((r = avio_open(&out->pb, AvFileName(output).constData(), AVIO_FLAG_WRITE)) < 0 ||
        (r = avformat_write_header(out.get(), nullptr)) < 0)
        throw PackError{"cannot write the frame list: " + AvError(r)};

    FrameWriter writer(out.get());
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) throw PackError{"out of memory"};
    // Pulls every frame the decoder has ready. EAGAIN means it wants more input and EOF means it
    // has been flushed; anything else is a decode failure. r is the shared variable from Verify.
    auto drain = [&](Track &t) {
        while ((r = avcodec_receive_frame(t.decoder.get(), frame.get())) >= 0) {
            writer.Write(t, frame.get());
            av_frame_unref(frame.get());
        }
        if (r != AVERROR(EAGAIN) && r != AVERROR_EOF)
            throw PackError{"cannot decode " + options.file + ": " + AvError(r)};
    };
    for (;;) {
        av_packet_unref(packet.get());
        try {
            r = stream.Read(packet.get());
        } catch (const EX &e) {
            throw PackError{Explain(e, options.file)};
        }
        if (r == AVERROR_EOF) break;
        // A complete file never makes a read wait: a short packet means the
        // file is shorter than its table says.
        if (r == AVERROR(EAGAIN)) throw PackError{options.file + " is truncated"};
        if (r < 0) throw PackError{"cannot read " + options.file + ": " + AvError(r)};
        Track &t = tracks[packet->stream_index];
        // A broken packet is the decoder's business, as in the player.
        if (avcodec_send_packet(t.decoder.get(), packet.get()) >= 0) drain(t);
    }
    // A null packet puts each decoder into draining mode, so the frames it still holds come out
    // before drain sees EOF.
    for (Track &t : tracks) {
        avcodec_send_packet(t.decoder.get(), nullptr);
        drain(t);
    }
    // The framemd5 output is complete only after the trailer.
    if ((r = av_write_trailer(out.get())) < 0)
        throw PackError{"cannot write the frame list: " + AvError(r)};
}
