#pragma once

#include <QByteArray>
#include <QString>
#include <cstdio>

struct VerifyOptions {
    QString file;          // <24 hex digits>[L].kavo
    QByteArray courseId;   // 12 bytes
    QByteArray contentKey; // 31 bytes; versions 1 and 2 only
};

// Reads a media file through the player's own reader and input format,
// decodes every packet and writes one line per decoded frame in the form of
// FFmpeg's framemd5 muxer (audio as 16-bit PCM, video as raw pictures), so
// that it compares with `ffmpeg -i source -f framemd5 -`. Throws PackError.
class Verifier {
public:
    static void Verify(const VerifyOptions &options, const QString &output);
};
