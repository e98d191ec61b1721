#pragma once

#include "Formats.h"

#include <QByteArray>
#include <QString>

// What the player derives from a licence row's access material (its `key`
// and `enc` columns), the same way the content hosts derive it.
namespace CourseAccess {
using Formats::contentKeyLength;

// 32 lowercase hexadecimal digits naming the licence in content addresses
// and on the download page.
QString Segment(const QByteArray &licenceKey);
// The course's content key from the licence's enc records (course id, then
// the key wrapped for that course); empty when enc has no record for it.
QByteArray ContentKey(const QByteArray &licenceKey, const QByteArray &enc,
                      const QByteArray &courseId);
} // namespace CourseAccess

// The access data of one course, unwrapped from a licence row in memory
// only. Never written anywhere, logged or shown.
struct CourseKeys {
    QString segment;    // empty when the stored key cannot be unwrapped
    QByteArray content; // contentKeyLength bytes, or empty
};
namespace CourseAccess {
CourseKeys FromRow(const QByteArray &storedKey, const QByteArray &enc, const QByteArray &courseId);
} // namespace CourseAccess
