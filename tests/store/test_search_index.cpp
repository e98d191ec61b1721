// The full-text index of text pages and captions on a real SQLite file:
// what a search finds, that the user's words never act as query syntax,
// and how an existing store gains the index.
#include "ProgressStore.h"
#include "SearchIndex.h"
#include "Store.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <thread>

namespace {
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");
const QByteArray other = QByteArray::fromHex("5f0a1b2c3d4e5f6071829399");
const QByteArray page = QByteArray::fromHex("64a0b1c2d3e4f50617280001");
const QByteArray lesson = QByteArray::fromHex("64a0b1c2d3e4f50617280002");

void CloseAll() {
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QStringList Column(const QString &sql) {
    QStringList rows;
    QSqlQuery q;
    if (!q.exec(sql)) return {"error: " + q.lastError().text()};
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// What a search shows of its hits: item, time and line, in a fixed order.
QStringList Shown(const QVector<SearchIndex::Hit> &hits) {
    QStringList shown;
    for (const SearchIndex::Hit &hit : hits)
        shown << QString("%1|%2|%3|%4")
                     .arg(QString::fromLatin1(hit.itemId.toHex().right(4)), hit.lang)
                     .arg(hit.startMs)
                     .arg(hit.line);
    shown.sort();
    return shown;
}

void Fill() {
    QVERIFY(SearchIndex::IndexPages(
        course,
        {{page, {"Pointers hold addresses.", "An e-mail to \"the team\" AND the NEAR future."}}},
        7));
    QVERIFY(
        SearchIndex::IndexCaptions(course, lesson, "en",
                                   {{1000, 3000, "Welcome to the course."},
                                    {12700, 15000, "The compiler turns\nsource into machine code."},
                                    {15000, 18000, "column:value is not a filter here"}}));
    QVERIFY(SearchIndex::IndexCaptions(
        course, lesson, "fa",
        {{12700, 15000, "کامپایلر کد را ترجمه می‌کند"}}));
    QVERIFY(SearchIndex::IndexCaptions(other, lesson, "en", {{0, 1000, "compiler elsewhere"}}));
}

// Cues enough that a write looks more than once whether it was called off.
QVector<CaptionCue> ManyCues(const QString &word, int count) {
    QVector<CaptionCue> cues;
    for (int i = 0; i < count; ++i)
        cues.append({i * 1000LL, i * 1000LL + 900, QString("%1 line %2").arg(word).arg(i)});
    return cues;
}

// The database as the previous release left it: its tables and version row
// and a course, and no index beside it.
void WritePreviousStore(const QString &path) {
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "writer");
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char *sql :
             {"CREATE TABLE licenses (lid BLOB PRIMARY KEY, did BLOB, enc BLOB, key BLBO, sec "
              "BLOB, "
              "user BLOB, info TEXT)",
              "CREATE TABLE courses (lid BLOB, cid BLOB, data BLOB, info TEXT, path TEXT, sync "
              "INTEGER, star INTEGER, last INTEGER, PRIMARY KEY (lid, cid))",
              "CREATE TABLE downloads (id INTEGER PRIMARY KEY AUTOINCREMENT, lid BLOB, cid BLOB, "
              "mid BLOB, low INTEGER, size INTEGER, name TEXT)",
              "CREATE UNIQUE INDEX uniq ON downloads (lid, cid, mid, low)",
              "CREATE TABLE uploads (id INTEGER PRIMARY KEY AUTOINCREMENT, body BLOB)",
              "CREATE TABLE metas (id BLOB, key INTEGER, num INTEGER, buf BLOB, PRIMARY KEY (id, "
              "key))",
              "CREATE TABLE configs (key TEXT PRIMARY KEY, val BLOB)",
              "INSERT INTO configs (key, val) VALUES ('ver', '1')",
              "INSERT INTO courses (lid, cid, info, path) VALUES (x'0a', x'01', '{}', '/c')",
              "INSERT INTO metas (id, key, num) VALUES (x'64a0', 0, 42)"})
            QVERIFY2(q.exec(sql), sql);
        db.close();
    }
    QSqlDatabase::removeDatabase("writer");
}
} // namespace

