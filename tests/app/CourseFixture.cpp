/*
 * Builds a test library in the default database connection: fixed ids, a licence whose enc holds
 * Intro Course's wrapped content key, two generated media clips, three generated pictures, and
 * JSON for course info, contents and the licence's user record. Seed writes one licence row and
 * three course rows through prepared statements, so OpenStore must have opened the store first.
 * MakeClips runs before Seed, since the contents carry the clips' payload sizes in their "size"
 * arrays. Clips and pictures go to folders the caller names; the database only stores the course
 * folder path.
 */
#include "CourseFixture.h"

#include "AccessMaterial.h"
#include "CourseAccess.h"
#include "EngineFixtures.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QSqlQuery>

namespace CourseFixture {
QByteArray Lid() {
    return QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
}
QByteArray Cid() {
    return EngineFixtures::CourseId();
}
QByteArray OtherCid() {
    return QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
}
QByteArray Did() {
    return QByteArray::fromHex("d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1d1");
}
QByteArray VideoId() {
    return QByteArray::fromHex("e1e1e1e1e1e1e1e1e1e1e1e1");
}
QByteArray AudioId() {
    return QByteArray::fromHex("e2e2e2e2e2e2e2e2e2e2e2e2");
}

namespace {
QByteArray LicenceKey() {
    return QByteArray(32, char(0x5a));
}
// The course's record in the licence's enc: its id and its wrapped key.
QByteArray Enc() {
    // The plain key is contentKeyLength bytes of one repeated value; the record is the course id
    // followed by what ContentKey returns for id plus plain key under LicenceKey.
    const QByteArray plain(CourseAccess::contentKeyLength, char(0x33));
    // Wrapping and unwrapping are the same XOR.
    return Cid() + CourseAccess::ContentKey(LicenceKey(), Cid() + plain, Cid());
}
QString Hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex());
}
QByteArray Compact(const QJsonObject &o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}
QByteArray Compact(const QJsonArray &a) {
    return QJsonDocument(a).toJson(QJsonDocument::Compact);
}
} // namespace

bool MakeClips(const QString &folder, qint64 *videoSize, qint64 *audioSize, int width, int height) {
    // The audio clip asks for a 0 by 0 picture, so only the video gets the chosen width and
    // height.
    const auto video = EngineFixtures::Make(folder, Hex(VideoId()), 30, width, height);
    const auto audio = EngineFixtures::Make(folder, Hex(AudioId()), 30, 0, 0);
    *videoSize = video.item.size[0];
    *audioSize = audio.item.size[0];
    // Both sizes are written before this check, so they are set even when one clip failed; true
    // only when both paths are non-empty.
    return !video.path.isEmpty() && !audio.path.isEmpty();
}

void Pictures(const QString &folder) {
    QDir().mkpath(folder);
    const QList<QPair<QString, QSize>> pictures{
        {"cover.png", {640, 360}}, {"a.png", {900, 300}}, {"b.png", {240, 240}}};
    // Hue steps by 100: the start colours use 0, 100 and 200, and (hue + 120) % 360 gives end
    // colours 120, 220 and 320, so each picture looks different.
    int hue = 0;
    for (const auto &picture : pictures) {
        QImage image(picture.second, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, image.width(), image.height());
        gradient.setColorAt(0, QColor::fromHsv(hue, 160, 230));
        gradient.setColorAt(1, QColor::fromHsv((hue + 120) % 360, 200, 120));
        painter.fillRect(image.rect(), gradient);
        painter.setPen(QPen(Qt::white, 6));
        // The circle's radius is a third of the height: 120 px on the cover, 100 on a.png, 80 on
        // b.png.
        painter.drawEllipse(image.rect().center(), image.height() / 3, image.height() / 3);
        painter.end();
        image.save(QDir(folder).filePath(picture.first));
        hue += 100;
    }
}

QJsonObject IntroInfo() {
    return {{"_id", Hex(Cid())},
            {"name", "Intro Course"},
            {"img", "cover.png"},
            {"desc", "<p>Learn the <b>basics</b> step by step.</p>"}};
}

