/*
 * Keeps reading and viewing progress in the shared metas table, one key per kind: positions and
 * exam attempt times share key 0, watched parts use key 2, first page openings key 3, and each
 * course's last item key 4. Watched parts are pairs of unit indexes. Close turns a span of seconds
 * into a pair, Merge sorts and joins pairs, and AddWatched merges new pairs into the stored ones
 * and keeps their total seconds in num. Payload lays pairs out behind the item id in the same form
 * Pack uses.
 */
#include "ProgressStore.h"

#include "Formats.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {
// Keys of the metas rows kept here (1 is OwnFiles'): positions and exam
// attempts share key 0, each under its item's id.
constexpr int watchedKey = 2; // buf: the watched parts, big-endian unit pairs
constexpr int readKey = 3;    // num: when the page was first opened, ms
constexpr int lastKey = 4;    // id: lid + cid; buf: the item's id; num: when, ms

QByteArray Pack(const ProgressStore::Intervals &intervals) {
    QByteArray bytes;
    for (const auto &pair : intervals) {
        // Each pair takes four bytes, start then end, as big-endian 16-bit values: (3, 7) becomes
        // 00 03 00 07.
        char unit[4];
        qToBigEndian<qint16>(pair.first, unit);
        qToBigEndian<qint16>(pair.second, unit + 2);
        bytes.append(unit, 4);
    }
    return bytes;
}

ProgressStore::Intervals Unpack(const QByteArray &bytes) {
    ProgressStore::Intervals intervals;
    // Bytes at the end that fall short of a whole pair are dropped.
    for (int at = 0; at + 4 <= bytes.size(); at += 4)
        intervals << qMakePair(qFromBigEndian<qint16>(bytes.constData() + at),
                               qFromBigEndian<qint16>(bytes.constData() + at + 2));
    return intervals;
}

// Positions and exam attempts share the progress marks (key 0), each under
// its item's id.
qint64 Mark(const QByteArray &id) {
    QSqlQuery query;
    query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
    query.addBindValue(id);
    // An item with no mark, or a failed query, reads as 0.
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

bool SaveMark(const QByteArray &id, qint64 value) {
    QSqlQuery query;
    // Only num is written, and buf gets the column's default.
    query.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
    query.addBindValue(id);
    query.addBindValue(value);
    return query.exec();
}
} // namespace

int ProgressStore::Position(const QByteArray &itemId) {
    // Positions are whole seconds, so narrowing to int keeps them.
    return int(Mark(itemId));
}

bool ProgressStore::SavePosition(const QByteArray &itemId, int seconds) {
    return SaveMark(itemId, seconds);
}

qint64 ProgressStore::LastAttempt(const QByteArray &examId) {
    return Mark(examId);
}

bool ProgressStore::SaveAttempt(const QByteArray &examId, qint64 time) {
    return SaveMark(examId, time);
}

ProgressStore::Intervals ProgressStore::Merge(Intervals intervals) {
    // Sorting orders pairs by start, then by end. Empty or reversed pairs are dropped, and a pair
    // that starts at or before the last merged end extends it: (5,8), (1,3), (3,4), (6,6) give
    // (1,4), (5,8).
    std::sort(intervals.begin(), intervals.end());
    Intervals merged;
    for (const auto &pair : intervals) {
        if (pair.second <= pair.first) continue;
        if (!merged.isEmpty() && pair.first <= merged.last().second)
            merged.last().second = std::max(merged.last().second, pair.second);
        else
            merged << pair;
    }
    return merged;
}

int ProgressStore::Seconds(const Intervals &merged) {
    int units = 0;
    for (const auto &pair : merged)
        units += pair.second - pair.first;
    return units * unitSeconds;
}

ProgressStore::Intervals ProgressStore::WatchedParts(const QByteArray &itemId) {
    QSqlQuery query;
    query.prepare("SELECT buf FROM metas WHERE id=? AND key=?");
    query.addBindValue(itemId);
    query.addBindValue(watchedKey);
    return query.exec() && query.next() ? Unpack(query.value(0).toByteArray()) : Intervals();
}

bool ProgressStore::AddWatched(const QByteArray &itemId, const Intervals &intervals) {
    if (intervals.isEmpty()) return true;
    // Old and new parts are merged, so watching a part again does not raise the total.
    const Intervals merged = Merge(WatchedParts(itemId) + intervals);
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num, buf) VALUES (?, ?, ?, ?)");
    query.addBindValue(itemId);
    query.addBindValue(watchedKey);
    // num holds the watched seconds, which can be read without unpacking buf.
    query.addBindValue(Seconds(merged));
    query.addBindValue(Pack(merged));
    return query.exec();
}

QHash<QByteArray, ProgressStore::Intervals> ProgressStore::AllWatched() {
    QHash<QByteArray, Intervals> all;
    QSqlQuery query;
    query.prepare("SELECT id, buf FROM metas WHERE key=?");
    query.addBindValue(watchedKey);
    if (!query.exec()) return all;
    while (query.next())
        all.insert(query.value(0).toByteArray(), Unpack(query.value(1).toByteArray()));
    return all;
}

bool ProgressStore::SaveRead(const QByteArray &pageId) {
    // The first opening counts; a later one keeps it.
    QSqlQuery query;
    query.prepare("INSERT OR IGNORE INTO metas (id, key, num) VALUES (?, ?, ?)");
    query.addBindValue(pageId);
    query.addBindValue(readKey);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    return query.exec();
}

QSet<QByteArray> ProgressStore::ReadPages() {
    QSet<QByteArray> pages;
    QSqlQuery query;
    query.prepare("SELECT id FROM metas WHERE key=?");
    query.addBindValue(readKey);
    if (!query.exec()) return pages;
    while (query.next())
        pages.insert(query.value(0).toByteArray());
    return pages;
}

bool ProgressStore::SaveLast(const QByteArray &lid, const QByteArray &cid,
                             const QByteArray &itemId) {
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num, buf) VALUES (?, ?, ?, ?)");
    // There is one row per course under key 4, so each save replaces the previous item and time.
    query.addBindValue(lid + cid);
    query.addBindValue(lastKey);
    query.addBindValue(QDateTime::currentMSecsSinceEpoch());
    query.addBindValue(itemId);
    return query.exec();
}

QByteArray ProgressStore::LastItem(const QByteArray &lid, const QByteArray &cid) {
    QSqlQuery query;
    query.prepare("SELECT buf FROM metas WHERE id=? AND key=?");
    query.addBindValue(lid + cid);
    query.addBindValue(lastKey);
    return query.exec() && query.next() ? query.value(0).toByteArray() : QByteArray();
}

void ProgressStore::Close(Intervals &intervals, int startSeconds, int endSeconds) {
    // Spans of at most unitSeconds are dropped. Ends round to the nearest unit: with a 10-second
    // unit, 14 s to 95 s gives (1, 10).
    if (endSeconds - startSeconds <= unitSeconds) return;
    const auto unit = [](int seconds) {
        return qint16(std::lround(seconds / double(unitSeconds))); // halves away from zero
    };
    intervals << qMakePair(unit(startSeconds), unit(endSeconds));
}

QByteArray ProgressStore::Payload(const QByteArray &itemId, const Intervals &intervals) {
    // The id is cut to idLength bytes, and an empty intervals list leaves just the id.
    QByteArray payload = itemId.left(Formats::idLength);
    for (const auto &pair : intervals) {
        char bytes[4];
        qToBigEndian<qint16>(pair.first, bytes);
        qToBigEndian<qint16>(pair.second, bytes + 2);
        payload.append(bytes, 4);
    }
    return payload;
}
