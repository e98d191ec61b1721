#include "VideoPipeline.h"

#include "EX.h"

#include <QString>
#include <QThread>
#include <algorithm>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
}

namespace {
// Software route: the scaler's slice threads follow the cores, leaving
// the decoder one: one thread on two cores, never more than four.
int SoftwareThreads() {
    return std::clamp(QThread::idealThreadCount() / 2, 1, 4);
}

AVFilterContext *Create(AVFilterGraph *graph, const char *filter, const char *name, int code) {
    AVFilterContext *c = avfilter_graph_alloc_filter(graph, avfilter_get_by_name(filter), name);
    if (!c) throw EX(code);
    return c;
}

void Init(AVFilterContext *c, const QString &args, int code) {
    const QByteArray text = args.toUtf8();
    const int r = avfilter_init_str(c, args.isEmpty() ? nullptr : text.constData());
    if (r < 0) throw EX(code, r);
}

void Link(AVFilterContext *from, AVFilterContext *to, int code) {
    const int r = avfilter_link(from, 0, to, 0);
    if (r < 0) throw EX(code, r);
}
} // namespace

const char *VideoPipeline::ScaleFlags(int quality) {
    switch (quality) {
    case 2:
        return "bilinear";
    case 3:
        return "neighbor";
    default:
        return "bicubic";
    }
}

VideoPipeline::VideoPipeline(AVStream *s, bool useGpu, int targetWidth, int targetHeight,
                             int quality)
    : stream(s), timeBase(s->time_base), gpu(useGpu) {
    const AVCodec *decoder = avcodec_find_decoder(s->codecpar->codec_id);
    if (!decoder) throw EX(610);
    codec.reset(avcodec_alloc_context3(decoder));
    if (!codec) throw EX(611);
    int r = avcodec_parameters_to_context(codec.get(), s->codecpar);
    if (r < 0) throw EX(612, r);
    codec->thread_count = 1;
    codec->thread_type = FF_THREAD_FRAME;
    r = avcodec_open2(codec.get(), decoder, nullptr);
    if (r < 0) throw EX(613, r);
    width = codec->width;
    height = codec->height;

    graph.reset(avfilter_graph_alloc());
    if (!graph) throw EX(614);
    graph->thread_type = AVFILTER_THREAD_SLICE;
    graph->nb_threads = gpu ? 1 : SoftwareThreads();

    in = Create(graph.get(), "buffer", "vin", 615);
    Init(in,
         QString("width=%1:height=%2:pix_fmt=%3:sar=%4/%5:time_base=%6/%7")
             .arg(codec->width)
             .arg(codec->height)
             .arg(int(codec->pix_fmt))
             .arg(codec->sample_aspect_ratio.num)
             .arg(codec->sample_aspect_ratio.den)
             .arg(timeBase.num)
             .arg(timeBase.den),
         616);
    out = Create(graph.get(), "buffersink", "vout", 623);
    Init(out, QString(), 624);

    if (gpu) {
        Link(in, out, 631);
    } else {
        AVFilterContext *scale = Create(graph.get(), "scale", "vscale", 625);
        scale->thread_type = AVFILTER_THREAD_SLICE;
        Init(scale,
             QString("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
                 .arg(targetWidth)
                 .arg(targetHeight)
                 .arg(ScaleFlags(quality)),
             626);
        AVFilterContext *format = Create(graph.get(), "format", "vformat", 716);
        Init(format, "pix_fmts=rgb32", 627);
        Link(in, scale, 628);
        Link(scale, format, 629);
        Link(format, out, 630);
    }
    r = avfilter_graph_config(graph.get(), nullptr);
    if (r < 0) throw EX(632, r);
}

bool VideoPipeline::Decode(const AVPacket *packet, AVFrame *frame) {
    if (avcodec_send_packet(codec.get(), packet) < 0) return false;
    av_frame_unref(frame);
    return avcodec_receive_frame(codec.get(), frame) >= 0;
}

bool VideoPipeline::Drain(AVFrame *frame) {
    avcodec_send_packet(codec.get(), nullptr); // after the first call: already draining
    av_frame_unref(frame);
    return avcodec_receive_frame(codec.get(), frame) >= 0;
}

AVFrame *VideoPipeline::Filter(AVFrame *frame) {
    if (av_buffersrc_add_frame_flags(
            in, frame, AV_BUFFERSRC_FLAG_KEEP_REF | AV_BUFFERSRC_FLAG_NO_CHECK_FORMAT) < 0)
        throw EX(713, 1);
    AVFrame *ready = av_frame_alloc();
    if (!ready) return nullptr;
    if (av_buffersink_get_frame(out, ready) < 0) {
        av_frame_free(&ready);
        return nullptr;
    }
    ready->time_base = av_buffersink_get_time_base(out);
    return ready;
}

void VideoPipeline::Flush() {
    avcodec_flush_buffers(codec.get());
}

int VideoPipeline::Scale(const char *dimension, int value) {
    return avfilter_graph_send_command(graph.get(), "vscale", dimension,
                                       QByteArray::number(value).constData(), nullptr, 0, 0);
}
