// The reference server end to end: the real process on 127.0.0.1, real
// HTTPS trusting only the build's authority, the answers checked against a
// content root the test writes itself and against the server's journals.

#include "ServerLauncher.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// Runs the reference server as a child process against a content root and licence list that the
// test writes itself, then checks its routes. The routes covered are activation, course sync,
// version check, pictures, content download, exams and reports, and the fault switches on its
// control port. Each check compares the answer with the bytes written to disk, with derivations
// recomputed here, and with the JSON-lines journals the server keeps in its state folder. QtTest
// runs the slots in declaration order over one server and one state. Later slots therefore depend
// on earlier ones: the codes already used, the device id from the first activation, and the exam
// passed before the restart. `init` clears every fault rule and restores default trust before each
// slot, so a rule without a count lasts only for the slot that adds it.
const QByteArray courseId = QByteArray::fromHex("5c0a11ce0000000000000001");
const QByteArray missingCourseId = QByteArray::fromHex("5c0a11ce00000000000000ff");
const QByteArray video = QByteArray::fromHex("aaaa00000000000000000002");
const QByteArray audio = QByteArray::fromHex("aaaa00000000000000000003");
const QByteArray exam = QByteArray::fromHex("eeee00000000000000000004");
const QByteArray partial = QByteArray::fromHex("aaaa00000000000000000006");
const QByteArray locked = QByteArray::fromHex("aaaa00000000000000000007");
const QByteArray unknownItem = QByteArray::fromHex("aaaa0000000000000000ffff");
const QByteArray question1 = QByteArray::fromHex("9999000000000000000000a1");
const QByteArray question2 = QByteArray::fromHex("9999000000000000000000a2");
const QByteArray question3 = QByteArray::fromHex("9999000000000000000000a3");
// Thirty-one bytes, the length of one unwrapped record body; the activation test expects
// `UnwrapContentKey` to return exactly this from the server's wrapped record.
const QByteArray contentKey =
    QByteArray::fromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
// Written as `rev` in course.json; a sync whose marker equals it gets no course description, and
// any other marker gets one.
constexpr qint64 revision = 1700000000123;
// Added to each media payload size to give the length of the file written to disk; for example,
// the full video is 184 + 5000 = 5184 bytes, which is where the range tests place their end.
constexpr int headerLength = 184;

// One licence from licences.json as the test sees it: the code a user types, the 12-byte licence
// id, the 32-byte licence key and whether the server should treat it as expired. Each code can be
// activated only once, so every slot that activates takes its own fixture.
struct LicenceFixture {
    QString code;
    QByteArray lid;
    QByteArray key;
    bool expired;
};
// Activated in `initTestCase`; its did and licence id are the identity used by sync, reports and
// content in later slots.
const LicenceFixture active{"ORV-1111", QByteArray::fromHex("1111000000000000000000a1"),
                            QByteArray(32, '\x11'), false};
const LicenceFixture expired{"ORV-2222", QByteArray::fromHex("2222000000000000000000a2"),
                             QByteArray(32, '\x22'), true};
const LicenceFixture spare{"ORV-3333", QByteArray::fromHex("3333000000000000000000a3"),
                           QByteArray(32, '\x33'), false};
// Activated only in its spaced, lower-case spelling, to show that codes are normalised before
// lookup.
const LicenceFixture spaced{"ORV-4444", QByteArray::fromHex("4444000000000000000000a4"),
                            QByteArray(32, '\x44'), false};
const LicenceFixture owned{"ORV-5555", QByteArray::fromHex("5555000000000000000000a5"),
                           QByteArray(32, '\x55'), false};

// Lower-case hex, the form the course folder name, the file names, the JSON ids and the journals
// all use.
QString Hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex());
}

// The derivations the player makes from the access material, written here
// independently of the server's code so that the two are checked against
// each other.
QByteArray Mac(const QByteArray &key, const QByteArray &message) {
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}
// The access segment in a content path: the first 16 bytes of the HMAC give 32 hex characters,
// which is why the refusal test can swap in 32 zeros of the same length.
QString Segment(const QByteArray &licenceKey) {
    return Hex(Mac(licenceKey, "orvella access segment").left(16));
}
// Walks the wrapped records, each 43 bytes long: a 12-byte course id, then 31 key bytes XORed with
// HMAC-SHA256(licence key, label + course id). The 32-byte MAC covers all 31 bytes. Returns an
// empty array when no record names the course or when the input is shorter than one record.
QByteArray UnwrapContentKey(const QByteArray &licenceKey, const QByteArray &enc,
                            const QByteArray &cid) {
    // A trailing piece shorter than 43 bytes is never read, because the loop needs a whole record
    // before it looks at one.
    for (int at = 0; at + 43 <= enc.size(); at += 43) {
        if (enc.mid(at, 12) != cid) continue;
        QByteArray key = enc.mid(at + 12, 31);
        // The XOR stream is keyed per course, so the same licence key unwraps a different stream
        // for each course id.
        const QByteArray stream = Mac(licenceKey, "orvella content key" + cid);
        for (int i = 0; i < key.size(); ++i)
            key[i] = char(key[i] ^ stream[i]);
        return key;
    }
    return {};
}

// New bytes on every run; tests never compare against fixed bytes, only against what is kept in
// `files`.
QByteArray Random(int size) {
    QByteArray out(size, 0);
    for (char &c : out)
        c = char(QRandomGenerator::global()->bounded(256));
    return out;
}

// Eight big-endian bytes, the layout of the sync marker and of the first eight session bytes in a
// sync answer.
QByteArray BigEndian64(qint64 value) {
    QByteArray out(8, 0);
    qToBigEndian<qint64>(value, out.data());
    return out;
}

// Creates missing parent folders first, so callers can write straight into `img/` or the course
// folder.
void WriteFile(const QString &path, const QByteArray &data) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), qint64(data.size()));
}

void WriteJson(const QString &path, const QJsonObject &object) {
    WriteFile(path, QJsonDocument(object).toJson());
}

// One playable element of course.json. `size` holds the full and low payload lengths, and `cdn`
// gives 0 for the low variant when its length is 0. The audio and the partial and locked videos
// get no low variant this way, and the low-audio content request is refused for that reason.
QJsonObject Media(const QString &type, const QByteArray &id, qint64 full, qint64 low) {
    return QJsonObject{{"type", type},
                       {"_id", Hex(id)},
                       {"stat", 1},
                       {"name", type + " " + Hex(id.right(1))},
                       {"time", 60000},
                       {"size", QJsonArray{full, low}},
                       {"cdn", QJsonArray{3, low ? 3 : 0}}};
}
} // namespace

// Shared between slots: `root` is the content root the server reads, `state` the folder it writes
// its state and journals to, and `server` the launched process.
class TestCourseServer : public QObject {
    Q_OBJECT

