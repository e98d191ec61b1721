// The course service's client without a network: request bodies byte for
// byte, the checked reading of answers, picture names, and the wrapping of
// the licence key in the store.

#include "AccessMaterial.h"
#include "BuildProfile.h"
#include "CourseAccess.h"
#include "Service.h"
#include "Store.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QtTest>

namespace {
// Fixed identifiers shared by the body tests: did is 16 bytes, and lid and cid are 12 bytes each.
// A sync body is therefore 2 + 16 + 12 + 12 + 8 + 4 = 54 bytes.
const QByteArray did = QByteArray::fromHex("d1d2d3d4d5d6d7d8d9dadbdcdddedfe0");
const QByteArray lid = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaa01");
const QByteArray cid = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbb02");

// Writes v as eight bytes, most significant first, which is how the expected bodies and sessions
// carry times and markers. For example, 1 becomes seven zero bytes followed by 01.
QByteArray Be64(qint64 v) {
    char b[8];
    qToBigEndian(v, b);
    return QByteArray(b, 8);
}
} // namespace

class TestServiceCore : public QObject {
    Q_OBJECT
private slots:
    // Each address is the service host with the same p, v and u query, u being the brand id. Only
    // the path differs: none, /player/, or /img/ followed by the picture name.
    void addresses() {
        const QString base = QString("https://%1/?p=1&v=33&u=%2")
                                 .arg(BuildProfile::serviceHost, BuildProfile::brandId);
        QCOMPARE(Service::Address(), base);
        QCOMPARE(Service::VersionAddress(),
                 QString("https://%1/player/?p=1&v=33&u=%2")
                     .arg(BuildProfile::serviceHost, BuildProfile::brandId));
        QCOMPARE(Service::ImageAddress("cover.png"),
                 QString("https://%1/img/cover.png?p=1&v=33&u=%2")
                     .arg(BuildProfile::serviceHost, BuildProfile::brandId));
    }

    // SetEndpoint is global state. It sends requests for the service host to another address while
    // keeping the service name in the Host header and in the name checked against the certificate.
    // The test clears it at the end so later tests use the real host again.
    void endpointKeepsHostName() {
        Service::SetEndpoint("127.0.0.1:4443");
        const QNetworkRequest request = Service::Request(Service::Address());
        QCOMPARE(request.url().host(), QString("127.0.0.1"));
        QCOMPARE(request.url().port(), 4443);
        // The Host header keeps the service name but takes the endpoint's port, 4443 here.
        QCOMPARE(request.rawHeader("Host"), QByteArray(BuildProfile::serviceHost) + ":4443");
        QCOMPARE(request.peerVerifyName(), QString(BuildProfile::serviceHost));
        // Each request carries a 60 second transfer timeout and full peer verification, whether or
        // not an endpoint is set.
        QCOMPARE(request.transferTimeout(), 60000);
        QCOMPARE(request.sslConfiguration().peerVerifyMode(), QSslSocket::VerifyPeer);
        // Hosts that are not ours are never redirected.
        const QNetworkRequest other = Service::Request("https://elsewhere.example/x");
        QCOMPARE(other.url().host(), QString("elsewhere.example"));
        Service::SetEndpoint(QString());
        QCOMPARE(Service::Request(Service::Address()).url().host(),
                 QString(BuildProfile::serviceHost));
    }

