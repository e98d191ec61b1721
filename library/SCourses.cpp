/*
 * Builds the library's home pane: header buttons whose clicks leave as signals, and a list of
 * WCourse cards made afresh from lister on every Reload. Each card's requests pass straight out
 * through the pane's own signals, and a card's Removed schedules another Reload. Leave disables
 * and hides the pane; Reload shows and enables it again once it holds cards or the empty-library
 * prompt. Search shows the cards whose name or description holds the text.
 */
#include "SCourses.h"

#include "BButton.h"
#include "Contents.h"
#include "WCourse.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

SCourses::SCourses(Lister courses, QWidget *parent) : WSPane(parent), lister(std::move(courses)) {
    // The home pane has nothing to go back to.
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

    QList<CourseCard> courses;
    // A missing or failing lister returns before show() and setEnabled(true), so a pane left by
    // Leave stays hidden and disabled over an empty list.
    if (!lister || !lister(&courses)) return false;
    int rows = 0;
    for (const CourseCard &course : courses) {
        auto *entry = new WCourse(course, content);
        connect(entry, &WCourse::OpenAsked, this, &SCourses::OpenAsked);
        connect(entry, &WCourse::ContinueAsked, this, &SCourses::ContinueAsked);
        connect(entry, &WCourse::FolderChosen, this, &SCourses::FolderChosen);
        connect(entry, &WCourse::DeleteFilesAsked, this, &SCourses::DeleteFilesAsked);
        connect(entry, &WCourse::DeleteAsked, this, &SCourses::DeleteAsked);
        // Only cards with a last item get a Continue text.
        ShowContinue(entry, course);
        // Rebuilt from the event loop, so the entry is not destroyed inside
        // its own dialog's handler.
        connect(entry, &WCourse::Removed, this,
                [this] { QTimer::singleShot(1, this, &SCourses::Reload); });
        list->addWidget(entry);
        ++rows;
    }
    // rows equals the number of cards read; zero means the lister succeeded on an empty library.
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
        // The stretches above and below centre the message and its button.
        list->addStretch();
        list->addWidget(empty);
        list->addWidget(button, 0, Qt::AlignHCenter);
        list->addStretch();
        show();
        setEnabled(true);
        // False although the pane is shown and enabled, so callers can tell an empty library from
        // a full one.
        return false;
    }
    list->addStretch();
    show();
    // Queued events run while the pane is still disabled, so input that arrived during the rebuild
    // cannot reach the new cards.
    QApplication::processEvents();
    setEnabled(true);
    return true;
}

void SCourses::ShowContinue(WCourse *entry, const CourseCard &course) {
    // Same text as the course pane's Continue row without the play sign: the title in a
    // first-strong isolate and, for media left past zero seconds, the time in a left-to-right
    // isolate after a middle dot.
    if (!course.hasLast) return;
    const CourseCard::Last &last = course.last;
    QString text =
        QChar(0x2068) +
        Contents::NumberedTitle(last.number, last.name, QGuiApplication::isRightToLeft()) +
        QChar(0x2069);
    if (last.media && last.position > 0)
        text +=
            QString(" \u00B7 ") + QChar(0x2066) + Contents::TimeText(last.position) + QChar(0x2069);
    entry->SetContinue(text);
}

void SCourses::Leave() {
    setEnabled(false);
    // Events already queued are handled while the pane is disabled, so clicks on the list being
    // left are not acted on.
    QApplication::processEvents();
    hide();
}

void SCourses::Search(const QString &text) {
    // Direct children only: the cards, not the widgets inside them nor the empty-library prompt.
    // contains() is case-sensitive, so the text must match searchName and searchDesc as stored.
    for (WCourse *course : content->findChildren<WCourse *>(QString(), Qt::FindDirectChildrenOnly))
        course->setVisible(text.isEmpty() || course->searchName.contains(text) ||
                           course->searchDesc.contains(text));
}