    QTemporaryDir root, state;
    ServerLauncher server;
    // `media` fills this for every `.kavo` file and the two pictures fill it too, so later slots
    // can compare answers byte for byte without reading the disk again.
    QHash<QString, QByteArray> files; // name -> bytes, as written to the course folder
    // Sixteen bytes, taken from the active licence's activation in `initTestCase`; sync and report
    // bodies need it, and a restarted server must still accept it.
    QByteArray did;                   // from activating the active licence

    QString CourseFolder() const { return root.filePath("courses/" + Hex(courseId)); }
    // A sync body: kind and format bytes, then 16 did bytes, 12 licence bytes, 12 course bytes,
    // the 8-byte marker and a 4-byte tag, 54 bytes in all when every part has its full length. An
    // empty did or a chopped byte gives a shorter body, which the refusal rows expect to get 400.
    QByteArray Sync(const QByteArray &d, const QByteArray &lid, const QByteArray &cid,
                    qint64 marker, const QByteArray &tag = QByteArray(4, 0)) const {
        return QByteArray("\x0b\x01") + d + lid + cid + BigEndian64(marker) + tag;
    }
    // A report body for the active licence and course: kind byte, format byte 0x01, did, licence
    // id and course id, followed by the payload that fits the kind.
    QByteArray ReportBody(int kind, const QByteArray &payload) const {
        return QByteArray(1, char(kind)) + '\x01' + did + active.lid + courseId + payload;
    }
    // Builds the content URL path: licence id, access segment, course, item with `L` for the low
    // variant, then the resume offset, format and player release as query values. Format 3 and
    // release 33 are the defaults the content routes accept here; release 20 or format 2 make the
    // refusal rows.
    QString ContentPath(const LicenceFixture &licence, const QByteArray &item, bool low = false,
                        qint64 bytes = 0, int format = 3, int release = 33) const {
        return QString("/%1/%2/%3/%4%5.kavo?bytes=%6&r=0&f=%7&v=%8")
            .arg(Hex(licence.lid), Segment(licence.key), Hex(courseId), Hex(item), low ? "L" : "")
            .arg(bytes)
            .arg(format)
            .arg(release);
    }
    // Reads one JSON-lines journal from the state folder, one object per non-empty line, in the
    // order written. An unopened file gives an empty list.
    QList<QJsonObject> Journal(const QString &name) const {
        QList<QJsonObject> out;
        QFile file(QDir(state.path()).filePath(name));
        if (!file.open(QIODevice::ReadOnly)) return out;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.isEmpty()) out << QJsonDocument::fromJson(line).object();
        }
        return out;
    }
    // Activates a code with the sync-style header 0x14 0x01 and returns the answer object. Any
    // status other than 200 gives an empty object, which callers test with `isEmpty`.
    QJsonObject Activated(const QString &code) {
        const Reply reply = server.Post(QByteArray("\x14\x01") + code.toUtf8());
        return reply.status == 200 ? reply.Json() : QJsonObject();
    }

    // Writes the whole fixture: course.json with seven elements, the revision and the content key
    // in hex, one `.kavo` file per media variant, the two pictures under `img/`, and licences.json
    // with all five fixtures. Every licence lists the present course and the missing one, and
    // limits the present course to positions 1 to 6. Must run before the server starts, since the
    // server is pointed at this root.
    void MakeContentRoot() {
        // Positions: 1 segment, 2 video, 3 audio, 4 exam, 5 text, 6 partial
        // video, 7 video outside the licence's limit.
        const QJsonObject examElement{
            {"type", "exm"},
            {"_id", Hex(exam)},
            {"stat", 1},
            {"name", "Exam"},
            {"exam",
             QJsonObject{{"time", 10}, {"mark", 67}, {"wait", 10}, {"preq", 1}, {"online", 1}}},
            {"items",
             QJsonArray{
                 QJsonObject{
                     {"_id", Hex(question1)}, {"desc", "q1"}, {"opts", QJsonArray{"a", "b"}}},
                 QJsonObject{
                     {"_id", Hex(question2)}, {"desc", "q2"}, {"opts", QJsonArray{"a", "b"}}},
                 QJsonObject{
                     {"_id", Hex(question3)}, {"desc", "q3"}, {"opts", QJsonArray{"a", "b"}}}}}};
        const QJsonArray data{QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Part one"}},
                              Media("vid", video, 5000, 2000),
                              Media("aud", audio, 3000, 0),
                              examElement,
                              QJsonObject{{"type", "txt"},
                                          {"_id", "bbbb00000000000000000005"},
                                          {"stat", 1},
                                          {"name", "Page"},
                                          {"time", 3},
                                          {"text", "<p><img src=\"/img/page.png\"></p>"}},
                              Media("vid", partial, 4000, 0),
                              Media("vid", locked, 1000, 0)};
        const QJsonObject info{{"_id", Hex(courseId)}, {"name", "Course"}, {"img", "cover.png"}};
        WriteJson(CourseFolder() + "/course.json", QJsonObject{{"info", info},
                                                               {"data", data},
                                                               {"rev", double(revision)},
                                                               {"key", Hex(contentKey)}});
        // Each media file starts with byte 0x03 followed by random bytes up to the length given.
        // Refusal tests use that first byte to tell a file's bytes from an error body.
        const auto media = [&](const QByteArray &id, bool low, qint64 payload, qint64 present) {
            QByteArray bytes = QByteArray(1, '\x03') + Random(int(present) - 1);
            const QString name = Hex(id) + (low ? "L" : "") + ".kavo";
            files[name] = bytes;
            WriteFile(CourseFolder() + "/" + name, bytes);
            Q_UNUSED(payload);
        };
        media(video, false, 5000, headerLength + 5000);
        media(video, true, 2000, headerLength + 2000);
        media(audio, false, 3000, headerLength + 3000);
        // Only 1000 of the 4000 payload bytes are present, so the file is shorter than header plus
        // announced size; the content refusal expects 582 for it.
        media(partial, false, 4000, headerLength + 1000); // upload not finished
        media(locked, false, 1000, headerLength + 1000);
        files["cover.png"] = Random(700);
        files["page.png"] = Random(300);
        WriteFile(CourseFolder() + "/img/cover.png", files["cover.png"]);
        WriteFile(CourseFolder() + "/img/page.png", files["page.png"]);

        QJsonArray licences;
        // Every fixture gets the same courses and limit; they differ only in code, id, key and
        // expiry, so each refusal row turns on a single one of these.
        for (const LicenceFixture *l : {&active, &expired, &spare, &spaced, &owned}) {
            licences.append(
                QJsonObject{{"code", l->code},
                            {"lid", Hex(l->lid)},
                            {"key", Hex(l->key)},
                            {"courses", QJsonArray{Hex(courseId), Hex(missingCourseId)}},
                            {"limit", QJsonObject{{Hex(courseId), QJsonArray{QJsonArray{1, 6}}}}},
                            {"confs", 1},
                            {"info", QJsonObject{{"name", "Licence " + l->code}}},
                            {"expired", l->expired}});
        }
        WriteJson(root.filePath("licences.json"), QJsonObject{{"licences", licences}});
    }

