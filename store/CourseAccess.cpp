/*
 * Derives what opens a course from a licence key, both with HMAC-SHA256 under fixed labels: a hex
 * segment naming the licence, and a course's content key unwrapped from the enc column. FromRow
 * first unwraps the stored key through AccessMaterial, so a row whose key this installation cannot
 * unwrap gives empty keys.
 */
#include "CourseAccess.h"

#include "AccessMaterial.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>

namespace {
using Formats::idLength;

QByteArray Mac(const QByteArray &key, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}
} // namespace

QString CourseAccess::Segment(const QByteArray &licenceKey) {
    // The first 16 bytes of the 32-byte HMAC give the 32 hex digits.
    return QString::fromLatin1(Mac(licenceKey, "orvella access segment").left(16).toHex());
}

QByteArray CourseAccess::ContentKey(const QByteArray &licenceKey, const QByteArray &enc,
                                    const QByteArray &courseId) {
    const int record = idLength + contentKeyLength;
    // Only whole records are read, and the first record whose id matches wins.
    for (int at = 0; at + record <= enc.size(); at += record) {
        if (enc.mid(at, idLength) != courseId) continue;
        // The wrapping is an XOR with a stream bound to the licence and the
        // course, so unwrapping is the same step.
        const QByteArray stream = Mac(licenceKey, "orvella content key" + courseId);
        QByteArray key = enc.mid(at + idLength, contentKeyLength);
        for (int i = 0; i < key.size(); ++i)
            key[i] = char(key[i] ^ stream[i]);
        return key;
    }
    return {};
}

CourseKeys CourseAccess::FromRow(const QByteArray &storedKey, const QByteArray &enc,
                                 const QByteArray &courseId) {
    const QByteArray licenceKey = AccessMaterial::Unwrap(storedKey);
    if (licenceKey.isEmpty()) return {};
    return {Segment(licenceKey), ContentKey(licenceKey, enc, courseId)};
}