    // The rows cover the last four bytes of the body. They are zeros when there is no session, and
    // otherwise the session's bytes 8 to 11. The sync value is written as given, even a negative
    // one.
    void syncBody_data() {
        QTest::addColumn<qint64>("sync");
        QTest::addColumn<QByteArray>("sec");
        QTest::addColumn<QByteArray>("tail");
        const QByteArray sec = QByteArray::fromHex("000102030405060708090a0b0000018c00000000");
        QTest::newRow("no session yet: four zeros")
            << qint64(0) << QByteArray() << QByteArray::fromHex("00000000");
        QTest::newRow("session: its bytes 8 to 11")
            << qint64(1700000000123) << sec << QByteArray::fromHex("08090a0b");
        QTest::newRow("negative marker") << qint64(-2) << sec << QByteArray::fromHex("08090a0b");
    }
    void syncBody() {
        QFETCH(qint64, sync);
        QFETCH(QByteArray, sec);
        QFETCH(QByteArray, tail);
        const QByteArray body = Service::SyncBody(did, lid, cid, sync, sec);
        // 2 leading bytes, 16 + 12 + 12 identifier bytes, 8 for the sync value and 4 for the tail.
        QCOMPARE(body.size(), 54);
        QCOMPARE(body.toHex(),
                 (QByteArray::fromHex("0b01") + did + lid + cid + Be64(sync) + tail).toHex());
    }

    // Each body is two fixed bytes followed by its fields, with no lengths or separators. For the
    // report, the first argument picks the leading byte, so -1 and -2 start differently. The
    // activation code is sent as UTF-8, so é takes two bytes.
    void otherBodies() {
        const QByteArray exam = QByteArray::fromHex("eeeeeeeeeeeeeeeeeeeeee03");
        QCOMPARE(Service::WaitBody(lid, exam).toHex(),
                 (QByteArray::fromHex("3201") + lid + exam).toHex());
        const QByteArray watch = QByteArray::fromHex("e1e1e1e1e1e1e1e1e1e1e1e100000014");
        QCOMPARE(Service::ReportBody(-1, did, lid, cid, watch).toHex(),
                 (QByteArray::fromHex("6e01") + did + lid + cid + watch).toHex());
        QCOMPARE(Service::ReportBody(-2, did, lid, cid, "x").left(1), QByteArray("\x6f"));
        QCOMPARE(Service::ActivationBody("ABC-\u00e9"), QByteArray("\x14\x01"
                                                                   "ABC-\xc3\xa9"));
    }

    // ParseSync keeps the first 12 decoded sec bytes and appends the time passed in, so this
    // answer's session is 12 + 8 = 20 bytes. SyncMarker reads the session's first 8 bytes as a
    // big-endian number.
    void syncAnswer() {
        const qint64 now = 1700000000999;
        const QByteArray body =
            "{\"sec\":\"AAECAwQFBgcICQoLDA0=\",\"crs\":{\"info\":{\"name\":\"N\"},\"data\":[1]},"
            "\"lcn\":{\"data\":{\"exams\":[]},\"info\":{\"name\":\"L\"}}}";
        const Service::SyncAnswer a = Service::ParseSync(body, now);
        QVERIFY(a.valid);
        // Only the first 12 session bytes are kept, then the sync time.
        QCOMPARE(a.session.toHex(),
                 (QByteArray::fromHex("000102030405060708090a0b") + Be64(now)).toHex());
        QCOMPARE(Service::SyncMarker(a.session), qint64(0x0001020304050607));
        QVERIFY(a.course);
        QCOMPARE(a.info.value("name").toString(), QString("N"));
        QVERIFY(a.licenceInfo);
        // A sec that is not Base64, no crs and an empty lcn still make a valid answer, just with
        // course and licenceInfo off.
        const Service::SyncAnswer b = Service::ParseSync("{\"sec\":\"!!\",\"lcn\":{}}", now);
        QVERIFY(b.valid);
        QVERIFY(!b.course);
        QVERIFY(!b.licenceInfo);
        // Not Base64: no session bytes, only the time.
        QCOMPARE(b.session, Be64(now));
    }

