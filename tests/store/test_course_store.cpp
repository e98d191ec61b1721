/*
 * Tests the course, progress, report-queue and own-files stores against a store opened fresh in a
 * temporary data directory for each test. Licence records come from one helper, and results are
 * read back through the stores' own calls or raw SQL on the default connection. Some tests drop a
 * table on purpose to see how a failure is reported.
 */
#include "CourseStore.h"
#include "OwnFiles.h"
#include "ProgressStore.h"
#include "ReportQueue.h"
#include "Store.h"
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <QtTest>
#include <memory>

using Intervals = ProgressStore::Intervals;
// Lets QVariant hold the interval list, which QTest needs before a data column of that type can be
// added, fetched or compared.
Q_DECLARE_METATYPE(Intervals)

namespace {
// Twelve bytes used as the licence id of every record built here, so that Find and OwnFiles calls
// can name the same licence.
const QByteArray lid = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");

// Fills each field with fixed-size filler and adds one course per name. The course id is eleven
// zero bytes plus the 1-based index, so "two" gets 12 bytes ending in 0x02 and the folder
// "/courses/two".
LicenceRecord Licence(const QStringList &names) {
    LicenceRecord record;
    record.lid = lid;
    record.did = QByteArray(16, 'd');
    record.enc = QByteArray(43, 'e');
    record.wrappedKey = QByteArray(60, 'k');
    record.user = {{"name", "learner"}};
    record.licence = {{"plan", "full"}};
    for (int i = 0; i < names.size(); ++i)
        record.courses.append({QByteArray(11, '\0') + char(i + 1), QJsonObject{{"name", names[i]}},
                               "/courses/" + names[i]});
    return record;
}

// Returns the info "name" of each row in the order the rows came, so that list order can be
// compared directly.
QStringList Names(const QList<CourseRow> &rows) {
    QStringList names;
    for (const CourseRow &row : rows)
        names << row.info.value("name").toString();
    return names;
}
} // namespace

class TestCourseStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;

