#pragma once

#include <QString>
#include <QTemporaryDir>

// A private data folder for one test: the program's local data location
// (and so its database) lives inside it, never in the user's home. On
// Windows the location is Qt's test-mode folder instead, emptied before and
// after (storeFolder() names it).
class TempDataDir {
public:
    TempDataDir();
    ~TempDataDir();
    bool isValid() const { return dir.isValid(); }
    QString path() const { return dir.path(); }
    // The folder that holds the database file.
    QString storeFolder() const;

private:
    QTemporaryDir dir;
    QByteArray previous;
};

// While it lives, the calling thread obeys file permissions even when the
// tests run as root (which may otherwise write into a file of mode 0444 or a
// folder of mode 0555): it sets the capabilities that override them aside.
// Per thread: use the files on the thread that made it.
class ObeyFileModes {
public:
    ObeyFileModes();
    ~ObeyFileModes();
    ObeyFileModes(const ObeyFileModes &) = delete;
    ObeyFileModes &operator=(const ObeyFileModes &) = delete;

private:
    bool restore = false;
};

// How many times longer the tests' waits may last: ORVELLA_WAIT_SCALE, 1 by
// default; sanitizer builds run many times slower.
int WaitScale();

namespace TestPaths {
// Source and build trees of the project, as the test runner passes them.
QString Source();
QString Binary();
} // namespace TestPaths