class TestSearchIndex : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CloseAll(); }

    // Words of a page and of captions, in either language, in this course
    // only; a hit names its item, language, time and line.
    void findsPagesAndCaptions_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("page word")
            << "pointers" << QStringList{"0001||-1|Pointers hold addresses."};
        QTest::newRow("caption word, other case") << "COMPILER"
                                                  << QStringList{"0002|en|12700|The compiler "
                                                                 "turns source into machine code."};
        QTest::newRow("all words required") << "compiler welcome" << QStringList();
        QTest::newRow("start of a longer word")
            << "mach" << QStringList{"0002|en|12700|The compiler turns source into machine code."};
        QTest::newRow("farsi")
            << "کامپایلر"
            << QStringList{"0002|fa|12700|کامپایلر کد را ترجمه می‌کند"};
        QTest::newRow("nothing") << "kernel" << QStringList();
    }
    void findsPagesAndCaptions() {
        QFETCH(QString, words);
        QFETCH(QStringList, shown);
        TempDataDir data;
        QVERIFY(OpenStore());
        QVERIFY(SearchIndex::Ready());
        Fill();
        QCOMPARE(Shown(SearchIndex::Find(course, words)), shown);
    }

    // Indexing an item's captions again replaces them; pages likewise.
    void indexingAgainReplaces() {
        TempDataDir data;
        QVERIFY(OpenStore());
        Fill();
        QVERIFY(SearchIndex::IndexCaptions(course, lesson, "en", {{500, 900, "Only this now."}}));
        QCOMPARE(Shown(SearchIndex::Find(course, "compiler")), QStringList());
        QCOMPARE(Shown(SearchIndex::Find(course, "only")),
                 QStringList{"0002|en|500|Only this now."});
        QVERIFY(SearchIndex::HasCaptions(course, lesson, "fa"));
        QVERIFY(!SearchIndex::HasCaptions(course, page, "en"));
        QCOMPARE(SearchIndex::PagesStamp(course), 7);
        QVERIFY(SearchIndex::IndexPages(course, {{page, {"Fresh text."}}}, 8));
        QCOMPARE(SearchIndex::Find(course, "pointers").size(), 0);
        QCOMPARE(SearchIndex::Find(course, "fresh").size(), 1);
        QCOMPARE(SearchIndex::PagesStamp(course), 8);
        // The full-text table agrees with its lines after the deletions.
        QSqlQuery check;
        QVERIFY2(check.exec("INSERT INTO words.spoken (spoken) VALUES ('integrity-check')"),
                 qPrintable(check.lastError().text()));
    }

    // What the user types is only ever words: quotes, hyphens, column
    // filters and the query operators neither fail nor change the query.
    void userTextIsOnlyWords_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("hits");
        QTest::newRow("hyphen") << "e-mail"
                                << "\"e-mail\"*" << 1;
        QTest::newRow("leading minus") << "-mail"
                                       << "\"-mail\"*" << 1;
        QTest::newRow("quotes") << "\"the team\""
                                << "\"\"\"the\" \"team\"\"\"*" << 1;
        QTest::newRow("lone quote") << "\""
                                    << "" << 0;
        QTest::newRow("AND as a word") << "and near"
                                       << "\"and\" \"near\"*" << 1;
        QTest::newRow("OR is not an operator") << "compiler OR pointers"
                                               << "\"compiler\" \"OR\" \"pointers\"*" << 0;
        QTest::newRow("NOT is not an operator") << "pointers NOT hold"
                                                << "\"pointers\" \"NOT\" \"hold\"*" << 0;
        QTest::newRow("NEAR group") << "NEAR(compiler code)"
                                    << "\"NEAR(compiler\" \"code)\"*" << 0;
        QTest::newRow("column filter") << "line:compiler"
                                       << "\"line:compiler\"*" << 0;
        QTest::newRow("column words") << "column:value"
                                      << "\"column:value\"*" << 1;
        QTest::newRow("star and caret") << "^comp* *"
                                        << "\"^comp*\"*" << 1;
        QTest::newRow("parenthesis only") << "( ) {}"
                                          << "" << 0;
        QTest::newRow("sql") << "x'; DROP TABLE words.lines; --"
                             << "\"x';\" \"DROP\" \"TABLE\" " << 0;
    }
    void userTextIsOnlyWords() {
        QFETCH(QString, words);
        QFETCH(QString, expression);
        QFETCH(int, hits);
        TempDataDir data;
        QVERIFY(OpenStore());
        Fill();
        if (expression.isEmpty())
            QVERIFY(SearchIndex::MatchExpression(words).isEmpty());
        else
            QVERIFY(SearchIndex::MatchExpression(words).startsWith(expression));
        QCOMPARE(SearchIndex::Find(course, words).size(), hits);
        QCOMPARE(Column("SELECT count(*) FROM words.lines"), QStringList{"7"});
    }

    // A store of the previous release opens as it was, with its data and
    // version row, and gains the index beside it at the current version;
    // the index then survives a restart.
    void previousStoreGainsIndex() {
        TempDataDir data;
        QDir().mkpath(data.storeFolder());
        const QString file = data.storeFolder() + "/qx5.db";
        WritePreviousStore(file);
        QVERIFY(!QFile::exists(SearchIndex::FilePath(data.storeFolder())));
        QVERIFY(OpenStore());
        QVERIFY(SearchIndex::Ready());
        QCOMPARE(Column("SELECT val FROM configs WHERE key='ver'"), QStringList{"1"});
        QCOMPARE(Column("SELECT hex(cid) FROM courses"), QStringList{"01"});
        QCOMPARE(ProgressStore::Position(QByteArray::fromHex("64a0")), 42);
        QCOMPARE(Column("PRAGMA words.user_version"),
                 QStringList{QString::number(SearchIndex::schemaVersion)});
        const QString index = SearchIndex::FilePath(data.storeFolder());
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                            QFileDevice::WriteOther | QFileDevice::ExeOther;
#ifndef Q_OS_WIN // Windows keeps access in ACLs, not in file modes
        QCOMPARE(QFile::permissions(index) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(QFileInfo(index).path()) & others, QFileDevice::Permissions());
#else
        Q_UNUSED(others);
#endif
        QCOMPARE(SearchIndex::PagesStamp(course), -1); // pages are indexed when a course opens
        Fill();
        CloseAll();
        QVERIFY(OpenStore());
        QCOMPARE(SearchIndex::Find(course, "compiler").size(), 1);
        QCOMPARE(Column("PRAGMA words.integrity_check"), QStringList{"ok"});
    }

    // The index is only derived: a damaged one, or one left beside a
    // database made anew, is replaced by an empty index.
    void lostIndexStartsEmpty_data() {
        QTest::addColumn<bool>("damage");
        QTest::newRow("not a database") << true;
        QTest::newRow("beside a new database") << false;
    }
    void lostIndexStartsEmpty() {
        QFETCH(bool, damage);
        TempDataDir data;
        QVERIFY(OpenStore());
        Fill();
        CloseAll();
        if (damage) {
            QFile index(SearchIndex::FilePath(data.storeFolder()));
            QVERIFY(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
            index.write(QByteArray(8192, 'x'));
        } else {
            QVERIFY(QFile::remove(data.storeFolder() + "/qx5.db"));
        }
        QVERIFY(OpenStore());
        QVERIFY(SearchIndex::Ready());
        QCOMPARE(SearchIndex::Find(course, "compiler").size(), 0);
        Fill();
        QCOMPARE(SearchIndex::Find(course, "compiler").size(), 1);
    }

    // A worker thread writes through a connection of its own while the
    // GUI thread's connection reads: what it committed is found at once,
    // a file called off part way leaves neither lines nor its mark, and
    // the index stays whole.
    void writerOnAThreadOfItsOwn() {
        TempDataDir data;
        QVERIFY(OpenStore());
        Fill();
        QCOMPARE(Column("PRAGMA words.journal_mode"), QStringList{"wal"});
        const QString file = SearchIndex::File();
        QCOMPARE(file, SearchIndex::FilePath(data.storeFolder()));
        bool ok = false, had = true, calledOff = true, sawMark = false;
        int asked = 0;
        std::thread worker([&] {
            SearchIndex::Writer index(file);
            ok = index.Ok();
            had = index.HasCaptions(course, lesson, "de");
            // Asked between lines: the third time it says stop.
            calledOff = index.IndexCaptions(course, lesson, "it", ManyCues("parola", 900),
                                            [&asked] { return ++asked >= 3; });
            index.IndexCaptions(course, lesson, "de", ManyCues("zeile", 900));
            sawMark = index.HasCaptions(course, lesson, "de");
        });
        worker.join();
        QVERIFY(ok);
        QVERIFY(!had);
        QVERIFY(!calledOff);
        QCOMPARE(asked, 3);
        QVERIFY(sawMark);
        QVERIFY(SearchIndex::HasCaptions(course, lesson, "de"));
        QCOMPARE(SearchIndex::Find(course, "zeile").size(), SearchIndex::hitLimit);
        QVERIFY(!SearchIndex::HasCaptions(course, lesson, "it"));
        QCOMPARE(Column("SELECT count(*) FROM words.lines WHERE lang = 'it'"), QStringList{"0"});
        QCOMPARE(SearchIndex::Find(course, "parola").size(), 0);
        // What was there before stays.
        QCOMPARE(SearchIndex::Find(course, "compiler").size(), 1);
        QSqlQuery check;
        QVERIFY2(check.exec("INSERT INTO words.spoken (spoken) VALUES ('integrity-check')"),
                 qPrintable(check.lastError().text()));
        QCOMPARE(Column("PRAGMA words.integrity_check"), QStringList{"ok"});
        // The writer's connection is gone with it.
        QCOMPARE(QSqlDatabase::connectionNames(), QStringList{QSqlDatabase::defaultConnection});
    }

    // A writer never makes or migrates a file: one removed meanwhile (a
    // store reset) or of another schema is left alone.
    void writerRefusesFile_data() {
        QTest::addColumn<bool>("removed");
        QTest::newRow("removed") << true;
        QTest::newRow("another schema") << false;
    }
    void writerRefusesFile() {
        QFETCH(bool, removed);
        TempDataDir data;
        QVERIFY(OpenStore());
        const QString file = SearchIndex::File();
        CloseAll();
        QVERIFY(QFile::remove(file));
        if (!removed) {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "other");
            db.setDatabaseName(file);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec("PRAGMA user_version = 7"));
            db.close();
        }
        {
            SearchIndex::Writer index(file);
            QVERIFY(!index.Ok());
            QVERIFY(!index.IndexCaptions(course, lesson, "en", ManyCues("word", 3)));
        }
        QCOMPARE(QFile::exists(file), !removed);
    }

    void removingTheStoreRemovesTheIndex() {
        TempDataDir data;
        QVERIFY(OpenStore());
        Fill();
        QVERIFY(RemoveStoreFile());
        QVERIFY(!QFile::exists(SearchIndex::FilePath(data.storeFolder())));
    }
};

QTEST_GUILESS_MAIN(TestSearchIndex)
#include "test_search_index.moc"