private slots:
    // Gives every test its own directory and open store, so no rows carry over from one test to
    // the next.
    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
    }
    // Closes the default connection before the directory is deleted.
    void cleanup() {
        QSqlDatabase::database().close();
        data.reset();
    }

    // A licence's courses list in the service's order, newest licence
    // first; a course already in the library keeps its folder.
    void addLicence() {
        QVERIFY(CourseStore::AddLicence(Licence({"one", "two", "three"}), 1000));
        StoreFault fault;
        QCOMPARE(Names(CourseStore::All(&fault)), QStringList({"one", "two", "three"}));
        QVERIFY(!fault);

        // The same licence again with only "one" and another folder: the row must keep
        // "/courses/one" yet take the new record's did, key, user and licence info.
        LicenceRecord again = Licence({"one"});
        again.courses[0].folder = "/elsewhere";
        QVERIFY(CourseStore::AddLicence(again, 2000));
        bool found = false;
        const CourseRow row = CourseStore::Find(lid, again.courses[0].cid, &found, &fault);
        QVERIFY(found);
        QCOMPARE(row.path, QString("/courses/one"));
        QCOMPARE(row.did, again.did);
        QCOMPARE(row.key, again.wrappedKey);
        QCOMPARE(row.user.value("name").toString(), QString("learner"));
        QCOMPARE(row.licence.value("plan").toString(), QString("full"));
        QCOMPARE(row.info.value("name").toString(), QString("one"));
    }

    // A licence whose key could not be wrapped leaves the store as it was.
    void addLicenceWithoutKey() {
        LicenceRecord record = Licence({"one"});
        record.wrappedKey.clear();
        // With an empty wrapped key AddLicence fails; emptiness is checked both through All and
        // directly on the licenses table.
        QVERIFY(!CourseStore::AddLicence(record, 1000));
        StoreFault fault;
        QVERIFY(CourseStore::All(&fault).isEmpty());
        QVERIFY(QSqlQuery("SELECT * FROM licenses").next() == false);
    }

    // What a sync renews: the description with its marker, the session and
    // the user, and the licence's info only when one came.
    void syncUpdates() {
        const LicenceRecord record = Licence({"one"});
        QVERIFY(CourseStore::AddLicence(record, 1000));
        const QByteArray cid = record.courses[0].cid;
        const QJsonObject info{{"name", "renamed"}};
        const QJsonArray contents{QJsonObject{{"type", "vid"}}};
        // 77 is the marker read back below as row.sync.
        QVERIFY(CourseStore::SaveDescription(lid, cid, info, contents, 77));
        // A null licence pointer leaves the stored licence info ("full") as it was.
        QVERIFY(CourseStore::SaveSession(lid, "session", {{"name", "new"}}, nullptr));
        bool found = false;
        StoreFault fault;
        CourseRow row = CourseStore::Find(lid, cid, &found, &fault);
        QCOMPARE(row.info, info);
        QCOMPARE(row.data, contents);
        QCOMPARE(row.sync, qint64(77));
        QCOMPARE(row.sec, QByteArray("session"));
        QCOMPARE(row.user.value("name").toString(), QString("new"));
        QCOMPARE(row.licence.value("plan").toString(), QString("full"));

        const QJsonObject licence{{"plan", "trial"}};
        // Passing a licence object this time replaces the stored info with "trial".
        QVERIFY(CourseStore::SaveSession(lid, "next", {}, &licence));
        row = CourseStore::Find(lid, cid, &found, &fault);
        QCOMPARE(row.licence, licence);
    }

    // The store's failure reaches the caller with its numbers; a course
    // that is not there is no failure.
    void faults() {
        bool found = true;
        StoreFault fault;
        CourseStore::Find(lid, "missing", &found, &fault);
        QVERIFY(!found);
        QVERIFY(!fault);
        // Dropping the table forces All to fail with a fault carrying text; Find afterwards still
        // reports not found.
        QVERIFY(QSqlQuery().exec("DROP TABLE courses"));
        CourseStore::All(&fault);
        QVERIFY(fault);
        QVERIFY(!fault.text.isEmpty());
        CourseStore::Find(lid, "missing", &found, &fault);
        QVERIFY(!found);
    }

    void positions() {
        // An item never saved reads as 0, and a second save overwrites the first.
        QCOMPARE(ProgressStore::Position("item"), 0);
        QVERIFY(ProgressStore::SavePosition("item", 42));
        QVERIFY(ProgressStore::SavePosition("item", 43));
        QCOMPARE(ProgressStore::Position("item"), 43);
        QCOMPARE(ProgressStore::Position("other"), 0);
    }

    // Intervals count in 5-second units, rounded half away from zero; one
    // of a unit or less is not recorded.
    void intervals_data() {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<Intervals>("expected");
        QTest::newRow("one unit") << 0 << 5 << Intervals();
        // Worked rows: 0..6 gives 0 and 1.2→1; 2..13 gives 0.4→0 and 2.6→3; 300..312 gives 60 and
        // 62.4→62.
        QTest::newRow("just over") << 0 << 6 << Intervals{{0, 1}};
        QTest::newRow("halves round up") << 2 << 13 << Intervals{{0, 3}};
        QTest::newRow("long") << 300 << 312 << Intervals{{60, 62}};
        QTest::newRow("backwards") << 100 << 0 << Intervals();
    }
    void intervals() {
        QFETCH(int, start);
        QFETCH(int, end);
        Intervals got;
        // Close writes its result into the list it is given rather than returning one.
        ProgressStore::Close(got, start, end);
        QTEST(got, "expected");
    }

    void payload() {
        const QByteArray id = QByteArray::fromHex("0102030405060708090a0b0c");
        // The expected bytes are the first 12 of the id (the "tail" does not appear), then each
        // interval as two big-endian 16-bit values: {0,20} is 0000 0014 and {-1,300} is ffff 012c.
        const QByteArray got = ProgressStore::Payload(id + "tail", {{0, 20}, {-1, 300}});
        QCOMPARE(got.toHex(), QByteArray("0102030405060708090a0b0c"
                                         "00000014"
                                         "ffff012c"));
    }

    // Reports keep their order and leave only when removed.
    void reportQueue() {
        const qint64 first = ReportQueue::Add("first");
        const qint64 second = ReportQueue::Add("second");
        // Row numbers are positive and grow with each Add.
        QVERIFY(first > 0 && second > first);
        QVERIFY(ReportQueue::Remove(first));
        const auto reports = ReportQueue::All();
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].row, second);
        QCOMPARE(reports[0].body, QByteArray("second"));
        // With the uploads table gone, Add returns 0 and fills the fault.
        QVERIFY(QSqlQuery().exec("DROP TABLE uploads"));
        StoreFault fault;
        QCOMPARE(ReportQueue::Add("lost", &fault), qint64(0));
        // The user is told why, not only that.
        QVERIFY(fault);
        QVERIFY2(fault.text.contains("uploads"), qPrintable(fault.text));
    }

    // A parked report stays in the store but is never offered again, and
    // the row numbers of later reports still grow.
    void parkedReportStaysUnsent() {
        const qint64 refused = ReportQueue::Add("refused");
        const qint64 waiting = ReportQueue::Add("waiting");
        // Parking succeeds only once; a second Park of the same row returns false.
        QVERIFY(ReportQueue::Park(refused));
        QVERIFY(!ReportQueue::Park(refused));
        QCOMPARE(ReportQueue::ParkedCount(), 1);
        const qint64 later = ReportQueue::Add("later");
        QVERIFY(later > waiting);
        const auto reports = ReportQueue::All();
        QCOMPARE(reports.size(), 2);
        QCOMPARE(reports[0].row, waiting);
        QCOMPARE(reports[1].row, later);
        // The parked row is found by a negative id, and its body is still intact.
        QSqlQuery kept("SELECT body FROM uploads WHERE id < 0");
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toByteArray(), QByteArray("refused"));
    }

    // The files the program wrote, per course, by their clean absolute
    // path; gone ones are forgotten.
    void ownFilesPerCourse() {
        const QByteArray other = QByteArray::fromHex("bbbbbbbbbbbbbbbbbbbbbbbb");
        const QByteArray cid(12, '\x01');
        QVERIFY(OwnFiles::Record(lid, cid, "/courses/a/0123.kavo"));
        // The path with ".." is expected back in its resolved form, /courses/a/data/cover.png.
        QVERIFY(OwnFiles::Record(lid, cid, "/courses/a/data/../data/cover.png"));
        // Recording the same path twice must still leave a single entry.
        QVERIFY(OwnFiles::Record(lid, cid, "/courses/a/0123.kavo")); // again: once
        QVERIFY(OwnFiles::Record(other, cid, "/courses/a/4567.kavo"));
        QStringList mine = OwnFiles::Of(lid, cid);
        mine.sort();
        QCOMPARE(mine, (QStringList{"/courses/a/0123.kavo", "/courses/a/data/cover.png"}));
        // Paths recorded under any other licence and course pair, returned as a set.
        QCOMPARE(OwnFiles::OfOthers(lid, cid), QSet<QString>{"/courses/a/4567.kavo"});
        OwnFiles::Forget({"/courses/a/0123.kavo"});
        QCOMPARE(OwnFiles::Of(lid, cid), QStringList{"/courses/a/data/cover.png"});
        // Positions share the table and are untouched.
        QVERIFY(ProgressStore::SavePosition("item", 42));
        // Forgets every remaining file of the course; the position saved just before must still
        // read 42.
        OwnFiles::Forget(OwnFiles::Of(lid, cid));
        QCOMPARE(ProgressStore::Position("item"), 42);
    }
};

// Runs the tests with a core application and no GUI.
QTEST_GUILESS_MAIN(TestCourseStore)
#include "test_course_store.moc"
