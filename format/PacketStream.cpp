/*
 * Opens a media file in FFmpeg through custom I/O whose read and seek callbacks reach the
 * PayloadSource, then forwards packet reads and seeks to it. Open must run first. It allocates
 * both contexts, probes the input, opens it and reads stream information. After each FFmpeg call
 * it rethrows any failure a callback kept, so that failure outranks FFmpeg's own result code.
 */
#include "PacketStream.h"

#include "EX.h"
#include "ErrorCodes.h"
#include "Kavo.h"
#include "PayloadSource.h"

PacketStream::PacketStream(PayloadSource &payload) : source(payload) {}

PacketStream::~PacketStream() {
    // The format context goes first, as its pb points at the I/O context.
    format.reset();
    io.reset();
}

void PacketStream::Open() {
    format.reset(avformat_alloc_context());
    if (!format) throw EX(600);
    auto *buffer = static_cast<uint8_t *>(av_malloc(Kavo::ioBufferSize));
    if (!buffer) throw EX(601);
    io.reset(avio_alloc_context(buffer, Kavo::ioBufferSize, 0, &source, ReadPayload, nullptr,
                                SeekPayload));
    if (!io) {
        // The I/O context was not made, so nothing else owns the buffer.
        av_free(buffer);
        throw EX(601);
    }
    format->pb = io.get();
    // With this flag, closing the input leaves pb to its owner, the io member.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;

    int r = 0;
    const AVInputFormat *input = Kavo::ProbePayload(io.get(), &r);
    source.RethrowKept();
    if (!input) throw EX(602, r);
    // avformat_open_input frees the context when it fails.
    AVFormatContext *raw = format.release();
    r = avformat_open_input(&raw, nullptr, input, nullptr);
    // On failure raw is null and format owns nothing; on success it owns the opened context.
    format.reset(raw);
    source.RethrowKept();
    // A table of implausibly small packets is a broken file, said as such.
    if (r == Kavo::implausibleTable) throw EX(ErrorCode::FileParse);
    if (r < 0) throw EX(602, r);
    r = avformat_find_stream_info(format.get(), nullptr);
    source.RethrowKept();
    if (r < 0) throw EX(603, r);
}

int PacketStream::Read(AVPacket *packet) {
    const int r = av_read_frame(format.get(), packet);
    // A kept failure only explains a failing read, so successful reads skip the check.
    if (r < 0) source.RethrowKept();
    return r;
}

int PacketStream::Seek(int stream, int64_t timestamp, int flags) {
    const int r = av_seek_frame(format.get(), stream, timestamp, flags);
    source.RethrowKept();
    avformat_flush(format.get());
    avio_flush(format->pb);
    return r;
}
