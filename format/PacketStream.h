#pragma once

#include "AvPtr.h"

class PayloadSource;

// The packet stream of an opened media file as FFmpeg reads it: the format
// context over a custom I/O context whose callbacks read the source. Every
// call rethrows a failure that a callback kept, after FFmpeg has returned.
// Used on one thread, the one that reads the source.
class PacketStream {
public:
    explicit PacketStream(PayloadSource &source);
    ~PacketStream();

    // Allocates the contexts, recognises the payload and opens it, then
    // reads the stream information. Throws EX 600 (no format context), 601
    // (no I/O context), 602 or 603 with FFmpeg's result, 15 for a packet
    // table the format finds implausible, or the kept EX.
    void Open();
    AVFormatContext *Context() const { return format.get(); }

    // av_read_frame; returns its result.
    int Read(AVPacket *packet);
    // av_seek_frame, then empties FFmpeg's packet and I/O buffers so the next
    // read starts at the chosen packet.
    int Seek(int stream, int64_t timestamp, int flags);

private:
    PayloadSource &source;
    IoPtr io; // freed after the format context that uses it
    FormatPtr format;
};