private slots:
    // The server starts only after the content root exists. The active activation supplies `did`
    // for the whole class. The expired licence is activated here as well, so its content request
    // later fails on expiry and not on a missing activation.
    void initTestCase() {
        QVERIFY(root.isValid() && state.isValid());
        MakeContentRoot();
        QVERIFY(server.Start(root.path(), state.path()));
        // This consumes the code `ORV-1111`, which is what lets the "used code" refusal rows
        // expect 409.
        const QJsonObject answer = Activated(active.code);
        did = QByteArray::fromBase64(answer["did"].toString().toLatin1());
        QCOMPARE(did.size(), 16);
        QVERIFY(!Activated(expired.code).isEmpty());
    }

    // Runs before every slot. It restores the default trust and removes every fault rule,
    // including rules added without a count that would otherwise keep firing.
    void init() {
        server.TrustOnlySystem(false);
        QCOMPARE(server.Control("DELETE", "/faults").status, 200);
    }

    void cleanupTestCase() { server.Stop(); }

    // --- activation --------------------------------------------------------

    void activationCarriesTheAccessMaterial() {
        // Unlike `Activated`'s other callers, this slot reads the full access material, so it uses
        // the `spare` code that no other slot activates.
        const QJsonObject answer = Activated(spare.code);
        QCOMPARE(answer["lid"].toString(), Hex(spare.lid));
        const QByteArray key = QByteArray::fromBase64(answer["key"].toString().toLatin1());
        const QByteArray enc = QByteArray::fromBase64(answer["enc"].toString().toLatin1());
        QCOMPARE(key, spare.key);
        QCOMPARE(QByteArray::fromBase64(answer["did"].toString().toLatin1()).size(), 16);
        // One record per course the server holds; the player unwraps the
        // content key the media files were scrambled with.
        QCOMPARE(enc.size(), 43);
        // The server holds one course folder, so `enc` is a single 43-byte record; the missing
        // course listed in the licence gets no record.
        QCOMPARE(UnwrapContentKey(key, enc, courseId), contentKey);
        QVERIFY(!enc.contains(contentKey));
        const QJsonArray courses = answer["courses"].toArray();
        QCOMPARE(courses.size(), 1);
        QCOMPARE(courses[0]["cid"].toString(), Hex(courseId));
        QCOMPARE(courses[0]["info"]["name"].toString(), QString("Course"));
        QCOMPARE(answer["lcn"]["data"]["limit"][Hex(courseId)].toArray(),
                 (QJsonArray{QJsonArray{1, 6}}));
        QCOMPARE(answer["lcn"]["info"]["name"].toString(), "Licence " + spare.code);
        // The segment the player derives opens the content hosts.
        QCOMPARE(server.ContentGet(0, ContentPath(spare, video)).status, 200);
    }

    // Each row pairs a request body with the status and error text expected; the second body byte
    // 0x02 instead of 0x01 is what makes the format unknown.
    void activationRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::newRow("used code") << QByteArray("\x14\x01ORV-1111") << 409 << "code already used";
        // The spacing and case differ from the code used in `initTestCase`, but normalisation
        // makes it the same code, so it is still refused as used.
        QTest::newRow("used code, other spelling")
            << QByteArray("\x14\x01 orv 1111 ") << 409 << "code already used";
        QTest::newRow("unknown code") << QByteArray("\x14\x01ORV-9999") << 404 << "unknown code";
        // A body holding only the kind and format bytes reads as an empty code and is treated like
        // any unknown one.
        QTest::newRow("empty code") << QByteArray("\x14\x01") << 404 << "unknown code";
        QTest::newRow("unknown format")
            << QByteArray("\x14\x02ORV-4444") << 400 << "unknown body format";
    }
    void activationRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        const Reply reply = server.Post(body);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.Json()["error"].toString(), error);
    }

    // The code is found in its spaced, lower-case spelling, and once used its canonical spelling
    // is refused too, which shows both spellings map to one stored code.
    void activationNormalisesTheCode() {
        QCOMPARE(Activated(" orv 4444")["lid"].toString(), Hex(spaced.lid));
        QCOMPARE(server.Post(QByteArray("\x14\x01ORV-4444")).status, 409);
    }

    // The device that used a code may use it again (its store was reset or
    // its key renewed) and gets the same did, so its earlier reports still
    // count; any other device, or a request that names none, is refused.
    // The state keeps the device only as a hash, across a restart.
    void sameDeviceActivatesAgain() {
        // Thirty-two characters sent as the device; the test later checks that this exact text
        // never appears in the state file.
        const QByteArray device = "0123456789abcdef0123456789abcdef";
        const Reply first = server.PostActivation(owned.code, device);
        QCOMPARE(first.status, 200);
        const QString firstDid = first.Json()["did"].toString();
        QVERIFY(!firstDid.isEmpty());
        const struct {
            QByteArray device;
            int status;
        } again[] = {{device, 200}, {"fedcba9876543210fedcba9876543210", 409}, {{}, 409}};
        for (const auto &attempt : again) {
            const Reply reply = server.PostActivation(" orv 5555", attempt.device);
            QCOMPARE(reply.status, attempt.status);
            if (attempt.status == 200) {
                QCOMPARE(reply.Json()["did"].toString(), firstDid);
                QCOMPARE(reply.Json()["lid"].toString(), Hex(owned.lid));
            }
        }
        // Read before the restart, so the check covers the state as written by the running server.
        QFile stateFile(QDir(state.path()).filePath("service-state.json"));
        QVERIFY(stateFile.open(QIODevice::ReadOnly));
        QVERIFY(!stateFile.readAll().contains(device));
        // After the restart only the stored hash can match the device, so the 200 that follows
        // shows the hash was written and reloaded; "ffff" shows a different device is still
        // refused.
        server.Stop();
        QVERIFY(server.Start(root.path(), state.path()));
        QCOMPARE(server.PostActivation(owned.code, device).status, 200);
        QCOMPARE(server.PostActivation(owned.code, "ffff").status, 409);
    }

    // --- course sync ---------------------------------------------------------

    void syncSendsTheDescriptionWhenTheMarkerDiffers_data() {
        // Any marker other than `revision` counts as out of date; for example, `revision - 1`
        // still gets the description, and only the exact value does not.
        QTest::addColumn<qint64>("marker");
        QTest::addColumn<bool>("crs");
        QTest::newRow("never synced") << qint64(0) << true;
        QTest::newRow("older description") << revision - 1 << true;
        QTest::newRow("up to date") << revision << false;
    }
    // Whatever the marker, each answer carries the 12 session bytes and the licence data; only
    // `crs` depends on the marker.
    void syncSendsTheDescriptionWhenTheMarkerDiffers() {
        QFETCH(qint64, marker);
        QFETCH(bool, crs);
        const Reply reply = server.Post(Sync(did, active.lid, courseId, marker));
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = reply.Json();
        const QByteArray sec = QByteArray::fromBase64(answer["sec"].toString().toLatin1());
        QCOMPARE(sec.size(), 12);
        // The player stores the first 8 session bytes as its sync marker.
        QCOMPARE(qFromBigEndian<qint64>(sec.constData()), revision);
        QCOMPARE(answer.contains("crs"), crs);
        if (crs) {
            QCOMPARE(answer["crs"]["info"]["_id"].toString(), Hex(courseId));
            const QJsonArray data = answer["crs"]["data"].toArray();
            // Seven elements, the positions listed in `MakeContentRoot`; index 1 is the full
            // video, sized [5000, 2000] with both variants on the content hosts.
            QCOMPARE(data.size(), 7);
            QCOMPARE(data[1]["size"].toArray(), (QJsonArray{5000, 2000}));
            QCOMPARE(data[1]["cdn"].toArray(), (QJsonArray{3, 3}));
        }
        const QJsonObject user = answer["lcn"]["data"].toObject();
        QCOMPARE(user["confs"].toInt(), 1);
        QCOMPARE(user["limit"][Hex(courseId)].toArray(), (QJsonArray{QJsonArray{1, 6}}));
        QVERIFY(user["exams"].isArray());
        QCOMPARE(answer["lcn"]["info"]["name"].toString(), "Licence " + active.code);
    }

    // The second sync sends back bytes 8 to 11 of the first answer's `sec` as its tag, and the
    // journal records whether they matched what the server issued.
    void syncEchoesTheSessionBytes() {
        const QJsonObject first = server.Post(Sync(did, active.lid, courseId, 0)).Json();
        // The four bytes that follow the eight-byte revision.
        const QByteArray tag = QByteArray::fromBase64(first["sec"].toString().toLatin1()).mid(8, 4);
        QCOMPARE(server.Post(Sync(did, active.lid, courseId, revision, tag)).status, 200);
        const QJsonObject last = Journal("received.jsonl").last();
        QCOMPARE(last["route"].toString(), QString("sync"));
        QCOMPARE(last["tag"].toString(), Hex(tag));
        QCOMPARE(last["tagMatches"].toBool(), true);
        QCOMPARE(last["crs"].toBool(), false);
    }

    // Rows vary one input each, keeping the rest valid: the did, the licence, the course, the body
    // length, the release and brand passed to `Post`, and the kind byte.
    void syncRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("release");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("status");
        const QString brand = ServerLauncher::Brand();
        QTest::newRow("wrong did")
            << Sync(QByteArray(16, 'x'), active.lid, courseId, 0) << 33 << brand << 403;
        QTest::newRow("unknown licence")
            << Sync(did, QByteArray(12, 'y'), courseId, 0) << 33 << brand << 403;
        // Without a did the body is 16 bytes short, so it fails as malformed (400) before any
        // identity check.
        QTest::newRow("no did at all")
            << Sync(QByteArray(), spare.lid, courseId, 0) << 33 << brand << 400;
        QTest::newRow("course not in licence")
            << Sync(did, active.lid, QByteArray(12, 'z'), 0) << 33 << brand << 404;
        // The course is named in the licence but has no folder under the content root; that case
        // gets 580, while a course absent from the licence gets 404.
        QTest::newRow("course withdrawn")
            << Sync(did, active.lid, missingCourseId, 0) << 33 << brand << 580;
        QTest::newRow("short body")
            << Sync(did, active.lid, courseId, 0).chopped(1) << 33 << brand << 400;
        // Release 20 is below the lowest accepted release of 33, so the answer is 550 and not a
        // sync.
        QTest::newRow("old release") << Sync(did, active.lid, courseId, 0) << 20 << brand << 550;
        QTest::newRow("other brand")
            << Sync(did, active.lid, courseId, 0) << 33 << "000000000000000000000000" << 403;
        // An unassigned kind byte with a valid format is refused as a bad request.
        QTest::newRow("unknown kind") << QByteArray("\x63\x01") << 33 << brand << 400;
    }
    void syncRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(int, release);
        QFETCH(QString, brand);
        QFETCH(int, status);
        const Reply reply = server.Post(body, release, brand);
        QCOMPARE(reply.status, status);
        QVERIFY(!reply.Json()["error"].toString().isEmpty());
    }

    // --- version check and pictures -----------------------------------------

    void versionAnswer() {
        // The answer is plain text, "lowest-newest", taken from the server's current version range
        // and not from the `v` the client sends.
        QCOMPARE(server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand()).body,
                 QByteArray("33-33"));
        // Raising the range through the control port changes the answer for every later request,
        // even for a client that reports release 20.
        QCOMPARE(server.Control("POST", "/version", {{"lowest", 30}, {"newest", 34}}).status, 200);
        const Reply reply = server.ServiceGet("/player/?p=1&v=20&u=" + ServerLauncher::Brand());
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, QByteArray("30-34"));
        // Puts back the 33-33 range seen at the start, because later slots send release 33 and
        // would otherwise be checked against this test's range.
        server.Control("POST", "/version", {{"lowest", 33}, {"newest", 33}});
    }

    void pictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("status");
        QTest::newRow("course picture") << "cover.png" << 200;
        QTest::newRow("page picture") << "page.png" << 200;
        QTest::newRow("missing") << "nothing.png" << 404;
        // `%2F` is an encoded slash; a request that reaches course.json through it must be
        // answered like a missing picture, not with the file.
        QTest::newRow("outside the folder") << "..%2Fcourse.json" << 404;
    }
    void pictures() {
        QFETCH(QString, name);
        QFETCH(int, status);
        const Reply reply =
            server.ServiceGet(QString("/img/%1?p=1&v=33&u=%2").arg(name, ServerLauncher::Brand()));
        QCOMPARE(reply.status, status);
        if (status == 200) {
            QCOMPARE(reply.body, files[name]);
            QCOMPARE(reply.Header("Content-Type"), QByteArray("image/png"));
        }
    }

    // --- content hosts -------------------------------------------------------

    void contentRanges_data() {
        // `host` picks which numbered content host answers and `secure` whether the request goes
        // over HTTPS; several host numbers are used so the journal check shows each one is
        // reached.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<bool>("low");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<int>("host");
        QTest::newRow("whole file, http") << video << false << qint64(0) << false << 0;
        QTest::newRow("whole file, https") << video << false << qint64(0) << true << 1;
        QTest::newRow("low variant") << video << true << qint64(0) << false << 4;
        QTest::newRow("resumed inside the header") << audio << false << qint64(100) << false << 2;
        // Offset 3001 lies past the 184 header bytes, inside the video payload.
        QTest::newRow("resumed in the payload") << video << false << qint64(3001) << true << 7;
        // Offset 3183 in the 3184-byte audio file: the body is the single last byte and the range
        // reads "bytes 3183-3183/3184".
        QTest::newRow("resumed at the last byte")
            << audio << false << qint64(headerLength + 2999) << false << 3;
    }
    void contentRanges() {
        QFETCH(QByteArray, item);
        QFETCH(bool, low);
        QFETCH(qint64, bytes);
        QFETCH(bool, secure);
        QFETCH(int, host);
        // The name is rebuilt the same way `media` stored it, so the lookup matches the file the
        // server serves.
        const QByteArray whole = files[Hex(item) + (low ? "L" : "") + ".kavo"];
        const Reply reply = server.ContentGet(host, ContentPath(active, item, low, bytes), secure);
        QCOMPARE(reply.error, QNetworkReply::NoError);
        // A nonzero offset must give a partial answer; offset 0 gives the whole file with 200.
        QCOMPARE(reply.status, bytes ? 206 : 200);
        QCOMPARE(reply.body, whole.mid(int(bytes)));
        if (bytes) {
            QCOMPARE(reply.Header("Content-Range"), QString("bytes %1-%2/%3")
                                                        .arg(bytes)
                                                        .arg(whole.size() - 1)
                                                        .arg(whole.size())
                                                        .toLatin1());
        }
        const QJsonObject logged = Journal("requests.jsonl").last();
        QCOMPARE(logged["hostNumber"].toInt(), host);
        QCOMPARE(logged["listener"].toString(), QString(secure ? "https" : "http"));
    }

    void contentResumesToTheWholeFile() {
        // A transfer cut short, resumed from what arrived: the pieces make
        // the file, as the fetcher appends them.
        const QByteArray whole = files[Hex(video) + ".kavo"];
        // With a count of 1, only the first content request is cut; the resumed request on another
        // host is served normally.
        server.Control("POST", "/faults", {{"route", "content"}, {"cutAfter", 1234}, {"count", 1}});
        const Reply first = server.ContentGet(0, ContentPath(active, video));
        QVERIFY(first.error != QNetworkReply::NoError);
        QCOMPARE(first.body.size(), 1234);
        // Resumes from exactly the number of bytes received, as a fetcher appending to a part file
        // would.
        const Reply rest = server.ContentGet(1, ContentPath(active, video, false, 1234));
        QCOMPARE(rest.status, 206);
        QCOMPARE(first.body + rest.body, whole);
    }

    void contentRefusals_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::newRow("wrong access segment")
            << ContentPath(active, video).replace(Segment(active.key), QString(32, '0')) << 584;
        QTest::newRow("other licence's segment")
            << ContentPath(active, video).replace(Segment(active.key), Segment(spare.key)) << 584;
        // `locked` sits at position 7, outside the licence's limit of positions 1 to 6.
        QTest::newRow("outside the limit") << ContentPath(active, locked) << 584;
        QTest::newRow("licence expired") << ContentPath(expired, video) << 583;
        QTest::newRow("unknown item") << ContentPath(active, unknownItem) << 580;
        QTest::newRow("no low variant") << ContentPath(active, audio, true) << 580;
        // The file on disk is shorter than header plus the 4000 announced bytes, so the item
        // counts as not yet uploaded.
        QTest::newRow("upload unfinished") << ContentPath(active, partial) << 582;
        QTest::newRow("release too old") << ContentPath(active, video, false, 0, 3, 20) << 581;
        // A resume offset sent with format 2 instead of 3 cannot continue this file, so the server
        // answers 500.
        QTest::newRow("resume of another version")
            << ContentPath(active, video, false, 500, 2) << 500;
        // Offset 5185 is one past the end of the 5184-byte file; the offset 5183 would still be
        // served.
        QTest::newRow("resume beyond the end")
            << ContentPath(active, video, false, headerLength + 5001) << 500;
        QTest::newRow("bytes not a number")
            << ContentPath(active, video).replace("bytes=0", "bytes=x") << 400;
    }
    void contentRefusals() {
        QFETCH(QString, path);
        QFETCH(int, status);
        const Reply reply = server.ContentGet(0, path);
        QCOMPARE(reply.status, status);
        // Every media file begins with 0x03, so a refusal body starting with it would mean file
        // bytes were sent.
        QVERIFY(!reply.body.startsWith('\x03')); // never a file's bytes
    }

    void redirectionToAnotherHost() {
        // No count here, so host 4 keeps redirecting until `init` clears the rule; the last checks
        // rely on this.
        server.Control("POST", "/faults", {{"route", "content"}, {"host", 4}, {"status", 302}});
        const Reply moved = server.ContentGet(4, ContentPath(active, audio, false, 10));
        QCOMPARE(moved.status, 302);
        // The location names another content host and keeps both the path and the `bytes=10`
        // query, so the client resumes at the same offset there.
        const QUrl location(QString::fromLatin1(moved.Header("Location")));
        QCOMPARE(location.host(), "dl2." + ServerLauncher::ContentDomain());
        QCOMPARE(location.port(), server.HttpPort());
        QCOMPARE(location.path(), QUrl(ContentPath(active, audio)).path());
        QCOMPARE(location.query(), QUrl(ContentPath(active, audio, false, 10)).query());
        // The named host answers; the redirecting one keeps redirecting.
        QUrl loopback = location;
        loopback.setHost("127.0.0.1");
        // The request goes to the loopback address but carries the redirected host name and port
        // as its Host value, so the server answers as that host.
        const Reply there =
            server.Get(loopback, QString("%1:%2").arg(location.host()).arg(location.port()));
        QCOMPARE(there.status, 206);
        QCOMPARE(there.body, files[Hex(audio) + ".kavo"].mid(10));
        // Host 4 still redirects, while a request to host 5 is served in full.
        QCOMPARE(server.ContentGet(4, ContentPath(active, audio)).status, 302);
        QCOMPARE(server.ContentGet(5, ContentPath(active, audio)).status, 200);
    }

    // The standard Range header, and the range answers of broken hosts:
    // what the answer names (status, Content-Range) and where its body
    // really starts.
    void rangeAnswers_data() {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<qint64>("bytes"); // the query's, -1 for none
        QTest::addColumn<QByteArray>("range");
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("first");
        QTest::addColumn<qint64>("last");
        QTest::addColumn<qint64>("bodyFrom");
        // The last byte of the full video: 184 + 5000 − 1 = 5183.
        const qint64 end = headerLength + 5000 - 1;
        const QJsonObject none;
        QTest::newRow("Range agrees with bytes") << none << qint64(100) << QByteArray("bytes=100-")
                                                 << 206 << qint64(100) << end << qint64(100);
        QTest::newRow("Range from 0")
            << none << qint64(0) << QByteArray("bytes=0-") << 206 << qint64(0) << end << qint64(0);
        QTest::newRow("Range wins over bytes") << none << qint64(50) << QByteArray("bytes=300-")
                                               << 206 << qint64(300) << end << qint64(300);
        QTest::newRow("Range without bytes") << none << qint64(-1) << QByteArray("bytes=300-")
                                             << 206 << qint64(300) << end << qint64(300);
        QTest::newRow("closed Range") << none << qint64(-1) << QByteArray("bytes=10-19") << 206
                                      << qint64(10) << qint64(19) << qint64(10);
        QTest::newRow("closed Range past the end")
            << none << qint64(-1) << QByteArray("bytes=5000-9999") << 206 << qint64(5000) << end
            << qint64(5000);
        // A suffix range is not honoured: the whole file comes back with 200 and no Content-Range.
        QTest::newRow("suffix Range ignored") << none << qint64(0) << QByteArray("bytes=-100")
                                              << 200 << qint64(0) << end << qint64(0);
        // The start of 5184 equals the file length, so nothing can be served and the answer is
        // 416.
        QTest::newRow("Range past the end") << none << qint64(-1) << QByteArray("bytes=5184-")
                                            << 416 << qint64(0) << end << qint64(0);
        QTest::newRow("whole ignores Range")
            << QJsonObject{{"whole", true}} << qint64(1000) << QByteArray("bytes=1000-") << 200
            << qint64(0) << end << qint64(0);
        // The answer names bytes from 1000 but its body starts at file byte 1100. The body still
        // has the named length of 4184 bytes, with 4084 file bytes followed by random filler.
        QTest::newRow("skew forward")
            << QJsonObject{{"skew", 100}} << qint64(1000) << QByteArray("bytes=1000-") << 206
            << qint64(1000) << end << qint64(1100);
        // With no Range header the query's 1000 sets the named start, and a skew of −100 makes the
        // body begin at file byte 900.
        QTest::newRow("skew back") << QJsonObject{{"skew", -100}} << qint64(1000) << QByteArray()
                                   << 206 << qint64(1000) << end << qint64(900);
        QTest::newRow("skew on a fresh start")
            << QJsonObject{{"skew", 7}} << qint64(0) << QByteArray() << 206 << qint64(0) << end
            << qint64(7);
        // The header and the query agree on 1000, but the broken answer names 500 and serves from
        // 500.
        QTest::newRow("another start named")
            << QJsonObject{{"rangeFrom", 500}} << qint64(1000) << QByteArray("bytes=1000-") << 206
            << qint64(500) << end << qint64(500);
    }
    void rangeAnswers() {
        QFETCH(QJsonObject, fault);
        QFETCH(qint64, bytes);
        QFETCH(QByteArray, range);
        QFETCH(int, status);
        QFETCH(qint64, first);
        QFETCH(qint64, last);
        QFETCH(qint64, bodyFrom);
        const QByteArray whole = files[Hex(video) + ".kavo"];
        if (!fault.isEmpty()) {
            fault["route"] = "content";
            fault["count"] = 1;
            QCOMPARE(server.Control("POST", "/faults", fault).status, 200);
        }
        // A negative `bytes` becomes 0 in the path, and the next line then removes the `bytes=0&`
        // pair so the query carries no offset at all.
        QString path = ContentPath(active, video, false, qMax<qint64>(bytes, 0));
        if (bytes < 0) path.remove("bytes=0&");
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!range.isEmpty()) headers << qMakePair(QByteArray("Range"), range);
        const Reply reply = server.ContentGet(2, path, false, 0, headers);
        QCOMPARE(reply.status, status);
        if (status == 416) {
            QCOMPARE(reply.Header("Content-Range"),
                     QString("bytes */%1").arg(whole.size()).toLatin1());
            QVERIFY(!reply.body.startsWith('\x03'));
            return;
        }
        QCOMPARE(reply.Header("Content-Range"),
                 status == 206
                     ? QString("bytes %1-%2/%3").arg(first).arg(last).arg(whole.size()).toLatin1()
                     : QByteArray());
        // The body is as long as the answer says, and holds the file from
        // where it really starts (made up with random bytes past the end).
        QCOMPARE(reply.body.size(), int(last - first + 1));
        // Only the part up to the end of the file is compared; for example, with the body starting
        // at 1100 that is 4084 bytes, and the filler after them is random.
        QCOMPARE(reply.body.left(int(whole.size() - bodyFrom)),
                 whole.mid(int(bodyFrom), int(last - first + 1)));
        // The journal tells a client whose header and query disagree.
        QCOMPARE(Journal("requests.jsonl").last()["rangeDisagrees"].toBool(),
                 QByteArray(QTest::currentDataTag()) == "Range wins over bytes");
    }

    void endlessBody() {
        // No announced length: the file, then random bytes for as long as
        // the client reads, ended by the client hanging up.
        const QByteArray whole = files[Hex(video) + ".kavo"];
        QCOMPARE(
            server
                .Control("POST", "/faults", {{"route", "content"}, {"endless", true}, {"count", 1}})
                .status,
            200);
        // A raw socket is used because the answer has neither a length nor chunking, and reading
        // stops only when the test has read enough.
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, quint16(server.HttpPort()));
        QVERIFY(socket.waitForConnected(5000));
        socket.write(QString("GET %1 HTTP/1.1\r\nHost: dl0.%2\r\n\r\n")
                         .arg(ContentPath(active, video), ServerLauncher::ContentDomain())
                         .toLatin1());
        QByteArray received;
        // The whole file plus 4 MiB is read before hanging up, so the body must run well past the
        // file's end.
        const int enough = whole.size() + 4 * 1024 * 1024;
        while (received.size() < enough && socket.waitForReadyRead(5000))
            received += socket.readAll();
        socket.abort();
        const int split = received.indexOf("\r\n\r\n");
        QVERIFY(split > 0);
        const QByteArray head = received.left(split).toLower();
        QVERIFY2(head.startsWith("http/1.1 200"), head.constData());
        QVERIFY2(!head.contains("content-length") && !head.contains("chunked"), head.constData());
        const QByteArray body = received.mid(split + 4);
        // `received` includes the head and separator, so the body is at least `enough` minus those
        // bytes long.
        QVERIFY(body.size() >= enough - split - 4);
        QCOMPARE(body.left(whole.size()), whole);
        // The server let go of it and answers as before.
        const Reply next = server.ContentGet(0, ContentPath(active, video));
        QCOMPARE(next.status, 200);
        QCOMPARE(next.body, whole);
    }

    // --- exams and reports ---------------------------------------------------

    void retakeWaitFollowsExamResults() {
        // Asks the retake wait for the exam under the active licence; the answer gives the wait in
        // seconds in `x-wait` and in the JSON `wait`.
        const QByteArray ask = QByteArray("\x32\x01") + active.lid + exam;
        Reply reply = server.Post(ask);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.Header("x-wait"), QByteArray("0"));
        // At a mark of 67, one of three right fails and starts the exam's
        // wait of 10 minutes; two of three (66.7, marked 67 as the player
        // rounds it) pass.
        const QByteArray failed =
            exam + '\x01' + question1 + '\x00' + question2 + '\x01' + question3 + '\x01';
        QCOMPARE(server.Post(ReportBody(111, failed)).status, 200);
        reply = server.Post(ask);
        bool number = false;
        const int wait = reply.Header("x-wait").toInt(&number);
        QVERIFY(number);
        // Ten minutes is 600 seconds; the lower bound of 590 leaves room for time that passes
        // between the report and the ask.
        QVERIFY2(wait > 590 && wait <= 600, qPrintable(QString::number(wait)));
        QCOMPARE(reply.Json()["wait"].toInt(), wait);

        const QByteArray passed =
            exam + '\x02' + question1 + '\x00' + question2 + '\x00' + question3 + '\x01';
        QCOMPARE(server.Post(ReportBody(111, passed)).status, 200);
        QCOMPARE(server.Post(ask).Header("x-wait"), QByteArray("0"));
        // The marker equals the revision, so this sync is used only for the licence data, where
        // the passed exam must now be listed.
        const QJsonObject answer = server.Post(Sync(did, active.lid, courseId, revision)).Json();
        const QJsonObject user = answer["lcn"]["data"].toObject();
        QCOMPARE(user["exams"].toArray(), QJsonArray{Hex(exam)});
        QCOMPARE(Journal("received.jsonl").last()["route"].toString(), QString("sync"));
    }

    void reportsAreJournalledOnce() {
        // 0 to 100 seconds watched, then 200 to 250: units of 5 seconds.
        const QByteArray payload =
            video + QByteArray::fromHex("00000014") + QByteArray::fromHex("00280032");
        const QByteArray body = ReportBody(110, payload);
        // The count is taken before posting because earlier slots have already written to this
        // journal.
        const int before = Journal("received.jsonl").size();
        QCOMPARE(server.PostReport(body, 7).status, 200);
        // The same body with the same report number 7 is journalled a second time, marked as a
        // duplicate on the second entry only.
        QCOMPARE(server.PostReport(body, 7).status, 200); // the player lost the first answer
        const QList<QJsonObject> journal = Journal("received.jsonl");
        QCOMPARE(journal.size(), before + 2);
        for (int i : {0, 1}) {
            const QJsonObject entry = journal[before + i];
            QCOMPARE(entry["kind"].toInt(), 110);
            QCOMPARE(QByteArray::fromBase64(entry["body"].toString().toLatin1()), body);
            QCOMPARE(entry["parsed"]["item"].toString(), Hex(video));
            QCOMPARE(entry["parsed"]["intervals"].toArray(),
                     (QJsonArray{QJsonArray{0, 20}, QJsonArray{40, 50}}));
            QCOMPARE(entry["dup"].toBool(), i == 1);
            QCOMPARE(entry["did"].toString(), Hex(did));
            QCOMPARE(entry["report"].toString(), QString("7"));
        }
    }

    // The same body again is a new report unless the player says it is the
    // one it sent before: watching the same stretch twice counts twice.
    void genuineRepeatsCount_data() {
        // A row number of 0 means the body is sent with plain `Post`, without a report number.
        QTest::addColumn<qint64>("firstRow");
        QTest::addColumn<qint64>("secondRow"); // 0: no row number
        QTest::addColumn<bool>("dup");
        QTest::newRow("same row") << qint64(41) << qint64(41) << true;
        QTest::newRow("next row") << qint64(51) << qint64(52) << false;
        QTest::newRow("no row") << qint64(0) << qint64(0) << false;
    }
    void genuineRepeatsCount() {
        QFETCH(qint64, firstRow);
        QFETCH(qint64, secondRow);
        const QByteArray body = ReportBody(110, video + QByteArray::fromHex("00000003"));
        for (qint64 row : {firstRow, secondRow})
            QCOMPARE((row ? server.PostReport(body, row) : server.Post(body)).status, 200);
        const QJsonObject last = Journal("received.jsonl").last();
        QTEST(last["dup"].toBool(), "dup");
    }

    void repeatedFailureKeepsTheFirstWait() {
        // A failed result that arrives twice is one attempt: the wait runs
        // from the first, and a later pass still clears it.
        const QByteArray ask = QByteArray("\x32\x01") + active.lid + exam;
        // One question answered, with a count of 0; the count byte alone decides that this result
        // fails.
        const QByteArray failed = exam + '\x00' + question2 + '\x01';
        const QByteArray body = ReportBody(111, failed);
        QCOMPARE(server.PostReport(body, 3).status, 200);
        const int wait = server.Post(ask).Header("x-wait").toInt();
        QVERIFY(wait > 0);
        // A result with a count of 2 and no question entries is accepted and clears the wait.
        QCOMPARE(server.Post(ReportBody(111, exam + '\x02')).status, 200);
        QCOMPARE(server.Post(ask).Header("x-wait"), QByteArray("0"));
        QCOMPARE(server.PostReport(body, 3).status, 200); // the old failure again
        QCOMPARE(server.Post(ask).Header("x-wait"), QByteArray("0"));
        // The ask posted after the repeated failure is also journalled, so the repeated report is
        // the entry before the last, and it is marked as a duplicate.
        QCOMPARE(Journal("received.jsonl").at(Journal("received.jsonl").size() - 2)["dup"].toBool(),
                 true);
    }

    void reportRefusals_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        const QByteArray head = QByteArray("\x6e\x01");
        // The body is the 0x6e kind, which is 110, a watch report, with a did that was never
        // issued, so identity is refused with 403.
        QTest::newRow("wrong did")
            << head + QByteArray(16, 'q') + active.lid + courseId + video << 403;
        QTest::newRow("course not in licence")
            << head + did + active.lid + QByteArray(12, 'c') + video << 404;
        // Three bytes after the item cannot form whole four-byte intervals.
        QTest::newRow("odd interval bytes")
            << head + did + active.lid + courseId + video + "abc" << 400;
        // Kind 0x6f, which is 111, an exam result, stopped right after the exam id, with no count
        // byte.
        QTest::newRow("exam result without count")
            << QByteArray("\x6f\x01") + did + active.lid + courseId + exam << 400;
        QTest::newRow("too short") << head + did << 400;
    }
    void reportRefusals() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QCOMPARE(server.Post(body).status, status);
        // Refused reports are journalled too, with the status they got and the exact body sent.
        const QJsonObject entry = Journal("received.jsonl").last();
        QCOMPARE(entry["status"].toInt(), status);
        QCOMPARE(QByteArray::fromBase64(entry["body"].toString().toLatin1()), body);
    }

    // --- fault switches ------------------------------------------------------

    void statusOverride_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("status");
        QTest::newRow("sync 503") << "sync" << 503;
        QTest::newRow("sync 550") << "sync" << 550;
        // A rule on the "service" route must affect the sync request that `send` falls back to for
        // any route other than content and version.
        QTest::newRow("whole service 580") << "service" << 580;
        QTest::newRow("version 404") << "version" << 404;
        QTest::newRow("content 581") << "content" << 581;
        QTest::newRow("content 584") << "content" << 584;
    }
    void statusOverride() {
        QFETCH(QString, route);
        QFETCH(int, status);
        const Reply added =
            server.Control("POST", "/faults", {{"route", route}, {"status", status}, {"count", 1}});
        QCOMPARE(added.status, 200);
        // Builds the request that matches the route under test, so the same checks apply to
        // content, version and sync alike.
        const auto send = [&] {
            if (route == "content") return server.ContentGet(0, ContentPath(active, video));
            if (route == "version")
                return server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand());
            return server.Post(Sync(did, active.lid, courseId, 0));
        };
        Reply reply = send();
        QCOMPARE(reply.status, status);
        // The journal names the rule that fired by the id the control port returned when the rule
        // was added.
        QCOMPARE(Journal("requests.jsonl").last()["fault"].toInt(), added.Json()["id"].toInt());
        // A rule with a count wears out.
        reply = send();
        QCOMPARE(reply.status, 200);
    }

    void delay() {
        constexpr int delayMs = 400;
        // No count, so the delay stays on the version route for the rest of this slot.
        server.Control("POST", "/faults", {{"route", "version"}, {"delayMs", delayMs}});
        QElapsedTimer timer;
        timer.start();
        const Reply reply = server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand());
        QCOMPARE(reply.status, 200);
        QVERIFY(timer.elapsed() >= delayMs);
        // A client that gives up sooner sees a time-out, as the player would.
        server.Control("POST", "/faults", {{"route", "content"}, {"delayMs", 3000}});
        // The last argument gives this client far less time than the 3000 ms delay, so the request
        // is cancelled before any answer.
        const Reply late = server.ContentGet(0, ContentPath(active, video), false, 100);
        QCOMPARE(late.error, QNetworkReply::OperationCanceledError);
    }

    void cutAfterBytes_data() {
        QTest::addColumn<QString>("route");
        QTest::addColumn<int>("cut");
        QTest::newRow("content, mid-header") << "content" << 100;
        QTest::newRow("content, mid-payload") << "content" << 4000;
        QTest::newRow("content, nothing") << "content" << 0;
        QTest::newRow("sync answer") << "sync" << 20;
    }
    void cutAfterBytes() {
        QFETCH(QString, route);
        QFETCH(int, cut);
        // No count: the cut stays until `init` removes it, and each row adds its own rule.
        server.Control("POST", "/faults", {{"route", route}, {"cutAfter", cut}});
        const Reply reply = route == "content"
                                ? server.ContentGet(0, ContentPath(active, video), true)
                                : server.Post(Sync(did, active.lid, courseId, 0));
        // The status line arrives before the cut, so the reply reports 200 and also a closed
        // connection, with exactly `cut` body bytes.
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(reply.body.size(), cut);
        if (route == "content") QCOMPARE(reply.body, files[Hex(video) + ".kavo"].left(cut));
    }

    void wrongCertificateIsRefused() {
        // The server switches to a certificate from an authority the client does not trust; the
        // handshake must fail while still exposing that certificate's chain.
        QCOMPARE(server.Control("POST", "/tls", {{"wrong", true}}).status, 200);
        server.NewConnections();
        Reply reply = server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand());
        QCOMPARE(reply.error, QNetworkReply::SslHandshakeFailedError);
        QVERIFY(!reply.sslErrors.isEmpty());
        QVERIFY(!reply.peerChain.isEmpty());
        QCOMPARE(reply.peerChain.first().issuerInfo(QSslCertificate::CommonName),
                 QStringList{"Orvella Untrusted Authority"});
        reply = server.ContentGet(3, ContentPath(active, video), true);
        QCOMPARE(reply.error, QNetworkReply::SslHandshakeFailedError);

        QCOMPARE(server.Control("POST", "/tls", {{"wrong", false}}).status, 200);
        server.NewConnections();
        reply = server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand());
        QCOMPARE(reply.error, QNetworkReply::NoError);
        QCOMPARE(reply.peerChain.first().issuerInfo(QSslCertificate::CommonName),
                 QStringList{"Orvella Development Authority"});
    }

    void onlyTheBuildsAuthorityIsTrusted() {
        // The right certificate still fails for a client that does not
        // trust the build's authority: release builds reach no test host.
        server.TrustOnlySystem(true);
        // The server's certificate is unchanged here; only the client's trust is reduced to the
        // system store.
        server.NewConnections();
        const Reply reply = server.ServiceGet("/player/?p=1&v=33&u=" + ServerLauncher::Brand());
        QCOMPARE(reply.error, QNetworkReply::SslHandshakeFailedError);
        server.TrustOnlySystem(false);
        server.NewConnections();
    }

    void controlRejectsBadRules_data() {
        QTest::addColumn<QJsonObject>("rule");
        QTest::newRow("unknown route") << QJsonObject{{"route", "nowhere"}, {"status", 500}};
        QTest::newRow("no effect") << QJsonObject{{"route", "sync"}};
        QTest::newRow("status out of range") << QJsonObject{{"route", "sync"}, {"status", 42}};
    }
    void controlRejectsBadRules() {
        QFETCH(QJsonObject, rule);
        QCOMPARE(server.Control("POST", "/faults", rule).status, 400);
        // `init` cleared the rules before this slot, so an empty list shows that the rejected rule
        // was not stored.
        QCOMPARE(server.Control("GET", "/faults").Json()["rules"].toArray().size(), 0);
    }

    // --- state ---------------------------------------------------------------

    // The control port's stop ends the server in order, as SIGTERM does;
    // on Windows it is the only orderly stop.
    void stopOnRequest() {
        // Uses its own state folder so that stopping it leaves the shared server and its state
        // untouched.
        ServerLauncher other;
        QTemporaryDir otherState;
        QVERIFY(other.Start(root.path(), otherState.path()));
        QCOMPARE(other.Control("POST", "/stop").status, 200);
        QCOMPARE(other.WaitForExit(15000), 0);
    }

    void stateSurvivesARestart() {
        server.Stop();
        QVERIFY(server.Start(root.path(), state.path()));
        // Relies on earlier slots: the active code was used in `initTestCase` and the exam was
        // passed in the exam slots, so both must be read back from the state after the restart.
        QCOMPARE(server.Post(QByteArray("\x14\x01") + active.code.toUtf8()).status, 409);
        const Reply reply = server.Post(Sync(did, active.lid, courseId, revision));
        QCOMPARE(reply.status, 200);
        const QJsonObject answer = reply.Json();
        QCOMPARE(answer["lcn"]["data"]["exams"].toArray(), QJsonArray{Hex(exam)});
    }
};

// Builds a test runner with no GUI, so the class runs without a display.
QTEST_GUILESS_MAIN(TestCourseServer)
#include "test_course_server.moc"
