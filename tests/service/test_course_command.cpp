// The packer's course command from an outline to a served course: clips made
// with the ffmpeg CLI are packed into an output folder, the description's
// "_id", "size", "time" and "cdn" values are checked against the files, the
// folder a publisher uploads is checked to hold no key, and the real server
// and a plain nginx then serve exactly those files.

#include "Captions.h"
#include "CourseCommand.h"
#include "CourseFiles.h"
#include "Kavo.h"
#include "MediaFixtures.h"
#include "NginxLauncher.h"
#include "ServerLauncher.h"
#include "Service.h"
#include "ServiceClient.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {
// Every generated clip lasts this long; a packed item's "time" is checked in milliseconds against
// it, so 2 gives 2000 with 100 ms of slack.
constexpr int clipSeconds = 2;

bool Clip(const QString &path, bool video) {
    // Video clips carry H.264 in yuv420p with AAC sound; audio clips carry AAC only.
    const QStringList codecs =
        video ? QStringList{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac"}
              : QStringList{"-c:a", "aac"};
    return Fixtures::Clip(path, video, true, codecs, clipSeconds);
}

void Write(const QString &path, const QByteArray &data) {
    QFile file(path);
    // QVERIFY here returns from this helper only, so the calling test goes on after a failed open.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

QJsonObject Read(const QString &path) {
    QFile file(path);
    // A missing or unreadable file reads as an empty object, so later lookups give null values and
    // the comparisons fail rather than crash.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

int Run(const QStringList &args) {
    // The arguments arrive as on a command line, program name and "course" first; the return value
    // is the exit code, 0 on success and 1 on a refusal.
    return RunCourseCommand(QStringList{"orvella-pack", "course"} + args);
}
} // namespace

class TestCourseCommand : public QObject {
    Q_OBJECT

    QTemporaryDir sources, root;
    // Written once by initTestCase and packed again by later tests.
    QString outline;

    // Where the packer put a course's media files, and its description.
    QString CourseFolder(const QJsonObject &course) const {
        // Media files live in publish/ under the course id as the description's hex string.
        return root.filePath("publish/" + course["info"]["_id"].toString());
    }
    static QString Description(const QString &out) {
        const QDir courses(out + "/private/courses");
        // Takes the first course folder; with none, value(0) is empty and the path names a file
        // that does not exist, which Read turns into an empty object.
        return courses.filePath(courses.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0) +
                                "/course.json");
    }

private slots:
    void initTestCase() {
        QVERIFY(Clip(sources.filePath("talk.mp4"), true));
        QVERIFY(Clip(sources.filePath("song.m4a"), false));
        // The pictures need not be images: the tests only compare their bytes.
        Write(sources.filePath("cover.png"), QByteArray("cover picture"));
        Write(sources.filePath("diagram.png"), QByteArray("diagram picture"));
        // Five items in order: a segment, a video with a low variant and two marks, an audio with
        // its own picture and "cdn", a text whose HTML links diagram.png, and an exam with one
        // question; the second licence limits positions to 1 and 2.
        const QJsonObject document{
            {"name", "Packing 101"},
            {"desc", "<p>About packing.</p>"},
            {"img", "cover.png"},
            {"items",
             QJsonArray{
                 QJsonObject{{"type", "seg"}, {"name", "First steps"}},
                 QJsonObject{{"type", "vid"},
                             {"name", "Talk"},
                             {"media", "talk.mp4"},
                             {"low", "talk.mp4"},
                             {"marks", QJsonArray{QJsonObject{{"name", "Start"}, {"time", 0}},
                                                  QJsonObject{{"name", "End"}, {"time", 1}}}}},
                 QJsonObject{{"type", "aud"},
                             {"name", "Song"},
                             {"media", "song.m4a"},
                             {"img", "cover.png"},
                             {"cdn", QJsonArray{6, 0}}},
                 QJsonObject{{"type", "txt"},
                             {"name", "Reading"},
                             {"time", 4},
                             {"text", "<p><img src=\"/img/diagram.png\"></p>"}},
                 QJsonObject{
                     {"type", "exm"},
                     {"name", "Quiz"},
                     {"exam",
                      QJsonObject{
                          {"time", 5}, {"mark", 50}, {"wait", 1}, {"preq", 1}, {"online", 1}}},
                     {"items", QJsonArray{QJsonObject{{"desc", "Two and two?"},
                                                      {"opts", QJsonArray{"4", "5"}}}}}}}},
            {"licences", QJsonArray{QJsonObject{{"code", "PACK-0001"}},
                                    QJsonObject{{"code", "PACK-0002"},
                                                {"limit", QJsonArray{QJsonArray{1, 2}}}}}}};
        // A WebVTT file with an escaped ampersand, an SRT file in UTF-8, and broken.vtt, which the
        // refusals use as captions that do not read.
        Write(sources.filePath("talk.en.vtt"),
              "WEBVTT\n\n00:00:00.200 --> 00:00:01.000\nHello &amp; welcome\n\n"
              "00:00:01.000 --> 00:00:01.900\nSecond line\n");
        Write(sources.filePath("talk.fa.srt"),
              "1\n00:00:00,200 --> 00:00:01,500\n\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\n");
        Write(sources.filePath("broken.vtt"), "not captions at all\n");
        outline = sources.filePath("outline.json");
        Write(outline, QJsonDocument(document).toJson());
    }

    void describesTheFilesItPacked() {
        // Packs into root, which later slots reuse; QtTest runs slots in declaration order, so
        // this one must stay first of them.
        QCOMPARE(Run({outline, "--out", root.path()}), 0);
        const QDir courses(root.filePath("private/courses"));
        QCOMPARE(courses.entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
        const QJsonObject course = Read(Description(root.path()));
        const QString folder = CourseFolder(course);
        const QByteArray courseId =
            QByteArray::fromHex(course["info"]["_id"].toString().toLatin1());
        QCOMPARE(courseId.size(), 12);
        // The key is hex text; 62 characters are the 31 bytes checked in nothingSecretIsPublished.
        QCOMPARE(course["key"].toString().size(), 62);
        const QJsonArray data = course["data"].toArray();
        QCOMPARE(data.size(), 5);

        // Only item 1, the video, and item 2, the audio, have media files.
        for (int i : {1, 2}) {
            const QJsonObject item = data[i].toObject();
            const QByteArray itemId = QByteArray::fromHex(item["_id"].toString().toLatin1());
            QCOMPARE(itemId.size(), 12);
            const QJsonArray size = item["size"].toArray();
            for (bool low : {false, true}) {
                const QString name = item["_id"].toString() + (low ? "L" : "") + ".kavo";
                const QByteArray file = FileBytes(folder + "/" + name);
                // The audio has no low variant: no L file is written and its low size is 0.
                if (low && i == 2) {
                    QVERIFY(file.isEmpty());
                    QCOMPARE(size[1].toInt(), 0);
                    continue;
                }
                // The file names its course and item, and holds header and
                // exactly "size" payload bytes.
                QCOMPARE(Kavo::CheckHeader(file, courseId, itemId), 3);
                // A file of H + N bytes, H being the header length for version 3, must list N as
                // its size.
                QCOMPARE(file.size() - Kavo::HeaderLength(3), size[low ? 1 : 0].toInt());
            }
            QVERIFY2(qAbs(item["time"].toInt() - clipSeconds * 1000) <= 100,
                     qPrintable(QString::number(item["time"].toInt())));
        }
        // The video, whose outline names no "cdn", gets 1, 1; the audio keeps the outline's 6, 0.
        QCOMPARE(data[1]["cdn"].toArray(), (QJsonArray{1, 1}));
        QCOMPARE(data[2]["cdn"].toArray(), (QJsonArray{6, 0}));
        // The video's two marks become its two sub-items, and the exam's question gets a
        // 24-character id.
        QCOMPARE(data[1]["items"].toArray().size(), 2);
        QCOMPARE(data[4]["items"][0]["_id"].toString().size(), 24);
        QCOMPARE(data[4]["exam"]["mark"].toInt(), 50);
        // Pictures are copied byte for byte into publish/img, including diagram.png, which only
        // the text's HTML links.
        QCOMPARE(FileBytes(root.filePath("publish/img/cover.png")), QByteArray("cover picture"));
        QCOMPARE(FileBytes(root.filePath("publish/img/diagram.png")),
                 QByteArray("diagram picture"));

        const QJsonArray licences =
            Read(root.filePath("private/licences.json"))["licences"].toArray();
        QCOMPARE(licences.size(), 2);
        const QString cid = course["info"]["_id"].toString();
        // The first licence, given no limit, is written with the range 1 to 5, the same as the
        // item count here; the second keeps the outline's 1 to 2.
        QCOMPARE(licences[0]["limit"][cid].toArray(), (QJsonArray{QJsonArray{1, 5}}));
        QCOMPARE(licences[1]["limit"][cid].toArray(), (QJsonArray{QJsonArray{1, 2}}));
    }

    // An audio file's cover picture becomes the item's picture, unless the
    // outline names one.
    void coverPictureBecomesTheItemsPicture() {
        const QString song = sources.filePath("covered.m4a");
        // A one-second sine tone with a single 32x32 test frame attached as an MJPEG cover
        // picture.
        QCOMPARE(Fixtures::Run("ffmpeg", {"-hide_banner",
                                          "-loglevel",
                                          "error",
                                          "-y",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=duration=1",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "testsrc=size=32x32:duration=1",
                                          "-frames:v",
                                          "1",
                                          "-map",
                                          "0",
                                          "-map",
                                          "1",
                                          "-c:a",
                                          "aac",
                                          "-c:v",
                                          "mjpeg",
                                          "-disposition:v:0",
                                          "attached_pic",
                                          song})
                     .exit,
                 0);
        // Copies that cover stream out unchanged on stdout, giving the exact bytes the packer
        // should extract.
        const QByteArray cover =
            Fixtures::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", song, "-map",
                                     "0:v", "-c", "copy", "-f", "mjpeg", "-"})
                .out;
        QVERIFY(cover.startsWith("\xff\xd8"));
        const QString coverOutline = sources.filePath("covered.json");
        const QJsonObject aud{{"type", "aud"}, {"name", "Covered"}, {"media", "covered.m4a"}};
        // The same item twice, the second naming its own picture, so both cases come from one
        // packing.
        QJsonObject named = aud;
        named["img"] = "diagram.png";
        Write(coverOutline,
              QJsonDocument(QJsonObject{{"name", "Covers"}, {"items", QJsonArray{aud, named}}})
                  .toJson());
        QTemporaryDir out;
        QCOMPARE(Run({coverOutline, "--out", out.path()}), 0);
        const QJsonArray data = Read(Description(out.path()))["data"].toArray();
        QCOMPARE(data.size(), 2);
        const QString picture = data[0]["img"].toString();
        // The extracted cover is named after the item id with ".jpg" and lands in publish/img.
        QCOMPARE(picture, data[0]["_id"].toString() + ".jpg");
        QCOMPARE(FileBytes(out.filePath("publish/img/" + picture)), cover);
        QCOMPARE(data[1]["img"].toString(), QString("diagram.png"));
    }

    void packingAgainKeepsIdsKeysAndLicences() {
        // Reads what describesTheFilesItPacked left in root, so it must run after that slot.
        const QJsonObject before = Read(Description(root.path()));
        const QJsonObject licencesBefore = Read(root.filePath("private/licences.json"));
        QCOMPARE(Run({outline, "--out", root.path()}), 0);
        const QJsonObject after = Read(Description(root.path()));
        QCOMPARE(after["key"], before["key"]);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(after["data"][i]["_id"], before["data"][i]["_id"]);
        QCOMPARE(Read(root.filePath("private/licences.json")), licencesBefore);
        // "rev" is compared as a double since JSON numbers are doubles.
        QVERIFY(after["rev"].toDouble() > before["rev"].toDouble());
    }

    // The folder a publisher uploads holds media and pictures only: no
    // description, no licence, and no key in any form.
    void nothingSecretIsPublished() {
        const QJsonObject course = Read(Description(root.path()));
        const QByteArray contentKey = QByteArray::fromHex(course["key"].toString().toLatin1());
        QCOMPARE(contentKey.size(), 31);
        // Each key is searched for raw, as hex and as Base64, and each licence code as UTF-8 text.
        QList<QByteArray> secrets{contentKey, contentKey.toHex(), contentKey.toBase64()};
        for (const QJsonValue &licence :
             Read(root.filePath("private/licences.json"))["licences"].toArray()) {
            const QByteArray key = QByteArray::fromHex(licence["key"].toString().toLatin1());
            QCOMPARE(key.size(), 32);
            secrets << key << key.toHex() << key.toBase64() << licence["code"].toString().toUtf8();
        }
        int files = 0;
        // Hidden files are included so a dotfile cannot slip past the count or the search.
        for (QDirIterator it(root.filePath("publish"), QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
             it.hasNext();) {
            const QString path = it.next();
            ++files;
            QVERIFY2(!path.endsWith(".json"), qPrintable(path));
            const QByteArray bytes = FileBytes(path);
            for (const QByteArray &secret : secrets)
                QVERIFY2(!bytes.contains(secret), qPrintable(path));
        }
        QCOMPARE(files, 5); // two talk variants, the song, two pictures
        // The private folder must grant neither group read nor any access by others.
        QCOMPARE(QFile::permissions(root.filePath("private")) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeOther),
                 QFile::Permissions());
    }

    // A folder packed before the split keeps its course key and its
    // licences when packed again.
    void anOlderPackingKeepsItsKeys() {
        QTemporaryDir out;
        QCOMPARE(Run({outline, "--out", out.path()}), 0);
        const QJsonObject before = Read(Description(out.path()));
        const QJsonObject licences = Read(out.filePath("private/licences.json"));
        // Recreates the earlier layout: courses and licences.json moved up to the output folder's
        // top, private and publish removed, then the packing runs again.
        QVERIFY(QDir().rename(out.filePath("private/courses"), out.filePath("courses")));
        QVERIFY(
            QFile::rename(out.filePath("private/licences.json"), out.filePath("licences.json")));
        QVERIFY(QDir(out.filePath("private")).removeRecursively());
        QVERIFY(QDir(out.filePath("publish")).removeRecursively());
        QCOMPARE(Run({outline, "--out", out.path()}), 0);
        // The key and licences found at the top level carry over into the new private folder.
        QCOMPARE(Read(Description(out.path()))["key"], before["key"]);
        QCOMPARE(Read(out.filePath("private/licences.json")), licences);
    }

    void refusals_data() {
        QTest::addColumn<QJsonObject>("document");
        QTest::addColumn<QStringList>("extra");
        // A valid outline, used only by the rows whose fault is on the command line.
        const QJsonObject good{{"name", "x"}, {"items", QJsonArray{}}};
        QTest::newRow("no name") << QJsonObject{{"items", QJsonArray{}}} << QStringList();
        QTest::newRow("missing media")
            << QJsonObject{{"name", "x"},
                           {"items", QJsonArray{QJsonObject{{"type", "vid"}, {"media", "no.mp4"}}}}}
            << QStringList();
        QTest::newRow("missing picture")
            << QJsonObject{{"name", "x"}, {"img", "none.png"}} << QStringList();
        // An id far shorter than the 24 hex characters the packer gives.
        QTest::newRow("bad id") << QJsonObject{{"name", "x"}, {"_id", "12"}} << QStringList();
        QTest::newRow("licence without code")
            << QJsonObject{{"name", "x"}, {"licences", QJsonArray{QJsonObject{}}}} << QStringList();
        QTest::newRow("mark past the end")
            << QJsonObject{{"name", "x"},
                           {"items", QJsonArray{QJsonObject{
                                         {"type", "aud"},
                                         {"media", "song.m4a"},
                                         {"marks", QJsonArray{QJsonObject{{"time", 99}}}}}}}}
            << QStringList();
        // Builds a one-item outline whose audio names the given captions as a map of language to
        // file.
        const auto captioned = [](const QJsonObject &captions) {
            return QJsonObject{
                {"name", "x"},
                {"items", QJsonArray{QJsonObject{
                              {"type", "aud"}, {"media", "song.m4a"}, {"captions", captions}}}}};
        };
        QTest::newRow("captions that do not read")
            << captioned({{"en", "broken.vtt"}}) << QStringList();
        QTest::newRow("captions of another kind")
            << captioned({{"en", "cover.png"}}) << QStringList();
        // A language key holding a path component.
        QTest::newRow("captions under no language")
            << captioned({{"../en", "talk.en.vtt"}}) << QStringList();
        QTest::newRow("missing captions") << captioned({{"en", "none.vtt"}}) << QStringList();
        QTest::newRow("bad version") << good << QStringList{"--version", "7"};
        QTest::newRow("unknown option") << good << QStringList{"--fast"};
    }
    void refusals() {
        QFETCH(QJsonObject, document);
        QFETCH(QStringList, extra);
        QTemporaryDir out;
        const QString path = sources.filePath("bad.json");
        Write(path, QJsonDocument(document).toJson());
        // Each row must end with exit code 1; out is new every time, so an earlier packing cannot
        // affect the outcome.
        QCOMPARE(Run(QStringList{path, "--out", out.path()} + extra), 1);
    }

    // Caption files go with the pictures: the description names them per
    // language, the server hands them out where it hands out pictures, and
    // the player's client keeps them in the course's folder, where they
    // read as they were written.
    void captionsReachTheCourseFolder() {
        QTemporaryDir out, course;
        const QJsonObject document{
            {"name", "Captioned"},
            {"items", QJsonArray{QJsonObject{{"type", "vid"},
                                             {"name", "Talk"},
                                             {"media", "talk.mp4"},
                                             {"captions", QJsonObject{{"fa", "talk.fa.srt"},
                                                                      {"en", "talk.en.vtt"}}}}}},
            {"licences", QJsonArray{QJsonObject{{"code", "CAPT-0001"}}}}};
        const QString path = sources.filePath("captioned.json");
        Write(path, QJsonDocument(document).toJson());
        QCOMPARE(Run({path, "--out", out.path()}), 0);
        const QJsonArray data = Read(Description(out.path()))["data"].toArray();
        const QString id = data[0]["_id"].toString();
        // Each caption file is named id.language with its source extension kept, and the list
        // comes out with en before fa.
        QCOMPARE(data[0]["subs"].toArray(),
                 (QJsonArray{QJsonObject{{"lang", "en"}, {"file", id + ".en.vtt"}},
                             QJsonObject{{"lang", "fa"}, {"file", id + ".fa.srt"}}}));
        const QStringList names = CourseFiles::CaptionNames(data);
        QCOMPARE(names, (QStringList{id + ".en.vtt", id + ".fa.srt"}));

        ServerLauncher server;
        QTemporaryDir state;
        // The server gets private as its root and publish through --content, as a publisher would
        // split them.
        QVERIFY(server.Start(QDir(out.path()).filePath("private"), state.path(),
                             {"--content", QDir(out.path()).filePath("publish")}));
        // Points the player's service client at this test server and makes it trust the build's
        // CA.
        Service::SetEndpoint(QString("127.0.0.1:%1").arg(server.HttpsPort()));
        Service::SetTrustedCa(ServerLauncher::CaFolder() + "/ca.pem");
        ServiceClient client;
        const QDir folder(course.filePath("data"));
        QVERIFY(QDir().mkpath(folder.path()));
        // One byte budget, capped at the course picture limit, is shared by both downloads.
        auto budget = std::make_shared<qint64>(Service::maxCoursePictureBytes);
        int done = 0;
        for (const QString &name : names)
            client.Picture(name, folder.filePath(name), budget, [&done] { ++done; });
        // QTRY keeps the event loop turning, which the downloads need, for up to 20 s until both
        // callbacks have run.
        QTRY_COMPARE_WITH_TIMEOUT(done, 2, 20000);
        for (const QString &source : {QString("talk.en.vtt"), QString("talk.fa.srt")}) {
            // "talk.en.vtt" gives the name id + ".en.vtt".
            const QString name = id + "." + source.section('.', 1);
            QCOMPARE(FileBytes(folder.filePath(name)), FileBytes(sources.filePath(source)));
        }
        const Captions::Result english = Captions::Parse(folder.filePath(id + ".en.vtt"));
        QVERIFY2(english.Ok(), qPrintable(english.error));
        QCOMPARE(english.cues.size(), 2);
        // The "&amp;" in the source reads back as "&".
        QCOMPARE(english.cues[0].text, QString("Hello & welcome"));
        // The second cue starts at 00:00:01.000, i.e. 1000 ms.
        QCOMPARE(english.cues[1].startMs, qint64(1000));
        const Captions::Result farsi = Captions::Parse(folder.filePath(id + ".fa.srt"));
        QVERIFY2(farsi.Ok(), qPrintable(farsi.error));
        QCOMPARE(farsi.cues[0].text, QString::fromUtf8("سلام"));
        QCOMPARE(farsi.cues[0].endMs, qint64(1500));
    }

    void theServerServesThePackedCourse_data() {
        QTest::addColumn<bool>("named");
        QTest::newRow("the output folder") << false;
        QTest::newRow("--root private --content publish") << true;
    }
    void theServerServesThePackedCourse() {
        QFETCH(bool, named);
        const QJsonObject course = Read(Description(root.path()));
        const QString cid = course["info"]["_id"].toString();
        ServerLauncher server;
        QTemporaryDir state;
        // One row serves root as a single folder, the other names private and publish separately.
        QVERIFY(named ? server.Start(root.filePath("private"), state.path(),
                                     {"--content", root.filePath("publish")})
                      : server.Start(root.path(), state.path()));
        // Activates licence PACK-0001 with the default release and brand; the answer carries the
        // licence id as hex, and the device id and key as Base64.
        const Reply activated = server.Post(QByteArray("\x14\x01PACK-0001"));
        QCOMPARE(activated.status, 200);
        const QJsonObject answer = activated.Json();
        const QByteArray lid = QByteArray::fromHex(answer["lid"].toString().toLatin1());
        const QByteArray did = QByteArray::fromBase64(answer["did"].toString().toLatin1());
        const QByteArray key = QByteArray::fromBase64(answer["key"].toString().toLatin1());

        // The sync body is a two-byte prefix, the device id, the licence id and the course id
        // bytes, followed by 12 zero bytes.
        QByteArray sync = QByteArray("\x0b\x01") + did + lid + QByteArray::fromHex(cid.toLatin1());
        sync += QByteArray(12, 0);
        const QJsonObject synced = server.Post(sync).Json();
        // The server must hand out exactly the item list the packer wrote.
        QCOMPARE(synced["crs"]["data"].toArray(), course["data"].toArray());

        // HMAC-SHA256 of the fixed label under the licence key, cut to 16 bytes and written as 32
        // hex characters.
        const QString segment =
            QString::fromLatin1(QMessageAuthenticationCode::hash("orvella access segment", key,
                                                                 QCryptographicHash::Sha256)
                                    .left(16)
                                    .toHex());
        const QString item = course["data"][1]["_id"].toString();
        // The low variant of the video, asked from content host dl1 at licence id / segment /
        // course id / file.
        const Reply media =
            server.ContentGet(1, QString("/%1/%2/%3/%4L.kavo?bytes=0&r=0&f=3&v=33")
                                     .arg(answer["lid"].toString(), segment, cid, item));
        QCOMPARE(media.status, 200);
        QCOMPARE(media.body, FileBytes(CourseFolder(course) + "/" + item + "L.kavo"));
        // Pictures come from the service host under /img, with the usual p, v and u query.
        const Reply picture =
            server.ServiceGet("/img/diagram.png?p=1&v=33&u=" + ServerLauncher::Brand());
        QCOMPARE(picture.body, QByteArray("diagram picture"));
    }

    // What a publisher uploads works on a plain static host as it stands.
    void aPlainHostServesThePublishFolder() {
        const QJsonObject course = Read(Description(root.path()));
        const QByteArray cid = QByteArray::fromHex(course["info"]["_id"].toString().toLatin1());
        const QString item = course["data"][1]["_id"].toString();
        const QByteArray file = FileBytes(CourseFolder(course) + "/" + item + ".kavo");
        // The file must be longer than 1000 bytes so a range starting at 1000 has content to
        // return.
        QVERIFY(file.size() > 1000);
        NginxLauncher host;
        QVERIFY2(host.Start(root.filePath("publish")), qPrintable(host.Failure()));
        // Asks dl0 over HTTPS from byte 1000 on, so the answer must be 206 with exactly the bytes
        // after the first 1000.
        const Reply reply =
            host.ContentGet(0,
                            NginxLauncher::ContentPath(cid, QByteArray::fromHex(item.toLatin1()),
                                                       false, "bytes=1000&r=0&f=3&v=33"),
                            true, {qMakePair(QByteArray("Range"), QByteArray("bytes=1000-"))});
        QCOMPARE(reply.status, 206);
        QCOMPARE(reply.body, file.mid(1000));
        // Nothing of the private half is reachable.
        QCOMPARE(host.ContentGet(0, "/private/licences.json").status, 404);
    }
};

QTEST_GUILESS_MAIN(TestCourseCommand)
#include "test_course_command.moc"
