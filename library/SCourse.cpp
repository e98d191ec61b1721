#include "SCourse.h"

#include "Contents.h"
#include "RowArt.h"
#include "WExam.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WText.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

SCourse::SCourse(QWidget *parent) : WSPane(parent) {}

void SCourse::Build(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                    const QJsonObject &user) {
    title->setText(RowArt::Elide(info.value("name").toString()));
    if (QWidget *old = scroll->takeWidget()) old->deleteLater();
    content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setSpacing(0);
    list->setContentsMargins(0, 0, 0, 10);
    scroll->setWidget(content);

    const QVector<ContentEntry> plan = Contents::Plan(info, contents, user);
    QVector<WExam *> exams(plan.size(), nullptr); // the plan's gate indices name these
    WSegment *segment = nullptr;
    for (int i = 0; i < plan.size(); ++i) {
        const ContentEntry &entry = plan[i];
        if (entry.kind == ContentEntry::Segment) {
            segment = new WSegment(entry.element, content);
            list->addWidget(segment);
            continue;
        }
        QWidget *parent = segment ? segment->body : content;
        WExam *gate = entry.gate >= 0 ? exams[entry.gate] : nullptr;
        WContent *item = nullptr;
        switch (entry.kind) {
        case ContentEntry::Media:
            item = new WMedia(entry.number, entry.element, segment, gate, entry.accessible, folder,
                              parent);
            break;
        case ContentEntry::Text:
            item = new WText(entry.number, entry.element, segment, gate, entry.accessible, folder,
                             parent);
            break;
        case ContentEntry::Exam:
            item = exams[i] = new WExam(entry.number, entry.element, segment, gate,
                                        entry.accessible, entry.passed, parent);
            break;
        default:
            continue;
        }
        connect(item, &WContent::OpenAsked, this, &SCourse::OpenAsked);
        if (auto *media = qobject_cast<WMedia *>(item)) {
            connect(media, &WMedia::DownloadAsked, this, &SCourse::DownloadAsked);
            connect(media, &WMedia::DeleteAsked, this, &SCourse::DeleteAsked);
        }
        if (segment)
            segment->bodyLayout->addWidget(item);
        else
            list->addWidget(item);
    }
    list->addStretch();
    show();
}

void SCourse::Search(const QString &text) {
    for (QObject *child : content->children())
        if (auto *item = qobject_cast<WSearch *>(child)) item->Search(text);
}
