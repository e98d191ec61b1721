/*
 * Turns a course's content plan (segments, rows and other entries) into widgets, making only what
 * is on show. Build scans the plan once into per-index tables: segment of each entry, row count
 * per segment, lower-cased texts. Lists longer than wholeUpTo stand in blocks of chunk entries,
 * each held by a blank Stand sized from measured or guessed heights. A scroll or a painted Stand
 * leads to Reveal, which makes the blocks within a screen of the viewport. A segment's rows come
 * on first unfold, all at once, in timed chunks or as blocks. A prerequisite exam may be made
 * early into a hidden attic and moved when its place is made.
 */
#include "ContentRows.h"

#include "WExam.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WText.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {
// Holds the place of a block not made yet. Being painted means the block
// has come into sight by some way the scroll bar does not tell (a search,
// a segment unfolding, a taller window).
class Stand : public QWidget {
public:
    Stand(QWidget *parent, std::function<void()> painted)
        : QWidget(parent), onSeen(std::move(painted)) {}

protected:
    // Only a sign to look: it may have been painted where it stood before
    // its list was laid out.
    void paintEvent(QPaintEvent *) override { onSeen(); }

private:
    std::function<void()> onSeen;
};

// What a row or a folded segment measures until one has been made.
constexpr int guessedHeight = 36;
} // namespace

// Every per-index table is sized to the plan, so any plan index can be looked up before its widget
// exists.
ContentRows::ContentRows(const QDir &courseFolder, QVector<ContentEntry> entries, QWidget *owner,
                         QVBoxLayout *ownerLayout)
    : QObject(owner), folder(courseFolder), plan(std::move(entries)), list(owner),
      listLayout(ownerLayout), rows(plan.size(), nullptr), placed(plan.size(), false),
      gated(plan.size(), false), segmentOf(plan.size(), -1), members(plan.size(), 0),
      segments(plan.size(), nullptr), names(plan.size()), descs(plan.size()) {}

void ContentRows::Build() {
    QVector<int> top; // what stands directly in the pane
    int segment = -1;
    // Example: plan [Segment, Media, Media, Text] gives top [0], segmentOf [-1, 0, 0, 0],
    // members[0] 3 and rowCount 3. Segment entries keep segmentOf -1, which ends each segment's
    // run of entries.
    for (int i = 0; i < plan.size(); ++i) {
        const ContentEntry &entry = plan[i];
        if (entry.kind == ContentEntry::Segment) {
            segment = i;
            top << i;
            continue;
        }
        segmentOf[i] = segment;
        if (entry.kind == ContentEntry::Other) continue;
        ++rowCount;
        indexOf.insert(Contents::Id(entry.element), i);
        names[i] = entry.element.value("name").toString().toLower();
        descs[i] = entry.element.value("desc").toString().toLower();
        if (segment < 0)
            top << i;
        else
            ++members[segment];
    }
    // Both counts must fit; whole decides whether PlaceSegment fills a segment at once.
    whole = rowCount <= wholeUpTo && top.size() <= wholeUpTo;
    // The list lies in the scroll area's viewport, so its grandparent is the area whose scroll bar
    // drives Reveal; without one, only painted Stands reveal.
    if (QWidget *viewport = list->parentWidget())
        if (auto *area = qobject_cast<QAbstractScrollArea *>(viewport->parentWidget()))
            connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                    &ContentRows::Reveal);
    // With too many top entries, the pane itself stands in blocks, and segment headers are made
    // only with their block.
    if (top.size() > wholeUpTo) {
        MakeBlocks(-1, top, listLayout);
        return;
    }
    for (const int i : top) {
        if (plan[i].kind == ContentEntry::Segment)
            PlaceSegment(i, listLayout->count());
        else
            Place(i, list, listLayout, listLayout->count(), true);
    }
}

void ContentRows::SetSearch(const QString &text) {
    search = text;
    // Made rows took the search when placed; only blocks still standing are resized here.
    for (Block &block : blocks)
        if (block.stand) Size(block);
}

