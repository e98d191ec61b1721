/*
 * Builds the side bar: a column holding the course list and a course pane, above an optional
 * aside. It shows one pane at a time and passes the panes' requests on as its own signals. Calls
 * about the open course go to the course pane, and do nothing or return empty before BuildPanes
 * has made it. Focus moves with a pane change only when it was already inside the bar. A focus due
 * while the bar is disabled waits until the bar is enabled again.
 */
#include "WSide.h"

#include "Access.h"
#include "BButton.h"
#include "SCourse.h"
#include "SCourses.h"
#include "WMedia.h"
#include "WPane.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>

WSide::WSide(QWidget *parent) : QFrame(parent) {
    setObjectName("side");
    // With the policy ignored and a fixed width, the bar stays 350 pixels wide and its height may
    // shrink to nothing.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    // The main window lays itself out left to right; the bar reads the way
    // the program's language does, which the start-up gave the application.
    setLayoutDirection(QGuiApplication::layoutDirection());
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Access::SetRole(this, QAccessible::Pane);
    setAccessibleName(tr("Side Bar"));
}

bool WSide::HasFocus() const {
    QWidget *focus = QApplication::focusWidget();
    return focus && isAncestorOf(focus);
}

void WSide::FocusPane(WPane *pane) {
    // The pane is remembered first. When the bar is disabled or the pane is hidden, changeEvent
    // gives the focus later.
    focusDue = pane;
    if (!isEnabled() || !pane->isVisible()) return;
    focusDue = nullptr;
    pane->FocusFirst();
}

void WSide::changeEvent(QEvent *event) {
    QFrame::changeEvent(event);
    // Only a change to enabled, with the due pane visible, hands over the focus. The due pane is
    // cleared before FocusFirst so the hand-over cannot repeat.
    if (event->type() == QEvent::EnabledChange && isEnabled() && focusDue &&
        focusDue->isVisible()) {
        WPane *pane = focusDue;
        focusDue = nullptr;
        pane->FocusFirst();
    }
}

void WSide::BuildPanes(SCourses::Lister lister) {
    // Building happens once; course is set at the end, so any later call returns here.
    if (course) return;
    courses = new SCourses(std::move(lister));
    AddPane(courses);
    // Before the opening itself, which may be over when the signal returns.
    connect(courses, &SCourses::OpenAsked, this, [this] { keyboardOpened = HasFocus(); });
    // Connected after the focus check, so keyboardOpened is already set when the request goes out.
    connect(courses, &SCourses::OpenAsked, this, &WSide::OpenCourseAsked);
    connect(courses, &SCourses::ContinueAsked, this, &WSide::ContinueCourseAsked);
    connect(courses, &SCourses::AddAsked, this, &WSide::AddCourseAsked);
    connect(courses, &SCourses::FolderChosen, this, &WSide::CourseFolderChosen);
    connect(courses, &SCourses::DeleteFilesAsked, this, &WSide::DeleteCourseFilesAsked);
    connect(courses, &SCourses::DeleteAsked, this, &WSide::DeleteCourseAsked);
    connect(courses, &SCourses::DownloadsAsked, this, &WSide::DownloadsAsked);
    connect(courses, &SCourses::SettingsAsked, this, &WSide::SettingsAsked);
    courses->Reload();
    course = new SCourse;
    AddPane(course);
    connect(course, &WPane::BackAsked, this, &WSide::CloseCourseAsked);
    connect(course, &SCourse::OpenAsked, this, &WSide::OpenItemAsked);
    connect(course, &SCourse::OpenAtAsked, this, &WSide::OpenItemAtAsked);
    connect(course, &SCourse::DownloadAsked, this, &WSide::DownloadAsked);
    connect(course, &SCourse::DeleteAsked, this, &WSide::DeleteFilesAsked);
}

void WSide::AddPane(WPane *pane) {
    pane->hide();
    // Panes stand above the aside, whenever they come.
    layout->insertWidget(int(panes.size()), pane, 3);
    panes << pane;
}

void WSide::ShowPane(WPane *pane) {
    const bool focused = HasFocus();
    for (WPane *p : panes)
        if (p != pane) p->hide();
    pane->show();
    // Focus follows only if it was already in the bar; a mouse switch leaves it where it was.
    if (focused) FocusPane(pane);
    // Reapplied after every switch, because the aside shows only while the course pane does.
    ShowAside(asideWanted);
}

void WSide::ShowCourses() {
    const bool focused = HasFocus();
    for (WPane *p : panes)
        p->hide();
    // Every pane, the list included, is hidden here. Focus moves to the list only when the bar
    // held it and Reload returns true.
    if (courses && courses->Reload() && focused) FocusPane(courses);
    ShowAside(asideWanted);
}

void WSide::SetAside(QWidget *widget) {
    aside = widget;
    // The aside starts hidden; ShowAside decides when it appears.
    aside->hide();
    layout->addWidget(aside, 2);
}

void WSide::ShowAside(bool wanted) {
    asideWanted = wanted;
    // The wish is kept even while the course pane is hidden, so the aside comes back with the
    // course.
    if (aside) aside->setVisible(wanted && course && !course->isHidden());
}

void WSide::ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                       const QJsonObject &user) {
    if (courses) courses->Leave();
    if (course) course->Build(folder, info, contents, user);
    ShowAside(asideWanted);
    // Focus enters the course only for an opening made from the keyboard inside the bar. The flag
    // is cleared either way, so a later opening by mouse does not inherit it.
    if (course && keyboardOpened) FocusPane(course);
    keyboardOpened = false;
}

void WSide::RefreshCourses() {
    // Only a visible list reloads; ShowCourses reloads it when it is shown again.
    if (courses && courses->isVisible()) courses->Reload();
}

void WSide::SetProgress(const LearnerProgress &progress) {
    if (course) course->SetProgress(progress);
}

void WSide::SetLast(const QByteArray &id, int seconds) {
    if (course) course->SetLast(id, seconds);
}

void WSide::ShowWatched(const QByteArray &id, int seconds) {
    if (course) course->ShowWatched(id, seconds);
}

void WSide::ShowRead(const QByteArray &id) {
    if (course) course->ShowRead(id);
}

bool WSide::Continue() {
    return course && course->Continue();
}

WContent *WSide::NextAfter(const WContent *item) {
    return course ? course->NextAfter(item) : nullptr;
}

WContent *WSide::MediaNear(const WContent *from, int direction) {
    return course ? course->MediaNear(from, direction) : nullptr;
}

bool WSide::HasMediaNear(const WContent *from, int direction) const {
    return course && course->HasMediaNear(from, direction);
}

QString WSide::ItemTitle(const WContent *item) const {
    return course ? course->ItemTitle(item) : QString();
}

void WSide::SetFindWords(decltype(SCourse::findWords) find) {
    // Replaces any earlier find callback; before the panes exist, the callback is dropped.
    if (course) course->findWords = std::move(find);
}

void WSide::SetLowWanted(bool low) {
    if (course) course->SetLowWanted(low);
}
