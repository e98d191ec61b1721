#pragma once

#include <QByteArray>
#include <QString>

// The access material a licence carries to the player, and what both sides
// derive from it. The player keeps did, enc and key unchanged in its licence
// row; the content hosts recompute the access segment to check an address.
namespace Access {
constexpr int didLength = 16;
constexpr int keyLength = 32;
constexpr int idLength = 12;
constexpr int contentKeyLength = 31;
// One course's record inside enc: its id, then its wrapped content key.
constexpr int encRecordLength = idLength + contentKeyLength;

// 32 lowercase hex digits naming the licence in content addresses.
QString Segment(const QByteArray &licenceKey);
// XOR with a keystream bound to the licence key and the course, so enc alone
// (a copied row without its key) gives nothing away. Applying it twice
// restores the input.
QByteArray Wrap(const QByteArray &licenceKey, const QByteArray &courseId,
                const QByteArray &contentKey);
// The content key of courseId from enc and key; empty when enc has no record
// for the course.
QByteArray Unwrap(const QByteArray &licenceKey, const QByteArray &enc, const QByteArray &courseId);

QByteArray Random(int length);
} // namespace Access
