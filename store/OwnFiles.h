#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>

// The files the program itself wrote into the courses' folders (media files
// it fetched, pictures it saved), so that deleting a course's files removes
// those and nothing of the user's. Kept in the metas table under their
// own key, the file's absolute path as id and the course key (lid, cid) as
// buf. GUI thread only.
namespace OwnFiles {
// The file at path is (or is about to be) written for the course.
bool Record(const QByteArray &lid, const QByteArray &cid, const QString &path);
// Paths recorded for the course.
QStringList Of(const QByteArray &lid, const QByteArray &cid);
// Paths recorded for any other course.
QSet<QString> OfOthers(const QByteArray &lid, const QByteArray &cid);
// The files are gone.
void Forget(const QStringList &paths);
} // namespace OwnFiles
