#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// The files a course keeps in its storage folder. The folder itself is the
// user's choice and may hold anything else (it can be their home folder), so
// only what the program put there is ever removed.
class CourseFiles {
public:
    // "<24 hexadecimal digits>[L].kavo" for the full and the low variant.
    static bool IsMediaName(const QString &name);
    // A picture name the course may keep in its "data" folder: a plain file
    // name, never a path that could leave it, and one that Windows can make
    // (no device name such as "con.png", no trailing dot or space).
    static bool IsPictureName(const QString &name);
    // A course's title made into the name of its storage folder: any
    // character that a folder name cannot hold on Linux or Windows becomes
    // "_", leading dots and trailing dots and spaces go, a device name gets
    // a "_", and the name is cut to kMaxFolderLength characters; fallback
    // when nothing is left.
    static QString FolderName(QString title, const QString &fallback);

    // Leaves a media file's path in the user's Videos folder below Windows'
    // 260 characters; a file name longer than 255 cannot be made at all.
    static constexpr int kMaxFolderLength = 120;
    static constexpr int kMaxNameLength = 255;
    // The pictures a course names (its own first, then its contents' in
    // order), each once, plain names only, at most limit of them.
    static QStringList PictureNames(const QJsonObject &info, const QJsonArray &data,
                                    int limit = -1);
    // The course's media files and the named pictures of its "data" folder
    // go; each folder only when nothing else is left in it. False when
    // something of the course's own could not be removed.
    static bool Remove(const QString &folder, const QStringList &pictures);
};
