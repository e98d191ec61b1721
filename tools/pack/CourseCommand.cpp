/*
 * Builds a course from a JSON outline: it gives the course and its elements ids, packs each media
 * element through Packer, copies pictures and captions into one shared img folder, writes
 * course.json with the content key into a private folder, and merges the course's licences into
 * licences.json there. RunCourseCommand parses the arguments, makes one CourseBuilder and calls
 * Build, which must set courseId and the folders before the helpers that use them. Every failure
 * is thrown as a CourseError and ends as one message on stderr with exit code 1. The pictures set
 * is shared by pictures, captions and covers, so a name copied once is not copied again.
 */
#include "CourseCommand.h"

#include "Captions.h"
#include "Packer.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringList>
#include <cstdio>

namespace {
// Ids are 12 bytes, so 24 hexadecimal digits in the JSON, as HexValue checks.
constexpr int idBytes = 12;
constexpr int contentKeyBytes = 31;
constexpr int licenceKeyBytes = 32;
// Host mask of an item that names none: host index 0, the names dl0 and dl1.
constexpr int defaultHostMask = 1;

// Thrown from any step of the build and caught only in RunCourseCommand.
struct CourseError {
    QString message;
};

// bounded(256) gives each byte a value from 0 to 255 from the system generator.
QByteArray RandomBytes(int size) {
    QByteArray out(size, 0);
    for (char &c : out)
        c = char(QRandomGenerator::system()->bounded(256));
    return out;
}

// Ids the outline leaves out are derived from what names the element, so
// packing the same outline again gives the same ids and the player's marks
// and downloads stay valid.
QByteArray DerivedId(const QByteArray &seed) {
    // The first 12 bytes of a SHA-256 of a fixed prefix and the seed: the same seed always gives
    // the same id.
    return QCryptographicHash::hash("orvella id " + seed, QCryptographicHash::Sha256).left(idBytes);
}

QByteArray HexValue(const QJsonValue &value, int bytes, const QString &what) {
    const QByteArray raw = value.toString().toLatin1();
    const QByteArray decoded = QByteArray::fromHex(raw);
    // fromHex skips characters that are not digits, so the length, the decoded size and the round
    // trip are all checked; upper-case digits pass because the round trip is compared with the
    // lower-cased text. With 12 bytes, 23 digits or a "zz" inside are refused.
    if (raw.size() != 2 * bytes || decoded.size() != bytes || decoded.toHex() != raw.toLower())
        throw CourseError{QString("%1 needs %2 hexadecimal digits").arg(what).arg(2 * bytes)};
    return decoded;
}

QByteArray IdOf(const QJsonObject &element, const QByteArray &seed, const QString &what) {
    // An explicit "_id" wins over the derived one, and is checked like any hexadecimal value.
    return element.contains("_id") ? HexValue(element["_id"], idBytes, what + " \"_id\"")
                                   : DerivedId(seed);
}

QJsonObject ReadObject(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw CourseError{path + ": " + file.errorString()};
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    // Anything but a JSON object at the top is refused, naming the file.
    if (!document.isObject()) throw CourseError{path + ": " + parse.errorString()};
    return document.object();
}

void WriteObject(const QString &path, const QJsonObject &object) {
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file
    // whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(object).toJson()) < 0 ||
        !file.commit())
        throw CourseError{path + ": " + file.errorString()};
}

class CourseBuilder {
public:
    // The outline is read here, so an unreadable outline throws before Build; relative file names
    // in it resolve against the outline's own folder.
    CourseBuilder(const QString &outlineFile, const QString &outDir, int formatVersion)
        : outlineDir(QFileInfo(outlineFile).absoluteDir()), output(outDir),
          publish(QDir(outDir).filePath("publish")), secret(QDir(outDir).filePath("private")),
          version(formatVersion), outline(ReadObject(outlineFile)) {}

