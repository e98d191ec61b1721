#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>

// What the user has watched: the position each item was left at, the
// watched intervals of the item on show, reported when it closes, and the
// parts of each item ever watched; the text pages read, the item last left
// in each course; and when each exam was last attempted. GUI thread only.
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

// The parts of the item watched in any run, as sorted intervals that
// neither overlap nor touch; empty when none.
Intervals WatchedParts(const QByteArray &itemId);
// Adds a run's intervals to the item's watched parts.
bool AddWatched(const QByteArray &itemId, const Intervals &intervals);
// The watched parts of every item, by item id: one read for a course's rows.
QHash<QByteArray, Intervals> AllWatched();
// The union of intervals: sorted, overlapping and touching ones joined,
// backwards ones left out.
Intervals Merge(Intervals intervals);
// Seconds the merged intervals cover.
int Seconds(const Intervals &merged);

// Text pages the user has opened.
bool SaveRead(const QByteArray &pageId);
QSet<QByteArray> ReadPages();

// The item the user was last on in a course (lid, cid); empty when none.
bool SaveLast(const QByteArray &lid, const QByteArray &cid, const QByteArray &itemId);
QByteArray LastItem(const QByteArray &lid, const QByteArray &cid);

// Adds the interval from start to end (seconds) when it spans more than one
// unit; its ends are rounded to units, halves away from zero.
void Close(Intervals &intervals, int startSeconds, int endSeconds);
// The watch report's payload: the item id, then each interval's two units
// as big-endian 16-bit numbers.
QByteArray Payload(const QByteArray &itemId, const Intervals &intervals);
} // namespace ProgressStore
