#pragma once

#include "Fetcher.h"

#include <QMutex>
#include <atomic>

// The fetcher of a file that is already all there is: nothing is fetched,
// and the reader reads what the file holds.
class LocalFetcher : public Fetcher {
public:
    bool Fetches() const override { return false; }
    bool Prepare(QFile &file, const QString &name, int64_t payloadSize, int hostMask) override;
    int64_t Written() const override { return written; }
    int Error() const override { return 0; }
    QString Message() const override { return {}; }
    bool FirstData() const override { return true; }
    QMutex &FileLock() override { return lock; }

    // The version of a file from its first byte (3 for an empty file).
    // Throws EX 581 beyond the newest version this program reads.
    static int FileVersion(QFile &file);

private:
    std::atomic<int64_t> written{0}; // set by Prepare, read by the reader
    QMutex lock;
};
