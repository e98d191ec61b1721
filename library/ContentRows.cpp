#include "ContentRows.h"

#include "WExam.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WText.h"

#include <QTimer>
#include <QVBoxLayout>
#include <utility>

ContentRows::ContentRows(const QDir &courseFolder, QVector<ContentEntry> entries, QWidget *owner,
                         QVBoxLayout *ownerLayout)
    : QObject(owner), folder(courseFolder), plan(std::move(entries)), list(owner),
      listLayout(ownerLayout), rows(plan.size(), nullptr), segmentOf(plan.size(), -1),
      segments(plan.size(), nullptr), names(plan.size()), descs(plan.size()) {}

void ContentRows::Build() {
    int rowCount = 0;
    int segment = -1;
    for (int i = 0; i < plan.size(); ++i) {
        const ContentEntry &entry = plan[i];
        if (entry.kind == ContentEntry::Segment) {
            segment = i;
            auto *made = new WSegment(entry.element, list);
            segments[i] = made;
            listLayout->addWidget(made);
            made->fill = [this, i] { FillFrom(i, i + 1, true); };
            made->unmadeMatch = [this, i](const QString &text) { return UnmadeMatch(i, text); };
            continue;
        }
        segmentOf[i] = segment;
        if (entry.kind == ContentEntry::Other) continue;
        ++rowCount;
        names[i] = entry.element.value("name").toString().toLower();
        descs[i] = entry.element.value("desc").toString().toLower();
        if (segment < 0) listLayout->addWidget(Make(i));
    }
    if (rowCount > wholeUpTo) return;
    for (int i = 0; i < plan.size(); ++i)
        if (segments[i]) {
            FillFrom(i, i + 1, false);
            segments[i]->fill = nullptr;
        }
}

WContent *ContentRows::Make(int index) {
    if (rows[index]) return rows[index];
    const ContentEntry &entry = plan[index];
    // A gate is always an earlier exam; it is made first, in its own place.
    WExam *gate = nullptr;
    if (entry.gate >= 0) {
        const bool placed = rows[entry.gate];
        gate = static_cast<WExam *>(Make(entry.gate));
        if (!placed && segmentOf[entry.gate] >= 0)
            segments[segmentOf[entry.gate]]->bodyLayout->insertWidget(BodyIndex(entry.gate), gate);
    }
    WSegment *segment = segmentOf[index] >= 0 ? segments[segmentOf[index]] : nullptr;
    QWidget *parent = segment ? segment->body : list;
    WContent *row = nullptr;
    switch (entry.kind) {
    case ContentEntry::Media:
        row = new WMedia(entry.number, entry.element, segment, gate, entry.accessible, folder,
                         parent);
        break;
    case ContentEntry::Text:
        row =
            new WText(entry.number, entry.element, segment, gate, entry.accessible, folder, parent);
        break;
    case ContentEntry::Exam:
        row = new WExam(entry.number, entry.element, segment, gate, entry.accessible, entry.passed,
                        parent);
        break;
    default:
        return nullptr;
    }
    rows[index] = row;
    names[index].clear();
    descs[index].clear();
    // A row made into a body on show appears only when told; one in a folded
    // body is left to show with it, as telling it would lay it out now.
    if (!search.isEmpty() || parent->isVisible()) row->Search(search);
    emit Made(row);
    return row;
}

void ContentRows::FillFrom(int segmentIndex, int from, bool inChunks) {
    WSegment *segment = segments[segmentIndex];
    int made = 0;
    for (int i = from; i < plan.size() && segmentOf[i] == segmentIndex; ++i) {
        if (rows[i] || plan[i].kind == ContentEntry::Other) continue;
        if (inChunks && made == chunk) {
            QTimer::singleShot(0, this,
                               [this, segmentIndex, i] { FillFrom(segmentIndex, i, true); });
            return;
        }
        WContent *row = Make(i);
        segment->bodyLayout->insertWidget(BodyIndex(i), row);
        ++made;
    }
}

bool ContentRows::UnmadeMatch(int segmentIndex, const QString &text) const {
    for (int i = segmentIndex + 1; i < plan.size() && segmentOf[i] == segmentIndex; ++i)
        if (!rows[i] && plan[i].kind != ContentEntry::Other &&
            (text.isEmpty() || names[i].contains(text) || descs[i].contains(text)))
            return true;
    return false;
}

int ContentRows::BodyIndex(int index) const {
    const int segmentIndex = segmentOf[index];
    int at = segments[segmentIndex]->desc ? 1 : 0;
    for (int i = segmentIndex + 1; i < index; ++i)
        if (rows[i]) ++at;
    return at;
}
