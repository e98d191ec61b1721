/*
 * Loads the courses and licences of a content root from JSON files, merges in what the service
 * learnt earlier from a state file, and answers lookups, activations, exam results and report
 * deduplication under one mutex. Load builds fresh tables unlocked and swaps them in only after
 * every file has been read, so a failed reload leaves the previous tables serving. Each call that
 * changes learnt state (activation, tag, exam result, first sight of a report, reset) rewrites the
 * whole state file while still holding the lock, and Load reads that file back after a restart.
 */
#include "Catalogue.h"

#include "Access.h"
#include "MediaFiles.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
// Returns the file's top-level JSON object, or an empty one with a message in error when the file
// cannot be opened or holds no object; error may be null.
QJsonObject ReadObject(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = path + ": " + file.errorString();
        return {};
    }
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parse);
    if (!document.isObject()) {
        if (error) *error = path + ": " + parse.errorString();
        return {};
    }
    // Cleared on success because Load reuses one string for every read and treats any text left in
    // it as failure.
    if (error) error->clear();
    return document.object();
}

// Keeps the decoded bytes only at exactly the wanted count: 24 hex digits give 12 bytes, while 22
// or 26 digits give an empty result that callers treat as missing.
QByteArray Hex(const QJsonValue &value, int bytes) {
    const QByteArray raw = QByteArray::fromHex(value.toString().toLatin1());
    return raw.size() == bytes ? raw : QByteArray();
}

qint64 Now() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

Catalogue::Catalogue(const QString &rootDir, const QString &stateDir, const QString &contentDir)
    : root(rootDir), state(stateDir), content(contentDir) {}

// Drops whitespace and hyphens and upper-cases the rest, so "ab-12 cd" and "AB12CD" compare equal.
QString Catalogue::NormaliseCode(const QString &code) {
    QString out;
    for (const QChar c : code) {
        if (!c.isSpace() && c != '-') out += c.toUpper();
    }
    return out;
}

