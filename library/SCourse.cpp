/*
 * Builds and drives the pane for the open course. Build swaps the scroll area's widget for a fresh
 * list holding a Continue row, a WHits list and the ContentRows made from Contents::Plan.
 * ContentRows reports each row it makes through Made, and Connect forwards that row's requests as
 * the pane's signals. The pane keeps its own LearnerProgress: SetLast, ShowWatched and ShowRead
 * change it, and the last two pass it on, so rows made later still show it. Search filters the
 * rows and lists findWords' hits in plan order, and Chosen, Continue, NextAfter and MediaNear turn
 * plan indexes back into rows. SetProgress must come before Build, which hands the stored progress
 * to the new rows.
 */
#include "SCourse.h"

#include "ContentRows.h"
#include "Contents.h"
#include "RichText.h"
#include "RowArt.h"
#include "WHits.h"
#include "WMedia.h"
#include "WSegment.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {
// The row that continues the course: a click is all it does.
class WContinue : public QWidget {
public:
    WContinue(QWidget *parent, std::function<void()> clicked)
        : QWidget(parent), onClick(std::move(clicked)) {
        setObjectName("continue");
        setCursor(Qt::PointingHandCursor);
        // Without this attribute a plain QWidget subclass does not paint a style sheet's
        // background, so the row's styled background would not show.
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        if (event->button() == Qt::LeftButton) onClick();
    }

private:
    std::function<void()> onClick;
};

// The row's title as the row shows it, isolated so that it keeps its own
// direction inside a sentence of the other.
QString Numbered(const ContentEntry &entry) {
    // U+2068 opens a first-strong isolate, so the title's own first letter sets its direction, and
    // U+2069 closes it; NumberedTitle is also told the program's direction.
    return QChar(0x2068) +
           Contents::NumberedTitle(entry.number, entry.element.value("name").toString(),
                                   QGuiApplication::isRightToLeft()) +
           QChar(0x2069);
}
} // namespace

SCourse::SCourse(QWidget *parent) : WSPane(parent) {}

void SCourse::SetProgress(const LearnerProgress &value) {
    // Only stored: rows already built keep what they have until the next Build passes this copy to
    // a new ContentRows, and the Continue row is not refreshed here.
    progress = value;
}

void SCourse::SetLowWanted(bool low) {
    lowWanted = low;
    // findChildren reaches every media row made so far; rows made later get the flag in Connect.
    for (WMedia *media : findChildren<WMedia *>())
        media->lowWanted = low;
}

void SCourse::Build(const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                    const QJsonObject &user) {
    title->setText(RichText::Safe(RowArt::Elide(info.value("name").toString())));
    // deleteLater frees the old list only when the event loop comes back, so a row still handling
    // an event is not destroyed under it; rows, continueRow and hits pointed into that list and
    // are all replaced below.
    if (QWidget *old = scroll->takeWidget()) old->deleteLater();
    content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setSpacing(0);
    list->setContentsMargins(0, 0, 0, 10);
    scroll->setWidget(content);

    continueRow = new WContinue(content, [this] { Continue(); });
    auto *continueLayout = new QHBoxLayout(continueRow);
    continueLayout->setContentsMargins(15, 8, 15, 8);
    continueText = new QLabel(continueRow);
    continueText->setObjectName("name");
    continueLayout->addWidget(continueText, 1);
    list->addWidget(continueRow);
    hits = new WHits(content);
    connect(hits, &WHits::Chosen, this, &SCourse::Chosen);
    list->addWidget(hits);
    // The kept hits hold plan indexes of the old list, which would no longer match the new one.
    shownHits.clear();
    shownRows.clear();

    rows = new ContentRows(folder, Contents::Plan(info, contents, user), content, list);
    // Progress goes in before Build so that rows made during Build already show it.
    rows->SetProgress(progress);
    // Connected before Build, or rows made inside Build would leave unwired.
    connect(rows, &ContentRows::Made, this, &SCourse::Connect);
    rows->Build();
    list->addStretch();
    // Needs rows to exist, since it looks the last item up in the new plan.
    ShowContinue();
    show();
}

