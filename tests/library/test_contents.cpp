/*
 * Tests the rules that turn a course's JSON into what the program shows and keeps on disk. The
 * Contents rows cover size reading, the ordered plan of entries with numbers, positions, access
 * and gates, exam passes, time text, and media and caption entries. The CourseFiles rows cover
 * which names count as media or pictures, which files Remove deletes, and how a title becomes a
 * folder name. Most cases are data-driven: each `_data` slot adds named rows, and the slot of the
 * same name fetches them with QFETCH and compares with QTEST. Removal cases build real files,
 * folders and links inside a QTemporaryDir so every run starts from an empty folder.
 */
#include "Contents.h"
#include "CourseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Malformed input or a JSON object gives an empty array, so a bad literal in a row shows up as a
// wrong plan rather than a crash.
QJsonArray Array(const char *json) {
    return QJsonDocument::fromJson(json).array();
}
QJsonObject Object(const char *json) {
    return QJsonDocument::fromJson(json).object();
}

// The course id here must match the keys of the "limit" objects in the plan rows; a user whose
// limit names another id gets no access.
const QJsonObject info = Object(R"({"_id": "c0c0c0c0c0c0c0c0c0c0c0c0", "name": "Intro"})");

// "kind:number:accessible:gate-number" per entry, gate-number 0 for none.
QString Describe(const QVector<ContentEntry> &plan) {
    QStringList parts;
    for (const ContentEntry &e : plan) {
        // Indexed by e.kind, so kind values 0 to 4 print as segment, media, text, exam and other,
        // as the legend in plan_data lists.
        const QString kinds = "smtxo";
        // For example, an accessible text entry numbered 3 at position 4, gated by the exam
        // numbered 2, prints as "t3@4+<2". A locked entry with no gate prints as "t4@4".
        parts << QString("%1%2@%3%4%5")
                     .arg(kinds[e.kind])
                     .arg(e.number)
                     .arg(e.position)
                     .arg(e.accessible ? "+" : "")
                     .arg(e.gate >= 0 ? "<" + QString::number(plan[e.gate].number) : "");
    }
    // Entries are joined with single spaces in plan order, so both a missing entry and a reordered
    // one fail the comparison.
    return parts.join(' ');
}
} // namespace

