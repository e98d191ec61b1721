#include "WSide.h"

#include "BButton.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Settings.h"
#include "WMedia.h"
#include "WPane.h"

#include <QVBoxLayout>

WSide::WSide(QWidget *parent) : QFrame(parent) {
    setObjectName("side");
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(Settings::Instance().ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WSide::BuildPanes() {
    if (course) return;
    courses = new SCourses;
    AddPane(courses);
    connect(courses, &SCourses::OpenAsked, this, &WSide::OpenCourseAsked);
    connect(courses, &SCourses::AddAsked, this, &WSide::AddCourseAsked);
    connect(courses, &SCourses::StoreFailed, this, &WSide::StoreFailed);
    courses->Reload();
    course = new SCourse;
    AddPane(course);
    connect(course->Back(), &QPushButton::clicked, this, &WSide::CloseCourseAsked);
    connect(course, &SCourse::OpenAsked, this, &WSide::OpenItemAsked);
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
    for (WPane *p : panes)
        if (p != pane) p->hide();
    pane->show();
    ShowAside(asideWanted);
}

void WSide::ShowCourses() {
    for (WPane *p : panes)
        p->hide();
    if (courses) courses->Reload();
    ShowAside(asideWanted);
}

void WSide::SetAside(QWidget *widget) {
    aside = widget;
    aside->hide();
    layout->addWidget(aside, 2);
}

void WSide::ShowAside(bool wanted) {
    asideWanted = wanted;
    if (aside) aside->setVisible(wanted && course && !course->isHidden());
}

void WSide::ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                       const QJsonObject &user) {
    if (courses) courses->Leave();
    if (course) course->Build(folder, info, contents, user);
    ShowAside(asideWanted);
}
