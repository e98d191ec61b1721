#include "ProgressStore.h"

#include "Formats.h"

#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>
#include <cmath>

namespace {
// Positions and exam attempts share the progress marks (key 0), each under
// its item's id.
qint64 Mark(const QByteArray &id) {
    QSqlQuery query;
    query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
    query.addBindValue(id);
    return query.exec() && query.next() ? query.value(0).toLongLong() : 0;
}

bool SaveMark(const QByteArray &id, qint64 value) {
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
    query.addBindValue(id);
    query.addBindValue(value);
    return query.exec();
}
} // namespace

int ProgressStore::Position(const QByteArray &itemId) {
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

void ProgressStore::Close(Intervals &intervals, int startSeconds, int endSeconds) {
    if (endSeconds - startSeconds <= unitSeconds) return;
    const auto unit = [](int seconds) {
        return qint16(std::lround(seconds / double(unitSeconds))); // halves away from zero
    };
    intervals << qMakePair(unit(startSeconds), unit(endSeconds));
}

QByteArray ProgressStore::Payload(const QByteArray &itemId, const Intervals &intervals) {
    QByteArray payload = itemId.left(Formats::idLength);
    for (const auto &pair : intervals) {
        char bytes[4];
        qToBigEndian<qint16>(pair.first, bytes);
        qToBigEndian<qint16>(pair.second, bytes + 2);
        payload.append(bytes, 4);
    }
    return payload;
}