    void Build() {
        const QString name = outline["name"].toString();
        if (name.isEmpty()) throw CourseError{"the outline needs a \"name\""};
        // The derived course id depends on the name, so renaming a course without "_id" gives it a
        // new id.
        courseId = IdOf(outline, "course " + name.toUtf8(), "the course's");
        // The key comes from the outline first, then from an earlier packing, and only if both are
        // absent is a random one made.
        contentKey = outline.contains("key") ? HexValue(outline["key"], contentKeyBytes, "\"key\"")
                                             : ExistingKey();
        if (contentKey.isEmpty()) contentKey = RandomBytes(contentKeyBytes);
        // What a publisher uploads and what only the course service may
        // see live apart: the description holds the content key and the
        // licences their keys, and a static host serves whatever it is given.
        folder = QDir(publish).filePath(courseId.toHex());
        pictureFolder = QDir(publish).filePath("img");
        description = QDir(secret).filePath("courses/" + courseId.toHex());
        for (const QString &path : {folder, pictureFolder, description}) {
            if (!QDir().mkpath(path)) throw CourseError{"cannot create " + path};
        }
        // Only the owner may read, write or enter the folder that holds the keys.
        QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QJsonObject info{{"_id", QString::fromLatin1(courseId.toHex())}, {"name", name}};
        for (const char *key : {"desc", "img"}) {
            if (outline.contains(key)) info[key] = outline[key];
        }
        // An empty or absent picture name is ignored by Picture.
        Picture(info["img"].toString());

        QJsonArray data;
        const QJsonArray items = outline["items"].toArray();
        // Positions start at 1; they go into derived ids and error messages.
        for (int i = 0; i < items.size(); ++i)
            data.append(Element(items[i].toObject(), i + 1));

        // The revision tells the service's answer whether the player's copy
        // of the description is current; a new packing is a new revision.
        const qint64 revision = outline.contains("rev") ? qint64(outline["rev"].toDouble())
                                                        : QDateTime::currentMSecsSinceEpoch();
        WriteObject(description + "/course.json",
                    QJsonObject{{"info", info},
                                {"data", data},
                                {"rev", double(revision)},
                                {"key", QString::fromLatin1(contentKey.toHex())}});
        // The element count is the default licence limit for this course.
        MergeLicences(items.size());
        std::printf("course %s: %d elements, revision %lld\n", courseId.toHex().constData(),
                    int(data.size()), static_cast<long long>(revision));
        if (!turned.isEmpty())
            std::printf("turned pictures, played on their side until turned with ffmpeg: %s\n",
                        qPrintable(turned.join(", ")));
        std::printf("upload to the content hosts: %s\n", qPrintable(publish));
        std::printf("for the course service only, never upload (it holds the keys): %s\n",
                    qPrintable(secret));
        // Files an older packing left in the output folder are not removed, only reported.
        if (QFileInfo::exists(QDir(output).filePath("licences.json")) ||
            QFileInfo::exists(QDir(output).filePath("courses")))
            std::printf("an older packing left %s and %s, which hold the keys beside the media: "
                        "remove them before uploading anything from %s\n",
                        qPrintable(QDir(output).filePath("courses")),
                        qPrintable(QDir(output).filePath("licences.json")), qPrintable(output));
    }

private:
    // A course packed again keeps its content key, so files packed before
    // (and downloaded by players) stay readable.
    // An older packing into the same folder kept the description beside the
    // media; its key is taken over too.
    QByteArray ExistingKey() const {
        // The private folder is searched first, then the older place beside the media; the first
        // found is used.
        const QString name = "courses/" + courseId.toHex() + "/course.json";
        for (const QString &path : {QDir(secret).filePath(name), QDir(output).filePath(name)}) {
            if (QFileInfo::exists(path))
                return QByteArray::fromHex(ReadObject(path)["key"].toString().toLatin1());
        }
        return {};
    }

    QString Source(const QString &relative) const {
        const QString path = outlineDir.filePath(relative);
        // Folders and missing paths are both refused.
        if (!QFileInfo(path).isFile()) throw CourseError{"missing file " + path};
        return path;
    }

    // Picture names are one namespace on the service: "/img/" + name.
    void Picture(const QString &name) {
        // A name already copied in this build is skipped, so a picture used by many elements is
        // copied once.
        if (name.isEmpty() || pictures.contains(name)) return;
        // Separators and a leading dot are refused, so a name can neither leave the img folder nor
        // be "..".
        if (name.contains('/') || name.contains('\\') || name.startsWith('.'))
            throw CourseError{"picture names are plain file names: " + name};
        const QString target = pictureFolder + "/" + name;
        // QFile::copy does not overwrite an existing target, so the old copy is removed first.
        QFile::remove(target);
        if (!QFile::copy(Source(name), target)) throw CourseError{"cannot copy " + name};
        pictures.insert(name);
    }

