#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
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
    // The caption files a course's media items name ("subs"), each once,
    // plain names ending in ".vtt" or ".srt" only.
    static QStringList CaptionNames(const QJsonArray &data);
    static bool IsCaptionName(const QString &name);
    // What may be kept under a name in the "data" folder: a caption file as
    // text of at most kMaxCaptionBytes, anything else as a picture.
    static constexpr qint64 kMaxCaptionBytes = 8 * 1024 * 1024;
    static bool Keepable(const QString &name, const QByteArray &bytes);
    // Removes what the program wrote for the course in its folder: the files
    // recorded as its own (own, absolute paths) in the folder and in its
    // "data" folder, and the media files named as the program names them
    // (media files fetched before files were recorded) unless recorded for
    // another course (others). Nothing else, whatever the course's
    // description names, and never through a link; each folder goes only
    // when nothing else is left in it. removed gets the paths that went.
    // False when something of the course's own could not be removed.
    static bool Remove(const QString &folder, const QStringList &own,
                       const QSet<QString> &others = {}, QStringList *removed = nullptr);
};
