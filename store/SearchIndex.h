#pragma once

#include "SearchHit.h"

#include "CaptionCue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QSqlDatabase;

// The words of the courses' text pages and captions, in SQLite's FTS5
// full-text index, so that a course can be searched for what was written
// or said in it, offline. The index lives in its own file beside the
// database, attached to the default connection as "words": it is derived
// from what the courses hold and is rebuilt from them when it is lost, so
// it never puts the library at risk. It lives in the store's folder, in a
// folder of its own. The functions are the GUI thread's, like the store;
// a worker thread writes through a Writer of its own.
namespace SearchIndex {
// The index file's schema, counted in its user_version; each step of the
// migration brings a file one version up.
constexpr int schemaVersion = 1;
// The most hits one search returns.
constexpr int hitLimit = 300;

// A page's text, one paragraph a line.
struct Page {
    QByteArray itemId;
    QStringList paragraphs;
};

// A line that holds the words (see SearchHit).
using Hit = SearchHit;

// Attaches the index file of the store's folder to the connection and
// brings its schema up; fresh: the database was made anew, so an index
// left beside it is dropped. False when the index cannot be used (the
// search then finds nothing, the rest of the store is unaffected).
bool Attach(QSqlDatabase &db, const QString &folder, bool fresh);
// The index file's path in the store's folder.
QString FilePath(const QString &folder);
// Whether the index is attached and usable.
bool Ready();
// The file attached, for a Writer; empty when the index is not usable.
QString File();

// The course's text pages, replacing the pages indexed before; stamp is
// what they were made from (the description's sync marker), so an
// unchanged description is not indexed again.
bool IndexPages(const QByteArray &cid, const QVector<Page> &pages, qint64 stamp);
// The stamp the course's pages were indexed under; -1 when never.
qint64 PagesStamp(const QByteArray &cid);
// An item's captions in one language, replacing those indexed before.
bool IndexCaptions(const QByteArray &cid, const QByteArray &itemId, const QString &lang,
                   const QVector<CaptionCue> &cues);
// Whether the item's captions in that language are indexed.
bool HasCaptions(const QByteArray &cid, const QByteArray &itemId, const QString &lang);
// Everything indexed for the course.
void Forget(const QByteArray &cid);

// The lines of the course that hold every word of the text, in no
// particular order, at most hitLimit.
QVector<Hit> Find(const QByteArray &cid, const QString &text);
// A connection of its own to the index file, for a thread other than the
// GUI thread: Qt's connections belong to the thread that made them, so a
// Writer is made, used and destroyed on one thread. The file is written
// ahead (WAL), so the GUI thread's searches read the last committed state
// while a Writer writes; a Writer waits for the GUI thread's own writes.
class Writer {
public:
    // Opens the file the GUI thread attached (File()); not Ok when it is
    // gone or not at this release's schema (it is never migrated here).
    explicit Writer(const QString &file);
    ~Writer();
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;
    bool Ok() const { return ok; }
    bool HasCaptions(const QByteArray &cid, const QByteArray &itemId, const QString &lang);
    // As the free function: the lines and the mark that says they are
    // indexed in one transaction. When cancelled answers true part way,
    // the transaction is rolled back and false returned.
    bool IndexCaptions(const QByteArray &cid, const QByteArray &itemId, const QString &lang,
                       const QVector<CaptionCue> &cues,
                       const std::function<bool()> &cancelled = {});

private:
    QString name; // the connection's
    bool ok = false;
};

// The text as an FTS5 query: each word a quoted string (so that quotes,
// hyphens, column filters and the operators AND, OR, NOT, NEAR are only
// words), all of them required, the last one also as the start of a longer
// word. Empty when the text has no letter or digit.
QString MatchExpression(const QString &text);
} // namespace SearchIndex
