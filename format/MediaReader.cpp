#include "MediaReader.h"

#include "EX.h"
#include "ErrorCodes.h"
#include "Fetcher.h"
#include "Kavo.h"
#include "ReaderHost.h"
#include "Scrambler.h"

#include <QDir>
#include <QMutexLocker>
#include <QThread>
#include <algorithm>

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
}

namespace {
constexpr int pollMs = 50; // how often a wait looks at the fetcher again
constexpr double mebibyte = 1048576.0;

// Whether the file holds its header and the whole payload already.
bool Complete(const QString &path, int64_t payloadSize) {
    QFile file(path);
    char first = 0;
    if (!file.open(QIODevice::ReadOnly) || file.read(&first, 1) != 1) return false;
    const int length = Kavo::HeaderLength(uint8_t(first));
    return length > 0 && file.size() >= length + payloadSize;
}
} // namespace

MediaReader::MediaReader(Fetcher &files, ReaderHost &owner) : fetcher(files), host(owner) {}

MediaReader::~MediaReader() = default;

void MediaReader::SetCourse(const QByteArray &id, const QString &storage, const QByteArray &key) {
    courseId = id;
    folder = storage;
    contentKey = key;
}

QString MediaReader::FileName(const QByteArray &itemId, bool low) {
    return MediaFiles::Name(itemId, low);
}

void MediaReader::OpenMediaFile(const MediaItem &item, const PlaybackOptions &options) {
    Close();
    cacheMiB = options.cacheMiB;
    const bool low = options.low && item.size[1] != 0;
    payloadSize = item.size[low ? 1 : 0];
    const QString name = FileName(item.id, low);
    file.setFileName(QDir(folder).filePath(name));
    // Written only when there is something to fetch into it: a complete file
    // plays from read-only storage, and a missing one that nothing will
    // fetch is not left behind as an empty file.
    const bool append = fetcher.Fetches() && !Complete(file.fileName(), payloadSize);
    // Unbuffered: the fetcher appends through this very object, and a read
    // must see the disk, not a buffer filled before the append.
    const QIODevice::OpenMode mode = append ? QIODevice::ReadWrite : QIODevice::ReadOnly;
    if (!file.open(mode | QIODevice::Unbuffered)) throw EX(ErrorCode::FileOpen, file.error());

    if (!fetcher.Prepare(file, name, payloadSize, item.cdn[low ? 1 : 0])) {
        while (!fetcher.FirstData()) {
            if (host.Stopping()) throw EX(ErrorCode::Stopped);
            if (fetcher.Error()) throw fetcher.Failure(file);
            host.Loading(0, fetcher.Message());
            QThread::msleep(pollMs);
        }
    }

    QByteArray header(Kavo::longHeader, '\0');
    qint64 got;
    {
        QMutexLocker locked(&fetcher.FileLock());
        if (!file.seek(0)) throw EX(ErrorCode::FileRead, file.error());
        got = file.read(header.data(), header.size());
    }
    if (got < 0) throw EX(ErrorCode::FileRead, file.error());
    if (got < Kavo::shortHeader) throw EX(ErrorCode::FileRead, 99);
    header.truncate(int(got));

    version = Kavo::CheckHeader(header, courseId, item.id);
    headerLength = Kavo::HeaderLength(version);
    scrambler = std::make_unique<Scrambler>(version, Kavo::MaskBlock(header),
                                            Scrambler::KeyInUse(version, contentKey, item.id));
    totalSize = payloadSize + headerLength;
    position = 0;
    // Waiting would never end: say at once that the file is broken.
    if (!fetcher.Fetches() && fetcher.Written() < totalSize) throw EX(ErrorCode::FileParse);
}

int64_t MediaReader::ReachableSize() const {
    if (fetcher.Fetches()) return payloadSize;
    return std::clamp<int64_t>(fetcher.Written() - headerLength, 0, payloadSize);
}

void MediaReader::Close() {
    file.close();
    scrambler.reset();
    version = headerLength = 0;
    payloadSize = totalSize = position = 0;
}

int MediaReader::Read(uint8_t *buffer, int size) {
    if (host.Stopping()) throw EX(ErrorCode::Stopped);
    const int64_t P = position;
    const int64_t at = headerLength + P;
    int64_t D = fetcher.Front(at);
    // D counts the header and P does not: compared as they stand, the wait
    // starts and ends up to one header length early. A file that already
    // holds its end has nothing to wait for: waiting for the queue to drain
    // there would starve the last pictures of every item.
    if (D - P < Kavo::ioBufferSize && D < totalSize) {
        host.WaitDrained();
        const double cache = double(cacheMiB) * mebibyte;
        // Far beyond the part being filled (a seek ahead of the download)
        // the fetcher may start a part of its own at `at`: then the bytes
        // from `at` on are what the wait is for.
        const bool jumped = D <= at && fetcher.Want(at);
        const int64_t D0 = jumped ? at : D;
        const double need = jumped ? std::min(double(totalSize - at), cache)
                                   : std::min(double(headerLength + ReachableSize() - D),
                                              std::max(double(P - D), 0.0) + cache);
        for (;;) {
            if (host.Stopping()) throw EX(ErrorCode::Stopped);
            if (host.SeekRequested()) break;
            D = fetcher.Front(at);
            const double got = double(std::max<int64_t>(D - D0, 0));
            if (got >= need) break;
            if (fetcher.Error()) throw fetcher.Failure(file);
            host.Loading(got / need, fetcher.Message());
            QThread::msleep(pollMs);
        }
        host.Loading(1.0, QString());
        if (host.SeekRequested()) return AVERROR(EAGAIN);
    }

    // Bytes after the payload are none of the stream's.
    const qint64 wanted = std::clamp<int64_t>(ReachableSize() - P, 0, size);
    qint64 n;
    {
        QMutexLocker locked(&fetcher.FileLock());
        n = fetcher.ReadAt(file, at, reinterpret_cast<char *>(buffer), wanted);
    }
    scrambler->Apply(P, buffer, n);
    position = P + n;
    return n ? int(n) : AVERROR_EOF;
}

int64_t MediaReader::Seek(int64_t offset, int whence) {
    if (host.Stopping()) throw EX(ErrorCode::Stopped);
    // The declared size while the file still grows; what it holds when it
    // will not.
    if (whence & AVSEEK_SIZE) return ReachableSize();
    position = offset;
    return 0;
}
