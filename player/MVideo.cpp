/*
 * Owns the one current AVFrame, freeing it on replacement or destruction, and records the video
 * size on each reset.
 */
#include "MVideo.h"

extern "C" {
#include <libavutil/frame.h>
}

MVideo::~MVideo() {
    av_frame_free(&frame);
}

void MVideo::Reset(int width, int height) {
    ShowSurface(width > 0);
    if (width == 0) return;
    SetFrame(nullptr);
    videoWidth = width;
    videoHeight = height;
}

void MVideo::SetFrame(AVFrame *next) {
    av_frame_free(&frame);
    frame = next;
    FrameChanged();
}
