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
    connect(courses, &SCourses::ContinueAsked, this, &WSide::ContinueCourseAsked);
    connect(courses, &SCourses::AddAsked, this, &WSide::AddCourseAsked);
    connect(courses, &SCourses::StoreFailed, this, &WSide::StoreFailed);
    courses->Reload();
    course = new SCourse;
    AddPane(course);
    connect(course->Back(), &QPushButton::clicked, this, &WSide::CloseCourseAsked);
    connect(course, &SCourse::OpenAsked, this, &WSide::OpenItemAsked);
    connect(course, &SCourse::OpenAtAsked, this, &WSide::OpenItemAtAsked);
    connect(course, &SCourse::DownloadAsked, this, &WSide::DownloadAsked);
    connect(course, &SCourse::DeleteAsked, this, &WSide::DeleteFilesAsked);
}

void WSide::AddPane(WPane *pane) {
    pane->hide();
    layout->addWidget(pane);
    panes << pane;
}

void WSide::ShowPane(WPane *pane) {
    for (WPane *p : panes)
        if (p != pane) p->hide();
    pane->show();
}

void WSide::ShowCourses() {
    for (WPane *p : panes)
        p->hide();
    if (courses) courses->Reload();
}

void WSide::ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                       const QJsonObject &user) {
    if (courses) courses->Leave();
    if (course) course->Build(folder, info, contents, user);
}
