#include "VideoPipeline.h"

#include "EX.h"

#include <QSize>
#include <QString>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

extern "C" {
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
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

bool VideoPipeline::GpuDraws(int format) {
    const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(AVPixelFormat(format));
    if (!d || d->nb_components != 3 || !(d->flags & AV_PIX_FMT_FLAG_PLANAR) ||
        (d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL |
                     AV_PIX_FMT_FLAG_FLOAT | AV_PIX_FMT_FLAG_BAYER)) ||
        d->log2_chroma_w > 1 || d->log2_chroma_h > 1)
        return false;
    const int depth = d->comp[0].depth;
    const bool big = (d->flags & AV_PIX_FMT_FLAG_BE) != 0;
    const bool nativeBig = Q_BYTE_ORDER == Q_BIG_ENDIAN;
    for (int c = 0; c < 3; ++c) {
        const AVComponentDescriptor &k = d->comp[c];
        // One sample per element, alone in its plane, of one depth.
        if (k.plane != c || k.shift || k.offset || k.depth != depth ||
            k.step != (depth > 8 ? 2 : 1))
            return false;
    }
    return depth == 8 || (depth > 8 && depth <= 16 && big == nativeBig);
}

int VideoPipeline::Colorspace(int colorspace, int width, int height) {
    if (colorspace != AVCOL_SPC_UNSPECIFIED && colorspace != AVCOL_SPC_RESERVED) return colorspace;
    return width >= 1280 || height >= 720 ? AVCOL_SPC_BT709 : AVCOL_SPC_SMPTE170M;
}

QSize VideoPipeline::Fitted() const {
    int w = boxWidth > 0 ? boxWidth : width, h = boxHeight > 0 ? boxHeight : height;
    if (int64_t(w) * height > int64_t(h) * width)
        w = std::max(1, int(std::lround(double(h) * width / height)));
    else
        h = std::max(1, int(std::lround(double(w) * height / width)));
    // 4:2:0 pictures need even sides; the surface covers the odd line left
    // over.
    if (zimg) w = std::max(2, w & ~1), h = std::max(2, h & ~1);
    return {w, h};
}

QString VideoPipeline::ScaleArguments() const {
    if (zimg) {
        const QSize size = Fitted();
        return QString("w=%1:h=%2:filter=%3")
            .arg(size.width())
            .arg(size.height())
            .arg(quality == 2   ? "bilinear"
                 : quality == 3 ? "point"
                                : "bicubic");
    }
    if (pixelAspect.num == pixelAspect.den)
        return QString("w=%1:h=%2:force_original_aspect_ratio=decrease:flags=%3")
            .arg(boxWidth)
            .arg(boxHeight)
            .arg(ScaleFlags(quality));
    // The scaler keeps the stored aspect ratio; pictures of other than square
    // pixels get the size that keeps the shown one instead.
    const QSize size = Fitted();
    return QString("w=%1:h=%2:flags=%3")
        .arg(size.width())
        .arg(size.height())
        .arg(ScaleFlags(quality));
}

