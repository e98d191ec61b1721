#pragma once

#include "LocalFetcher.h"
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

// A clip of `seconds` in `folder`; width 0 for sound only; packed in the
// given container version (versions 1 and 2 with an all-zero content key).
// With reordered, the pictures are encoded with B-frames, as ordinary
// encoders do. `pictures` names FFmpeg's test source: "testsrc2" moves more
// and weighs about ten times as much, like a real course video. Fails the
// calling test (QVERIFY) when a tool fails.
Clip Make(const QString &folder, const QString &itemHex, int seconds, int width, int height,
          int version = 3, bool reordered = false, const QString &pictures = "testsrc");

// Writes clear bytes over the packet stream of a packed file at payload
// position `at`, scrambling them as the file's header says.
bool Overwrite(const QString &path, qint64 at, const QByteArray &clear);
// Cuts the file to `bytes`, keeping what the item declares.
bool Truncate(const QString &path, qint64 bytes);

// A fetcher that is filling the file but brings nothing more: a cut file
// then plays as one whose fetching has stalled.
class StalledFetcher : public LocalFetcher {
public:
    bool Fetches() const override { return true; }
};
} // namespace EngineFixtures
