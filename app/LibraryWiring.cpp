/*
 * Connects the side bar's move, delete-files and remove requests for a course to the library's
 * actions on the window. It also builds the panes with a loader that fills the course cards from
 * the store and hands any store fault to the window's DbError.
 */
#include "LibraryWiring.h"

#include "CourseStore.h"
#include "Library.h"
#include "WSide.h"
#include "Win.h"

void WireLibrary(Win &win) {
    WSide *side = win.Side();
    QObject::connect(side, &WSide::CourseFolderChosen, &win, &Library::MoveCourse);
    QObject::connect(side, &WSide::DeleteCourseFilesAsked, &win, &Library::DeleteFiles);
    QObject::connect(side, &WSide::DeleteCourseAsked, &win, &Library::RemoveCourse);
    side->BuildPanes([&win](QList<CourseCard> *cards) {
        StoreFault fault;
        *cards = Library::Cards(&fault);
        if (!fault) return true;
        win.DbError(fault);
        return false;
    });
}
