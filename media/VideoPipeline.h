#pragma once

#include "AvPtr.h"
#include "GraphPtr.h"

// The video side of one playback: the H.264 decoder and its graph. Software
// route: "buffer" -> "scale" (to the target size, aspect ratio kept) ->
// "format" (rgb32) -> "buffersink". GPU route: "buffer" -> "buffersink", the
// decoder's planes untouched for the OpenGL surface. Decoder thread only.
class VideoPipeline {
public:
    // Builds decoder and graph; throws EX 610 to 632 and 716.
    VideoPipeline(AVStream *stream, bool gpu, int width, int height, int quality);

    // Decodes one packet into frame (one frame per packet at most); false
    // when no frame came.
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

    AVStream *stream;
    AVRational timeBase;
    const bool gpu;
    int width = 0; // of the decoder
    int height = 0;

private:
    CodecPtr codec;
    GraphPtr graph; // owns the filters below
    AVFilterContext *in = nullptr;
    AVFilterContext *out = nullptr;
};
