#include "WSide.h"

#include "BButton.h"
#include "MainWindow.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Settings.h"
#include "WPane.h"

#include <QVBoxLayout>

WSide::WSide(QWidget *main) : QFrame(main), main(main) {
    setObjectName("side");
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(Settings::Instance().ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (auto *win = dynamic_cast<MainWindow *>(main)) {
        courses = new SCourses(win);
        AddPane(courses);
        courses->Reload();
    }
}

void WSide::BuildPanes() {
    auto *win = dynamic_cast<MainWindow *>(main);
    if (!win || course) return;
    course = new SCourse(win);
    AddPane(course);
    connect(course->Back(), &QPushButton::clicked, this, [win] { win->CloseCourse(0, 0, {}); });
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

void WSide::ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
                       const QJsonObject &user) {
    if (courses) courses->Leave();
    if (course) course->Build(folder, info, data, user);
}