// Each private slot is run by Qt Test as a test. A slot named X_data feeds rows to the slot X.
class TestContents : public QObject {
    Q_OBJECT
private slots:
    // Sizes from the description, range-checked before any conversion.
    void sizes_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<qint64>("size");
        // 123456789 is well inside the exactly representable range, so it must come back
        // unchanged.
        QTest::newRow("usual") << "[123456789]" << qint64(123456789);
        QTest::newRow("zero") << "[0]" << qint64(0);
        // 2^53 is the largest value the rows accept. 2^53 + 2 and everything above it read as 0,
        // as do negatives, strings and a missing value.
        QTest::newRow("2^53") << "[9007199254740992]" << qint64(9007199254740992);
        QTest::newRow("beyond 2^53") << "[9007199254740994]" << qint64(0);
        QTest::newRow("beyond 2^63") << "[1e19]" << qint64(0);
        QTest::newRow("huge") << "[1e300]" << qint64(0);
        QTest::newRow("negative") << "[-5]" << qint64(0);
        QTest::newRow("text") << "[\"5\"]" << qint64(0);
        // An empty array makes at(0) an undefined value, which must also read as 0.
        QTest::newRow("missing") << "[]" << qint64(0);
    }
    void sizes() {
        QFETCH(QString, json);
        QFETCH(qint64, size);
        QCOMPARE(Contents::Size(QJsonDocument::fromJson(json.toUtf8()).array().at(0)), size);
    }

    void plan_data() {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("expected");
        // One range from 1 to 99 opens every position these small courses use.
        const QString all = R"({"limit": {"c0c0c0c0c0c0c0c0c0c0c0c0": [[1, 99]]}})";
        // s segment, m media, t text, x exam, o other type.
        QTest::newRow("segments, numbers and one gate")
            << R"([{"type":"seg","stat":1},{"type":"vid","stat":1,"cdn":[1]},
                  {"type":"exm","stat":1,"exam":{"preq":1}},{"type":"txt","stat":1},
                  {"type":"seg","stat":1},{"type":"aud","stat":1,"cdn":[1,0]}])"
            << all << "s0@1 m1@2+ x2@3+ t3@4+<2 s0@5 m4@6+<2";
        // The hidden video uses position 1 but no number, so the text is numbered 1 at position 2.
        // The range [2, 2] opens exactly that position.
        QTest::newRow("hidden elements still count for positions")
            << R"([{"type":"vid","stat":0,"cdn":[1]},{"type":"txt","stat":1}])"
            << R"({"limit": {"c0c0c0c0c0c0c0c0c0c0c0c0": [[2, 2]]}})"
            << "t1@2+";
        // With confs 3, bit 0 is set and the hidden video is listed. The text has no stat at all
        // and is still listed, but the range [1, 1] leaves position 2 locked.
        QTest::newRow("confs bit 0 lets hidden elements in")
            << R"([{"type":"vid","stat":0,"cdn":[1]},{"type":"txt"}])"
            << R"({"confs": 3, "limit": {"c0c0c0c0c0c0c0c0c0c0c0c0": [[1, 1]]}})"
            << "m1@1+ t2@2";
        // Media with an empty or absent cdn is dropped and takes no number, but it still takes a
        // position, so the text is t1 at position 3.
        QTest::newRow("media without a host is left out, text never")
            << R"([{"type":"vid","stat":1,"cdn":[]},{"type":"aud","stat":1},{"type":"txt","stat":1}])"
            << all << "t1@3+";
        // "pdf" shows as kind o and still takes number 1. The expected string lists "dls" as a
        // text entry.
        QTest::newRow("an unknown type uses up a number")
            << R"([{"type":"pdf","stat":1},{"type":"dls","stat":1}])" << all << "o1@1+ t2@2+";
        // Ranges are inclusive: [1, 3] opens positions 1 to 3, while the reversed [5, 2] opens
        // nothing, so positions 4 and 5 stay locked.
        QTest::newRow("ranges give access, a reversed pair gives none")
            << R"([{"type":"txt","stat":1},{"type":"txt","stat":1},{"type":"txt","stat":1},
                  {"type":"txt","stat":1},{"type":"txt","stat":1}])"
            << R"({"limit": {"c0c0c0c0c0c0c0c0c0c0c0c0": [[1, 3], [5, 2]]}})"
            << "t1@1+ t2@2+ t3@3+ t4@4 t5@5";
        // The limit object has a range only for a different course id, so the single text stays
        // locked.
        QTest::newRow("no limit entry for the course: nothing opens")
            << R"([{"type":"txt","stat":1}])"
            << R"({"limit": {"ffffffffffffffffffffffff": [[1, 9]]}})"
            << "t1@1";
        // The second exam is gated by the first. After that, the latest prerequisite is the one
        // that gates the text, giving "<2" and not "<1".
        QTest::newRow("the second prerequisite gates what follows it")
            << R"([{"type":"exm","stat":1,"exam":{"preq":1}},{"type":"exm","stat":1,"exam":{"preq":1}},
                  {"type":"txt","stat":1}])"
            << all << "x1@1+ x2@2+<1 t3@3+<2";
        // The hidden segment at position 2 is dropped, so the text at position 3 falls under the
        // first segment, numbered 1.
        QTest::newRow("a hidden segment lets its items join the previous one")
            << R"([{"type":"seg","stat":1},{"type":"seg","stat":0},{"type":"txt","stat":1}])" << all
            << "s0@1 t1@3+";
    }
    void plan() {
        QFETCH(QString, data);
        QFETCH(QString, user);
        const auto plan = Contents::Plan(info, Array(data.toUtf8()), Object(user.toUtf8()));
        QTEST(Describe(plan), "expected");
    }

    // The user's "exams" list marks an exam as passed by its _id. Id turns the 24 hex digits into
    // 12 bytes, which here are all 0xbb.
    void passedExams() {
        const auto plan =
            Contents::Plan(info, Array(R"([{"type":"exm","stat":1,"_id":"aaaaaaaaaaaaaaaaaaaaaaaa"},
                      {"type":"exm","stat":1,"_id":"bbbbbbbbbbbbbbbbbbbbbbbb"}])"),
                           Object(R"({"exams": ["bbbbbbbbbbbbbbbbbbbbbbbb"]})"));
        QCOMPARE(plan.size(), 2);
        QVERIFY(!plan[0].passed);
        QVERIFY(plan[1].passed);
        QCOMPARE(Contents::Id(plan[1].element), QByteArray(12, char(0xbb)));
    }

    // Under an hour the text is m:ss, and from an hour up it is h:mm:ss. For example, 3723 s is 1
    // h 2 min 3 s, giving "1:02:03".
    void timeText_data() {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("under a second") << 0 << "0:00";
        QTest::newRow("59 s") << 59 << "0:59";
        QTest::newRow("330 s") << 330 << "5:30";
        QTest::newRow("45 min") << 2700 << "45:00";
        QTest::newRow("over an hour") << 3723 << "1:02:03";
        QTest::newRow("90 min") << 5400 << "1:30:00";
        // A full day and negative values give empty text, not a clamped time.
        QTest::newRow("a day") << 86400 << "";
        QTest::newRow("negative") << -1 << "";
    }
    void timeText() {
        QFETCH(int, seconds);
        QTEST(Contents::TimeText(seconds), "text");
    }

    void mediaNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("media");
        // A media name is exactly 24 hex digits, an optional "L" for the low variant, and the
        // ".kavo" ending. Anything longer, shorter or otherwise ended is refused.
        QTest::newRow("full") << "0123456789abcdef01234567.kavo" << true;
        QTest::newRow("low") << "0123456789abcdef01234567L.kavo" << true;
        QTest::newRow("23 digits") << "0123456789abcdef0123456.kavo" << false;
        QTest::newRow("not hex") << "0123456789abcdef0123456z.kavo" << false;
        QTest::newRow("other ending") << "0123456789abcdef01234567.mp4" << false;
        QTest::newRow("suffix after") << "0123456789abcdef01234567.kavo.txt" << false;
        QTest::newRow("user file") << "notes.kavo" << false;
    }
    void mediaNames() {
        QFETCH(QString, name);
        QTEST(CourseFiles::IsMediaName(name), "media");
    }

    // A course stored in a folder of the user's that holds other things,
    // among them a "data" folder of their own: only the media files and
    // the pictures the program recorded as saved go.
    void removeKeepsForeignFiles() {
        QTemporaryDir root;
        QDir dir(root.path());
        // `own` holds what Remove must delete. The pictures count as own only because they are
        // also in `recorded` below.
        const QStringList own = {"0123456789abcdef01234567.kavo", "0123456789abcdef01234567L.kavo",
                                 "data/cover.png", "data/seg.png"};
        // The .mp4 has a media-like hex name but the wrong ending. secret.png sits in the folder
        // itself, while the recorded path for it leads out through "../..".
        const QStringList foreign = {"thesis.docx", "ffffffffffffffffffffffff.mp4",
                                     "data/inner/a.png", "data/taxes.pdf", "secret.png"};
        QVERIFY(dir.mkpath("data/inner"));
        QVERIFY(dir.mkpath("Photos"));
        for (const QString &name : own + foreign) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // As the store records them: absolute paths, some of them leading
        // out of the folder or naming a folder.
        QStringList recorded;
        // "data/../../secret.png" resolves above the course folder, "data/inner" names a folder,
        // and "data/taxes.PDF" differs in case from the file on disk. None of the foreign files
        // may go.
        for (const char *name : {"data/cover.png", "data/seg.png", "data/../../secret.png",
                                 "data/inner", "data/taxes.PDF"})
            recorded << dir.filePath(name);

        // The course folder still holds foreign files afterwards, so it must survive together with
        // the empty Photos folder.
        QVERIFY(CourseFiles::Remove(dir.path(), recorded));
        for (const QString &name : own)
            QVERIFY2(!dir.exists(name), qPrintable(name));
        for (const QString &name : foreign)
            QVERIFY2(dir.exists(name), qPrintable(name));
        QVERIFY(dir.exists("Photos"));
        QVERIFY(dir.exists());
    }

    // Once the only media file and the only recorded picture are gone, both the emptied data
    // folder and the course folder go too.
    void removeEmptiedFolder() {
        QTemporaryDir root;
        const QString course = QDir(root.path()).filePath("course");
        QVERIFY(QDir().mkpath(course + "/data"));
        QFile(course + "/0123456789abcdef01234567.kavo").open(QIODevice::WriteOnly);
        QFile(course + "/data/cover.png").open(QIODevice::WriteOnly);
        QVERIFY(CourseFiles::Remove(course, {course + "/data/cover.png"}));
        QVERIFY(!QDir(course).exists());
        // A second call on a folder that no longer exists still reports success.
        QVERIFY(CourseFiles::Remove(course, {})); // nothing left is no failure
    }

    // A "data" that links elsewhere is never entered.
    void removeLeavesLinkedPictureFolder() {
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath("course"));
        QVERIFY(dir.mkpath("elsewhere"));
        QFile(dir.filePath("elsewhere/cover.png")).open(QIODevice::WriteOnly);
        // course/data is a symbolic link to a sibling folder. Neither the path through the link
        // nor the direct path outside the course may delete the picture.
        QVERIFY(QFile::link(dir.filePath("elsewhere"), dir.filePath("course/data")));
        QVERIFY(CourseFiles::Remove(dir.filePath("course"), {dir.filePath("course/data/cover.png"),
                                                             dir.filePath("elsewhere/cover.png")}));
        QVERIFY(dir.exists("elsewhere/cover.png"));
    }

    // What goes is what the program wrote, whatever the description
    // names: a learner's file in the picture folder stays even when the
    // course names it, a picture goes only when recorded, a media file
    // fetched before files were recorded goes by its name unless another
    // course in the same folder recorded it, and nothing goes through a
    // link.
    void removeOnlyWhatTheProgramWrote_data() {
        QTest::addColumn<QString>("file");
        // "this" puts the file in this course's recorded list, and "other" puts it in the set
        // recorded by another course in the same folder.
        QTest::addColumn<QString>("recordedFor"); // "this", "other" or ""
        QTest::addColumn<bool>("removed");
        const QString media = "0123456789abcdef01234567.kavo";
        QTest::newRow("learner's file the course names") << "data/thesis.odt"
                                                         << "" << false;
        QTest::newRow("picture saved by the program") << "data/cover.png"
                                                      << "this" << true;
        QTest::newRow("picture from before, unrecorded") << "data/seg.png"
                                                         << "" << false;
        // An unrecorded file with a media name still goes, unless another course's set claims it.
        QTest::newRow("media file from before") << media << "" << true;
        QTest::newRow("low variant from before") << "0123456789abcdef01234567L.kavo"
                                                 << "" << true;
        QTest::newRow("media file recorded") << media << "this" << true;
        QTest::newRow("another course's media file") << media << "other" << false;
        // A recorded file goes even when its name is not a media name.
        QTest::newRow("recorded file of another name") << "lecture-notes.kavo"
                                                       << "this" << true;
        QTest::newRow("unrecorded, another name") << "lecture-notes.kavo"
                                                  << "" << false;
        // A "link:" row makes the named path a symbolic link to a file outside the course,
        // recorded for this course. It must survive, and so must its target.
        QTest::newRow("link named as media") << "link:" + media << "this" << false;
        QTest::newRow("link in the picture folder") << "link:data/cover.png"
                                                    << "this" << false;
    }
    void removeOnlyWhatTheProgramWrote() {
        QFETCH(QString, file);
        QFETCH(QString, recordedFor);
        QFETCH(bool, removed);
        QTemporaryDir root;
        QDir dir(root.path());
        QVERIFY(dir.mkpath("course/data"));
        QVERIFY(dir.mkpath("elsewhere"));
        const QDir course(dir.filePath("course"));
        // Something of the user's stays, so the folders stay too.
        QFile(course.filePath("keep.txt")).open(QIODevice::WriteOnly);
        QFile(course.filePath("data/keep.txt")).open(QIODevice::WriteOnly);
        const bool link = file.startsWith("link:");
#ifdef Q_OS_WIN
        if (link) QSKIP("QFile::link makes a shortcut file on Windows, not a symbolic link");
#endif
        // Drops the five-character "link:" prefix so the rest is a path inside the course folder.
        if (link) file = file.mid(5);
        const QString path = course.filePath(file);
        if (link) {
            const QString target = dir.filePath("elsewhere/target");
            QFile(target).open(QIODevice::WriteOnly);
            QVERIFY(QFile::link(target, path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QStringList own = recordedFor == "this" ? QStringList{path} : QStringList();
        const QSet<QString> others = recordedFor == "other" ? QSet<QString>{path} : QSet<QString>();
        QStringList gone;
        QVERIFY(CourseFiles::Remove(course.path(), own, others, &gone));
        // exists() follows a link, so isSymLink() is also checked. A link whose target is gone
        // still counts as not removed.
        QCOMPARE(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink(), removed);
        // Remove reports each deleted file in `gone` as a cleaned path, and reports nothing when
        // it deletes nothing.
        QCOMPARE(gone, removed ? QStringList{QDir::cleanPath(path)} : QStringList());
        QVERIFY(course.exists("keep.txt") && course.exists("data/keep.txt"));
        if (link) QVERIFY(dir.exists("elsewhere/target"));
    }

    // Each plain name once, the course's own first, up to the limit.
    void pictureNames() {
        const QJsonObject info{{"img", "cover.png"}};
        const QJsonArray data{QJsonObject{{"img", "seg.png"},
                                          {"items", QJsonArray{QJsonObject{{"img", "item.png"}}}}},
                              QJsonObject{{"imgs", QJsonArray{"a.png", "../up.png", "/abs.png",
                                                              "cover.png", "b.png"}}},
                              QJsonObject{{"img", "c:evil.png"}}};
        // The course's own picture comes first. Item pictures come before their segment's own
        // picture. The duplicate cover.png and the names with "..", "/" or a drive prefix are left
        // out.
        QCOMPARE(CourseFiles::PictureNames(info, data),
                 (QStringList{"cover.png", "item.png", "seg.png", "a.png", "b.png"}));
        // A limit of 2 keeps the first two names in that order.
        QCOMPARE(CourseFiles::PictureNames(info, data, 2), (QStringList{"cover.png", "item.png"}));
        // With no course picture, item.png leads. A negative limit still yields names.
        QCOMPARE(CourseFiles::PictureNames({}, data, -1).first(), QString("item.png"));
    }

    // A media element becomes the one value the player and the engine
    // take: the reader's part (id, the two variants' sizes and hosts) and
    // what the views show. A variant the element leaves out reads as none.
    void mediaEntry_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<qint64>("full");
        QTest::addColumn<qint64>("low");
        QTest::addColumn<int>("fullHosts");
        QTest::addColumn<int>("lowHosts");
        QTest::addColumn<int>("seconds");
        QTest::newRow("audio, two variants")
            << R"({"_id": "0123456789abcdef01234567", "type": "aud", "name": "Talk",
                   "img": "talk.png", "time": 61999, "size": [5000000, 1200000],
                   "cdn": [3, 2]})"
            << true << qint64(5000000) << qint64(1200000) << 3 << 2 << 61;
        QTest::newRow("video, full variant only")
            << R"({"_id": "0123456789abcdef01234567", "type": "vid", "name": "Talk",
                   "img": "talk.png", "time": 500, "size": [7], "cdn": [1]})"
            << false << qint64(7) << qint64(0) << 1 << 0 << 0;
    }
    void mediaEntry() {
        QFETCH(QString, json);
        const MediaEntry entry = Contents::Media(QJsonDocument::fromJson(json.toUtf8()).object());
        QCOMPARE(entry.id, QByteArray::fromHex("0123456789abcdef01234567"));
        QTEST(entry.audio, "audio");
        QTEST(qint64(entry.size[0]), "full");
        QTEST(qint64(entry.size[1]), "low");
        QTEST(entry.cdn[0], "fullHosts");
        QTEST(entry.cdn[1], "lowHosts");
        QTEST(entry.duration, "seconds");
        QCOMPARE(entry.name, QString("Talk"));
        QCOMPARE(entry.picture, QString("talk.png"));
    }

    // Marks and caption files in the element's order; a caption file the
    // program would not keep (a path, not a caption's ending) is not offered.
    // The row, the search index and the course's file list read the same
    // rule: the names the list fetches are the tracks' names, each once.
    void captionFiles() {
        const QJsonArray data = Array(R"([
            {"_id": "0123456789abcdef01234567", "type": "vid", "time": 90000,
             "items": [{"name": "Start", "time": 0}, {"name": "Middle", "time": 45}],
             "subs": [{"lang": "fa", "file": "talk.fa.srt"}, {"lang": "de", "file": "../up.vtt"},
                      {"lang": "en", "file": "talk.en.VTT"}, {"lang": "ar", "file": "talk.png"},
                      {"lang": "ku", "file": "con.vtt"}]},
            {"_id": "89abcdef0123456789abcdef", "type": "aud",
             "subs": [{"lang": "en", "file": "talk.en.VTT"}, {"lang": "fr", "file": "b.vtt"}]}])");
        // The marks keep their order and times. Of the five subtitle entries, only those with a
        // plain name and a caption ending stay: "../up.vtt" is a path, "talk.png" has the wrong
        // ending and "con.vtt" is a device name.
        const MediaEntry entry = Contents::Media(data[0].toObject());
        QCOMPARE(entry.marks.size(), 2);
        QCOMPARE(entry.marks[1].name, QString("Middle"));
        QCOMPARE(entry.marks[1].time, 45);
        QStringList tracks;
        for (const CaptionTrack &track : entry.captions)
            tracks << track.lang + ":" + track.file;
        // ".VTT" is accepted in upper case, so the check of the ending ignores case.
        QCOMPARE(tracks, (QStringList{"fa:talk.fa.srt", "en:talk.en.VTT"}));

        QStringList files;
        // Only the first four hex digits of each itemId are printed, which is enough to tell the
        // two elements apart.
        for (const CaptionFile &file : Contents::CaptionFiles(data))
            files << QString::fromLatin1(file.itemId.toHex().left(4)) + ":" + file.lang + ":" +
                         file.file;
        QCOMPARE(files, (QStringList{"0123:fa:talk.fa.srt", "0123:en:talk.en.VTT",
                                     "89ab:en:talk.en.VTT", "89ab:fr:b.vtt"}));
        // talk.en.VTT is named by both elements but fetched once, in order of first appearance.
        QCOMPARE(CourseFiles::CaptionNames(data),
                 (QStringList{"talk.fa.srt", "talk.en.VTT", "b.vtt"}));
    }

    // A course's title becomes a folder that Linux and Windows can both make.
    void plainPictureNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "cover.png" << true;
        // Inner dots are allowed. Only the names "." and "..", and names with separators, are
        // refused.
        QTest::newRow("dots inside") << "a..b.png" << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("up and over") << "../evil.png" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("subfolder") << "a/b.png" << false;
        QTest::newRow("backslash") << "..\\evil.png" << false;
        QTest::newRow("drive") << "C:evil.png" << false;
        QTest::newRow("control") << QString("a\nb.png") << false;
        QTest::newRow("empty") << "" << false;
        // Names that Windows cannot make, refused everywhere.
        QTest::newRow("device") << "con.png" << false;
        QTest::newRow("device, no ending") << "NUL" << false;
        // Device names are matched without regard to case, with or without an ending. Only COM and
        // LPT followed by a single digit count, so "com10.png" is allowed.
        QTest::newRow("numbered device") << "Lpt9.jpg" << false;
        QTest::newRow("device-like word") << "console.png" << true;
        QTest::newRow("port ten") << "com10.png" << true;
        QTest::newRow("trailing dot") << "cover.png." << false;
        QTest::newRow("trailing space") << "cover.png " << false;
        QTest::newRow("wildcard") << "a*.png" << false;
        QTest::newRow("quote") << "a\"b.png" << false;
        // 252 letters plus ".png" make 256 characters, which is refused.
        QTest::newRow("too long") << QString(252, 'a') + ".png" << false;
    }
    void plainPictureNames() {
        QFETCH(QString, name);
        QTEST(CourseFiles::IsPictureName(name), "plain");
    }

    void folderName_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("folder");
        QTest::newRow("plain") << "Intro to C++"
                               << "Intro to C++";
        // Separators, the drive colon, wildcards, angle brackets, pipes and quotes each become
        // "_", one for one.
        QTest::newRow("separators") << "A/B\\C:D"
                                    << "A_B_C_D";
        QTest::newRow("wildcards") << "Why? *Now* <x> |y| \"z\""
                                   << "Why_ _Now_ _x_ _y_ _z_";
        // Leading dots and trailing dots and spaces are trimmed, not replaced.
        QTest::newRow("leading dots") << "..hidden"
                                      << "hidden";
        QTest::newRow("trailing dots and spaces") << "Course ... "
                                                  << "Course";
        // A device name gets "_" after its stem, before any ending, so "AUX.notes" becomes
        // "AUX_.notes".
        QTest::newRow("device") << "con"
                                << "con_";
        QTest::newRow("device with ending") << "AUX.notes"
                                            << "AUX_.notes";
        QTest::newRow("numbered device") << "com3"
                                         << "com3_";
        QTest::newRow("not a device") << "Conrad"
                                      << "Conrad";
        // The right-to-left mark U+200F is removed and the Arabic letters are kept.
        QTest::newRow("direction marks") << QString::fromUtf8("\u200f\u062f\u0631\u0633")
                                         << QString::fromUtf8("\u062f\u0631\u0633");
        // When nothing is left after trimming, the second argument of FolderName is used instead.
        QTest::newRow("nothing left") << " . "
                                      << "c0ffee";
        QTest::newRow("long") << QString(130, 'x') << QString(CourseFiles::kMaxFolderLength, 'x');
        // The cut leaves a trailing dot, which is then trimmed, so 121 characters give 119 x's
        // rather than 120.
        QTest::newRow("cut before a dot") << QString(119, 'x') + ".y" << QString(119, 'x');
        // U+1F600 takes two UTF-16 units; the cut falls between them.
        QTest::newRow("cut inside a character")
            << QString(119, 'x') + QString::fromUtf8("\U0001F600") << QString(119, 'x');
    }
    void folderName() {
        QFETCH(QString, title);
        QTEST(CourseFiles::FolderName(title, "c0ffee"), "folder");
    }
};

// QTEST_GUILESS_MAIN starts only a QCoreApplication, because none of these tests make widgets.
QTEST_GUILESS_MAIN(TestContents)
#include "test_contents.moc"
