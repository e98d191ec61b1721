#pragma once

#include "MediaItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>

// A chapter mark of a media item: its name and its time from the start.
struct Mark {
    QString name;
    int time = 0; // seconds
};

// A caption file of a media item: its language code and its file's name in
// the course's picture folder.
struct CaptionTrack {
    QString lang;
    QString file;
};

// A video or audio item of a course's contents, as the player, the engine
// and the download list need it, without its row: the reader's MediaItem
// (id, sizes, content hosts), which goes to the engine as it is, and what
// the views show of it.
struct MediaEntry : MediaItem {
    bool audio = false;
    int duration = 0; // seconds
    QString name;
    QString picture; // "img": the picture shown while an audio item plays
    QList<Mark> marks;
    QList<CaptionTrack> captions; // "subs", in the description's order
};
Q_DECLARE_METATYPE(MediaEntry)

// What the learner has done in a course, as the contents show it.
struct LearnerProgress {
    QHash<QByteArray, int> watched; // seconds of each media item watched in any run
    QSet<QByteArray> read;          // text pages opened
    QByteArray lastItem;            // the item the learner was last on; empty for none
    int lastPosition = 0;           // where that item was left, seconds
};