    // Every row must be rejected. They cover bodies that are not a JSON object, a missing or
    // non-string sec, and crs or lcn parts of the wrong type. The last row checks that 100000 open
    // brackets give a failure, not a valid answer.
    void malformedSyncAnswers_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("<html>");
        QTest::newRow("truncated") << QByteArray("{\"sec\":\"AAEC");
        QTest::newRow("array") << QByteArray("[{\"sec\":\"\"}]");
        QTest::newRow("no sec") << QByteArray("{\"lcn\":{}}");
        QTest::newRow("sec a number") << QByteArray("{\"sec\":12}");
        QTest::newRow("crs a string") << QByteArray("{\"sec\":\"\",\"crs\":\"x\"}");
        QTest::newRow("crs data an object")
            << QByteArray("{\"sec\":\"\",\"crs\":{\"info\":{},\"data\":{}}}");
        QTest::newRow("crs without info") << QByteArray("{\"sec\":\"\",\"crs\":{\"data\":[]}}");
        QTest::newRow("lcn an array") << QByteArray("{\"sec\":\"\",\"lcn\":[]}");
        QTest::newRow("user a string") << QByteArray("{\"sec\":\"\",\"lcn\":{\"data\":\"x\"}}");
        QTest::newRow("licence info a number") << QByteArray("{\"sec\":\"\",\"lcn\":{\"info\":3}}");
        QTest::newRow("deep nesting") << QByteArray(100000, '[');
    }
    void malformedSyncAnswers() {
        QFETCH(QByteArray, body);
        QVERIFY(!Service::ParseSync(body, 1).valid);
    }

    // A valid body is exactly two parts joined by one hyphen. Parts that are not numbers still
    // give a valid answer with both bounds 0, while one part or three parts do not.
    void versions_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<int>("newest");
        QTest::newRow("30-34") << QByteArray("30-34") << true << 30 << 34;
        QTest::newRow("34-35") << QByteArray("34-35") << true << 34 << 35;
        QTest::newRow("34") << QByteArray("34") << false << 0 << 0;
        QTest::newRow("30-33") << QByteArray("30-33") << true << 30 << 33;
        QTest::newRow("words") << QByteArray("a-b") << true << 0 << 0;
        QTest::newRow("three parts") << QByteArray("1-2-3") << false << 0 << 0;
    }
    void versions() {
        QFETCH(QByteArray, body);
        const Service::Versions v = Service::ParseVersions(body);
        QTEST(v.valid, "valid");
        // Bounds are compared only for valid answers.
        if (!v.valid) return;
        QTEST(v.lowest, "lowest");
        QTEST(v.newest, "newest");
    }

    // Only a plain decimal header gives seconds. An absent header, words, or a hex form all give
    // 0.
    void waitHeader_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("seconds");
        QTest::newRow("number") << QByteArray("120") << 120;
        QTest::newRow("absent") << QByteArray() << 0;
        QTest::newRow("not a number") << QByteArray("soon") << 0;
        QTest::newRow("hex is not decimal") << QByteArray("0x10") << 0;
    }
    void waitHeader() {
        QFETCH(QByteArray, header);
        QTEST(Service::WaitSeconds(header), "seconds");
    }

    // A complete activation answer. lid and cid are hex, while did, enc and key are Base64. It has
    // one course and a licence part, and enc is cid followed by 31 bytes.
    void activationAnswer() {
        const QByteArray enc = cid + QByteArray(31, 'k');
        const QByteArray good =
            QByteArray("{\"lid\":\"") + lid.toHex() + "\",\"did\":\"" + did.toBase64() +
            "\",\"enc\":\"" + enc.toBase64() + "\",\"key\":\"" + QByteArray(32, 'K').toBase64() +
            "\",\"courses\":[{\"cid\":\"" + cid.toHex() + "\",\"info\":{\"name\":\"C\"}}]," +
            "\"lcn\":{\"data\":{\"exams\":[]},\"info\":{\"name\":\"L\"}}}";
        const Service::Activation a = Service::ParseActivation(good);
        QVERIFY(a.valid);
        QCOMPARE(a.lid, lid);
        QCOMPARE(a.did, did);
        QCOMPARE(a.enc, enc);
        QCOMPARE(a.courses.size(), 1);
        QCOMPARE(a.courses[0].cid, cid);
        // Each variant breaks one thing and must be rejected: path text where the hex lid was, a
        // different, shorter did, a course id that is not hex, the body cut in half, and a bare
        // JSON array.
        for (const QByteArray &broken :
             {QByteArray(good).replace(lid.toHex(), "../../x"),
              QByteArray(good).replace(did.toBase64(), "AAAA"),
              QByteArray(good).replace(cid.toHex() + "\",\"info\"", "zz\",\"info\""),
              QByteArray(good).left(good.size() / 2), QByteArray("[]")})
            QVERIFY2(!Service::ParseActivation(broken).valid, broken.constData());
    }

    // TempDataDir provides the store folder in which access.key exists after Wrap. The key wrapped
    // here is 32 bytes.
    void wrappedLicenceKey() {
        TempDataDir data;
        const QByteArray key = QByteArray::fromHex(QByteArray(64, 'a'));
        const QByteArray stored = AccessMaterial::Wrap(key);
        QVERIFY(!stored.isEmpty());
        QVERIFY(!stored.contains(key));
        QCOMPARE(AccessMaterial::Unwrap(stored), key);
        // A fresh nonce each time.
        QVERIFY(AccessMaterial::Wrap(key) != stored);
        // The installation key file is the owner's alone.
        const QFile file(QDir(StoreFolder()).filePath("access.key"));
        QVERIFY(file.exists());
#ifndef Q_OS_WIN // Windows keeps access in ACLs, not in file modes
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
#endif
        // A changed byte anywhere, the clear key, or another installation
        // key: nothing comes out.
        for (int at : {0, 1, 20, stored.size() - 1}) {
            QByteArray bad = stored;
            bad[at] = char(bad[at] ^ 1);
            QVERIFY(AccessMaterial::Unwrap(bad).isEmpty());
        }
        QVERIFY(AccessMaterial::Unwrap(key).isEmpty());
        // Once access.key is removed, the same stored value no longer unwraps, and FromRow built
        // on it yields no content key.
        QVERIFY(QFile::remove(file.fileName()));
        QVERIFY(AccessMaterial::Unwrap(stored).isEmpty());
        QVERIFY(CourseAccess::FromRow(stored, cid + QByteArray(31, 'x'), cid).content.isEmpty());
    }

    void courseKeysFromRow() {
        TempDataDir data;
        const QByteArray key(32, 'Z');
        const QByteArray plain(31, '\x42');
        // enc is laid out as cid followed by what ContentKey makes from the key and cid + plain.
        // FromRow must undo this to give back the 31 plain bytes. The segment key is 32 bytes and
        // comes from the key alone.
        const QByteArray enc = cid + CourseAccess::ContentKey(key, cid + plain, cid);
        const CourseKeys keys = CourseAccess::FromRow(AccessMaterial::Wrap(key), enc, cid);
        QCOMPARE(keys.content, plain);
        QCOMPARE(keys.segment, CourseAccess::Segment(key));
        QCOMPARE(keys.segment.size(), 32);
        // Passing an id other than the one enc was made for, here lid, gives no content.
        QVERIFY(CourseAccess::FromRow(AccessMaterial::Wrap(key), enc, lid).content.isEmpty());
    }

    // ConvertOlderKey turns a clear 32-byte key into a stored form that Unwrap reverses. An empty
    // input gives an empty result, not a wrapped empty key.
    void olderKeyIsWrapped() {
        TempDataDir data;
        const QByteArray older(32, '\x07');
        const QByteArray stored = ConvertOlderKey(older);
        QVERIFY(stored != older);
        QCOMPARE(AccessMaterial::Unwrap(stored), older);
        QVERIFY(ConvertOlderKey(QByteArray()).isEmpty());
    }
};

// Runs the tests under a QCoreApplication, since nothing here needs widgets.
QTEST_GUILESS_MAIN(TestServiceCore)
#include "test_service_core.moc"
