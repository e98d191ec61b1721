#pragma once

#include <QByteArray>
#include <QString>

// A line of a course that holds the searched words: a caption line of an
// item in a language, from its start time, or a paragraph of a text page
// (no language, no time).
struct SearchHit {
    QByteArray itemId;
    QString lang;
    qint64 startMs = -1; // -1 for a page
    QString line;
    bool IsPage() const { return startMs < 0; }
};
