/*
 * Derives two values from a licence key with HMAC-SHA-256: a hex segment for content addresses,
 * and a per-course keystream XORed over content keys, so Wrap also unwraps. Unwrap scans enc in
 * fixed-size records and unwraps the first whose id matches.
 */
#include "Access.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
QByteArray Mac(const QByteArray &key, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}
} // namespace

namespace Access {
QString Segment(const QByteArray &licenceKey) {
    // Keeping 16 of the 32 MAC bytes gives the 32 hex digits.
    return QString::fromLatin1(Mac(licenceKey, "orvella access segment").left(16).toHex());
}

QByteArray Wrap(const QByteArray &licenceKey, const QByteArray &courseId,
                const QByteArray &contentKey) {
    const QByteArray stream = Mac(licenceKey, "orvella content key" + courseId);
    // The 32-byte MAC covers the at most 31 key bytes kept here.
    QByteArray out = contentKey.left(contentKeyLength);
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(out[i] ^ stream[i]);
    return out;
}

QByteArray Unwrap(const QByteArray &licenceKey, const QByteArray &enc, const QByteArray &courseId) {
    for (int at = 0; at + encRecordLength <= enc.size(); at += encRecordLength) {
        if (enc.mid(at, idLength) == courseId)
            return Wrap(licenceKey, courseId, enc.mid(at + idLength, contentKeyLength));
    }
    return {};
}

QByteArray Random(int length) {
    QByteArray out(length, 0);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (char &c : out)
        c = char(generator->bounded(256));
    return out;
}
} // namespace Access