bool Catalogue::Load(QString *error) {
    QString problem;
    const QJsonObject licenceFile = ReadObject(QDir(root).filePath("licences.json"), &problem);
    if (!problem.isEmpty()) {
        *error = problem;
        return false;
    }
    QHash<QByteArray, ServedCourse> newCourses;
    const QDir courseRoot(QDir(root).filePath("courses"));
    // Each subfolder of courses is one course; a folder without a readable course.json fails the
    // whole load.
    for (const QString &name : courseRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = courseRoot.filePath(name);
        const QJsonObject file = ReadObject(QDir(folder).filePath("course.json"), &problem);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        ServedCourse course;
        course.folder = folder;
        // With a content folder, media live under a folder of the same name there; the course
        // folder still holds course.json and its img folder.
        course.mediaFolder = content.isEmpty() ? folder : QDir(content).filePath(name);
        course.info = file["info"].toObject();
        course.data = file["data"].toArray();
        course.id = Hex(course.info["_id"], Access::idLength);
        course.revision = qint64(file["rev"].toDouble());
        course.contentKey = Hex(file["key"], Access::contentKeyLength);
        // toHex gives lowercase, so the folder name must be the id's 24 lowercase hex digits.
        if (course.id.isEmpty() || course.id.toHex() != name.toLatin1()) {
            *error = folder + ": the folder must be named by the course's \"_id\"";
            return false;
        }
        int position = 0;
        for (const QJsonValue &value : course.data) {
            const QJsonObject element = value.toObject();
            // Position counts every element from 1, including ones skipped below for lacking a
            // valid id, so it matches the element's place in data and the positions a licence's
            // limit ranges name.
            ++position;
            const QString type = element["type"].toString();
            const QByteArray id = Hex(element["_id"], Access::idLength);
            if (id.isEmpty()) continue;
            if (type == "vid" || type == "aud") {
                ServedItem item;
                item.id = id;
                item.position = position;
                // A missing size array or entry reads as 0; a zero low size later means the low
                // variant is not served.
                const QJsonArray size = element["size"].toArray();
                item.size[0] = qint64(size.at(0).toDouble());
                item.size[1] = qint64(size.at(1).toDouble());
                course.media.insert(id, item);
            } else if (type == "exm") {
                // Exams keep their whole element plus its position, so ExamResult and RetakeWait
                // can read items, mark and wait from it.
                QJsonObject exam = element;
                exam["position"] = position;
                course.exams.insert(id, exam);
            }
        }
        newCourses.insert(course.id, course);
    }

    // No error pointer: a missing or unreadable state file simply means nothing has been learnt
    // yet.
    const QJsonObject stateFile = ReadObject(QDir(state).filePath("service-state.json"), nullptr);
    const QJsonObject learnt = stateFile["licences"].toObject();
    QHash<QByteArray, ::Licence> newLicences;
    for (const QJsonValue &value : licenceFile["licences"].toArray()) {
        const QJsonObject entry = value.toObject();
        ::Licence licence;
        licence.code = NormaliseCode(entry["code"].toString());
        licence.id = Hex(entry["lid"], Access::idLength);
        licence.key = Hex(entry["key"], Access::keyLength);
        // One bad entry fails the whole load rather than being skipped.
        if (licence.code.isEmpty() || licence.id.isEmpty() || licence.key.isEmpty()) {
            *error = "licences.json: every licence needs \"code\", \"lid\" (24 hex digits) and "
                     "\"key\" (64 hex digits)";
            return false;
        }
        for (const QJsonValue &cid : entry["courses"].toArray())
            licence.courses << Hex(cid, Access::idLength);
        licence.confs = entry["confs"].toInt();
        licence.limit = entry["limit"].toObject();
        licence.info = entry["info"].toObject();
        licence.expired = entry["expired"].toBool();
        // Learnt state is keyed by the licence id in lowercase hex, as SaveState writes it.
        const QJsonObject known = learnt[QString::fromLatin1(licence.id.toHex())].toObject();
        licence.did = QByteArray::fromHex(known["did"].toString().toLatin1());
        licence.device = QByteArray::fromHex(known["device"].toString().toLatin1());
        licence.activatedAt = qint64(known["activatedAt"].toDouble());
        for (const QJsonValue &exam : known["passed"].toArray())
            licence.passed << exam.toString();
        const QJsonObject failed = known["failed"].toObject();
        for (auto it = failed.begin(); it != failed.end(); ++it)
            licence.failedAt.insert(QByteArray::fromHex(it.key().toLatin1()),
                                    qint64(it.value().toDouble()));
        licence.tag = QByteArray::fromHex(known["tag"].toString().toLatin1());
        newLicences.insert(licence.id, licence);
    }
    QSet<QByteArray> newSeen;
    for (const QJsonValue &hash : stateFile["seen"].toArray())
        newSeen.insert(QByteArray::fromHex(hash.toString().toLatin1()));

    // Only the swap holds the lock, so readers see either the old tables or the new ones, never a
    // mix.
    std::lock_guard<std::mutex> locker(lock);
    courses = newCourses;
    licences = newLicences;
    seen = newSeen;
    return true;
}

bool Catalogue::Licence(const QByteArray &lid, ::Licence *out) const {
    std::lock_guard<std::mutex> locker(lock);
    const auto it = licences.constFind(lid);
    if (it == licences.constEnd()) return false;
    *out = *it;
    return true;
}

bool Catalogue::LicenceByCode(const QString &code, ::Licence *out) const {
    const QString wanted = NormaliseCode(code);
    std::lock_guard<std::mutex> locker(lock);
    for (const ::Licence &licence : licences) {
        // An empty normalised code matches nothing.
        if (!wanted.isEmpty() && licence.code == wanted) {
            *out = licence;
            return true;
        }
    }
    return false;
}

bool Catalogue::Course(const QByteArray &cid, ServedCourse *out) const {
    std::lock_guard<std::mutex> locker(lock);
    const auto it = courses.constFind(cid);
    if (it == courses.constEnd()) return false;
    *out = *it;
    return true;
}