    // Captions travel with the pictures (the same folder, the same
    // address), named by their item and language so that two items' files
    // never meet. Each is read through the player's own parser first: a
    // file the player would refuse is refused here.
    QJsonArray CaptionsOf(const QJsonValue &value, const QByteArray &itemId, int position) {
        // Two or three lower-case letters with an optional subtag, e.g. "en" or "pt-BR"; "EN" is
        // refused.
        static const QRegularExpression language("^[a-z]{2,3}(-[A-Za-z0-9]{2,8})?$");
        QJsonArray out;
        const QJsonObject files = value.toObject();
        // The check follows toObject, which gives an empty object for a non-object, and refuses
        // that value before the loop.
        if (!value.isObject())
            throw CourseError{
                QString("element %1: \"captions\" maps a language to a file").arg(position)};
        for (auto it = files.begin(); it != files.end(); ++it) {
            const QString lang = it.key(), file = it.value().toString();
            if (!language.match(lang).hasMatch())
                throw CourseError{
                    QString("element %1: \"%2\" is no language code").arg(position).arg(lang)};
            // The ending after the last dot, lower-cased, is reused in the copied file's name.
            const QString ending = file.section('.', -1).toLower();
            if (!*Captions::FormatOf(file))
                throw CourseError{QString("element %1: captions are .vtt or .srt files: %2")
                                      .arg(position)
                                      .arg(file)};
            // The file is parsed before copying, so a caption file that fails to parse stops the
            // build.
            const Captions::Result parsed = Captions::Parse(Source(file));
            if (!parsed.Ok()) throw CourseError{file + ": " + parsed.error};
            // The name joins item id, language and ending, e.g. the 24 hex digits of the id,
            // ".en", ".vtt".
            const QString name = QString::fromLatin1(itemId.toHex()) + "." + lang + "." + ending;
            const QString target = pictureFolder + "/" + name;
            QFile::remove(target);
            if (!QFile::copy(Source(file), target)) throw CourseError{"cannot copy " + file};
            pictures.insert(name);
            out.append(QJsonObject{{"lang", lang}, {"file", name}});
        }
        return out;
    }

    void PicturesOfText(const QString &html) {
        // Captures what follows "/img/" up to a quote, space, bracket, angle bracket, "?" or "#":
        // in src="/img/a.png?x=1" it takes "a.png".
        static const QRegularExpression reference("/img/([^\"'\\s)<>?#]+)");
        for (auto it = reference.globalMatch(html); it.hasNext();)
            Picture(it.next().captured(1));
    }

    PackResult PackMedia(const QString &input, const QByteArray &itemId, bool low) {
        PackOptions o;
        o.input = Source(input);
        o.outDir = folder;
        o.version = version;
        o.low = low;
        o.courseId = courseId;
        o.itemId = itemId;
        // Format 3 gets no content key; formats 1 and 2 are packed with the course's key.
        o.contentKey = version == 3 ? QByteArray() : contentKey;
        try {
            const PackResult r = Packer::Pack(o);
            std::printf("%s\n\"size\": %lld\n\"time\": %lld\n", qPrintable(r.path),
                        static_cast<long long>(r.payloadSize), static_cast<long long>(r.timeMs));
            return r;
        } catch (const PackError &e) {
            throw CourseError{input + ": " + e.message};
        }
    }

