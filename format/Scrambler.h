#pragma once

#include <QByteArray>
#include <cstdint>
#include <memory>

struct evp_cipher_ctx_st;

// The payload scrambling of media files: AES-128 in counter mode, so a byte
// depends on its payload position alone and any range can be unscrambled
// without what precedes it. Scrambling and unscrambling are the same
// operation. Key derivation lives here and nowhere else; docs/media-format.md
// writes the scheme down.
class Scrambler {
public:
    // version: the file's header version; mask: its 127-byte mask block;
    // keyInUse: KeyInUse() for that version (empty for version 3).
    Scrambler(int version, const QByteArray &mask, const QByteArray &keyInUse);
    ~Scrambler();
    Scrambler(const Scrambler &) = delete;
    Scrambler &operator=(const Scrambler &) = delete;

    // Scrambles or unscrambles size bytes in place, the first of which sits
    // at payload position `position`.
    void Apply(int64_t position, uint8_t *data, int64_t size);

    // The content key in the form a version uses: the course's 31-byte key
    // for version 1, its per-file form for version 2 (an HMAC-SHA-256 of the
    // key and the item id, cut to 31 bytes), nothing for version 3.
    static QByteArray KeyInUse(int version, const QByteArray &contentKey, const QByteArray &itemId);

private:
    evp_cipher_ctx_st *cipher; // owned; the key schedule is made once
    uint8_t counter[16];       // counter block of payload position 0
};