// The limit sent is filtered to the licence's own courses; other course ids in its limit object
// are left out.
QJsonObject Catalogue::UserRecord(const ::Licence &licence) const {
    QJsonObject limit;
    for (const QByteArray &cid : licence.courses) {
        const QString hex = QString::fromLatin1(cid.toHex());
        if (licence.limit.contains(hex)) limit[hex] = licence.limit[hex];
    }
    return QJsonObject{{"confs", licence.confs},
                       {"limit", limit},
                       {"exams", QJsonArray::fromStringList(licence.passed)}};
}

QString Catalogue::MediaFile(const ServedCourse &course, const QByteArray &mid, bool low) const {
    // Only items listed in the course's data have files; the name comes from MediaFiles and the
    // file must exist on disk.
    if (!course.media.contains(mid)) return {};
    const QString name = MediaFiles::Name(mid, low);
    const QString path = QDir(course.mediaFolder).filePath(name);
    return QFileInfo::exists(path) ? path : QString();
}

QString Catalogue::Picture(const QString &name) const {
    // Names with a slash, a backslash or a leading dot are refused outright.
    if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.startsWith('.'))
        return {};
    // The content folder's shared img folder is tried first, then each course folder's img in hash
    // order; the first match wins.
    if (!content.isEmpty()) {
        const QString path = QDir(content).filePath("img/" + name);
        if (QFileInfo(path).isFile()) return path;
    }
    std::lock_guard<std::mutex> locker(lock);
    // Picture names are one namespace for the whole service: the address
    // names no course.
    for (const ServedCourse &course : courses) {
        const QString path = QDir(course.folder).filePath("img/" + name);
        if (QFileInfo(path).isFile()) return path;
    }
    return {};
}

bool Catalogue::Activate(const QString &code, const QByteArray &device, ::Licence *out) {
    const QString wanted = NormaliseCode(code);
    // Only the SHA-256 of the device name is kept and compared.
    const QByteArray deviceHash =
        device.isEmpty() ? QByteArray()
                         : QCryptographicHash::hash(device, QCryptographicHash::Sha256);
    std::lock_guard<std::mutex> locker(lock);
    for (::Licence &licence : licences) {
        if (wanted.isEmpty() || licence.code != wanted) continue;
        if (!licence.did.isEmpty()) {
            // Refused when the caller gives no device name or another one than the first
            // activation's; a code first used without a name can thus never be claimed again.
            if (deviceHash.isEmpty() || licence.device != deviceHash) return false;
            *out = licence; // the same device: the same did, its reports still count
            return true;
        }
        // A fresh random did on the first activation only; a repeat from the same device keeps the
        // old one.
        licence.did = Access::Random(Access::didLength);
        licence.device = deviceHash;
        licence.activatedAt = Now();
        // Saved before returning, so the activation outlives a restart even if the answer never
        // reaches the player.
        SaveState();
        *out = licence;
        return true;
    }
    return false;
}

void Catalogue::SetTag(const QByteArray &lid, const QByteArray &tag) {
    std::lock_guard<std::mutex> locker(lock);
    auto it = licences.find(lid);
    if (it == licences.end()) return;
    it->tag = tag;
    SaveState();
}

bool Catalogue::Passes(int correct, int questions, int mark) {
    if (questions <= 0) return true;
    // The percentage with halves rounded up, as the player marks it, in
    // whole numbers: 2 of 3 is 67.
    const qint64 percent = (qint64(correct) * 200 + questions) / (qint64(questions) * 2);
    // Integer form of rounding half up: 1 of 8 is 12.5 percent, and (200 + 8) / 16 = 13.
    return percent >= mark;
}