// The "Welcome" video and "Interview" audio carry the sizes MakeClips returned, matching files the
// caller puts in the course folder, while "Locked video" claims 1000 bytes and has no file. The
// page text's img paths name a.png and b.png, which Pictures writes.
QJsonArray IntroData(qint64 videoSize, qint64 audioSize) {
    return {
        QJsonObject{{"type", "seg"},
                    {"stat", 1},
                    {"name", "Getting started"},
                    {"desc", "<p>First steps with the tools.</p>"}},
        QJsonObject{{"type", "vid"},
                    {"stat", 1},
                    {"_id", Hex(VideoId())},
                    {"name", "Welcome"},
                    {"desc", "<p>What this course covers.</p>"},
                    {"time", 30000},
                    {"size", QJsonArray{videoSize, 0}},
                    {"cdn", QJsonArray{1, 0}},
                    {"items", QJsonArray{QJsonObject{{"name", "Start"}, {"time", 0}},
                                         QJsonObject{{"name", "Tools"}, {"time", 12}}}}},
        QJsonObject{{"type", "exm"},
                    {"stat", 1},
                    {"_id", "e3e3e3e3e3e3e3e3e3e3e3e3"},
                    {"name", "Entry quiz"},
                    {"exam", QJsonObject{{"time", 90}, {"preq", 1}, {"mark", 60}, {"wait", 90}}},
                    {"items", QJsonArray{QJsonObject{{"_id", "f1f1f1f1f1f1f1f1f1f1f1f1"},
                                                     {"desc", "Two and two make"},
                                                     {"opts", QJsonArray{"four", "five"}}},
                                         QJsonObject{{"_id", "f2f2f2f2f2f2f2f2f2f2f2f2"},
                                                     {"desc", "The picture shows"},
                                                     {"img", "a.png"},
                                                     {"opts", QJsonArray{"bars", "a cat"}}}}}},
        QJsonObject{{"type", "txt"},
                    {"stat", 1},
                    {"_id", "e4e4e4e4e4e4e4e4e4e4e4e4"},
                    {"name", "Reading list"},
                    {"time", 12},
                    {"text", "<p>See <img src='/img/a.png'></p><p>and <img src='/img/b.png'> "
                             "too.</p>"}},
        QJsonObject{{"type", "seg"}, {"stat", 1}, {"name", "Deeper"}},
        QJsonObject{{"type", "aud"},
                    {"stat", 1},
                    {"_id", Hex(AudioId())},
                    {"name", "Interview"},
                    {"time", 30000},
                    {"size", QJsonArray{audioSize, 0}},
                    {"cdn", QJsonArray{1}}},
        QJsonObject{{"type", "vid"},
                    {"stat", 1},
                    {"_id", "e5e5e5e5e5e5e5e5e5e5e5e5"},
                    {"name", "Locked video"},
                    {"time", 3723000},
                    {"size", QJsonArray{1000, 0}},
                    {"cdn", QJsonArray{1}}},
    };
}

// "limit" is keyed by Intro Course's id in hex, so the range 1 to 6 applies to that course only;
// "exams" starts empty.
QJsonObject User() {
    return {{"limit", QJsonObject{{Hex(Cid()), QJsonArray{QJsonArray{1, 6}}}}},
            {"exams", QJsonArray{}}};
}

bool Seed(const QString &courseFolder, qint64 videoSize, qint64 audioSize) {
    // Runs on the default connection; a licence lid already present makes this insert fail and
    // Seed return false before any course is written.
    QSqlQuery q;
    q.prepare("INSERT INTO licenses (lid, did, enc, key, sec, user, info) "
              "VALUES (?, ?, ?, ?, ?, ?, ?)");
    q.addBindValue(Lid());
    q.addBindValue(Did());
    q.addBindValue(Enc());
    q.addBindValue(AccessMaterial::Wrap(LicenceKey()));
    // sec is stored empty and info as an empty JSON object.
    q.addBindValue(QByteArray());
    q.addBindValue(Compact(User()));
    q.addBindValue("{}");
    if (!q.exec()) return false;

    // Each call re-prepares the shared query, which drops the previous bindings; data goes in as
    // bytes, info as UTF-8 text, sync and star as 0.
    const auto course = [&](const QByteArray &lid, const QByteArray &cid, const QJsonObject &info,
                            const QJsonArray &data, const QString &path, qint64 last) {
        q.prepare("INSERT INTO courses (lid, cid, data, info, path, sync, star, last) "
                  "VALUES (?, ?, ?, ?, ?, 0, 0, ?)");
        q.addBindValue(lid);
        q.addBindValue(cid);
        q.addBindValue(Compact(data));
        q.addBindValue(QString::fromUtf8(Compact(info)));
        q.addBindValue(path);
        q.addBindValue(last);
        return q.exec();
    };
    // The other two courses point to a sibling "advanced" folder that nothing here creates.
    const QString other = QDir(courseFolder).filePath("../advanced");
    // The && chain stops at the first failed insert and leaves earlier rows in place. last sets
    // the order: Advanced Topics 100 below Intro Course 200, and the orphan, whose lid has no
    // licences row, reuses Intro Course's cid with the highest, 300.
    return course(Lid(), Cid(), IntroInfo(), IntroData(videoSize, audioSize), courseFolder, 200) &&
           course(Lid(), OtherCid(),
                  {{"_id", Hex(OtherCid())},
                   {"name", "Advanced Topics"},
                   {"desc", "<div>Going further</div>"}},
                  {}, other, 100) &&
           course(QByteArray::fromHex("cccccccccccccccccccccccc"), Cid(),
                  {{"name", "Orphan Course"}}, {}, other, 300);
}
} // namespace CourseFixture
