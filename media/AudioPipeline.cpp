/*
 * Turns one audio stream's packets into frames in the output device's format. ChooseFormat and
 * ChooseDevice pick the format and device from the device's preferred format and the options; the
 * constructor opens the decoder and then calls Build for the filter graph. For each packet the
 * caller runs Decode, then Filter, which feeds the graph and hands each output frame, restamped in
 * microseconds of media time, to the Player's queue. SetTempo and SetVolume change the running
 * graph by filter instance name, while Flush after a seek clears the decoder and rebuilds the
 * graph with the last rate and gain.
 */
#include "AudioPipeline.h"

#include "EX.h"
#include "Player.h"

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/samplefmt.h>
}

#include <cmath>

// Starts from the preferred format and overrides channels, rate and sample type from the options;
// the switch then settles on a size FFmpeg can pack and its name. For example, a 24-bit signed
// preferred format with no asample becomes 16 bits, "s16".
OutputFormat ChooseFormat(const QAudioFormat &preferred, int decoderChannels, int amono, int arate,
                          const QString &asample) {
    QAudioFormat f = preferred;
    f.setCodec("audio/pcm");
    // Any nonzero amono gives one channel; otherwise the decoder's channel count is kept, not the
    // device's.
    f.setChannelCount(amono != 0 ? 1 : decoderChannels);
    // A zero arate keeps the preferred rate.
    if (arate != 0) f.setSampleRate(arate);
    // An asample that matches none of the four names keeps the preferred sample type.
    if (asample == QLatin1String("Int16")) {
        f.setSampleType(QAudioFormat::SignedInt);
        f.setSampleSize(16);
    } else if (asample == QLatin1String("Int32")) {
        f.setSampleType(QAudioFormat::SignedInt);
        f.setSampleSize(32);
    } else if (asample == QLatin1String("Float")) {
        f.setSampleType(QAudioFormat::Float);
    } else if (asample == QLatin1String("UInt8")) {
        f.setSampleType(QAudioFormat::UnSignedInt);
    }

    OutputFormat out;
    switch (f.sampleType()) {
    case QAudioFormat::SignedInt:
        // 24-bit and other odd sizes have no packed FFmpeg format: 16 bits.
        if (f.sampleSize() != 32) f.setSampleSize(16);
        out.sampleName = f.sampleSize() == 32 ? "s32" : "s16";
        break;
    // Unsigned samples are packed only in 8 bits, and floats only in 32.
    case QAudioFormat::UnSignedInt:
        f.setSampleSize(8);
        out.sampleName = "u8";
        break;
    case QAudioFormat::Float:
        f.setSampleSize(32);
        out.sampleName = "flt";
        break;
    // Unknown sample types fall back to 16-bit signed.
    default:
        f.setSampleType(QAudioFormat::SignedInt);
        f.setSampleSize(16);
        out.sampleName = "s16";
        break;
    }
    out.format = f;
    return out;
}

int ChooseDevice(const QList<QPair<QString, QString>> &devices, const QString &wanted) {
    int chosen = -1;
    // There is no break, so with several matches the last one wins; no match leaves -1.
    for (int i = 0; i < devices.size(); ++i)
        if (devices[i].first == QLatin1String("default") && devices[i].second == wanted) chosen = i;
    return chosen;
}

