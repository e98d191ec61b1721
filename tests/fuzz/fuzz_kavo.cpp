// libFuzzer target over the media file parsers: the container header check,
// payload unscrambling, and the input format "kavo" fed from memory through
// the real I/O callbacks (open, read every packet, seek by each rule).
//
// An input that starts with a version byte is taken as a whole media file of
// the course and item below; anything else as a bare packet stream. Counter
// mode makes a flipped payload byte a flipped packet-stream byte, so the
// mutations of whole files reach the stream parser unblurred.

#include "EX.h"
#include "Kavo.h"
#include "MemorySource.h"
#include "Scrambler.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617283940");
const QByteArray key =
    QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddee");

void Stream(const QByteArray &payload) {
    MemorySource source(payload);
    auto *buffer = static_cast<uint8_t *>(av_malloc(4096));
    AVIOContext *io =
        avio_alloc_context(buffer, 4096, 0, &source, ReadPayload, nullptr, SeekPayload);
    AVFormatContext *s = avformat_alloc_context();
    s->pb = io;
    s->flags |= AVFMT_FLAG_CUSTOM_IO;
    if (avformat_open_input(&s, nullptr, Kavo::InputFormat(), nullptr) >= 0) {
        AVPacket *pkt = av_packet_alloc();
        auto readSome = [&](int most) {
            for (int i = 0; i < most; ++i) {
                const int r = av_read_frame(s, pkt);
                av_packet_unref(pkt);
                if (r < 0) return;
            }
        };
        readSome(100000);
        // Seek targets from the duration, so they fall inside the stream.
        const int64_t d = s->duration > 0 ? s->duration : 1;
        const int64_t targets[] = {0, d / 3, d / 2, d - 1, d, -1};
        for (int flags : {0, AVSEEK_FLAG_BACKWARD, 16})
            for (int64_t t : targets) {
                av_seek_frame(s, -1, t, flags);
                readSome(3);
            }
        av_packet_free(&pkt);
        avformat_close_input(&s);
    }
    avformat_free_context(s); // null after a close or a failed open
    av_freep(&io->buffer);
    avio_context_free(&io);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (size == 0 || data[0] > Kavo::newestVersion) {
        Stream(bytes);
        return 0;
    }
    try {
        Kavo::CheckHeader(bytes.left(Kavo::longHeader), course, item);
    } catch (const EX &) {
        // Refused headers are the common case; the payload is read anyway.
    }
    const int length = Kavo::HeaderLength(data[0]);
    if (data[0] == 0 || int(size) < length) return 0;
    QByteArray payload = bytes.mid(length);
    Scrambler(data[0], Kavo::MaskBlock(bytes), Scrambler::KeyInUse(data[0], key, item))
        .Apply(0, reinterpret_cast<uint8_t *>(payload.data()), payload.size());
    Stream(payload);
    return 0;
}