    QJsonObject Element(QJsonObject in, int position) {
        const QString type = in["type"].toString();
        // The seed holds the course id, the position, the type and the name, so moving or renaming
        // an element without "_id" changes its id.
        const QByteArray seed = courseId + QByteArray::number(position) + type.toUtf8() +
                                in["name"].toString().toUtf8();
        QJsonObject out{{"type", type},
                        {"name", in["name"].toString()},
                        {"stat", in.contains("stat") ? in["stat"].toInt() : 1}};
        if (in.contains("desc")) out["desc"] = in["desc"];
        // Segments get no id and no content.
        if (type == "seg") return out;
        const QByteArray id = IdOf(in, seed, QString("element %1's").arg(position));
        out["_id"] = QString::fromLatin1(id.toHex());

        if (type == "vid" || type == "aud") {
            if (!in.contains("media"))
                throw CourseError{QString("element %1 needs \"media\"").arg(position)};
            const PackResult full = PackMedia(in["media"].toString(), id, false);
            qint64 lowSize = 0;
            // The low version is packed with the same item id; only its size is kept, and 0 marks
            // none.
            if (in.contains("low")) lowSize = PackMedia(in["low"].toString(), id, true).payloadSize;
            out["size"] = QJsonArray{double(full.payloadSize), double(lowSize)};
            out["time"] = double(full.timeMs);
            // Without "cdn" the full file uses the default hosts, and the low one too when it
            // exists, else 0.
            out["cdn"] = in.contains("cdn")
                             ? in["cdn"].toArray()
                             : QJsonArray{defaultHostMask, lowSize ? defaultHostMask : 0};
            // An explicit picture wins over the cover inside the media file.
            if (in.contains("img")) {
                out["img"] = in["img"];
                Picture(in["img"].toString());
            } else if (!full.cover.isEmpty()) {
                // The audio file's own cover becomes the item's picture.
                const QString name = QString::fromLatin1(id.toHex()) + "." + full.coverSuffix;
                QSaveFile file(pictureFolder + "/" + name);
                if (!file.open(QIODevice::WriteOnly) || file.write(full.cover) < 0 ||
                    !file.commit())
                    throw CourseError{file.fileName() + ": " + file.errorString()};
                pictures.insert(name);
                out["img"] = name;
            }
            // Files with a non-zero rotation are listed in the closing report.
            if (full.rotation)
                turned << QString("%1 (%2 degrees clockwise)")
                              .arg(in["media"].toString())
                              .arg(full.rotation);
            // Chapter marks: a name and the second they start at.
            QJsonArray marks;
            for (const QJsonValue &mark : in["marks"].toArray()) {
                const QJsonObject m = mark.toObject();
                // Mark times are seconds and the media length is milliseconds, so 90.5 s against a
                // 90000 ms file is refused.
                if (m["time"].toDouble() * 1000 > full.timeMs)
                    throw CourseError{
                        QString("element %1: a mark lies past the end").arg(position)};
                marks.append(
                    QJsonObject{{"name", m["name"].toString()}, {"time", m["time"].toInt()}});
            }
            if (!marks.isEmpty()) out["items"] = marks;
            if (in.contains("captions")) out["subs"] = CaptionsOf(in["captions"], id, position);
        } else if (type == "txt" || type == "dls") {
            QString text = in["text"].toString();
            // A "file" replaces any inline "text".
            if (in.contains("file")) {
                QFile page(Source(in["file"].toString()));
                if (!page.open(QIODevice::ReadOnly)) throw CourseError{page.fileName()};
                text = QString::fromUtf8(page.readAll());
            }
            out["text"] = text;
            out["time"] = in["time"].toInt();
            // Pictures the text refers to under "/img/" are copied too.
            PicturesOfText(text);
        } else if (type == "exm") {
            const QJsonObject exam = in["exam"].toObject();
            out["exam"] = QJsonObject{{"time", exam["time"].toInt()},
                                      {"mark", exam["mark"].toInt(50)},
                                      {"wait", exam["wait"].toInt()},
                                      {"preq", exam["preq"].toInt()},
                                      {"online", exam["online"].toInt()}};
            QJsonArray questions;
            const QJsonArray list = in["items"].toArray();
            for (int q = 0; q < list.size(); ++q) {
                QJsonObject question = list[q].toObject();
                // A question with fewer than two options stops the build.
                if (question["opts"].toArray().size() < 2)
                    throw CourseError{
                        QString("element %1: a question needs two options at least").arg(position)};
                // A derived question id depends on the element id and the question's index.
                question["_id"] = QString::fromLatin1(
                    IdOf(question, id + "question" + QByteArray::number(q), "a question's")
                        .toHex());
                // Questions without a picture pass an empty name, which Picture ignores.
                Picture(question["img"].toString());
                questions.append(question);
            }
            out["items"] = questions;
        } else {
            // Unknown types pass through: the player shows no row for them.
            for (auto it = in.begin(); it != in.end(); ++it) {
                // Keys already set above keep their built values.
                if (!out.contains(it.key())) out[it.key()] = it.value();
            }
        }
        return out;
    }