bool Catalogue::ExamResult(const QByteArray &lid, const QByteArray &cid, const QByteArray &examId,
                           int correct) {
    std::lock_guard<std::mutex> locker(lock);
    auto licence = licences.find(lid);
    const auto course = courses.constFind(cid);
    if (licence == licences.end() || course == courses.constEnd()) return false;
    const auto exam = course->exams.constFind(examId);
    if (exam == course->exams.constEnd()) return false;
    // Questions are counted from the exam's items array; a missing mark reads as 0, so any result
    // passes.
    const int questions = (*exam)["items"].toArray().size();
    const int mark = (*exam)["exam"].toObject()["mark"].toInt();
    const bool passed = Passes(correct, questions, mark);
    const QString hex = QString::fromLatin1(examId.toHex());
    if (passed) {
        // Each exam id appears once in passed; a pass also clears any pending retake wait.
        if (!licence->passed.contains(hex)) licence->passed << hex;
        licence->failedAt.remove(examId);
    } else {
        // A failure restarts the wait from now, even if an earlier wait was still running.
        licence->failedAt[examId] = Now();
    }
    SaveState();
    return passed;
}

int Catalogue::RetakeWait(const QByteArray &lid, const QByteArray &examId) const {
    std::lock_guard<std::mutex> locker(lock);
    const auto licence = licences.constFind(lid);
    if (licence == licences.constEnd() || !licence->failedAt.contains(examId)) return 0;
    // The wait comes from the first of the licence's courses whose exams include this id.
    for (const QByteArray &cid : licence->courses) {
        const auto course = courses.constFind(cid);
        if (course == courses.constEnd() || !course->exams.contains(examId)) continue;
        // Minutes to milliseconds: a 5-minute wait failed 100 s ago leaves failedAt + 300000 - now
        // = 200000 ms, shown as 200 s; 200001 ms would show 201.
        const qint64 rest = course->exams[examId]["exam"].toObject()["wait"].toInt() * 60000LL;
        const qint64 left = licence->failedAt[examId] + rest - Now();
        // Rounded up, so a wait that has not quite run out never reads as 0.
        return left > 0 ? int((left + 999) / 1000) : 0;
    }
    return 0;
}

bool Catalogue::FirstSight(const QByteArray &key) {
    // Only the hash is kept and saved, and Load reads the saved set back, so a repeat is
    // recognised across restarts.
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    std::lock_guard<std::mutex> locker(lock);
    if (seen.contains(hash)) return false;
    seen.insert(hash);
    SaveState();
    return true;
}

void Catalogue::ResetState() {
    std::lock_guard<std::mutex> locker(lock);
    // Licences themselves stay; only what was learnt about them is cleared, and the emptied state
    // is written out.
    for (::Licence &licence : licences) {
        licence.did.clear();
        licence.device.clear();
        licence.activatedAt = 0;
        licence.passed.clear();
        licence.failedAt.clear();
        licence.tag.clear();
    }
    seen.clear();
    SaveState();
}

void Catalogue::SaveState() const {
    QJsonObject learnt;
    for (const ::Licence &licence : licences) {
        // A licence with no did, passes or failures is left out of the file; Load then gives it
        // empty learnt fields.
        if (licence.did.isEmpty() && licence.passed.isEmpty() && licence.failedAt.isEmpty())
            continue;
        QJsonObject failed;
        for (auto it = licence.failedAt.begin(); it != licence.failedAt.end(); ++it)
            failed[QString::fromLatin1(it.key().toHex())] = double(it.value());
        learnt[QString::fromLatin1(licence.id.toHex())] =
            QJsonObject{{"did", QString::fromLatin1(licence.did.toHex())},
                        {"device", QString::fromLatin1(licence.device.toHex())},
                        {"activatedAt", double(licence.activatedAt)},
                        {"passed", QJsonArray::fromStringList(licence.passed)},
                        {"failed", failed},
                        {"tag", QString::fromLatin1(licence.tag.toHex())}};
    }
    QJsonArray hashes;
    for (const QByteArray &hash : seen)
        hashes.append(QString::fromLatin1(hash.toHex()));
    // QSaveFile writes a temporary file and replaces the old one on commit, so a reader never sees
    // half a file; if opening fails, the in-memory state simply stays unsaved.
    QSaveFile file(QDir(state).filePath("service-state.json"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write(QJsonDocument(QJsonObject{{"licences", learnt}, {"seen", hashes}}).toJson());
    file.commit();
}
