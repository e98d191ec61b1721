// libFuzzer target over the media file parsers: the container header check,
// payload unscrambling, the media file reader's answers, and the input
// format "kavo" fed through the real I/O callbacks (open, read every packet,
// seek by each rule); and over course pictures and text pages.
//
// An input that starts with 0xFE is a picture file (the rest of it), put
// through the picture rule; one that starts with 0xFD is a text page (rich
// text with pictures, links and entities; "OUTSIDE" stands for a picture
// outside the course's folder), shown by the text view and made safe for
// labels.
// An input that starts with a version byte is taken as a whole media file of
// the course and item below: read from memory, and from disk through the
// reader with a declared size taken from its last byte. An input that starts
// with 0xFF is a large packet stream in short: its last few bytes repeated
// up to 2 MiB, so that huge tables are reached from small inputs.
// Anything else is a bare packet stream. Counter mode makes a flipped
// payload byte a flipped packet-stream byte, so the mutations of whole files
// reach the stream parser unblurred.
//
// Beyond crashes, the target stops on two faults of its own: a size answer
// beyond what the file can give, and a stream that held far more memory
// than its bytes while it was opened (everything when it was refused).

#include "EX.h"
#include "FuzzPages.h"
#include "Kavo.h"
#include "LocalFetcher.h"
#include "MediaReader.h"
#include "MemorySource.h"
#include "Scrambler.h"
#include "ToolHost.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sanitizer/allocator_interface.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617283940");
const QByteArray key =
    QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddee");
constexpr int expandedMost = 2 << 20;

// Live and peak heap bytes, from the sanitizer's allocation hooks. The
// target runs on one thread; relaxed atomics keep the hooks honest anyway.
std::atomic<int64_t> liveBytes{0};
std::atomic<int64_t> peakBytes{0};

void OnMalloc(const volatile void *, size_t size) {
    const int64_t live =
        liveBytes.fetch_add(int64_t(size), std::memory_order_relaxed) + int64_t(size);
    if (live > peakBytes.load(std::memory_order_relaxed))
        peakBytes.store(live, std::memory_order_relaxed);
}
void OnFree(const volatile void *p) {
    if (p)
        liveBytes.fetch_sub(int64_t(__sanitizer_get_allocated_size(const_cast<const void *>(p))),
                            std::memory_order_relaxed);
}

[[noreturn]] void Finding(const char *what, int64_t a, int64_t b) {
    std::fprintf(stderr, "finding: %s (%lld, %lld)\n", what, static_cast<long long>(a),
                 static_cast<long long>(b));
    std::abort();
}

// Opens the stream over the source, reads it through and seeks by each rule.
void Stream(PayloadSource &source) {
    const int64_t payload = source.Seek(0, AVSEEK_SIZE);
    auto *buffer = static_cast<uint8_t *>(av_malloc(4096));
    AVIOContext *io =
        avio_alloc_context(buffer, 4096, 0, &source, ReadPayload, nullptr, SeekPayload);
    AVFormatContext *s = avformat_alloc_context();
    s->pb = io;
    s->flags |= AVFMT_FLAG_CUSTOM_IO;
    const int64_t before = liveBytes;
    peakBytes = before;
    const int opened = avformat_open_input(&s, nullptr, Kavo::InputFormat(), nullptr);
    // A refused stream held nothing for its table; an opened one less than
    // its bytes (a compact entry a packet, an index entry a second).
    const int64_t held = peakBytes - before;
    const int64_t allowed = opened < 0 ? (1 << 20) + payload / 4 : (4 << 20) + payload;
    if (held > allowed) Finding("memory held while opening", held, payload);
    if (opened >= 0) {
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
    source.RethrowKept();
}

// The whole file from disk through the reader, declared a little shorter,
// as long as, or a little longer than its payload.
void ThroughReader(const QByteArray &bytes, int headerLength) {
    static QTemporaryDir folder(QDir::tempPath() + "/fuzz_kavo-XXXXXX");
    static LocalFetcher fetcher;
    static ToolHost host;
    {
        QFile file(QDir(folder.path()).filePath(MediaReader::FileName(item, false)));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        file.write(bytes);
    }
    const int64_t held = bytes.size() - headerLength;
    MediaItem m;
    m.id = item;
    m.size[0] = std::max<int64_t>(0, held + int8_t(bytes[bytes.size() - 1]) % 9);
    MediaReader reader(fetcher, host);
    reader.SetCourse(course, folder.path(), key);
    try {
        reader.OpenMediaFile(m);
        const int64_t size = reader.Seek(0, AVSEEK_SIZE);
        if (size < 0 || size > held || size > m.size[0]) Finding("size answer", size, held);
        Stream(reader);
        // Reads at the edges of what there is return no more than is left.
        uint8_t chunk[512];
        for (int64_t at : {int64_t(0), size / 2, size - 1, size, size + 1}) {
            reader.Seek(std::max<int64_t>(at, 0), SEEK_SET);
            const int n = reader.Read(chunk, sizeof chunk);
            const int64_t left = std::max<int64_t>(size - std::max<int64_t>(at, 0), 0);
            if (n > left || (n < 0 && n != AVERROR_EOF)) Finding("read beyond the file", n, left);
        }
    } catch (const EX &) {
        // Refused files are the common case.
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    av_log_set_level(AV_LOG_QUIET);
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    FuzzPagesInitialize();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    if (size >= 1 && data[0] == 0xFE) {
        FuzzPicture(bytes.mid(1));
        return 0;
    }
    if (size >= 1 && data[0] == 0xFD) {
        FuzzPage(bytes.mid(1));
        return 0;
    }
    if (size >= 6 && data[0] == 0xFF) {
        // 0xFF, unit length - 1 (low three bits), repeats (three bytes), then
        // the stream, whose last unit is repeated.
        const int unit = (data[1] & 7) + 1;
        QByteArray stream = bytes.mid(5);
        const int repeats = std::min<int>(data[2] << 16 | data[3] << 8 | data[4],
                                          (expandedMost - stream.size()) / unit);
        if (stream.size() >= unit && repeats > 0)
            stream.append(stream.right(unit).repeated(repeats));
        MemorySource source(stream);
        Stream(source);
        return 0;
    }
    if (size == 0 || data[0] > Kavo::newestVersion) {
        MemorySource source(bytes);
        Stream(source);
        return 0;
    }
    bool checked = true;
    try {
        Kavo::CheckHeader(bytes.left(Kavo::longHeader), course, item);
    } catch (const EX &) {
        // Refused headers are the common case; the payload is read anyway.
        checked = false;
    }
    const int length = Kavo::HeaderLength(data[0]);
    if (data[0] == 0 || int(size) < length) return 0;
    if (checked) ThroughReader(bytes, length);
    QByteArray payload = bytes.mid(length);
    Scrambler(data[0], Kavo::MaskBlock(bytes), Scrambler::KeyInUse(data[0], key, item))
        .Apply(0, reinterpret_cast<uint8_t *>(payload.data()), payload.size());
    MemorySource source(payload);
    Stream(source);
    return 0;
}
