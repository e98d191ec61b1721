#include "CourseFiles.h"

#include "Contents.h"
#include "Pictures.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
void Collect(const QJsonArray &array, QStringList &names) {
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        if (element.contains("items")) Collect(element.value("items").toArray(), names);
        if (element.contains("img")) names << element.value("img").toString();
        for (const QJsonValue &name : element.value("imgs").toArray())
            names << name.toString();
    }
}

bool Empty(const QDir &dir) {
    return dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}
// Names Windows keeps for its devices, with or without an ending: a file
// called "con.png" or "COM1" cannot be made there.
bool DeviceName(const QString &name) {
    static const QRegularExpression device(
        R"(^(CON|PRN|AUX|NUL|COM[0-9\x{b9}\x{b2}\x{b3}]|LPT[0-9\x{b9}\x{b2}\x{b3}])(\..*)?$)",
        QRegularExpression::CaseInsensitiveOption);
    return device.match(name.trimmed()).hasMatch();
}

// Windows drops trailing dots and spaces from a name, so the file made
// would not be the file named.
bool EndsBadly(const QString &name) {
    return name.endsWith('.') || name.endsWith(' ');
}
} // namespace

bool CourseFiles::IsMediaName(const QString &name) {
    static const QRegularExpression media("^[0-9a-fA-F]{24}L?\\.kavo$");
    return media.match(name).hasMatch();
}

bool CourseFiles::IsPictureName(const QString &name) {
    // The same rule on every system, so that a course's pictures are the
    // same files wherever it is kept.
    static const QRegularExpression unsafe(R"([/\\:*?"<>|\x00-\x1f])");
    return !name.isEmpty() && name != "." && name != ".." && !name.contains(unsafe) &&
           !DeviceName(name) && !EndsBadly(name) && name.size() <= kMaxNameLength;
}

QString CourseFiles::FolderName(QString name, const QString &fallback) {
    name.remove(QChar(0x200E)).remove(QChar(0x200F));
    name.replace(QRegularExpression(R"([/\\:*?"<>|\x00-\x1f])"), "_");
    name = name.trimmed();
    while (name.startsWith('.'))
        name.remove(0, 1);
    if (name.size() > kMaxFolderLength) {
        // Never half of a character beyond the basic plane.
        int cut = kMaxFolderLength;
        if (name.at(cut - 1).isHighSurrogate()) --cut;
        name.truncate(cut);
    }
    while (!name.isEmpty() && EndsBadly(name))
        name.chop(1);
    if (name.isEmpty()) return fallback;
    // "CON" as a folder cannot be made on Windows; "CON_" can.
    if (DeviceName(name)) {
        const int dot = name.indexOf('.');
        name.insert(dot < 0 ? name.size() : dot, '_');
    }
    return name;
}

QStringList CourseFiles::PictureNames(const QJsonObject &info, const QJsonArray &data, int limit) {
    QStringList all{info.value("img").toString()};
    Collect(data, all);
    QStringList names;
    for (const QString &name : all) {
        if (limit >= 0 && names.size() >= limit) break;
        if (IsPictureName(name) && !names.contains(name)) names << name;
    }
    return names;
}

bool CourseFiles::IsCaptionName(const QString &name) {
    return IsPictureName(name) && (name.endsWith(".vtt", Qt::CaseInsensitive) ||
                                   name.endsWith(".srt", Qt::CaseInsensitive));
}

QStringList CourseFiles::CaptionNames(const QJsonArray &data) {
    QStringList names;
    for (const CaptionFile &track : Contents::CaptionFiles(data))
        if (!names.contains(track.file)) names << track.file;
    return names;
}

bool CourseFiles::Remove(const QString &folder, const QStringList &own, const QSet<QString> &others,
                         QStringList *removed) {
    if (folder.isEmpty()) return true;
    QDir dir(folder);
    if (!dir.exists()) return true;
    QSet<QString> recorded;
    for (const QString &path : own)
        recorded << QDir::cleanPath(path);
    bool ok = true;
    const auto remove = [&](const QFileInfo &entry) {
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (QFile::remove(path)) {
            if (removed) *removed << path;
        } else {
            ok = false;
        }
    };
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.isSymLink()) continue;
        const QString path = QDir::cleanPath(entry.absoluteFilePath());
        if (recorded.contains(path) || (IsMediaName(entry.fileName()) && !others.contains(path)))
            remove(entry);
    }
    // "data" may be the user's own folder, or a link to one: only the
    // pictures the program saved there go, and never through a link. On
    // Windows a junction is such a link too, and any user may make one.
    const QFileInfo data(dir.filePath("data"));
    if (data.isDir() && !data.isSymLink() && !data.isJunction()) {
        const QDir pictureDir(data.absoluteFilePath());
        for (const QFileInfo &entry :
             pictureDir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
            if (entry.isSymLink() || !IsPictureName(entry.fileName())) continue;
            if (recorded.contains(QDir::cleanPath(entry.absoluteFilePath()))) remove(entry);
        }
        if (Empty(pictureDir)) dir.rmdir("data");
    }
    // rmdir fails on its own when anything else is left.
    if (Empty(dir)) dir.rmdir(dir.absolutePath());
    return ok;
}

bool CourseFiles::Keepable(const QString &name, const QByteArray &bytes) {
    if (!IsCaptionName(name)) return Pictures::Acceptable(bytes);
    // Text only: an error page or a picture under a caption's name is not
    // kept. The parser decides later whether the text is captions.
    return bytes.size() <= kMaxCaptionBytes && !bytes.contains('\0');
}
