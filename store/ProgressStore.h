#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

// What the user has watched: the position each item was left at, and the
// watched intervals of the item on show, reported when it closes; and when
// each exam was last attempted. GUI thread only.
namespace ProgressStore {
// Watched intervals count in units of this many seconds.
constexpr int unitSeconds = 5;
using Intervals = QList<QPair<qint16, qint16>>; // in units

// Seconds the item was left at; 0 when never stored.
int Position(const QByteArray &itemId);
bool SavePosition(const QByteArray &itemId, int seconds);

// When the exam was last attempted, so a retake wait survives a restart:
// seconds since 1970-01-01 UTC, 0 when never attempted.
qint64 LastAttempt(const QByteArray &examId);
bool SaveAttempt(const QByteArray &examId, qint64 time);

// Adds the interval from start to end (seconds) when it spans more than one
// unit; its ends are rounded to units, halves away from zero.
void Close(Intervals &intervals, int startSeconds, int endSeconds);
// The watch report's payload: the item id, then each interval's two units
// as big-endian 16-bit numbers.
QByteArray Payload(const QByteArray &itemId, const Intervals &intervals);
} // namespace ProgressStore
