#pragma once

#include <QString>

// The playback that owns a media file reader, as the reader sees it: two
// control flags it polls and two reports it makes while it waits. The
// decoder implements it; the flags are written by the GUI thread and read
// here on the decoder thread, so implementations keep them atomic.
class ReaderHost {
public:
    virtual ~ReaderHost() = default;
    // Playback must end: every wait and read gives up with EX 0.
    virtual bool Stopping() const = 0;
    // A seek waits to be run: a waiting read returns AVERROR(EAGAIN).
    virtual bool SeekRequested() const = 0;
    // The reader waits for bytes: progress 0 to 1 and the fetcher's message.
    virtual void Loading(double progress, const QString &text) = 0;
    // Returns once everything decoded so far has been played (or the player
    // stopped), so that a wait only shows once the queue is empty.
    virtual void WaitDrained() = 0;
};