void SCourse::ShowContinue() {
    if (!continueRow) return;
    // Negative both before Build and when the last item is not in this learner's plan; either way
    // the row hides.
    const int index = rows ? rows->IndexOf(progress.lastItem) : -1;
    if (index < 0) {
        continueRow->hide();
        return;
    }
    const ContentEntry &entry = rows->Entry(index);
    // U+25B6 is a play sign. For a media item left past zero seconds the time follows in a
    // left-to-right isolate (U+2066 to U+2069), so its digits keep their order inside a
    // right-to-left sentence.
    QString text = QString(QChar(0x25B6)) + ' ' + tr("Continue %1").arg(Numbered(entry));
    if (entry.kind == ContentEntry::Media && progress.lastPosition > 0)
        text += QString(" \u00B7 ") + QChar(0x2066) + Contents::TimeText(progress.lastPosition) +
                QChar(0x2069);
    // Newlines become spaces so the row's label keeps to a single line; the tooltip keeps the
    // full, unelided text.
    continueText->setText(RichText::Safe(RowArt::Elide(text)).replace(QChar('\n'), QChar(' ')));
    continueText->setToolTip(RichText::Safe(text));
    // Hidden while the search field holds text, the same rule Search applies.
    continueRow->setVisible(field->text().isEmpty());
}

bool SCourse::Continue() {
    if (!rows) return false;
    const int index = rows->IndexOf(progress.lastItem);
    WContent *item = rows->Row(index);
    if (!item) return false;
    const bool media = rows->Entry(index).kind == ContentEntry::Media;
    // lastPosition is in seconds and the signal takes milliseconds: 95 s becomes 95000 ms; pages
    // and exams get -1.
    emit OpenAtAsked(item, media ? qint64(progress.lastPosition) * 1000 : -1);
    return true;
}

WContent *SCourse::Row(const QByteArray &id) {
    return rows ? rows->Row(rows->IndexOf(id)) : nullptr;
}

WContent *SCourse::NextAfter(const WContent *item) {
    if (!rows || !item) return nullptr;
    const int index = rows->IndexOf(item->id);
    // An item outside this plan gives null at once rather than a search from a negative index.
    return index < 0 ? nullptr : rows->Row(rows->OpenNear(index, 1, ContentRows::AnyItem));
}

QString SCourse::ItemTitle(const WContent *item) const {
    const int index = rows && item ? rows->IndexOf(item->id) : -1;
    // Empty when nothing is built, the item is null or it is not in this plan.
    return index < 0 ? QString() : Numbered(rows->Entry(index));
}

void SCourse::SetLast(const QByteArray &id, int seconds) {
    progress.lastItem = id;
    // Only the pane's copy and the Continue row change; ContentRows sees the new last item the
    // next time progress is passed to it, as ShowWatched and ShowRead do.
    progress.lastPosition = seconds;
    ShowContinue();
}

void SCourse::ShowWatched(const QByteArray &id, int seconds) {
    progress.watched.insert(id, seconds);
    // Passed on before the row is touched, so the copy ContentRows hands to rows made later is
    // already current.
    if (rows) rows->SetProgress(progress);
    // A row not made yet shows it when it is.
    if (WContent *item = rows ? rows->MadeRow(rows->IndexOf(id)) : nullptr)
        item->ShowWatched(seconds);
}

void SCourse::ShowRead(const QByteArray &id) {
    progress.read.insert(id);
    if (rows) rows->SetProgress(progress);
    // Same path as ShowWatched, for a page: MadeRow gives only a row that exists, so no row is
    // made just to mark it.
    if (WContent *item = rows ? rows->MadeRow(rows->IndexOf(id)) : nullptr) item->ShowDone(true);
}

