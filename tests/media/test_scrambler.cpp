// Payload scrambling against the scheme as written down: one pass of
// AES-128-CTR from position 0, keyed by HMAC-SHA-256 of the key in use over
// a label, the version byte and the mask block. Any range scrambled on its
// own must equal that stream at its place.

#include "Scrambler.h"

#include <QRandomGenerator>
#include <QtTest>
#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace {
QByteArray Random(int n, quint32 seed) {
    QRandomGenerator g(seed);
    QByteArray out(n, '\0');
    for (char &c : out)
        c = char(g.bounded(256));
    return out;
}

// The keystream of a whole payload, computed in one piece.
QByteArray Keystream(int version, const QByteArray &mask, const QByteArray &key, int length) {
    QByteArray message = QByteArray("orvella payload") + char(version) + mask;
    unsigned char material[32];
    unsigned int n = 0;
    static const unsigned char none = 0;
    HMAC(EVP_sha256(), key.isEmpty() ? &none : reinterpret_cast<const unsigned char *>(key.data()),
         key.size(), reinterpret_cast<const unsigned char *>(message.data()), message.size(),
         material, &n);
    QByteArray out(length, '\0');
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(c, EVP_aes_128_ctr(), nullptr, material, material + 16);
    int done = 0;
    auto *p = reinterpret_cast<unsigned char *>(out.data());
    EVP_EncryptUpdate(c, p, &done, p, length);
    EVP_CIPHER_CTX_free(c);
    return out;
}
} // namespace

class TestScrambler : public QObject {
    Q_OBJECT

private slots:
    void rangesMatchOneStream_data() {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 2") << 2;
        QTest::newRow("version 3") << 3;
    }
    void rangesMatchOneStream() {
        QFETCH(int, version);
        const QByteArray mask = Random(127, 1);
        const QByteArray item = Random(12, 2);
        const QByteArray keyInUse = Scrambler::KeyInUse(version, Random(31, 3), item);
        const int length = 70000;
        const QByteArray stream = Keystream(version, mask, keyInUse, length);
        Scrambler s(version, mask, keyInUse);
        QRandomGenerator g(version);
        // Ranges that start and end inside 16-byte blocks, single bytes, the
        // start, the end.
        QList<QPair<int, int>> ranges = {{0, length}, {0, 1}, {15, 2}, {16, 16}, {length - 1, 1}};
        for (int i = 0; i < 200; ++i) {
            const int from = g.bounded(length);
            ranges.append({from, g.bounded(length - from) + 1});
        }
        for (const auto &[from, size] : ranges) {
            QByteArray zeros(size, '\0');
            s.Apply(from, reinterpret_cast<uint8_t *>(zeros.data()), size);
            QCOMPARE(zeros, stream.mid(from, size));
        }
    }

    void keys() {
        const QByteArray key = Random(31, 4);
        const QByteArray item = Random(12, 5);
        QCOMPARE(Scrambler::KeyInUse(1, key, item), key);
        const QByteArray perFile = Scrambler::KeyInUse(2, key, item);
        QCOMPARE(perFile.size(), 31);
        QVERIFY(perFile != key);
        QVERIFY(perFile != Scrambler::KeyInUse(2, key, Random(12, 6)));
        QVERIFY(perFile != Scrambler::KeyInUse(2, Random(31, 7), item));
        QVERIFY(Scrambler::KeyInUse(3, key, item).isEmpty());

        // Different versions, masks or keys never share a keystream.
        auto stream = [](int version, const QByteArray &mask, const QByteArray &secret) {
            QByteArray zeros(64, '\0');
            Scrambler(version, mask, secret)
                .Apply(0, reinterpret_cast<uint8_t *>(zeros.data()), 64);
            return zeros;
        };
        const QByteArray mask = Random(127, 8);
        QByteArray mask2 = mask;
        mask2[126] = char(mask2[126] ^ 1);
        QCOMPARE(stream(1, mask, key), stream(1, mask, key));
        QVERIFY(stream(1, mask, key) != stream(3, mask, key));
        QVERIFY(stream(1, mask, key) != stream(1, mask, perFile));
        QVERIFY(stream(3, mask, {}) != stream(3, mask2, {}));
    }
};

QTEST_GUILESS_MAIN(TestScrambler)
#include "test_scrambler.moc"
