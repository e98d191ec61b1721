#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>

// A failure of the tool, with the one line the user reads.
struct PackError {
    QString message;
};

// A file name as FFmpeg's file functions take it: UTF-8 on Windows, where
// the local code page cannot spell every name (a Farsi folder under an
// English code page); the file system's own encoding elsewhere.
inline QByteArray AvFileName(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

struct PackOptions {
    QString input;
    QString outDir = ".";
    int version = 3;
    bool low = false;      // write the low-complexity variant ("L" file)
    QByteArray courseId;   // 12 bytes
    QByteArray itemId;     // 12 bytes
    QByteArray contentKey; // 31 bytes; versions 1 and 2 only. Never printed.
};

struct PackResult {
    QString path;
    int64_t payloadSize = 0; // the item's "size"
    int64_t timeMs = 0;      // the item's "time"
    int rotation = 0;        // degrees clockwise the pictures are meant to be turned
    QByteArray cover;        // an audio file's cover picture, or empty
    QString coverSuffix;     // its file name suffix: "jpg" or "png"
};

// Builds a media file from an MP4 or MKV holding AAC audio and, optionally,
// H.264 video: the packets go unchanged into a packet stream, interleaved by
// the time each picture is shown, with silence where the sound is shorter
// than the pictures, and the payload is scrambled for the chosen version. The file appears
// under its proper name only once it is complete. Throws PackError.
class Packer {
public:
    static PackResult Pack(const PackOptions &options);
};