WContent *ContentRows::Create(int index, QWidget *parent) {
    const ContentEntry &entry = plan[index];
    WSegment *segment = segmentOf[index] >= 0 ? segments[segmentOf[index]] : nullptr;
    WContent *row = nullptr;
    switch (entry.kind) {
    case ContentEntry::Media:
        row = new WMedia(entry.number, entry.element, segment, nullptr, entry.accessible, folder,
                         parent);
        break;
    case ContentEntry::Text:
        row = new WText(entry.number, entry.element, segment, nullptr, entry.accessible, folder,
                        parent);
        break;
    case ContentEntry::Exam:
        row = new WExam(entry.number, entry.element, segment, nullptr, entry.accessible,
                        entry.passed, parent);
        break;
    default:
        return nullptr;
    }
    rows[index] = row;
    // The row shows what progress holds at this moment: media rows the watched value for their id,
    // text rows whether they were read, exams the pass recorded in the plan.
    if (entry.kind == ContentEntry::Media)
        row->ShowWatched(progress.watched.value(row->id));
    else if (entry.kind == ContentEntry::Text)
        row->ShowDone(progress.read.contains(row->id));
    else
        row->ShowDone(entry.passed);
    emit Made(row);
    return row;
}

void ContentRows::SetProgress(const LearnerProgress &value) {
    progress = value;
}

int ContentRows::IndexOf(const QByteArray &id) const {
    return indexOf.value(id, -1);
}

// Only standing blocks are searched; an index in none of them makes nothing.
void ContentRows::MakeBlockOf(int index) {
    for (int b = 0; b < blocks.size(); ++b)
        if (blocks[b].stand && blocks[b].plan.contains(index)) {
            MakeBlock(b);
            return;
        }
}

// A row outside any segment comes with its block. A row in a segment needs the segment header
// first, which comes with its own block; then the segment is filled.
WContent *ContentRows::Row(int index) {
    if (index < 0 || index >= plan.size()) return nullptr;
    const ContentEntry::Kind kind = plan[index].kind;
    if (kind == ContentEntry::Segment || kind == ContentEntry::Other) return nullptr;
    if (placed[index]) return rows[index];
    const int segment = segmentOf[index];
    if (segment < 0) {
        MakeBlockOf(index);
        return placed[index] ? rows[index] : nullptr;
    }
    if (!segments[segment]) MakeBlockOf(segment);
    if (!segments[segment]) return nullptr;
    segments[segment]->Fill();
    // If it is still not placed, a long segment makes the block that holds it, and a short one
    // places all its remaining rows at once, not in chunks.
    if (!placed[index]) {
        if (Blocked(segment))
            MakeBlockOf(index);
        else
            FillFrom(segment, segment + 1, false);
    }
    return placed[index] ? rows[index] : nullptr;
}

void ContentRows::Place(int index, QWidget *parent, QVBoxLayout *layout, int at, bool withGate) {
    WContent *row = rows[index];
    // A gate made before its place comes from out of sight and must be told
    // to show.
    const bool early = row;
    if (!row)
        row = Create(index, parent);
    else
        row->setParent(parent);
    row->segment = segmentOf[index] >= 0 ? segments[segmentOf[index]] : nullptr;
    if (withGate) SetGate(index);
    layout->insertWidget(at, row);
    placed[index] = true;
    // names and descs serve only unplaced rows, in UnmadeMatch and Size.
    names[index].clear();
    descs[index].clear();
    // A row made into a body on show appears only when told; one in a folded
    // body is left to show with it, as telling it would lay it out now.
    if (early || !search.isEmpty() || parent->isVisible()) row->Search(search);
}

void ContentRows::PlaceSegment(int index, int at) {
    auto *made = new WSegment(plan[index].element, list);
    segments[index] = made;
    listLayout->insertWidget(at, made);
    // The segment asks this about its unmade rows, since its own search cannot see them.
    made->unmadeMatch = [this, index](const QString &text) { return UnmadeMatch(index, text); };
    // A small course fills each segment at once; otherwise the rows wait for the segment's fill
    // call, made in chunks.
    if (whole)
        Fill(index, false);
    else
        made->fill = [this, index] { Fill(index, true); };
    // Shown by the layout on the next turn; a search in force hides it now.
    if (!search.isEmpty()) made->Search(search);
}

WExam *ContentRows::Gate(int index) {
    // A row already made, placed or in the attic, is returned as it stands.
    if (rows[index]) return static_cast<WExam *>(rows[index]);
    const int home = segmentOf[index];
    // In a short, existing segment the exam goes straight to its body position, without its own
    // gate, so making a gate never cascades.
    if (home >= 0 && segments[home] && !Blocked(home)) {
        WSegment *segment = segments[home];
        Place(index, segment->body, segment->bodyLayout, BodyIndex(index), false);
        return static_cast<WExam *>(rows[index]);
    }
    // The hidden holder is made once, under the list; Place later reparents its rows.
    if (!attic) {
        attic = new QWidget(list);
        attic->hide();
    }
    return static_cast<WExam *>(Create(index, attic));
}

