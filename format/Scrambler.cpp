/*
 * Derives an AES-128-CTR key and start counter from an HMAC-SHA-256 of a label, the header version
 * and the mask block, keyed with the content key in use, and applies the keystream to any payload
 * range. The constructor builds the cipher context once. Each Apply only resets its IV to the
 * counter of the block holding the start position, then discards the keystream bytes before that
 * position. Calls may therefore come in any order.
 */
#include "Scrambler.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {
// Labels keep the derived keys of different purposes apart.
constexpr char itemLabel[] = "orvella item key";
constexpr char payloadLabel[] = "orvella payload";

// Returns the full digest. It throws std::bad_alloc when OpenSSL reports failure.
QByteArray Hmac(const QByteArray &key, const QByteArray &message) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char none = 0;
    // HMAC gets a valid address even for an empty key, while the length passed stays zero.
    const auto *k = key.isEmpty() ? &none : reinterpret_cast<const unsigned char *>(key.data());
    if (!HMAC(EVP_sha256(), k, key.size(), reinterpret_cast<const unsigned char *>(message.data()),
              size_t(message.size()), out, &length))
        throw std::bad_alloc();
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}
} // namespace

QByteArray Scrambler::KeyInUse(int version, const QByteArray &contentKey,
                               const QByteArray &itemId) {
    if (version == 1) return contentKey;
    // Version 2 keys the HMAC with the content key over the label followed by the item id, keeping
    // the first 31 bytes; versions other than 1 and 2 get an empty key.
    if (version == 2) return Hmac(contentKey, QByteArray(itemLabel) + itemId).left(31);
    return {};
}

Scrambler::Scrambler(int version, const QByteArray &mask, const QByteArray &keyInUse)
    : cipher(EVP_CIPHER_CTX_new()) {
    if (!cipher) throw std::bad_alloc();
    // The message is the label, one byte of version, then the mask.
    QByteArray message(payloadLabel);
    message.append(char(version));
    message.append(mask);
    const QByteArray material = Hmac(keyInUse, message);
    const auto *m = reinterpret_cast<const unsigned char *>(material.constData());
    // The 32-byte digest splits in two: bytes 0 to 15 are the AES key, bytes 16 to 31 the counter
    // of position 0.
    std::memcpy(counter, m + 16, 16);
    if (!EVP_EncryptInit_ex(cipher, EVP_aes_128_ctr(), nullptr, m, counter)) {
        EVP_CIPHER_CTX_free(cipher);
        throw std::bad_alloc();
    }
}

Scrambler::~Scrambler() {
    EVP_CIPHER_CTX_free(cipher);
}

void Scrambler::Apply(int64_t position, uint8_t *data, int64_t size) {
    if (size <= 0) return;
    // Counter block of the 16-byte block that holds `position`: the start
    // counter plus the block number, as one 128-bit big-endian number (the
    // way the counter mode itself increments it).
    uint8_t block[16];
    std::memcpy(block, counter, 16);
    // Example: position 37 lies in block 2, so 2 is added to the counter and 5 keystream bytes are
    // skipped below.
    auto add = uint64_t(position) / 16;
    for (int i = 15; i >= 0 && add; --i) {
        // Adds one byte at a time from the low end, carrying into the next: a last byte of 0xFF
        // plus 2 becomes 0x01 with a carry of 1.
        const unsigned sum = block[i] + unsigned(add & 0xFF);
        block[i] = uint8_t(sum);
        add = (add >> 8) + (sum >> 8);
    }
    EVP_EncryptInit_ex(cipher, nullptr, nullptr, nullptr, block);
    int out = 0;
    // The skipped bytes are encrypted into scratch space so the keystream lines up with position.
    if (const int skip = int(position % 16)) {
        uint8_t waste[16] = {};
        EVP_EncryptUpdate(cipher, waste, &out, waste, skip);
    }
    // EVP takes int lengths.
    constexpr int64_t chunk = 1 << 30;
    // Sizes above 2^30 go in several updates; counter mode continues the keystream across them.
    for (int64_t done = 0; done < size; done += chunk) {
        const int n = int(std::min(chunk, size - done));
        EVP_EncryptUpdate(cipher, data + done, &out, data + done, n);
    }
}
