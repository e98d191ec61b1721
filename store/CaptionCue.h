#pragma once

#include <QString>

// One timed line of an item's captions, as the caption reader hands it to
// the search index.
struct CaptionCue {
    qint64 startMs = 0;
    qint64 endMs = 0;
    QString text;
};