void ContentRows::SetGate(int index) {
    // Each row's gate is set once, whether FillFrom or Place reaches it first.
    if (gated[index]) return;
    gated[index] = true;
    // A gate of -1 means no prerequisite.
    if (plan[index].gate >= 0) rows[index]->SetGate(Gate(plan[index].gate));
}

void ContentRows::Fill(int segmentIndex, bool inChunks) {
    if (!Blocked(segmentIndex)) {
        FillFrom(segmentIndex, segmentIndex + 1, inChunks);
        return;
    }
    // Gates of a long segment wait out of sight, so none is placed yet.
    QVector<int> entries;
    // A segment's entries follow it contiguously, so the scan stops at the next segment or
    // top-level entry.
    for (int i = segmentIndex + 1; i < plan.size() && segmentOf[i] == segmentIndex; ++i)
        if (plan[i].kind != ContentEntry::Other) entries << i;
    MakeBlocks(segmentIndex, entries, segments[segmentIndex]->bodyLayout);
}

void ContentRows::FillFrom(int segmentIndex, int from, bool inChunks) {
    WSegment *segment = segments[segmentIndex];
    int made = 0;
    for (int i = from; i < plan.size() && segmentOf[i] == segmentIndex; ++i) {
        if (plan[i].kind == ContentEntry::Other) continue;
        if (placed[i]) { // a gate placed ahead of the others
            SetGate(i);
            continue;
        }
        // After chunk rows, the rest are queued for the next turn from index i. Example: 120 rows
        // make 50, 50, then 20 over three turns.
        if (inChunks && made == chunk) {
            QTimer::singleShot(0, this,
                               [this, segmentIndex, i] { FillFrom(segmentIndex, i, true); });
            return;
        }
        Place(i, segment->body, segment->bodyLayout, BodyIndex(i), true);
        ++made;
    }
}

// An empty text matches any unplaced row, so a segment with rows still to make counts as matching.
bool ContentRows::UnmadeMatch(int segmentIndex, const QString &text) const {
    for (int i = segmentIndex + 1; i < plan.size() && segmentOf[i] == segmentIndex; ++i)
        if (!placed[i] && plan[i].kind != ContentEntry::Other &&
            (text.isEmpty() || names[i].contains(text) || descs[i].contains(text)))
            return true;
    return false;
}

// Example: a segment at 2 with a description and rows 3 and 5 placed puts row 6 at body position
// 3.
int ContentRows::BodyIndex(int index) const {
    const int segmentIndex = segmentOf[index];
    int at = segments[segmentIndex]->desc ? 1 : 0;
    for (int i = segmentIndex + 1; i < index; ++i)
        if (placed[i]) ++at;
    return at;
}

bool ContentRows::Blocked(int segmentIndex) const {
    // Only rows count toward the limit, not other entries.
    return members[segmentIndex] > wholeUpTo;
}

// Entries split into blocks of chunk; 130 entries give blocks of 50, 50 and 30, each held by a
// Stand appended to the layout.
void ContentRows::MakeBlocks(int segmentIndex, const QVector<int> &entries, QVBoxLayout *layout) {
    QWidget *parent = layout->parentWidget();
    const int first = blocks.size();
    for (int from = 0; from < entries.size(); from += chunk) {
        Block block;
        block.segment = segmentIndex;
        block.plan = entries.mid(from, chunk);
        block.stand = new Stand(parent, [this] { RevealLater(); });
        layout->addWidget(block.stand);
        blocks << block;
    }
    // The top of the list shows at once.
    MakeBlock(first);
    // Measuring after the first block lets the remaining stands take real heights when any were
    // made.
    Measure();
    for (int b = first + 1; b < blocks.size(); ++b)
        Size(blocks[b]);
}

void ContentRows::MakeBlock(int index) {
    QWidget *stand = blocks[index].stand;
    if (!stand) return;
    // Cleared before placing, so a Reveal reached during placing treats this block as made.
    blocks[index].stand = nullptr;
    const int segmentIndex = blocks[index].segment;
    const QVector<int> entries = blocks[index].plan; // blocks may grow meanwhile
    QVBoxLayout *layout = segmentIndex < 0 ? listLayout : segments[segmentIndex]->bodyLayout;
    QWidget *parent = layout->parentWidget();
    // The new widgets take the stand's layout position, in plan order.
    int at = layout->indexOf(stand);
    delete stand;
    for (const int i : entries) {
        if (plan[i].kind == ContentEntry::Segment)
            PlaceSegment(i, at++);
        else
            Place(i, parent, layout, at++, true);
    }
}

