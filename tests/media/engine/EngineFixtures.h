#pragma once

#include "MediaReader.h"

#include <QByteArray>
#include <QString>

// Media files for the engine's tests, made at test time: the ffmpeg CLI
// renders a test pattern with a tone (key frame every second), and
// orvella-pack packs it for the test course.
namespace EngineFixtures {
QByteArray CourseId();

struct Clip {
    QString path; // the media file
    MediaItem item;
};

// A clip of `seconds` in `folder`; width 0 for sound only. Fails the
// calling test (QVERIFY) when a tool fails.
// With reordered, the pictures are encoded with B-frames, as ordinary
// encoders do.
Clip Make(const QString &folder, const QString &itemHex, int seconds, int width, int height,
          bool reordered = false);

// Writes clear bytes over the packet stream of a packed file at payload
// position `at`, scrambling them as the file's header says.
bool Overwrite(const QString &path, qint64 at, const QByteArray &clear);
// Cuts the file to `bytes`, keeping what the item declares.
bool Truncate(const QString &path, qint64 bytes);
} // namespace EngineFixtures
