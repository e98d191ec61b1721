#include "AccessMaterial.h"

#include "Store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {
const char *const kKeyFile = "access.key";
constexpr char kFormat = 1;
constexpr int kInstallationKeyLength = 32;
constexpr int kNonceLength = 16;
constexpr int kTagLength = 16;

QByteArray Mac(const QByteArray &key, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

QByteArray Random(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// The installation key, made on first use. Read each time: a reset of the
// store keeps it, and nothing caches it beyond the call.
QByteArray InstallationKey(bool create) {
    QDir().mkpath(StoreFolder());
    QFile file(QDir(StoreFolder()).filePath(kKeyFile));
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray key = file.read(kInstallationKeyLength + 1);
        return key.size() == kInstallationKeyLength ? key : QByteArray();
    }
    if (!create) return {};
    const QByteArray key = Random(kInstallationKeyLength);
    // Owner-only from the first byte written.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (file.write(key) != key.size() || !file.flush()) {
        file.remove();
        return {};
    }
    return key;
}

QByteArray Stream(const QByteArray &key, const QByteArray &nonce, int size) {
    QByteArray stream;
    for (quint32 block = 0; stream.size() < size; ++block)
        stream += Mac(key, "orvella wrap stream" + nonce +
                               QByteArray(reinterpret_cast<const char *>(&block), 4));
    return stream.left(size);
}

QByteArray Xor(QByteArray bytes, const QByteArray &stream) {
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(bytes[i] ^ stream[i]);
    return bytes;
}

QByteArray Tag(const QByteArray &key, const QByteArray &nonce, const QByteArray &sealed) {
    return Mac(key, "orvella wrap tag" + nonce + sealed).left(kTagLength);
}
} // namespace

QByteArray AccessMaterial::Wrap(const QByteArray &licenceKey) {
    const QByteArray key = InstallationKey(true);
    if (key.isEmpty()) return {};
    const QByteArray nonce = Random(kNonceLength);
    const QByteArray sealed = Xor(licenceKey, Stream(key, nonce, licenceKey.size()));
    return kFormat + nonce + sealed + Tag(key, nonce, sealed);
}

QByteArray AccessMaterial::Unwrap(const QByteArray &stored) {
    if (stored.size() <= 1 + kNonceLength + kTagLength || stored[0] != kFormat) return {};
    const QByteArray key = InstallationKey(false);
    if (key.isEmpty()) return {};
    const QByteArray nonce = stored.mid(1, kNonceLength);
    const QByteArray sealed =
        stored.mid(1 + kNonceLength, stored.size() - 1 - kNonceLength - kTagLength);
    const QByteArray tag = stored.right(kTagLength);
    // Compared in full so the time taken says nothing about the tag.
    const QByteArray expected = Tag(key, nonce, sealed);
    char differ = 0;
    for (int i = 0; i < kTagLength; ++i)
        differ |= char(tag[i] ^ expected[i]);
    if (differ != 0) return {};
    return Xor(sealed, Stream(key, nonce, sealed.size()));
}

QByteArray ConvertOlderKey(const QByteArray &older) {
    return older.isEmpty() ? QByteArray() : AccessMaterial::Wrap(older);
}
