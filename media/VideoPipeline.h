#pragma once

#include "AvPtr.h"
#include "GraphPtr.h"

#include <QSize>
#include <QString>

// The video side of one playback: the H.264 decoder and its graph. Software
// route: "buffer" -> "scale" (to the target size, the shown aspect ratio
// kept) -> "format" (rgb32) -> "buffersink"; for 4:2:0 sources, when FFmpeg
// has zimg, "zscale" (to the target size, even sides) -> "format" (yuv420p)
// -> "buffersink", converted to RGB by the painted surface. GPU route: "buffer" ->
// "buffersink", the decoder's planes untouched for the OpenGL surface when
// it draws their format (GpuDraws), else converted by a scaler that FFmpeg
// puts in between. Decoder thread only.
class VideoPipeline {
public:
    // Builds decoder and graph; throws EX 610 to 632 and 716.
    VideoPipeline(AVStream *stream, bool gpu, int width, int height, int quality);

    // Decodes one packet into frame (one frame per packet at most), timed
    // by the packet; false when no frame came.
    bool Decode(const AVPacket *packet, AVFrame *frame);
    // At the end of the stream: the next picture the decoder still holds
    // back; false when none is left. Flush makes it take packets again.
    bool Drain(AVFrame *frame);
    // Pushes a decoded frame through the graph; the picture it gives, owned
    // by the caller, or null. Throws EX 713 when the source refuses it.
    AVFrame *Filter(AVFrame *frame);
    // Forgets what the decoder holds (after a seek).
    void Flush();
    // Tells the scaler a new target width ("w") or height ("h"); FFmpeg's
    // result.
    int Scale(const char *dimension, int value);

    // The scaler flags of the setting "vquality".
    static const char *ScaleFlags(int quality);
    // Whether the OpenGL surface draws pictures of this FFmpeg pixel format:
    // three planes of Y, Cb and Cr, 8 to 16 bits in native byte order, chroma
    // at full or half width and height.
    static bool GpuDraws(int format);
    // The colour standard of a picture: its own, or for an untagged one
    // BT.709 when it is HD and BT.601 otherwise. Both routes convert by it.
    static int Colorspace(int colorspace, int width, int height);

    AVStream *stream;
    AVRational timeBase;
    // The time given to the last picture out, in timeBase: the pictures a
    // drain lets out follow it one frame apart.
    int64_t lastPts = AV_NOPTS_VALUE;
    const bool gpu;
    // The picture as shown: the decoder's, widened or narrowed by its
    // sample aspect ratio.
    int width = 0;
    int height = 0;

private:
    // The scaler's arguments for a target box, the shown aspect ratio kept.
    QString ScaleArguments() const;
    // The size of a picture shown in the target box.
    QSize Fitted() const;

    AVRational pixelAspect = {1, 1}; // of the decoder's pictures
    int boxWidth = 0;                // the software route's target size
    int boxHeight = 0;
    int quality = 1;
    bool zimg = false; // the software route scales with zscale
    CodecPtr codec;
    GraphPtr graph; // owns the filters below
    AVFilterContext *in = nullptr;
    AVFilterContext *out = nullptr;
};