void SCourse::Connect(WContent *item) {
    // Runs for each row ContentRows makes, whenever it makes it; media rows get the current
    // lowWanted here because SetLowWanted reaches only rows that existed when it ran.
    connect(item, &WContent::OpenAsked, this, &SCourse::OpenAsked);
    if (auto *media = qobject_cast<WMedia *>(item)) {
        media->lowWanted = lowWanted;
        connect(media, &WMedia::DownloadAsked, this, &SCourse::DownloadAsked);
        connect(media, &WMedia::DeleteAsked, this, &SCourse::DeleteAsked);
    }
}

void SCourse::Search(const QString &text) {
    // ContentRows filters what it manages, then each direct child of the list that is a WSearch
    // filters itself.
    if (rows) rows->SetSearch(text);
    for (QObject *child : content->children())
        if (auto *item = qobject_cast<WSearch *>(child)) item->Search(text);
    if (continueRow)
        continueRow->setVisible(text.isEmpty() && rows && rows->IndexOf(progress.lastItem) >= 0);
    if (!hits) return;
    shownHits.clear();
    shownRows.clear();
    // With no findWords or an empty text no hits are kept, and the hit list below is shown empty.
    if (!text.isEmpty() && findWords && rows) {
        // In the course's order, and in time within an item.
        QVector<SearchHit> found = findWords(text);
        QVector<int> order(found.size());
        QVector<int> index(found.size());
        for (int i = 0; i < found.size(); ++i)
            index[i] = rows->IndexOf(found[i].itemId);
        std::iota(order.begin(), order.end(), 0);
        // order holds positions into found, sorted by plan index and then start time; stable_sort
        // keeps findWords' order for equal pairs. Hits at (4, 30000), (2, 9000), (4, 1000) come
        // out as (2, 9000), (4, 1000), (4, 30000); negative indexes sort first and are dropped
        // below.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return std::make_pair(index[a], found[a].startMs) <
                   std::make_pair(index[b], found[b].startMs);
        });
        for (const int i : order) {
            if (index[i] < 0) continue; // an item this learner's contents leave out
            shownHits << found[i];
            // shownHits and shownRows stay parallel: entry i of each describes the hit that
            // Chosen(i) opens.
            shownRows << index[i];
        }
    }
    QVector<WHits::Shown> shown;
    for (int i = 0; i < shownHits.size(); ++i) {
        const SearchHit &hit = shownHits[i];
        // Pages show no time; a caption hit shows its start in whole seconds, 61500 ms as 61.
        shown.append({Numbered(rows->Entry(shownRows[i])),
                      hit.IsPage() ? QString() : Contents::TimeText(int(hit.startMs / 1000)),
                      hit.lang, hit.line});
    }
    hits->Show(shown, text);
}

void SCourse::Chosen(int index) {
    // index is a position among the shown hits; anything outside them is ignored.
    if (index < 0 || index >= shownHits.size()) return;
    WContent *item = rows->Row(shownRows[index]);
    if (!item) return;
    // startMs goes on as it is, already in milliseconds; a page hit opens at -1.
    emit OpenAtAsked(item, shownHits[index].IsPage() ? -1 : shownHits[index].startMs);
}

bool SCourse::HasMediaNear(const WContent *from, int direction) const {
    // Only looks: OpenNear gives an index and no row is asked for, so nothing is made.
    return rows && rows->OpenNear(rows->IndexOf(from), direction, ContentRows::MediaOnly) >= 0;
}

WContent *SCourse::MediaNear(const WContent *from, int direction) {
    if (!rows) return nullptr;
    WContent *found =
        rows->Row(rows->OpenNear(rows->IndexOf(from), direction, ContentRows::MediaOnly));
    // The item about to open is seen where it stands.
    if (found && found->segment && !found->segment->expanded) found->segment->SetExpanded(true);
    return found;
}
