#pragma once

#include "Contents.h"

#include <QDir>
#include <QObject>
#include <QVector>

class QVBoxLayout;
class QWidget;
class WContent;
class WExam;
class WSegment;

// The segments and rows of an open course's contents. A large course makes
// a segment's rows only when the segment first unfolds (or when a row made
// elsewhere needs one of its exams as its gate), so opening it costs what
// is on show rather than the whole course.
class ContentRows : public QObject {
    Q_OBJECT
public:
    // Up to this many rows a course is made whole at once, as small courses
    // open in well under a frame's worth of work per segment.
    static constexpr int wholeUpTo = 250;
    // Rows made in one go when a segment unfolds: more than a side bar
    // shows, little enough to stay within a frame or two. The rest follow
    // on later turns of the event loop.
    static constexpr int chunk = 50;

    // The list widget and its layout receive the segments and the rows
    // that stand directly in the pane; this object lives as the list's child.
    ContentRows(const QDir &folder, QVector<ContentEntry> plan, QWidget *list,
                QVBoxLayout *listLayout);

    // Makes the segments, the rows outside them and, for a small course,
    // every row.
    void Build();
    // The lower-cased search text that rows made from now on follow.
    void SetSearch(const QString &text) { search = text; }

signals:
    // A row was made; its requests are to be connected.
    void Made(WContent *row);

private:
    WContent *Make(int index);
    // Makes the missing rows of the segment at the plan index, from the
    // plan index `from` on; in chunks, the first at once.
    void FillFrom(int segmentIndex, int from, bool inChunks);
    // Whether a row of the segment that is not made yet matches the text.
    bool UnmadeMatch(int segmentIndex, const QString &text) const;
    // Where the row at the plan index goes in its segment's body: after the
    // segment's description and the rows before it that exist.
    int BodyIndex(int index) const;

    QDir folder;
    QVector<ContentEntry> plan;
    QWidget *list;
    QVBoxLayout *listLayout;
    QVector<WContent *> rows;      // by plan index; null until made
    QVector<int> segmentOf;        // plan index of each entry's segment, -1 for none
    QVector<WSegment *> segments;  // by plan index of the segment entry
    QVector<QString> names, descs; // lower-cased, for rows not made yet
    QString search;
};
