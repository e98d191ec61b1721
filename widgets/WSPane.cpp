#include "WSPane.h"

#include "BButton.h"
#include "WLoad.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

WSPane::WSPane(QWidget *parent) : WPane(parent) {
    busy = new WLoad(this, 50, 8, 22, QColor("#61D"));
    layout->addWidget(busy, 1);
    busy->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX); // fill the space of the list
    busy->hide();
    nothing = new QLabel(this);
    nothing->setObjectName("desc");
    nothing->setTextFormat(Qt::PlainText);
    nothing->setWordWrap(true);
    nothing->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    nothing->setContentsMargins(15, 30, 15, 15);
    nothing->hide();
    layout->addWidget(nothing, 1);

    searchRow = new QWidget(this);
    searchRow->setObjectName("search");
    headLayout->addWidget(searchRow);
    searchRow->hide();
    auto *searchLayout = new QHBoxLayout(searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    field = new QLineEdit(searchRow);
    auto *close = new BButton("close", tr("Close Search"), 18, 30);
    close->setObjectName("closeSearch");
    searchLayout->addWidget(field);
    searchLayout->addWidget(close);

    // Titles are mostly right to left; the direction key is how a user
    // would switch the field.
    QKeyEvent direction(QEvent::KeyPress, Qt::Key_Direction_R, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &direction);
    field->setPlaceholderText(tr("Search"));

    auto *search = new BButton("search", tr("Search"), 18, 30);
    find = search;
    search->setObjectName("find");
    field->setAccessibleName(tr("Search"));
    field->installEventFilter(this);
    row->addWidget(search);

    debounce = new QTimer(this);
    debounce->setSingleShot(true);

    connect(search, &QPushButton::clicked, this, [this] {
        field->setFocus();
        searchRow->show();
        head->hide();
    });
    connect(field, &QLineEdit::textEdited, this, &WSPane::Edited);
    connect(debounce, &QTimer::timeout, this, &WSPane::Filter);
    connect(close, &QPushButton::clicked, this, &WSPane::Close);
}

bool WSPane::eventFilter(QObject *watched, QEvent *event) {
    // Escape in the field closes the search and leaves the focus on the
    // button that opened it.
    if (watched == field && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Close();
        find->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return WPane::eventFilter(watched, event);
}

void WSPane::Edited() {
    nothing->hide();
    scroll->hide();
    busy->SetProgress(0);
    debounce->start(debounceMs);
}

void WSPane::Filter() {
    const QString text = field->text().toLower();
    Search(text);
    busy->Stop();
    // An empty list would look like one still loading: say so instead.
    if (!text.isEmpty() && !AnyShown()) {
        nothing->setText(tr("No Match %1.").arg(field->text().trimmed()));
        nothing->show();
        return;
    }
    scroll->show();
}

bool WSPane::AnyShown() const {
    // A list without rows had nothing to filter.
    const auto rows = content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return rows.isEmpty() ||
           std::any_of(rows.begin(), rows.end(), [](QWidget *w) { return !w->isHidden(); });
}

void WSPane::Close() {
    Search(QString());
    nothing->hide();
    // A search that found nothing left the list hidden; a pending one
    // brings it back when it filters.
    if (!debounce->isActive()) scroll->show();
    field->clear();
    head->show();
    searchRow->hide();
}

void WSPane::ResetSearch() {
    debounce->stop();
    busy->Stop();
    nothing->hide();
    scroll->show();
    field->clear();
    head->show();
    searchRow->hide();
}
