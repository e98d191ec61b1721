#pragma once

// The media file format: a small container header in front of a scrambled
// payload, and the packet stream inside the payload, which FFmpeg reads
// through the input format "kavo" below. Layouts: docs/media-format.md.

extern "C" {
#include <libavformat/avformat.h>
}

#include "Formats.h"
#include "MediaFiles.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

namespace Kavo {
using Formats::idLength;
using MediaFiles::longHeader;
using MediaFiles::newestVersion;
using MediaFiles::shortHeader;
constexpr int maskLength = 127;
constexpr int digestLength = 32;
using Formats::contentKeyLength;
// Bytes the I/O context reads at a time; also how close to the end of the
// present bytes a read may come before it waits for more.
constexpr int ioBufferSize = 131072;
// A stored packet larger than this cannot enter FFmpeg's index (30-bit size).
constexpr uint32_t maxStoredSize = 0x3FFFFFFF;

// What a packet table may claim. Holding a table costs memory per packet, so
// one of more than plainTable packets must look like recorded sound and
// pictures: on average at least smallestPacket stored bytes per packet (an
// AAC frame of silence or an H.264 frame that repeats the last picture is
// about that small, and real streams are mostly far larger), and at least
// smallestByteRate bytes per second of the duration (1 kbit/s). Anything
// else is refused with implausibleTable before anything is held for it.
constexpr uint32_t plainTable = 65536;
constexpr int smallestPacket = 8;
constexpr int smallestByteRate = 128;
constexpr int implausibleTable = FFERRTAG('K', 'V', 'T', 'B');

// Header length by version byte (0 to 3), or -1 for a version beyond the
// table.
using MediaFiles::HeaderLength;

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

// One packet of the table, as the index gives it back.
struct KavoEntry {
    int64_t pos;       // payload offset of the stored packet, flags byte first
    int64_t timestamp; // microseconds
    uint32_t size;     // stored size, flags byte included
    uint32_t place;    // storage index, from 0
    uint8_t kind;      // KavoIndex::Kind
};

// The packet table held compactly: one 32-bit word per packet (its stored
// size and its kind) and, per block of 64 packets, where the block starts
// and how many audio packets lie before it. A packet costs a little over
// four bytes, at most about twice its own entry in the file; an entry is
// rebuilt from its block's start by adding at most 63 sizes.
class KavoIndex {
public:
    // The table's kinds; every other type of the file is a video packet
    // that is neither a plain frame nor a key frame.
    enum Kind : uint8_t { audio = 0, frame = 1, keyFrame = 2, otherVideo = 3 };
    static Kind KindOf(int type) { return type <= keyFrame ? Kind(type) : otherVideo; }

    // Allocates for total packets, audioCount of them audio; may throw
    // std::bad_alloc.
    KavoIndex(uint32_t total, uint32_t audioCount, int64_t audioTime, int64_t dataStart);
    // Packets go in in storage order, each with the sum of the stored sizes
    // before it.
    void Append(Kind kind, uint32_t size, int64_t sizesBefore);

    Kind KindAt(uint32_t place) const { return Kind(words[place] & 3); }
    uint32_t SizeAt(uint32_t place) const { return words[place] >> 2; }
    KavoEntry Entry(uint32_t place) const;
    // Storage index of audio packet k (k below the audio count).
    uint32_t AudioPlace(uint32_t k) const;

private:
    static constexpr int blockShift = 6;
    static constexpr uint32_t blockMask = (1u << blockShift) - 1;
    std::unique_ptr<uint32_t[]> words;      // size << 2 | kind, per packet
    std::unique_ptr<int64_t[]> blockStart;  // payload offset of each block's first packet
    std::unique_ptr<uint32_t[]> blockAudio; // audio packets before each block
    std::unique_ptr<uint32_t[]> audioPlace; // storage index of every 64th audio packet
    int64_t audioTime;
    int64_t dataStart;
    uint32_t filled = 0;
    uint32_t audioSeen = 0;
};

// The input format's private data, allocated zeroed by FFmpeg. Used only on
// the thread that calls FFmpeg with the format context, except that the
// index, fixed once the header is read, may be read from any thread until
// the format is closed.
struct KavoContext {
    const AVClass *avClass; // FFmpeg requires the class first
    KavoIndex *index;       // every packet in storage order; freed by kavo_read_close
    int reserved;
    int hasVideo;
    uint32_t total;      // packets in the table
    uint32_t cursor;     // storage index of the next packet to deliver
    int64_t audioTime;   // duration of one audio packet, microseconds
    uint64_t step;       // audio packets in five seconds
    uint32_t audioCount; // audio packets of the table
};

int kavo_probe(const AVProbeData *p);
int kavo_read_header(AVFormatContext *s);
int kavo_read_packet(AVFormatContext *s, AVPacket *pkt);
int kavo_read_close(AVFormatContext *s);
int kavo_read_seek(AVFormatContext *s, int stream_index, int64_t timestamp, int flags);

// The I/O callbacks over a PayloadSource (the opaque pointer).
int ReadPayload(void *opaque, uint8_t *buffer, int size);
int64_t SeekPayload(void *opaque, int64_t offset, int whence);
