#include "ProgressStore.h"

#include "Formats.h"

#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>
#include <cmath>

int ProgressStore::Position(const QByteArray &itemId) {
    QSqlQuery query;
    query.prepare("SELECT num FROM metas WHERE id=? AND key=0");
    query.addBindValue(itemId);
    return query.exec() && query.next() ? query.value(0).toInt() : 0;
}

bool ProgressStore::SavePosition(const QByteArray &itemId, int seconds) {
    QSqlQuery query;
    query.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
    query.addBindValue(itemId);
    query.addBindValue(seconds);
    return query.exec();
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
