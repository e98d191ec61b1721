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

// A small tmpfs mounted on a folder for as long as it lives, to run out of
// room for real. Needs root (or the right to mount); isMounted says whether
// it could. Close every file on it before it goes.
class SmallDisk {
public:
    SmallDisk(const QString &folder, qint64 bytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    bool isMounted() const { return mounted; }
    // Fills what room is left with a file of its own; true when the disk
    // then refuses a write.
    bool Fill();
    // Frees the room Fill took.
    void Free();

private:
    QString folder;
    bool mounted = false;
};

// How many times longer the tests' waits may last: ORVELLA_WAIT_SCALE, 1 by
// default; sanitizer builds run many times slower.
int WaitScale();

namespace TestPaths {
// Source and build trees of the project, as the test runner passes them.
QString Source();
QString Binary();
} // namespace TestPaths

// A PNG file that is all header: it claims width × height pixels and holds
// no picture data. What a picture check sees of a picture bomb, in a few
// dozen bytes.
QByteArray PngHeaderOnly(int width, int height);
