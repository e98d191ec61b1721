#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Media fixtures made at test time with the ffmpeg CLI, and the framemd5
// lists that serve as the oracle for what our files decode to.
namespace Fixtures {
struct Result {
    int exit = -1;
    QByteArray out;
    QByteArray err;
};
Result Run(const QString &program, const QStringList &args);

// A few seconds of lavfi test picture (160x120, 25 frames a second) and
// sine tone, encoded with `codecs` (ffmpeg output options) into path.
bool Clip(const QString &path, bool video, bool audio, const QStringList &codecs, int seconds = 3);

// The per-frame hashes of a framemd5 list, by media type ("audio", "video"),
// in order.
QMap<QString, QStringList> Hashes(const QByteArray &framemd5);
// ffmpeg's own decode of a source file.
QByteArray SourceFrames(const QString &path);
} // namespace Fixtures
