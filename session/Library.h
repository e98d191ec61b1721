#pragma once

#include "CourseCard.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct StoreFault;

// The library as its course list shows it, and what the list's rows ask of
// the store and the courses' folders. GUI thread, like the store.
namespace Library {
// Every course of the library, last opened first, with the item the
// learner was last on in each.
QList<CourseCard> Cards(StoreFault *fault);
// The course's files now live in another folder.
void MoveCourse(const QByteArray &lid, const QByteArray &cid, const QString &folder);
// Removes the files the program wrote for the course from its folder; a
// file of the user's stays, whatever the course's description names.
void DeleteFiles(const QByteArray &lid, const QByteArray &cid, const QString &folder);
// The course leaves the library (its downloads stop first).
void RemoveCourse(const QByteArray &lid, const QByteArray &cid);
} // namespace Library
