#include "LocalFetcher.h"

#include "EX.h"
#include "ErrorCodes.h"
#include "Kavo.h"

#include <QFile>
#include <QMutexLocker>

int LocalFetcher::FileVersion(QFile &file) {
    if (file.size() <= 0) return Kavo::newestVersion;
    char first = 0;
    if (!file.seek(0) || file.read(&first, 1) != 1) throw EX(ErrorCode::FileRead, file.error());
    // Unsigned: a byte of 128 or more is a version from the future, not an
    // index below the header-length table.
    const int version = uint8_t(first);
    if (version > Kavo::newestVersion) throw EX(ErrorCode::NeedsNewer);
    return version;
}

bool LocalFetcher::Prepare(QFile &file, const QString &, int64_t, int) {
    QMutexLocker locked(&lock);
    FileVersion(file);
    written = file.size();
    return true;
}
