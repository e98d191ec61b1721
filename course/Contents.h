#pragma once

#include "Items.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// One element of a course's contents as the side bar will show it: what it
// makes, where it stands, and the access rules that hold for it.
struct ContentEntry {
    enum Kind { Segment, Media, Text, Exam, Other };
    Kind kind = Other;
    int position = 0; // place in the data array from 1, left-out elements included
    int number = 0;   // item number from 1; 0 for a segment
    bool accessible = false;
    int gate = -1;       // index in the plan of the prerequisite exam, -1 for none
    bool passed = false; // an exam the user has passed
    QJsonObject element;
};

// A text page's words as the search index keeps them.
struct PageWords {
    QByteArray itemId;
    QStringList paragraphs;
};

// A caption file an item names: its language and its plain file name in the
// course's "data" folder.
struct CaptionFile {
    QByteArray itemId;
    QString lang;
    QString file;
};

// Reads the three description documents of a course: the info object, the
// data array and the licence's user object. No widgets here, so that the
// access rules can be checked on their own.
class Contents {
public:
    // Every element that is let in, in display order. Elements of an unknown
    // type are listed as Other: they use up an item number but make no row.
    static QVector<ContentEntry> Plan(const QJsonObject &info, const QJsonArray &data,
                                      const QJsonObject &user);
    // True when some [first, last] pair of the ranges holds the position.
    static bool InRanges(const QJsonArray &ranges, int position);
    // "h:mm:ss" without a leading "0:" and one leading zero of the minutes;
    // empty outside 0 to 24 hours.
    static QString TimeText(int seconds);
    // Whether a text reads right to left: the direction of its first strong
    // letter; rtlWithout when it has none.
    static bool IsRightToLeft(const QString &text, bool rtlWithout);
    // A row's title, "1. name", laid out in the name's own direction: it
    // starts with that direction's mark, and the number with its dot is held
    // together left to right by marks of its own, so that in a right-to-left
    // paragraph it neither turns into ".1" nor runs into the name.
    static QString NumberedTitle(int number, const QString &name, bool rtlWithout);
    // The 12 bytes of a 24-digit hexadecimal "_id".
    static QByteArray Id(const QJsonObject &element);
    // A content size from the "size" pair: bytes from 0 to 2^53, the whole
    // numbers a JSON number holds exactly. Anything else (negative, larger,
    // not a number) reads as 0, as if the size were unknown.
    static qint64 Size(const QJsonValue &value);
    // A video or audio element ("vid", "aud") as the value the player and
    // the engine take.
    static MediaEntry Media(const QJsonObject &element);
    // A media element's length: its "time" in milliseconds, as whole seconds.
    static int MediaSeconds(const QJsonObject &element);
    // The text pages of the data array as plain paragraphs, markup made
    // safe first; and a fingerprint of their markup, so that unchanged
    // pages are not read again.
    static QVector<PageWords> Pages(const QJsonArray &data);
    static qint64 PagesFingerprint(const QJsonArray &data);
    // The caption files an element names ("subs"), in its order, plain
    // caption names only: the one rule for which of them the program keeps.
    static QList<CaptionTrack> CaptionTracks(const QJsonObject &element);
    // The same for every element of the data array, with the item's id.
    static QVector<CaptionFile> CaptionFiles(const QJsonArray &data);
    // The plain paragraphs of a page's markup.
    static QStringList Paragraphs(const QString &html);
};
