#include "SearchIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <atomic>

namespace {
// In a folder of its own, apart from the files the store keeps for good.
const char *const kFolderName = "search";
const char *const kFileName = "words.db";
const char *const kSchemaName = "words";

// Steps of the index file's schema: the statements of step n bring a file
// from version n to n + 1. Lines keep the text and where it came from;
// the full-text table indexes their text without a copy of it (external
// content), kept in step by the triggers.
const char *const kStep0[] = {
    "CREATE TABLE words.lines (id INTEGER PRIMARY KEY, cid BLOB NOT NULL, item BLOB NOT NULL, "
    "lang TEXT NOT NULL, start INTEGER NOT NULL, line TEXT NOT NULL)",
    "CREATE INDEX words.lines_source ON lines (cid, item, lang)",
    "CREATE VIRTUAL TABLE words.spoken USING fts5(line, content='lines', content_rowid='id', "
    "tokenize='unicode61 remove_diacritics 2')",
    "CREATE TRIGGER words.lines_in AFTER INSERT ON lines BEGIN "
    "INSERT INTO spoken (rowid, line) VALUES (new.id, new.line); END",
    "CREATE TRIGGER words.lines_out AFTER DELETE ON lines BEGIN "
    "INSERT INTO spoken (spoken, rowid, line) VALUES ('delete', old.id, old.line); END",
    // What has been indexed: per course its pages (item and lang empty),
    // per item each caption language; stamp says from what.
    "CREATE TABLE words.sources (cid BLOB NOT NULL, item BLOB NOT NULL, lang TEXT NOT NULL, "
    "stamp INTEGER, PRIMARY KEY (cid, item, lang))",
};
struct Step {
    const char *const *statements;
    size_t count;
};
const Step kSteps[] = {{kStep0, std::size(kStep0)}};
static_assert(std::size(kSteps) == SearchIndex::schemaVersion, "one step per version");

// Both the GUI thread's: set by Attach.
bool ready = false;
QString attached;

// The pages' source row: no item and no language, as empty values rather
// than NULL (a null Qt value binds as NULL).
const QByteArray &NoItem() {
    static const QByteArray none("");
    return none;
}
const QString &NoLang() {
    static const QString none("");
    return none;
}

int FileVersion(QSqlDatabase &db) {
    QSqlQuery q(db);
    if (!q.exec("PRAGMA words.user_version") || !q.next()) return -1;
    return q.value(0).toInt();
}

// Runs the steps from the file's version up, each in one transaction with
// its new version number, so a killed start leaves a whole step or none.
bool Migrate(QSqlDatabase &db) {
    int version = FileVersion(db);
    if (version < 0) return false;
    if (version > SearchIndex::schemaVersion) return true; // a newer release's file
    while (version < SearchIndex::schemaVersion) {
        if (!db.transaction()) return false;
        QSqlQuery q(db);
        const Step &step = kSteps[version];
        bool ok = true;
        for (size_t i = 0; ok && i < step.count; ++i)
            ok = q.exec(step.statements[i]);
        ok = ok && q.exec(QString("PRAGMA words.user_version = %1").arg(version + 1));
        if (!ok) {
            db.rollback();
            return false;
        }
        if (!db.commit()) return false;
        ++version;
    }
    return true;
}

bool Detach(QSqlDatabase &db) {
    QSqlQuery q(db);
    return q.exec("DETACH DATABASE words");
}

bool AttachFile(QSqlDatabase &db, const QString &path) {
    QSqlQuery q(db);
    q.prepare("ATTACH DATABASE ? AS words");
    q.addBindValue(path);
    return q.exec();
}

void RemoveFile(const QString &path) {
    for (const char *suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(path + suffix);
}

// The caption worker writes while the GUI thread searches: with the
// journal written ahead, readers see the last commit and never wait for the
// writer. The mode stays with the file. Where the file system cannot share
// the WAL's memory the rollback journal stays, and a search waits out a
// commit.
void WriteAhead(QSqlDatabase &db) {
    QSqlQuery q(db);
    q.exec("PRAGMA words.journal_mode = WAL");
}

bool Source(QSqlQuery &q, const QByteArray &cid, const QByteArray &item, const QString &lang,
            qint64 stamp) {
    q.prepare("REPLACE INTO words.sources (cid, item, lang, stamp) VALUES (?, ?, ?, ?)");
    q.addBindValue(cid);
    q.addBindValue(item);
    q.addBindValue(lang);
    q.addBindValue(stamp);
    return q.exec();
}

// One write as a whole, or nothing of it. The write lock is taken at the
// start: begun deferred, the full-text table's first read in a statement
// opened a read before the write, and SQLite then answers a writer on the
// other thread's connection with "locked" at once instead of waiting.
template <typename Body> bool InTransaction(QSqlDatabase db, Body body) {
    if (!QSqlQuery(db).exec("BEGIN IMMEDIATE")) return false;
    QSqlQuery q(db);
    if (!body(q)) {
        q.finish();
        db.rollback();
        return false;
    }
    q.finish();
    return db.commit();
}

// The GUI thread's writes go through the default connection.
template <typename Body> bool InTransaction(Body body) {
    return ready && InTransaction(QSqlDatabase::database(), body);
}

bool InsertLine(QSqlQuery &q, const QByteArray &cid, const QByteArray &item, const QString &lang,
                qint64 start, const QString &line) {
    q.addBindValue(cid);
    q.addBindValue(item);
    q.addBindValue(lang);
    q.addBindValue(start);
    q.addBindValue(line);
    return q.exec();
}

// How many lines go in between two looks at whether the work was called
// off: a look costs an atomic read, a line some microseconds.
constexpr int kCancelEvery = 256;

bool WriteCaptions(QSqlDatabase db, const QByteArray &cid, const QByteArray &itemId,
                   const QString &lang, const QVector<CaptionCue> &cues,
                   const std::function<bool()> &cancelled) {
    // Captions always name their language; the empty one is the pages'.
    if (lang.isEmpty() || itemId.isEmpty()) return false;
    return InTransaction(db, [&](QSqlQuery &q) {
        q.prepare("DELETE FROM words.lines WHERE cid = ? AND item = ? AND lang = ?");
        q.addBindValue(cid);
        q.addBindValue(itemId);
        q.addBindValue(lang);
        if (!q.exec()) return false;
        q.prepare("INSERT INTO words.lines (cid, item, lang, start, line) VALUES (?, ?, ?, ?, ?)");
        int count = 0;
        for (const CaptionCue &cue : cues) {
            if (cancelled && ++count % kCancelEvery == 0 && cancelled()) return false;
            // A cue's lines read as one line in a hit.
            const QString line = cue.text.simplified();
            if (line.isEmpty()) continue;
            if (!InsertLine(q, cid, itemId, lang, std::max<qint64>(cue.startMs, 0), line))
                return false;
        }
        // The mark goes in with the lines: a file is indexed whole or not
        // at all, and a later open asks only for what is not.
        if (cancelled && cancelled()) return false;
        return Source(q, cid, itemId, lang, cues.size());
    });
}

bool Has(QSqlDatabase db, const QByteArray &cid, const QByteArray &itemId, const QString &lang) {
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM words.sources WHERE cid = ? AND item = ? AND lang = ?");
    q.addBindValue(cid);
    q.addBindValue(itemId);
    q.addBindValue(lang);
    return q.exec() && q.next();
}
} // namespace

QString SearchIndex::FilePath(const QString &folder) {
    return QDir(folder).filePath(QString(kFolderName) + '/' + kFileName);
}

bool SearchIndex::Ready() {
    return ready;
}

QString SearchIndex::File() {
    return ready ? attached : QString();
}

bool SearchIndex::Attach(QSqlDatabase &db, const QString &folder, bool fresh) {
    ready = false;
    const QString path = FilePath(folder);
    attached = path;
    {
        QSqlQuery q(db);
        if (q.exec("PRAGMA database_list"))
            while (q.next())
                if (q.value(1).toString() == QLatin1String(kSchemaName)) {
                    q.finish();
                    Detach(db);
                    break;
                }
    }
    if (fresh) RemoveFile(path);
    const QString home = QFileInfo(path).path();
    QDir().mkpath(home);
    QFile::setPermissions(home,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!QFile::exists(path)) {
        // Owner-only like every file of the store's folder, before SQLite
        // makes it with its own mode.
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (AttachFile(db, path) && Migrate(db)) {
        ready = true;
        WriteAhead(db);
        return true;
    }
    // A damaged or foreign file: the index is only derived, so it is made
    // anew rather than kept.
    Detach(db);
    RemoveFile(path);
    if (!AttachFile(db, path)) return false;
    ready = Migrate(db);
    if (ready) WriteAhead(db);
    return ready;
}

bool SearchIndex::IndexPages(const QByteArray &cid, const QVector<Page> &pages, qint64 stamp) {
    return InTransaction([&](QSqlQuery &q) {
        q.prepare("DELETE FROM words.lines WHERE cid = ? AND lang = '' AND start = -1");
        q.addBindValue(cid);
        if (!q.exec()) return false;
        q.prepare(
            "INSERT INTO words.lines (cid, item, lang, start, line) VALUES (?, ?, '', -1, ?)");
        for (const Page &page : pages)
            for (const QString &paragraph : page.paragraphs) {
                if (paragraph.trimmed().isEmpty()) continue;
                q.addBindValue(cid);
                q.addBindValue(page.itemId);
                q.addBindValue(paragraph.trimmed());
                if (!q.exec()) return false;
            }
        return Source(q, cid, NoItem(), NoLang(), stamp);
    });
}

qint64 SearchIndex::PagesStamp(const QByteArray &cid) {
    if (!ready) return -1;
    QSqlQuery q;
    q.prepare("SELECT stamp FROM words.sources WHERE cid = ? AND item = ? AND lang = ''");
    q.addBindValue(cid);
    q.addBindValue(NoItem());
    return q.exec() && q.next() ? q.value(0).toLongLong() : -1;
}

bool SearchIndex::IndexCaptions(const QByteArray &cid, const QByteArray &itemId,
                                const QString &lang, const QVector<CaptionCue> &cues) {
    return ready && WriteCaptions(QSqlDatabase::database(), cid, itemId, lang, cues, {});
}

bool SearchIndex::HasCaptions(const QByteArray &cid, const QByteArray &itemId,
                              const QString &lang) {
    return ready && Has(QSqlDatabase::database(), cid, itemId, lang);
}

SearchIndex::Writer::Writer(const QString &file) {
    // Unique in the process: writers of several threads may live at once.
    static std::atomic<int> serial{0};
    name = QString("words-writer-%1").arg(++serial);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
    // An empty main database: only the index is written, attached under
    // the name the statements use. Attaching would make a missing file, so
    // one removed meanwhile (a store reset) is left alone.
    db.setDatabaseName(":memory:");
    // It waits only for the GUI thread's writes, which are short, and
    // nothing waits for it but the end of the program, when the GUI thread
    // writes no index: a long wait costs nothing, a short one lost files.
    db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=20000");
    if (file.isEmpty() || !QFileInfo(file).isFile() || !db.open() || !AttachFile(db, file)) return;
    ok = FileVersion(db) == schemaVersion;
}

SearchIndex::Writer::~Writer() {
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

bool SearchIndex::Writer::HasCaptions(const QByteArray &cid, const QByteArray &itemId,
                                      const QString &lang) {
    return ok && Has(QSqlDatabase::database(name, false), cid, itemId, lang);
}

bool SearchIndex::Writer::IndexCaptions(const QByteArray &cid, const QByteArray &itemId,
                                        const QString &lang, const QVector<CaptionCue> &cues,
                                        const std::function<bool()> &cancelled) {
    return ok &&
           WriteCaptions(QSqlDatabase::database(name, false), cid, itemId, lang, cues, cancelled);
}

void SearchIndex::Forget(const QByteArray &cid) {
    InTransaction([&](QSqlQuery &q) {
        q.prepare("DELETE FROM words.lines WHERE cid = ?");
        q.addBindValue(cid);
        if (!q.exec()) return false;
        q.prepare("DELETE FROM words.sources WHERE cid = ?");
        q.addBindValue(cid);
        return q.exec();
    });
}

QString SearchIndex::MatchExpression(const QString &text) {
    static const QRegularExpression space("\\s+");
    static const QRegularExpression wordy("[\\p{L}\\p{N}]");
    QStringList words;
    for (const QString &word : text.split(space, Qt::SkipEmptyParts))
        if (word.contains(wordy)) words << word;
    if (words.isEmpty()) return QString();
    QStringList quoted;
    for (QString word : words)
        quoted << '"' + word.replace('"', "\"\"") + '"';
    quoted.last() += '*';
    return quoted.join(' ');
}

QVector<SearchIndex::Hit> SearchIndex::Find(const QByteArray &cid, const QString &text) {
    QVector<Hit> hits;
    const QString match = MatchExpression(text);
    if (!ready || match.isEmpty()) return hits;
    QSqlQuery q;
    q.setForwardOnly(true);
    // The user's words reach SQLite only as a bound value.
    // The full-text match drives the join (CROSS JOIN keeps the order):
    // driven from the course's lines, each line would run the match anew.
    q.prepare("SELECT lines.item, lines.lang, lines.start, lines.line FROM words.spoken "
              "CROSS JOIN words.lines ON lines.id = spoken.rowid "
              "WHERE spoken MATCH ? AND lines.cid = ? LIMIT ?");
    q.addBindValue(match);
    q.addBindValue(cid);
    q.addBindValue(hitLimit);
    if (!q.exec()) return hits;
    while (q.next()) {
        Hit hit;
        hit.itemId = q.value(0).toByteArray();
        hit.lang = q.value(1).toString();
        hit.startMs = q.value(2).toLongLong();
        hit.line = q.value(3).toString();
        hits << hit;
    }
    return hits;
}