    void MergeLicences(int elements) {
        const QString path = QDir(secret).filePath("licences.json");
        const QString older = QDir(output).filePath("licences.json");
        // The file in the private folder wins over the older one beside the media; without either
        // the licences start empty.
        QJsonObject file = QFileInfo::exists(path)    ? ReadObject(path)
                           : QFileInfo::exists(older) ? ReadObject(older)
                                                      : QJsonObject();
        QJsonArray list = file["licences"].toArray();
        const QString cid = QString::fromLatin1(courseId.toHex());
        for (const QJsonValue &value : outline["licences"].toArray()) {
            const QJsonObject wanted = value.toObject();
            const QString code = wanted["code"].toString();
            if (code.isEmpty()) throw CourseError{"every licence needs a \"code\""};
            int at = 0;
            // Licences are matched by code; "at" reaching the end means a new one.
            while (at < list.size() && list[at].toObject()["code"].toString() != code)
                ++at;
            QJsonObject licence = at < list.size() ? list[at].toObject() : QJsonObject();
            // Only a new licence gets a random id and key; an existing one keeps both.
            if (licence.isEmpty()) {
                licence["code"] = code;
                licence["lid"] = QString::fromLatin1(RandomBytes(idBytes).toHex());
                licence["key"] = QString::fromLatin1(RandomBytes(licenceKeyBytes).toHex());
            }
            QJsonArray courses = licence["courses"].toArray();
            // The course is added once, however often the course is packed.
            if (!courses.contains(cid)) courses.append(cid);
            licence["courses"] = courses;
            QJsonObject limit = licence["limit"].toObject();
            // Without a limit the licence covers elements 1 to the element count, e.g. [[1, 12]]
            // for twelve elements.
            limit[cid] = wanted.contains("limit") ? wanted["limit"].toArray()
                                                  : QJsonArray{QJsonArray{1, elements}};
            licence["limit"] = limit;
            for (const char *key : {"confs", "info", "expired"}) {
                if (wanted.contains(key)) licence[key] = wanted[key];
            }
            if (at < list.size())
                list[at] = licence;
            else
                list.append(licence);
            std::printf("licence %s: %s\n", qPrintable(code),
                        qPrintable(licence["lid"].toString()));
        }
        file["licences"] = list;
        // The merged list is always written to the private folder, even when it was read from the
        // older place.
        WriteObject(path, file);
    }

    const QDir outlineDir;
    const QString output;
    const QString publish; // what the content hosts serve
    const QString secret;  // what only the course service gets
    const int version;
    const QJsonObject outline;
    QByteArray courseId;
    QByteArray contentKey; // never printed
    QString folder;        // the course's media files
    QString pictureFolder; // every course's pictures: one namespace
    QString description;   // the course's course.json
    QSet<QString> pictures;
    QStringList turned; // media files whose pictures are meant to be shown turned
};
} // namespace

int RunCourseCommand(const QStringList &args) {
    try {
        QString outline, out;
        int version = 3;
        // Reading starts at index 2, past the program and the command name.
        for (int i = 2; i < args.size(); ++i) {
            const QString &arg = args[i];
            if (arg == "--out" || arg == "--version") {
                // An option at the end of the line has no value and is refused.
                if (++i == args.size()) throw CourseError{arg + " needs a value"};
                if (arg == "--out") {
                    out = args[i];
                } else {
                    bool number = false;
                    version = args[i].toInt(&number);
                    // Non-numbers and numbers outside 1 to 3, such as 7, are refused.
                    if (!number || version < 1 || version > 3)
                        throw CourseError{"--version is 1, 2 or 3"};
                }
            } else if (arg.startsWith("--")) {
                throw CourseError{"unknown option " + arg};
            } else if (outline.isEmpty()) {
                outline = arg;
            } else {
                throw CourseError{"exactly one outline is needed"};
            }
        }
        // Both the outline and --out are required; the version defaults to 3.
        if (outline.isEmpty() || out.isEmpty())
            throw CourseError{"usage: orvella-pack course OUTLINE.json --out OUT [--version N]"};
        CourseBuilder(outline, out, version).Build();
        return 0;
    } catch (const CourseError &e) {
        std::fprintf(stderr, "orvella-pack: %s\n", qPrintable(e.message));
        return 1;
    }
}
