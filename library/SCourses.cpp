#include "SCourses.h"

#include "BButton.h"
#include "MainWindow.h"
#include "WCourse.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

SCourses::SCourses(MainWindow *main, QWidget *parent) : WSPane(parent), main(main) {
    back->hide();
    title->setText(tr("Courses List"));
    downloads = new BButton("download", tr("Scheduled Downloads"), 18, 30, 30, 0, head);
    settings = new BButton("setting", tr("Settings"), 18, 30, 30, 0, head);
    add = new BButton("add", tr("Add Course"), 18, 30, 30, 0, head);
    connect(add, &QPushButton::clicked, this, [this] { this->main->AddCourse(); });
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

    QSqlQuery query;
    query.exec("SELECT did, c.lid, cid, key, path, c.info, l.info as linfo FROM courses AS c "
               "JOIN licenses AS l ON c.lid = l.lid ORDER BY last DESC");
    if (main->DbError(query.lastError())) return false;
    int rows = 0;
    while (query.next()) {
        list->addWidget(new WCourse(main, query.record(), content));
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
        connect(button, &QPushButton::clicked, this, [this] { this->main->AddCourse(); });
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
