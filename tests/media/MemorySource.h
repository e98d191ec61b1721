#pragma once

#include "PayloadSource.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

// A clear payload in memory, of which only the first `present` bytes can be
// read (all when negative); a read past `failAt` throws that failure, the
// way the reader throws when the fetcher fails.
class MemorySource : public PayloadSource {
public:
    explicit MemorySource(QByteArray content) : bytes(std::move(content)) {}

    int Read(uint8_t *buffer, int size) override {
        if (failAt >= 0 && position + size > failAt) throw failure;
        const int64_t end = present < 0 ? bytes.size() : std::min<int64_t>(present, bytes.size());
        const int n = int(std::max<int64_t>(0, std::min<int64_t>(size, end - position)));
        std::memcpy(buffer, bytes.constData() + position, size_t(n));
        position += n;
        return n ? n : AVERROR_EOF;
    }
    int64_t Seek(int64_t offset, int whence) override {
        if (whence & AVSEEK_SIZE) return bytes.size();
        position = offset;
        return 0;
    }

    QByteArray bytes;
    int64_t position = 0;
    int64_t present = -1;
    int64_t failAt = -1;
    EX failure{12, 7};
};
