#pragma once

#include <QString>
#include <QStringList>

// The files a course keeps in its storage folder. The folder itself is the
// user's choice and may hold anything else (it can be their home folder), so
// only what the program put there is ever removed.
class CourseFiles {
public:
    // "<24 hexadecimal digits>[L].kavo" for the full and the low variant.
    static bool IsMediaName(const QString &name);
    // The course's media files and its "data" picture folder go; the folder
    // itself only when nothing else is left in it. False when something of
    // the course's own could not be removed.
    static bool Remove(const QString &folder);
};
