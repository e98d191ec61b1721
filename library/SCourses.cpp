#include "SCourses.h"

#include "BButton.h"
#include "Contents.h"
#include "CourseStore.h"
#include "ProgressStore.h"
#include "Settings.h"
#include "WCourse.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SCourses::SCourses(QWidget *parent) : WSPane(parent) {
    back->hide();
    title->setText(tr("Courses List"));
    downloads = new BButton("download", tr("Scheduled Downloads"), 18, 30, 30, 0, head);
    settings = new BButton("setting", tr("Settings"), 18, 30, 30, 0, head);
    add = new BButton("add", tr("Add Course"), 18, 30, 30, 0, head);
    connect(add, &QPushButton::clicked, this, &SCourses::AddAsked);
    connect(downloads, &QPushButton::clicked, this, &SCourses::DownloadsAsked);
    connect(settings, &QPushButton::clicked, this, &SCourses::SettingsAsked);
    row->addWidget(add);
    row->addWidget(downloads);
    row->addWidget(settings);
}

bool SCourses::Reload() {
    ResetSearch();
    // A row whose menu or dialog is still running lives until the loop
    // comes back to it.
    if (QWidget *old = scroll->takeWidget()) old->deleteLater();
    content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setObjectName("test");
    list->setContentsMargins(15, 15, 15, 15);
    list->setSpacing(15);
    scroll->setWidget(content);

    StoreFault fault;
    const QList<CourseRow> courses = CourseStore::All(&fault);
    if (fault) {
        emit StoreFailed(fault);
        return false;
    }
    int rows = 0;
    for (const CourseRow &course : courses) {
        auto *entry = new WCourse(course, content);
        connect(entry, &WCourse::OpenAsked, this, &SCourses::OpenAsked);
        connect(entry, &WCourse::ContinueAsked, this, &SCourses::ContinueAsked);
        ShowContinue(entry, course);
        // Rebuilt from the event loop, so the entry is not destroyed inside
        // its own dialog's handler.
        connect(entry, &WCourse::Removed, this,
                [this] { QTimer::singleShot(1, this, &SCourses::Reload); });
        list->addWidget(entry);
        ++rows;
    }
    if (rows == 0) {
        // An empty library leads to the one thing that fills it.
        auto *empty = new QLabel(tr("No Courses."), content);
        empty->setObjectName("desc");
        empty->setWordWrap(true);
        empty->setAlignment(Qt::AlignCenter);
        auto *button = new QPushButton(tr("Add Course"), content);
        button->setObjectName("submit");
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, &SCourses::AddAsked);
        list->addStretch();
        list->addWidget(empty);
        list->addWidget(button, 0, Qt::AlignHCenter);
        list->addStretch();
        show();
        setEnabled(true);
        return false;
    }
    list->addStretch();
    show();
    QApplication::processEvents();
    setEnabled(true);
    return true;
}

void SCourses::ShowContinue(WCourse *entry, const CourseRow &course) {
    const QByteArray last = ProgressStore::LastItem(course.lid, course.cid);
    if (last.isEmpty()) return;
    // Named as the contents number it, and only when they still show it.
    for (const ContentEntry &item : Contents::Plan(course.info, course.data, course.user)) {
        if (item.kind == ContentEntry::Segment || item.kind == ContentEntry::Other ||
            Contents::Id(item.element) != last)
            continue;
        QString text = QChar(0x2068) +
                       Contents::NumberedTitle(item.number, item.element.value("name").toString(),
                                               !Settings::Instance().ltr) +
                       QChar(0x2069);
        const int position = ProgressStore::Position(last);
        if (item.kind == ContentEntry::Media && position > 0)
            text +=
                QString(" \u00B7 ") + QChar(0x2066) + Contents::TimeText(position) + QChar(0x2069);
        entry->SetContinue(text);
        return;
    }
}

void SCourses::Leave() {
    setEnabled(false);
    QApplication::processEvents();
    hide();
}

void SCourses::Search(const QString &text) {
    for (WCourse *course : content->findChildren<WCourse *>(QString(), Qt::FindDirectChildrenOnly))
        course->setVisible(text.isEmpty() || course->searchName.contains(text) ||
                           course->searchDesc.contains(text));
}
