#include "AccessMaterial.h"

#include "Store.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSaveFile>
#include <memory>
#include <openssl/evp.h>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {
const char *const kKeyFile = "access.key";
const char *const kDeviceFile = "device.id";
constexpr int kDeviceTokenLength = 16;
constexpr char kFormat = 1;
constexpr int kInstallationKeyLength = 32;
constexpr int kNonceLength = 12; // the size GCM is made for
constexpr int kTagLength = 16;

unsigned char *Bytes(QByteArray &b) {
    return reinterpret_cast<unsigned char *>(b.data());
}
const unsigned char *Bytes(const QByteArray &b) {
    return reinterpret_cast<const unsigned char *>(b.constData());
}

QByteArray Random(int size) {
    QByteArray bytes(size, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()),
                                          qsizetype(size / 4));
    return bytes;
}

QString KeyPath() {
    return QDir(StoreFolder()).filePath(kKeyFile);
}

// The rename that replaced a file lasts only once its folder is on disk.
void SyncFolder(const QString &folder) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

// A new installation key in place of whatever the file held, owner-only
// from the first byte written. The whole key reaches the disk before it
// takes the name: a crash leaves the old file or the new one, never a part.
QByteArray WriteKey() {
    const QByteArray key = Random(kInstallationKeyLength);
    QSaveFile file(KeyPath());
    // Unbuffered, so that a full disk fails the write rather than leaving a
    // short key behind a commit that took the failed flush for success.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // commit() syncs the file before it renames it.
    if (file.write(key) != key.size() || !file.commit()) return {};
    SyncFolder(StoreFolder());
    return key;
}

enum class KeyState { Sound, Missing, Broken };

QByteArray ReadKey(KeyState *state) {
    QFile file(KeyPath());
    if (!file.open(QIODevice::ReadOnly)) {
        *state = file.exists() ? KeyState::Sound : KeyState::Missing; // unreadable: left alone
        return {};
    }
    const QByteArray key = file.read(kInstallationKeyLength + 1);
    *state = key.size() == kInstallationKeyLength ? KeyState::Sound : KeyState::Broken;
    return *state == KeyState::Sound ? key : QByteArray();
}

// The installation key, made on first use and made anew when the file holds
// no key. Read each time: a reset of the store keeps it, and nothing caches
// it beyond the call.
QByteArray InstallationKey(bool create) {
    QDir().mkpath(StoreFolder());
    KeyState state;
    const QByteArray key = ReadKey(&state);
    if (state == KeyState::Sound || !create) return key;
    return WriteKey();
}

// AES-256-GCM from libcrypto: the licence key sealed and authenticated
// under the installation key. Empty on any failure.
QByteArray Seal(const QByteArray &key, const QByteArray &nonce, const QByteArray &plain,
                QByteArray *tag) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    QByteArray sealed(plain.size(), '\0');
    int n = 0, last = 0;
    tag->resize(kTagLength);
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_EncryptUpdate(ctx.get(), Bytes(sealed), &n, Bytes(plain), plain.size()) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), Bytes(sealed) + n, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagLength, tag->data()) != 1)
        return {};
    return sealed;
}

QByteArray Open(const QByteArray &key, const QByteArray &nonce, const QByteArray &sealed,
                QByteArray tag) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                        EVP_CIPHER_CTX_free);
    QByteArray plain(sealed.size(), '\0');
    int n = 0, last = 0;
    // The tag is checked by the final step; nothing is returned before it.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kNonceLength, nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, Bytes(key), Bytes(nonce)) != 1 ||
        EVP_DecryptUpdate(ctx.get(), Bytes(plain), &n, Bytes(sealed), sealed.size()) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagLength, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), Bytes(plain) + n, &last) != 1)
        return {};
    return plain;
}
} // namespace

QByteArray AccessMaterial::Wrap(const QByteArray &licenceKey) {
    const QByteArray key = InstallationKey(true);
    if (key.isEmpty()) return {};
    const QByteArray nonce = Random(kNonceLength);
    QByteArray tag;
    const QByteArray sealed = Seal(key, nonce, licenceKey, &tag);
    if (sealed.isEmpty() && !licenceKey.isEmpty()) return {};
    return kFormat + nonce + sealed + tag;
}

QByteArray AccessMaterial::Unwrap(const QByteArray &stored) {
    if (stored.size() <= 1 + kNonceLength + kTagLength || stored[0] != kFormat) return {};
    const QByteArray key = InstallationKey(false);
    if (key.isEmpty()) return {};
    return Open(key, stored.mid(1, kNonceLength),
                stored.mid(1 + kNonceLength, stored.size() - 1 - kNonceLength - kTagLength),
                stored.right(kTagLength));
}

bool AccessMaterial::RenewBrokenKey() {
    KeyState state;
    ReadKey(&state);
    return state == KeyState::Broken && !WriteKey().isEmpty();
}

QByteArray AccessMaterial::DeviceToken() {
    const QString path = QDir(StoreFolder()).filePath(kDeviceFile);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray token = file.read(kDeviceTokenLength + 1);
        if (token.size() == kDeviceTokenLength) return token.toHex();
        file.close();
    }
    QDir().mkpath(StoreFolder());
    const QByteArray token = Random(kDeviceTokenLength);
    QSaveFile out(path);
    // Unbuffered, so that a full disk fails the write rather than the commit.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return {};
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (out.write(token) != token.size() || !out.commit()) return {};
    SyncFolder(StoreFolder());
    return token.toHex();
}

QByteArray ConvertOlderKey(const QByteArray &older) {
    return older.isEmpty() ? QByteArray() : AccessMaterial::Wrap(older);
}