QStringList OutputDeviceNames() {
    QStringList names;
    for (const QAudioDeviceInfo &d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
        // Without a sound server the realm lists one device with no name.
        if (d.realm() == QLatin1String("default") && !d.deviceName().isEmpty() &&
            !names.contains(d.deviceName()))
            names << d.deviceName();
    return names;
}

// For example, amp 1 and gain 0.8 give 1.6, while amp 0 leaves the gain as it is.
double AudioPipeline::Volume(double gain, int amp) {
    return (amp + 1) * gain;
}

namespace {
// Creates and initialises one filter of the graph; the codes are the
// creation failure and the initialisation failure.
AVFilterContext *AddFilter(AVFilterGraph *graph, const char *filter, const char *name,
                           const QString &args, int createCode, int initCode) {
    AVFilterContext *c = avfilter_graph_alloc_filter(graph, avfilter_get_by_name(filter), name);
    if (!c) throw EX(createCode);
    const QByteArray text = args.toUtf8();
    // Empty args pass null, so the filter starts with its defaults.
    const int r = avfilter_init_str(c, args.isEmpty() ? nullptr : text.constData());
    if (r < 0) throw EX(initCode, r);
    return c;
}
} // namespace

// The decoder comes first, then the device, then the format: the fallback format needs the codec's
// sample rate, and Build needs both the codec and the output format.
AudioPipeline::AudioPipeline(AVStream *s, double rate, double gain, const PlaybackOptions &options)
    : stream(s), timeBase(s->time_base), indexCount(avformat_index_get_entries_count(s)),
      amp(options.amp), tempoRate(rate), gainValue(gain) {
    const AVCodec *decoder = avcodec_find_decoder(s->codecpar->codec_id);
    if (!decoder) throw EX(640);
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec) throw EX(641);
    int r = avcodec_parameters_to_context(codec.get(), s->codecpar);
    if (r < 0) throw EX(642, r);
    // One decoding thread here and one graph thread in Build keep the work on the calling thread.
    codec->thread_count = 1;
    r = avcodec_open2(codec.get(), decoder, nullptr);
    if (r < 0) throw EX(643, r);

    // The device: the system default unless one of the default realm carries
    // the chosen name.
    device = QAudioDeviceInfo::defaultOutputDevice();
    const auto all = QAudioDeviceInfo::availableDevices(QAudio::AudioOutput);
    QList<QPair<QString, QString>> names;
    for (const auto &d : all)
        names.append({d.realm(), d.deviceName()});
    // The index is valid in all, since names was built in the same order.
    const int pick = ChooseDevice(names, options.device);
    if (pick >= 0) device = all[pick];
    QAudioFormat preferred = device.preferredFormat();
    // A null device, or one that reports no rate, cannot supply a format.
    if (device.isNull() || preferred.sampleRate() <= 0) {
        // No device to ask: the stream's own rate in 16 bits, which the
        // silent output takes as any device would.
        preferred = QAudioFormat();
        preferred.setSampleRate(codec->sample_rate);
        preferred.setSampleType(QAudioFormat::SignedInt);
        preferred.setSampleSize(16);
        preferred.setByteOrder(QAudioFormat::LittleEndian);
    }
    output = ChooseFormat(preferred, codec->ch_layout.nb_channels, options.mono, options.sampleRate,
                          options.sampleFormat);

    Build(rate, gain);
}

// The filters hold sound of their own (the tempo filter a window of it), so
// a seek starts them afresh.
void AudioPipeline::Build(double rate, double gain) {
    // Stored so that Flush can rebuild with the values last set by SetTempo and SetVolume.
    tempoRate = rate;
    gainValue = gain;
    int r = 0;
    // The new graph replaces the old one, which owns the old filters; after this, in, tempo,
    // volume and out all point into the new graph.
    graph.reset(avfilter_graph_alloc());
    if (!graph) throw EX(644);
    graph->nb_threads = 1;

    // abuffer must describe the decoder's frames exactly: rate, format name, layout mask in hex
    // and the stream's time base; a format with no name becomes an empty string.
    const char *sampleFormat = av_get_sample_fmt_name(codec->sample_fmt);
    in = AddFilter(graph.get(), "abuffer", "ain",
                   QString("sample_rate=%1:sample_fmt=%2:channel_layout=0x%3:time_base=%4/%5")
                       .arg(codec->sample_rate)
                       .arg(sampleFormat ? sampleFormat : "")
                       .arg(codec->ch_layout.u.mask, 0, 16)
                       .arg(timeBase.num)
                       .arg(timeBase.den),
                   645, 646);
    // The instance names "atempo" and "avolume" are what SetTempo and SetVolume send their
    // commands to.
    tempo =
        AddFilter(graph.get(), "atempo", "atempo", "tempo=" + FilterNumber(tempoRate), 647, 648);
    volume = AddFilter(graph.get(), "volume", "avolume",
                       "volume=" + FilterNumber(Volume(gainValue, amp)), 649, 650);

    // Forces the device's rate, sample format and channel count; a count with a trailing c, such
    // as "2c", asks for that many channels.
    AVFilterContext *format =
        AddFilter(graph.get(), "aformat", "aformat",
                  QString("sample_rates=%1:sample_fmts=%2:channel_layouts=%3c")
                      .arg(output.format.sampleRate())
                      .arg(output.sampleName)
                      .arg(output.format.channelCount()),
                  651, 652);
    out = AddFilter(graph.get(), "abuffersink", "aout", QString(), 653, 654);

    // Linked as a chain, output pad 0 to input pad 0; the graph config then negotiates formats
    // across the whole chain.
    if ((r = avfilter_link(in, 0, tempo, 0)) < 0) throw EX(655, r);
    if ((r = avfilter_link(tempo, 0, volume, 0)) < 0) throw EX(656, r);
    if ((r = avfilter_link(volume, 0, format, 0)) < 0) throw EX(657, r);
    if ((r = avfilter_link(format, 0, out, 0)) < 0) throw EX(658, r);
    if ((r = avfilter_graph_config(graph.get(), nullptr)) < 0) throw EX(659, r);
}

