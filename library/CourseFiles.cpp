#include "CourseFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

bool CourseFiles::IsMediaName(const QString &name) {
    static const QRegularExpression media("^[0-9a-fA-F]{24}L?\\.kavo$");
    return media.match(name).hasMatch();
}

bool CourseFiles::Remove(const QString &folder) {
    if (folder.isEmpty()) return true;
    QDir dir(folder);
    if (!dir.exists()) return true;
    bool ok = true;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsMediaName(entry.fileName()) || entry.isSymLink()) continue;
        ok = QFile::remove(entry.absoluteFilePath()) && ok;
    }
    const QFileInfo data(dir.filePath("data"));
    // A link named "data" would lead the removal out of the course folder.
    if (data.isSymLink())
        ok = QFile::remove(data.absoluteFilePath()) && ok;
    else if (data.isDir())
        ok = QDir(data.absoluteFilePath()).removeRecursively() && ok;
    // rmdir fails on its own when anything else is left.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        dir.rmdir(dir.absolutePath());
    return ok;
}