VideoPipeline::VideoPipeline(AVStream *s, bool useGpu, int targetWidth, int targetHeight,
                             int scaleQuality)
    : stream(s), timeBase(s->time_base), gpu(useGpu), boxWidth(targetWidth),
      boxHeight(targetHeight), quality(scaleQuality) {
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
    pixelAspect = codec->sample_aspect_ratio.num > 0 && codec->sample_aspect_ratio.den > 0
                      ? codec->sample_aspect_ratio
                      : s->codecpar->sample_aspect_ratio;
    if (pixelAspect.num <= 0 || pixelAspect.den <= 0) pixelAspect = {1, 1};
    av_reduce(&pixelAspect.num, &pixelAspect.den, pixelAspect.num, pixelAspect.den, 1 << 16);
    width = codec->width;
    height = codec->height;
    if (pixelAspect.num > pixelAspect.den)
        width = int(std::lround(double(width) * pixelAspect.num / pixelAspect.den));
    else if (pixelAspect.num < pixelAspect.den)
        height = int(std::lround(double(height) * pixelAspect.den / pixelAspect.num));

    if (!gpu && avfilter_get_by_name("zscale")) {
        const AVPixFmtDescriptor *d = av_pix_fmt_desc_get(codec->pix_fmt);
        zimg = d && d->nb_components == 3 && d->log2_chroma_w == 1 && d->log2_chroma_h == 1 &&
               !(d->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_HWACCEL | AV_PIX_FMT_FLAG_PAL));
    }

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
    if (gpu) {
        // Only what the OpenGL surface draws leaves the graph; FFmpeg
        // converts any other format on the way.
        std::vector<AVPixelFormat> drawn;
        for (const AVPixFmtDescriptor *d = av_pix_fmt_desc_next(nullptr); d;
             d = av_pix_fmt_desc_next(d))
            if (GpuDraws(av_pix_fmt_desc_get_id(d))) drawn.push_back(av_pix_fmt_desc_get_id(d));
        drawn.push_back(AV_PIX_FMT_NONE);
        r = av_opt_set_int_list(out, "pix_fmts", drawn.data(), AV_PIX_FMT_NONE,
                                AV_OPT_SEARCH_CHILDREN);
        if (r < 0) throw EX(624, r);
    }
    Init(out, QString(), 624);

    if (gpu) {
        Link(in, out, 631);
    } else {
        // zimg scales a 4:2:0 picture in about a quarter of the time swscale
        // takes. The picture stays 4:2:0, a third of its RGB size while it
        // waits in the queue; the painted surface converts it once, by
        // swscale's fastest path. Other pictures leave swscale in RGB.
        AVFilterContext *scale = Create(graph.get(), zimg ? "zscale" : "scale", "vscale", 625);
        scale->thread_type = AVFILTER_THREAD_SLICE;
        Init(scale, ScaleArguments(), 626);
        AVFilterContext *format = Create(graph.get(), "format", "vformat", 716);
        Init(format, zimg ? "pix_fmts=yuv420p" : "pix_fmts=rgb32", 627);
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
    if (avcodec_receive_frame(codec.get(), frame) < 0) return false;
    // A reordered picture comes out some packets after its own, and the
    // stream places each packet by the picture that comes out after it: that
    // packet's time is the picture's.
    frame->pts = frame->best_effort_timestamp = lastPts = packet->pts;
    return true;
}

bool VideoPipeline::Drain(AVFrame *frame) {
    avcodec_send_packet(codec.get(), nullptr); // after the first call: already draining
    av_frame_unref(frame);
    if (avcodec_receive_frame(codec.get(), frame) < 0) return false;
    // No packet comes after these: each follows the last picture by a frame.
    const AVRational rate = stream->avg_frame_rate;
    if (lastPts != AV_NOPTS_VALUE && rate.num > 0 && rate.den > 0) {
        lastPts += std::max<int64_t>(av_rescale_q(1, av_inv_q(rate), timeBase), 1);
        frame->pts = frame->best_effort_timestamp = lastPts;
    }
    return true;
}

AVFrame *VideoPipeline::Filter(AVFrame *frame) {
    frame->colorspace = AVColorSpace(Colorspace(frame->colorspace, frame->width, frame->height));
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
    if (!zimg && pixelAspect.num == pixelAspect.den)
        return avfilter_graph_send_command(graph.get(), "vscale", dimension,
                                           QByteArray::number(value).constData(), nullptr, 0, 0);
    (dimension[0] == 'w' ? boxWidth : boxHeight) = value;
    // Both sides follow from the box and the shown aspect ratio.
    const QSize size = Fitted();
    int r = avfilter_graph_send_command(
        graph.get(), "vscale", "w", QByteArray::number(size.width()).constData(), nullptr, 0, 0);
    if (r >= 0)
        r = avfilter_graph_send_command(graph.get(), "vscale", "h",
                                        QByteArray::number(size.height()).constData(), nullptr, 0,
                                        0);
    return r;
}