// Only the first frame the decoder returns for this packet is taken, and a failed send gives
// false.
bool AudioPipeline::Decode(const AVPacket *packet, AVFrame *frame) {
    if (avcodec_send_packet(codec.get(), packet) < 0) return false;
    av_frame_unref(frame);
    return avcodec_receive_frame(codec.get(), frame) >= 0;
}

bool AudioPipeline::Drain(AVFrame *frame) {
    avcodec_send_packet(codec.get(), nullptr); // after the first call: already draining
    av_frame_unref(frame);
    return avcodec_receive_frame(codec.get(), frame) >= 0;
}

void AudioPipeline::Filter(AVFrame *frame, Player &player) {
    // KEEP_REF leaves the caller's frame intact for reuse, and NO_CHECK_FORMAT skips checking the
    // frame against abuffer's settings; a rejected frame is dropped.
    if (av_buffersrc_add_frame_flags(
            in, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT) < 0)
        return;
    // Only the first frame with a timestamp after a start or seek sets the clock, and later output
    // counts on from it; for example, pts 90000 in a 1/90000 time base gives 1.0 s.
    if (nextTime < 0 && frame->pts != AV_NOPTS_VALUE)
        nextTime = double(frame->pts) * av_q2d(timeBase);
    for (;;) {
        AVFrame *ready = av_frame_alloc();
        if (!ready) return;
        // A negative result, when the graph needs more input or has nothing ready, ends the loop,
        // and the unused frame is freed.
        if (av_buffersink_get_frame(out, ready) < 0) {
            av_frame_free(&ready);
            return;
        }
        // Microseconds of media time; the sound's own length runs at the
        // tempo's speed through it.
        ready->time_base = AVRational{1, 1000000};
        if (nextTime >= 0 && ready->sample_rate > 0) {
            ready->pts = std::llround(nextTime * 1e6);
            // For example, 1024 samples at 48000 Hz at tempo 2 move the clock on by about 0.043 s
            // of media time.
            nextTime += double(ready->nb_samples) / ready->sample_rate * tempoRate;
        } else {
            ready->pts = AV_NOPTS_VALUE;
        }
        player.Enqueue(ready); // the queue owns it from here
    }
}

// Order matters: the decoder buffers go first, then a fresh graph, then nextTime resets so that
// the next frame's pts restarts the clock.
void AudioPipeline::Flush() {
    avcodec_flush_buffers(codec.get());
    Build(tempoRate, gainValue);
    nextTime = -1;
}

// Changes the running filter without a rebuild; tempoRate is stored before the command, so frame
// stamping and a later Flush use the new speed.
int AudioPipeline::SetTempo(double rate) {
    tempoRate = rate;
    return avfilter_graph_send_command(graph.get(), "atempo", "tempo",
                                       FilterNumber(rate).toUtf8().constData(), nullptr, 0, 0);
}

// The amp factor is applied again here, so the filter keeps getting (amp + 1) x gain.
int AudioPipeline::SetVolume(double gain) {
    gainValue = gain;
    return avfilter_graph_send_command(graph.get(), "avolume", "volume",
                                       FilterNumber(Volume(gain, amp)).toUtf8().constData(),
                                       nullptr, 0, 0);
}
