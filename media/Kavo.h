#pragma once

// The media file format: a small container header in front of a scrambled
// payload, and the packet stream inside the payload, which FFmpeg reads
// through the input format "kavo" below. Layouts: docs/media-format.md.

extern "C" {
#include <libavformat/avformat.h>
}

#include "Formats.h"

#include <QByteArray>
#include <cstdint>

namespace Kavo {
constexpr int newestVersion = 3;
// Header lengths: versions 1 and 3, and version 2 with its two spare bytes.
constexpr int shortHeader = 184;
constexpr int longHeader = 186;
using Formats::idLength;
constexpr int maskLength = 127;
constexpr int digestLength = 32;
using Formats::contentKeyLength;
// Bytes the I/O context reads at a time; also how close to the end of the
// present bytes a read may come before it waits for more.
constexpr int ioBufferSize = 131072;
// A stored packet larger than this cannot enter FFmpeg's index (30-bit size).
constexpr uint32_t maxStoredSize = 0x3FFFFFFF;

// Header length by version byte (0 to 3), or -1 for a version beyond the
// table.
int HeaderLength(int version);

// The version-specific checks of a header whose first HeaderLength bytes are
// present: ids against the course and item, the SHA-256 digest. Returns the
// version. Throws EX 15 on a mismatch (and for version 0, which has no
// check), EX 581 for a version this program does not know, EX 12/99 when
// the header is shorter than its version needs.
int CheckHeader(const QByteArray &header, const QByteArray &courseId, const QByteArray &itemId);
// The mask block of a checked header.
QByteArray MaskBlock(const QByteArray &header);
// A complete header for a new file; the mask block is the caller's.
QByteArray MakeHeader(int version, const QByteArray &courseId, const QByteArray &itemId,
                      const QByteArray &mask);

// What the stream header of a packet stream says.
struct StreamInfo {
    uint8_t reserved = 0;
    bool hasVideo = false;
    uint32_t duration = 0; // whole seconds
    uint32_t audioCount = 0;
    uint16_t sampleFormat = 0; // FFmpeg's AVSampleFormat number
    QByteArray audioConfig;    // AudioSpecificConfig
    uint16_t channels = 0;
    uint16_t sampleRate = 0;
    uint32_t videoCount = 0;
    uint16_t pixelFormat = 0; // FFmpeg's AVPixelFormat number
    QByteArray videoConfig;   // avcC record
    uint16_t width = 0;
    uint16_t height = 0;
};
QByteArray StreamHeader(const StreamInfo &info);

// The packet flags a stored flags byte may set; the others (such as
// "trusted", which lets a decoder follow pointers out of the packet) are
// FFmpeg's own business and dropped.
constexpr int storedFlags =
    AV_PKT_FLAG_KEY | AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD | AV_PKT_FLAG_DISPOSABLE;

// Packet types of the table.
enum PacketType : uint8_t { audioPacket = 0, videoFrame = 1, videoKeyFrame = 2 };
// Appends one table entry, its size in the narrowest width that holds it.
void AppendEntry(QByteArray &table, PacketType type, uint32_t storedSize);

// The input format, handed to avformat_open_input once ProbePayload
// recognised a payload.
const AVInputFormat *InputFormat();
// Reads the first bytes through pb and rewinds (inside the I/O buffer, so no
// second read happens). Returns the input format when kavo_probe accepts
// them, else null with *result set to FFmpeg's read error or
// AVERROR_INVALIDDATA.
const AVInputFormat *ProbePayload(AVIOContext *pb, int *result);
} // namespace Kavo

// One packet of the table.
struct KavoEntry {
    int64_t pos;       // payload offset of the stored packet, flags byte first
    int64_t timestamp; // microseconds
    uint32_t size;     // stored size, flags byte included
    uint32_t place;    // storage index, from 0
    uint8_t type;      // Kavo::PacketType
};

// The input format's private data, allocated zeroed by FFmpeg. Used only on
// the thread that calls FFmpeg with the format context.
struct KavoContext {
    const AVClass *avClass; // FFmpeg requires the class first
    KavoEntry *table;       // every packet in storage order; freed by kavo_read_close
    KavoEntry **audio;      // the audio packets in stream order, pointing into table
    int reserved;
    int hasVideo;
    uint32_t total;      // packets in the table
    uint32_t cursor;     // storage index of the next packet to deliver
    int64_t audioTime;   // duration of one audio packet, microseconds
    uint64_t step;       // audio packets in five seconds
    uint32_t audioCount; // entries of audio
};

int kavo_probe(const AVProbeData *p);
int kavo_read_header(AVFormatContext *s);
int kavo_read_packet(AVFormatContext *s, AVPacket *pkt);
int kavo_read_close(AVFormatContext *s);
int kavo_read_seek(AVFormatContext *s, int stream_index, int64_t timestamp, int flags);

// The I/O callbacks over a PayloadSource (the opaque pointer).
int ReadPayload(void *opaque, uint8_t *buffer, int size);
int64_t SeekPayload(void *opaque, int64_t offset, int whence);
