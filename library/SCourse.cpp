#include "SCourse.h"

#include "ContentRows.h"
#include "Contents.h"
#include "RichText.h"
#include "RowArt.h"
#include "WMedia.h"
#include "WSegment.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(QWidget *parent) : WSPane(parent) {}

void SCourse::Build(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                    const QJsonObject &user) {
    title->setText(RichText::Safe(RowArt::Elide(info.value("name").toString())));
    if (QWidget *old = scroll->takeWidget()) old->deleteLater();
    content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setSpacing(0);
    list->setContentsMargins(0, 0, 0, 10);
    scroll->setWidget(content);

    rows = new ContentRows(folder, Contents::Plan(info, contents, user), content, list);
    connect(rows, &ContentRows::Made, this, &SCourse::Connect);
    rows->Build();
    list->addStretch();
    show();
}

void SCourse::Connect(WContent *item) {
    connect(item, &WContent::OpenAsked, this, &SCourse::OpenAsked);
    if (auto *media = qobject_cast<WMedia *>(item)) {
        connect(media, &WMedia::DownloadAsked, this, &SCourse::DownloadAsked);
        connect(media, &WMedia::DeleteAsked, this, &SCourse::DeleteAsked);
    }
}

void SCourse::Search(const QString &text) {
    if (rows) rows->SetSearch(text);
    for (QObject *child : content->children())
        if (auto *item = qobject_cast<WSearch *>(child)) item->Search(text);
}

bool SCourse::HasMediaNear(const WContent *from, int direction) const {
    return rows && rows->MediaNear(rows->IndexOf(from), direction) >= 0;
}

WContent *SCourse::MediaNear(const WContent *from, int direction) {
    if (!rows) return nullptr;
    WContent *found = rows->Row(rows->MediaNear(rows->IndexOf(from), direction));
    // The item about to open is seen where it stands.
    if (found && found->segment && !found->segment->expanded) found->segment->SetExpanded(true);
    return found;
}
