#pragma once

// FFmpeg objects owned by std::unique_ptr, each with FFmpeg's own free
// function as its deleter, so that every failure path frees everything.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

#include <memory>

namespace AvFree {
// Closes an opened input, or frees one that never opened. Never closes the
// I/O context: every context of ours carries AVFMT_FLAG_CUSTOM_IO.
struct Format {
    void operator()(AVFormatContext *p) const { avformat_close_input(&p); }
};
// Our I/O contexts: the buffer may have been replaced by FFmpeg, so it is
// freed through the context.
struct Io {
    void operator()(AVIOContext *p) const {
        if (p) av_freep(&p->buffer);
        avio_context_free(&p);
    }
};
struct Codec {
    void operator()(AVCodecContext *p) const { avcodec_free_context(&p); }
};
struct Packet {
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};
struct Frame {
    void operator()(AVFrame *p) const { av_frame_free(&p); }
};
struct Resampler {
    void operator()(SwrContext *p) const { swr_free(&p); }
};
// An output context opened by avio_open.
struct Output {
    void operator()(AVFormatContext *p) const {
        if (!p) return;
        if (p->pb && !(p->oformat->flags & AVFMT_NOFILE)) avio_closep(&p->pb);
        avformat_free_context(p);
    }
};
} // namespace AvFree

using FormatPtr = std::unique_ptr<AVFormatContext, AvFree::Format>;
using IoPtr = std::unique_ptr<AVIOContext, AvFree::Io>;
using CodecPtr = std::unique_ptr<AVCodecContext, AvFree::Codec>;
using PacketPtr = std::unique_ptr<AVPacket, AvFree::Packet>;
using FramePtr = std::unique_ptr<AVFrame, AvFree::Frame>;
using ResamplerPtr = std::unique_ptr<SwrContext, AvFree::Resampler>;
using OutputPtr = std::unique_ptr<AVFormatContext, AvFree::Output>;
