/*
 * Builds the library's course cards from the store, and passes moving, deleting and removing a
 * course on to the stores that keep them.
 */
#include "Library.h"

#include "Contents.h"
#include "CourseAccess.h"
#include "CourseFiles.h"
#include "CourseStore.h"
#include "OwnFiles.h"
#include "ProgressStore.h"

namespace {
// The item last on, named as the contents number it, and only when they
// still show it.
void FindLast(const CourseRow &course, CourseCard &card) {
    // Empty when nothing was visited; the card then has no last item.
    const QByteArray last = ProgressStore::LastItem(course.lid, course.cid);
    if (last.isEmpty()) return;
    for (const ContentEntry &item : Contents::Plan(course.info, course.data, course.user)) {
        // Segment and Other entries are passed over. The first matching entry wins, and an item no
        // longer in the plan leaves hasLast false.
        if (item.kind == ContentEntry::Segment || item.kind == ContentEntry::Other ||
            Contents::Id(item.element) != last)
            continue;
        card.hasLast = true;
        card.last.number = item.number;
        card.last.name = item.element.value("name").toString();
        card.last.media = item.kind == ContentEntry::Media;
        // Only media has a position; a page gets 0.
        card.last.position = card.last.media ? ProgressStore::Position(last) : 0;
        return;
    }
}
} // namespace

QList<CourseCard> Library::Cards(StoreFault *fault) {
    QList<CourseCard> cards;
    for (const CourseRow &course : CourseStore::All(fault)) {
        CourseCard card;
        card.lid = course.lid;
        card.cid = course.cid;
        card.path = course.path;
        // Only the segment is read, so the row's key is passed without enc and cid.
        card.segment = CourseAccess::FromRow(course.key, QByteArray(), QByteArray()).segment;
        card.info = course.info;
        FindLast(course, card);
        cards << card;
    }
    return cards;
}

void Library::MoveCourse(const QByteArray &lid, const QByteArray &cid, const QString &folder) {
    CourseStore::SetPath(lid, cid, folder);
}

void Library::DeleteFiles(const QByteArray &lid, const QByteArray &cid, const QString &folder) {
    QStringList removed;
    // Only the files reported as removed are forgotten from the own-files record.
    CourseFiles::Remove(folder, OwnFiles::Of(lid, cid), OwnFiles::OfOthers(lid, cid), &removed);
    OwnFiles::Forget(removed);
}

void Library::RemoveCourse(const QByteArray &lid, const QByteArray &cid) {
    CourseStore::Remove(lid, cid);
}
