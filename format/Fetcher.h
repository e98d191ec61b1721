#pragma once

#include "EX.h"
#include "ErrorCodes.h"

#include <QFile>
#include <QString>
#include <cstdint>

class QMutex;

// What the media file reader needs from whoever fills the file: the remote
// fetcher while an item streams, or LocalFetcher for a file that is all
// there is. The reader calls Prepare on its own thread while the fetcher is
// idle; the other calls are read while the fetcher's thread writes them, so
// implementations keep them atomic.
class Fetcher {
public:
    virtual ~Fetcher() = default;

    // Whether this fetcher brings missing bytes into a file. The reader opens
    // (and creates) a file for writing only when it does and the file lacks
    // bytes; otherwise read-only, and only what the file holds can arrive.
    virtual bool Fetches() const = 0;
    // Starts filling `file` (named `name`) up to its header plus payloadSize
    // bytes, from the content hosts in hostMask. The file is open for reading
    // and writing when bytes are missing and Fetches() holds, else read-only.
    // True when the header is already in the file. Throws EX 581 for a file
    // of a newer version, EX 14 when the volume lacks space.
    virtual bool Prepare(QFile &file, const QString &name, int64_t payloadSize, int hostMask) = 0;
    // Bytes the file holds, header included; only grows, except when the
    // content host orders the file fetched anew.
    virtual int64_t Written() const = 0;
    // 0, or the code that ended fetching.
    virtual int Error() const = 0;
    // With Error(): the failure as the user is told it (detail and text of
    // its code). The default names the file's own error.
    virtual EX Failure(const QFile &file) const;
    // The last message for the user, or empty.
    virtual QString Message() const = 0;
    // Bytes were written since Prepare, or the header was already there.
    virtual bool FirstData() const = 0;
    // Guards the file's position: every seek-then-read or seek-then-write
    // runs under it.
    virtual QMutex &FileLock() = 0;
    // Decoder thread, at teardown: ends any transfer and returns once
    // nothing writes the file any more.
    virtual void Halt() {}

    // Where the bytes present toward `at` end: the end of the part whose
    // filling reaches `at` (file offsets, header included). A fetcher that
    // only appends has one part, the file's prefix.
    virtual int64_t Front(int64_t at) const {
        (void)at;
        return Written();
    }
    // Decoder thread, while the reader waits for the byte at `at`: a
    // fetcher able to fetch from any byte goes there when `at` lies too far
    // beyond what it is filling. True when it starts a new part at `at`, so
    // that the bytes present from `at` on are Front(at) - at once Front(at)
    // has passed `at`.
    virtual bool Want(int64_t at) {
        (void)at;
        return false;
    }
    // Whether Want can move the filling, so that a seek beyond the present
    // part is worth making.
    virtual bool Jumps() const { return false; }
    // Reads up to n bytes at file offset `at` from wherever they lie; fewer
    // when the present part ends sooner. The caller holds FileLock(). Throws
    // EX 12 with the failing file's error.
    virtual qint64 ReadAt(QFile &file, int64_t at, char *buffer, qint64 n);
};

inline qint64 Fetcher::ReadAt(QFile &file, int64_t at, char *buffer, qint64 n) {
    if (!file.seek(at)) throw EX(ErrorCode::FileRead, file.error());
    const qint64 got = file.read(buffer, n);
    if (got < 0) throw EX(ErrorCode::FileRead, file.error());
    return got;
}

inline EX Fetcher::Failure(const QFile &file) const {
    return EX(Error(), file.error());
}