// Heights are estimates: each matching row counts rowHeight, each matching segment segmentHeight,
// or guessedHeight until measured. Example: with nothing measured, three matching rows give 108.
void ContentRows::Size(Block &block) {
    int height = 0;
    for (const int i : block.plan) {
        const ContentEntry &entry = plan[i];
        if (entry.kind != ContentEntry::Segment) {
            if (search.isEmpty() || names[i].contains(search) || descs[i].contains(search))
                height += rowHeight ? rowHeight : guessedHeight;
            continue;
        }
        // As the segment's own search has it: its texts as they stand.
        if (search.isEmpty() || entry.element.value("name").toString().contains(search) ||
            entry.element.value("desc").toString().contains(search) || UnmadeMatch(i, search))
            height += segmentHeight ? segmentHeight : guessedHeight;
    }
    block.stand->setFixedHeight(height);
    // A block with no match is hidden, so it takes no space and is not painted.
    block.stand->setVisible(height > 0);
}

void ContentRows::Measure() {
    if (rowHeight && segmentHeight) return;
    for (int i = 0; i < plan.size() && !(rowHeight && segmentHeight); ++i) {
        // Only placed rows are measured; a gate waiting in the attic is skipped.
        QWidget *made = rows[i] && placed[i] ? static_cast<QWidget *>(rows[i]) : segments[i];
        if (!made) continue;
        // A segment widget feeds segmentHeight, a row rowHeight; each is taken once, from the
        // first widget found.
        int &height = segments[i] ? segmentHeight : rowHeight;
        if (height) continue;
        made->ensurePolished();
        height = made->sizeHint().height();
    }
}

void ContentRows::RevealLater() {
    if (revealQueued) return;
    // Many stands may paint in one pass; the flag folds them into one queued Reveal.
    revealQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            revealQueued = false;
            Reveal();
        },
        Qt::QueuedConnection);
}

void ContentRows::Reveal() {
    QWidget *viewport = list->parentWidget();
    // With the list hidden or no viewport, nothing can come into sight.
    if (revealing || !viewport || !list->isVisible()) return;
    revealing = true;
    // The places read below must be laid out: blocks just added (a segment
    // just unfolded) all stand at the top of their list until then. Laying
    // out may move the scroll bar, which calls here again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // A screenful above and below, so that scrolling finds rows made.
    const int margin = viewport->height();
    // Example: with a 400-pixel viewport, the band runs from 400 above its top to 800 below it, so
    // a stand starting 700 down is made.
    const QRect near = viewport->rect().adjusted(0, -margin, 0, margin);
    bool made = false;
    for (int b = 0; b < blocks.size(); ++b) {
        QWidget *stand = blocks[b].stand;
        // A hidden stand matches nothing and has no place on screen.
        if (!stand || !stand->isVisible()) continue;
        if (QRect(stand->mapTo(viewport, QPoint(0, 0)), stand->size()).intersects(near)) {
            MakeBlock(b);
            made = true;
        }
    }
    // Once the first widgets exist, the remaining stands get measured heights instead of guesses.
    if (made && !(rowHeight && segmentHeight)) {
        Measure();
        for (Block &block : blocks)
            if (block.stand) Size(block);
    }
    revealing = false;
}

int ContentRows::IndexOf(const WContent *row) const {
    // A linear search over rows, so a gate made into the attic also has an index.
    return row ? int(rows.indexOf(const_cast<WContent *>(row))) : -1;
}

int ContentRows::OpenNear(int from, int direction, Filter filter) const {
    if (from < 0 || from >= plan.size()) return -1;
    // Walks from the entry after or before `from`. Example: from 4 with direction -1, it tries 3,
    // 2, 1, 0 and stops at the first accessible item of the wanted kind whose gate is passed.
    for (int i = from + direction; i >= 0 && i < plan.size(); i += direction) {
        const ContentEntry &entry = plan[i];
        const bool wanted = filter == MediaOnly ? entry.kind == ContentEntry::Media
                                                : entry.kind != ContentEntry::Segment &&
                                                      entry.kind != ContentEntry::Other;
        if (!wanted || !entry.accessible) continue;
        const int gate = entry.gate;
        // The exam's row knows a pass made since the list was built.
        const bool passed = gate < 0 || (rows[gate] ? static_cast<const WExam *>(rows[gate])->passed
                                                    : plan[gate].passed);
        if (passed) return i;
    }
    return -1;
}
