#pragma once

#include <QPoint>
#include <QSize>

struct AVFrame;

// A surface that shows the pictures of the decoder's Paint signal. The
// player area drives both kinds alike through this interface. GUI thread.
class MVideo {
public:
    virtual ~MVideo();
    virtual void SetGeometry(QPoint position, QSize size) = 0;
    // Shows the surface for a video of this size, or hides it for width 0
    // (keeping the current frame).
    virtual void Reset(int width, int height);
    // Takes ownership of frame (may be null) and frees the previous one.
    virtual void SetFrame(AVFrame *frame);

    AVFrame *Frame() const { return frame; }

protected:
    // Implemented by the widget side of each surface.
    virtual void ShowSurface(bool shown) = 0;
    virtual void FrameChanged() = 0;

    AVFrame *frame = nullptr; // owned
    int videoWidth = 0;
    int videoHeight = 0;
};
