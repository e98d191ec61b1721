#pragma once

#include "EX.h"

#include <cstdint>
#include <optional>

// What the I/O callbacks of FFmpeg read the payload from. Read and Seek may
// throw EX; the callbacks catch it, keep it here and return an FFmpeg error,
// and whoever called FFmpeg rethrows it once FFmpeg has returned, so that no
// exception unwinds through FFmpeg's C frames.
class PayloadSource {
public:
    virtual ~PayloadSource() = default;

    // Places up to size clear payload bytes in buffer; returns their count,
    // AVERROR_EOF or AVERROR(EAGAIN).
    virtual int Read(uint8_t *buffer, int size) = 0;
    // AVSEEK_SIZE answers the payload size; anything else moves the position.
    virtual int64_t Seek(int64_t offset, int whence) = 0;

    // The first failure wins: later ones are consequences of it.
    void Keep(const EX &e) {
        if (!kept) kept = e;
    }
    // Throws the kept failure, if any, and forgets it.
    void RethrowKept() {
        if (!kept) return;
        EX e = *kept;
        kept.reset();
        throw e;
    }
    bool HasKept() const { return kept.has_value(); }

private:
    // Written and read on the thread that calls FFmpeg (FFmpeg calls back on it).
    std::optional<EX> kept;
};
