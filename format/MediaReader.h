#pragma once

#include "MediaItem.h"
#include "PayloadSource.h"
#include "PlaybackOptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

class Fetcher;
class ReaderHost;
class Scrambler;

// Reads one media file: opens and checks it, and serves its payload to
// FFmpeg's I/O callbacks, unscrambled, waiting while the fetcher has not yet
// written the bytes asked for. Everything here runs on the decoder thread;
// the file object is shared with the fetcher's thread under its FileLock().
class MediaReader : public PayloadSource {
public:
    MediaReader(Fetcher &fetcher, ReaderHost &host);
    ~MediaReader() override;

    // The course whose items are read next: its 12-byte id (compared with
    // file headers), its storage folder and its 31-byte content key.
    void SetCourse(const QByteArray &courseId, const QString &folder, const QByteArray &contentKey);

    // Chooses the variant, names and opens the file, prepares the fetcher,
    // waits for the first bytes, reads and checks the header. Throws EX: 11
    // when the file cannot be opened (a missing file is created only for a
    // fetcher that fills it), 15 when it is shorter than declared and
    // nothing will fetch the rest.
    void OpenMediaFile(const MediaItem &item, const PlaybackOptions &options = {});
    void Close();

    int Read(uint8_t *buffer, int size) override;
    int64_t Seek(int64_t offset, int whence) override;

    // The file name of an item: its id in lowercase hexadecimal, "L" for the
    // low-complexity variant, ".kavo".
    static QString FileName(const QByteArray &itemId, bool low);

    int Version() const { return version; }
    int HeaderLength() const { return headerLength; }
    // What the item declares; TotalSize adds the header length.
    int64_t PayloadSize() const { return payloadSize; }
    int64_t TotalSize() const { return totalSize; }
    // The payload bytes that can arrive: the declared size while the fetcher
    // fills the file, at most what the file holds when nothing will. The
    // answer to FFmpeg's size query.
    int64_t ReachableSize() const;
    int64_t Position() const { return position; }
    QFile &File() { return file; }

private:
    Fetcher &fetcher;
    ReaderHost &host;
    QByteArray courseId;
    QString folder;
    QByteArray contentKey; // never printed nor logged

    int version = 0;
    int headerLength = 0;
    int64_t payloadSize = 0;
    int64_t totalSize = 0;                // payload size plus header length
    int64_t position = 0;                 // next payload byte to read
    int cacheMiB = 2;                     // of the open item's options
    std::unique_ptr<Scrambler> scrambler; // keyed from the open file's header
    QFile file;                           // position used only under fetcher.FileLock()
};
