#pragma once

#include <QList>
#include <QString>

// Caption files (WebVTT and SubRip) read through FFmpeg's own demuxers and
// text decoders, so the timing and entity rules are FFmpeg's, not ours.
// No widgets, no settings: the player area and the transcript show what
// Parse gives, and the full-text index takes the same cues.
namespace Captions {

struct Cue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text; // plain text; lines separated by '\n'
};

struct Result {
    QList<Cue> cues; // by start time
    QString error;   // empty on success; says why the file was refused
    bool Ok() const { return error.isEmpty(); }
};

// A caption file larger than this is refused unread: a lesson's captions
// are tens of kilobytes.
constexpr qint64 maxFileBytes = 8 * 1024 * 1024;

// Reads the file; the format comes from its ending (".vtt", ".srt"), else
// from its contents. A file that cannot be read or holds no cue is refused.
Result Parse(const QString &path);

// The cue showing at ms (the last one started and not yet ended), or -1.
int At(const QList<Cue> &cues, qint64 ms);

// The caption file name ending FFmpeg is told to read it as, or an empty
// name for one this program does not take.
const char *FormatOf(const QString &name);

} // namespace Captions
