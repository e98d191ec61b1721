#pragma once

#include "Contents.h"
#include "Items.h"

#include <QDir>
#include <QHash>
#include <QObject>
#include <QVector>

class QVBoxLayout;
class QWidget;
class WContent;
class WExam;
class WSegment;

// The segments and rows of an open course's contents. A large course makes
// only what comes into sight: a long list (of rows, of segment headers, or
// of a segment's rows) stands in blocks of a fixed height until a block
// nears the visible part of the pane, and a segment's rows wait for its
// first unfold. So opening a course costs what is on show, whatever its
// shape, and what is made stays made.
class ContentRows : public QObject {
    Q_OBJECT
public:
    // Up to this many rows and this many entries in the pane (segments and
    // rows outside them), a course is made whole at once, as small courses
    // open in well under a frame's worth of work.
    static constexpr int wholeUpTo = 250;
    // Rows made in one go: more than a side bar shows, little enough to stay
    // within a frame or two. A segment of up to `wholeUpTo` rows makes its
    // first chunk as it unfolds and the rest on later turns of the event
    // loop; a longer list stands in blocks of this many entries.
    static constexpr int chunk = 50;

    // The list widget (inside the pane's scroll area) and its layout receive
    // the segments and the rows that stand directly in the pane; this object
    // lives as the list's child.
    ContentRows(const QDir &folder, QVector<ContentEntry> plan, QWidget *list,
                QVBoxLayout *listLayout);

    // Makes what the pane shows first: a small course whole, a large one's
    // first block or its segment headers.
    void Build();
    // The lower-cased search text that rows made from now on follow; blocks
    // not made yet take the height of their matching entries.
    void SetSearch(const QString &text);
    // The plan index of the row, -1 when it is not one of this list's.
    int IndexOf(const WContent *row) const;
    // Which items OpenNear looks for.
    enum Filter { AnyItem, MediaOnly };
    // The plan index of the nearest item after (direction 1) or before (-1)
    // the entry at `from` that the user may open now: one the licence opens
    // whose prerequisite exam, if any, is passed by now. -1 when there is
    // none.
    int OpenNear(int from, int direction, Filter filter) const;
    // What the learner has done; rows show it as they are made.
    void SetProgress(const LearnerProgress &progress);
    const LearnerProgress &Progress() const { return progress; }

    // The plan index of the item with this id; -1 when the contents have
    // no row for it.
    int IndexOf(const QByteArray &id) const;
    const ContentEntry &Entry(int index) const { return plan[index]; }
    // The row of the plan index, made with its place (the block or the
    // segment it stands in) when it was not yet; null for no row.
    WContent *Row(int index);
    // The row of the plan index when it is made; null otherwise.
    WContent *MadeRow(int index) const {
        return index >= 0 && placed[index] ? rows[index] : nullptr;
    }

signals:
    // A row was made; its requests are to be connected.
    void Made(WContent *row);

private:
    // Entries of one list that are not made yet, and the blank widget of
    // their estimated height that holds their place.
    struct Block {
        int segment = -1;    // plan index of the segment whose body holds it; -1: the pane
        QVector<int> plan;   // plan indices of its entries, in order
        QWidget *stand = {}; // null once made
    };

    // Makes the row at the plan index without putting it anywhere; its gate
    // comes when it is placed.
    WContent *Create(int index, QWidget *parent);
    // Puts the row (made or not) at the layout position, with its gate and
    // segment, following the search in force.
    void Place(int index, QWidget *parent, QVBoxLayout *layout, int at, bool withGate);
    void PlaceSegment(int index, int at);
    // The prerequisite exam of the row at the plan index, made if needed in
    // its own place when that place exists and is filled row by row, else
    // kept out of sight until its place is made. Its own gate waits until
    // it is placed for itself, so gates never make a chain of rows.
    WExam *Gate(int index);
    void SetGate(int index);
    // Makes the missing rows of the segment at the plan index, from the
    // plan index `from` on; in chunks, the first at once.
    void FillFrom(int segmentIndex, int from, bool inChunks);
    void Fill(int segmentIndex, bool inChunks);
    // Whether a row of the segment that is not placed yet matches the text.
    bool UnmadeMatch(int segmentIndex, const QString &text) const;
    // Where the row at the plan index goes in its segment's body: after the
    // segment's description and the rows before it that are placed.
    int BodyIndex(int index) const;
    // Long lists stand in blocks.
    bool Blocked(int segmentIndex) const;
    void MakeBlocks(int segmentIndex, const QVector<int> &entries, QVBoxLayout *layout);
    void MakeBlock(int block);
    // Gives a block not made the height of its entries that match the
    // search, and hides it when none does.
    void Size(Block &block);
    // Makes the blocks near the visible part of the pane.
    void Reveal();
    void RevealLater();
    void Measure();
    QWidget *Attic();
    void MakeBlockOf(int index);

    QDir folder;
    QVector<ContentEntry> plan;
    QWidget *list;
    QVBoxLayout *listLayout;
    QVector<WContent *> rows;      // by plan index; null until made
    QVector<bool> placed;          // in its list; a gate may be made before
    QVector<bool> gated;           // its gate is set
    QVector<int> segmentOf;        // plan index of each entry's segment, -1 for none
    QVector<int> members;          // rows of each segment, by the segment's plan index
    QVector<WSegment *> segments;  // by plan index of the segment entry
    QVector<QString> names, descs; // lower-cased, for rows not placed yet
    QVector<Block> blocks;
    int rowCount = 0;
    int rowHeight = 0, segmentHeight = 0; // measured from the first made
    bool whole = false;                   // a small course, made at once
    bool revealQueued = false;
    bool revealing = false;
    QWidget *attic = nullptr; // hidden: gates whose place is not made yet
    QString search;
    QHash<QByteArray, int> indexOf; // plan index by item id
    LearnerProgress progress;
};
