// The parts of each item ever watched, the pages read and the last item of
// a course, kept on a real SQLite file across runs.
#include "ProgressStore.h"
#include "Store.h"
#include "TestSupport.h"

#include <QSqlDatabase>
#include <QtTest>

using Intervals = ProgressStore::Intervals;
// Lets QTest data columns and QFETCH carry Intervals values.
Q_DECLARE_METATYPE(Intervals)

namespace {
// Closing and removing every named connection makes the next OpenStore open the database file
// anew, so a reopen reads only what reached the file.
void CloseAll() {
    for (const QString &name : QSqlDatabase::connectionNames()) {
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}
// One item id shared by the tests that store watched parts for an item.
const QByteArray item = QByteArray::fromHex("64a0b1c2d3e4f50617280002");
} // namespace

class TestWatched : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test function, so no connection from one test's temporary data folder
    // survives into the next.
    void cleanup() { CloseAll(); }

    void merge_data() {
        QTest::addColumn<Intervals>("in");
        QTest::addColumn<Intervals>("out");
        QTest::addColumn<int>("seconds");
        // The rows expect five seconds per unit of interval length, e.g. {0, 2} and {10, 12} hold
        // 4 units, so 20 seconds.
        QTest::newRow("none") << Intervals() << Intervals() << 0;
        QTest::newRow("apart, unsorted")
            << Intervals{{10, 12}, {0, 2}} << Intervals{{0, 2}, {10, 12}} << 20;
        QTest::newRow("overlapping") << Intervals{{0, 5}, {3, 8}} << Intervals{{0, 8}} << 40;
        // Intervals whose end equals the next one's start join: {0, 5} and {5, 6} become {0, 6}, 6
        // units, 30 seconds.
        QTest::newRow("touching") << Intervals{{0, 5}, {5, 6}} << Intervals{{0, 6}} << 30;
        QTest::newRow("inside") << Intervals{{0, 10}, {2, 3}} << Intervals{{0, 10}} << 50;
        // An interval whose end does not pass its start is dropped: {9, 4} runs backwards and {3,
        // 3} is empty, leaving {1, 2}, 1 unit, 5 seconds.
        QTest::newRow("backwards and empty left out")
            << Intervals{{9, 4}, {3, 3}, {1, 2}} << Intervals{{1, 2}} << 5;
    }
    void merge() {
        QFETCH(Intervals, in);
        QFETCH(Intervals, out);
        QFETCH(int, seconds);
        QCOMPARE(ProgressStore::Merge(in), out);
        QCOMPARE(ProgressStore::Seconds(ProgressStore::Merge(in)), seconds);
    }

    // Runs add up, a part watched twice counts once, and what is kept
    // outlives the program.
    void watchedPartsAddUpAcrossRuns() {
        TempDataDir data;
        QVERIFY(OpenStore());
        QVERIFY(ProgressStore::WatchedParts(item).isEmpty());
        QVERIFY(ProgressStore::AddWatched(item, {{0, 20}}));  // 0 to 100 s
        // This overlaps the first run, so the stored parts become {0, 30} and not two entries.
        QVERIFY(ProgressStore::AddWatched(item, {{10, 30}})); // 50 to 150 s again
        QVERIFY(ProgressStore::AddWatched(item, {{60, 61}}));
        // Closing every connection and reopening checks that the merged parts were written to the
        // file, not kept in memory.
        CloseAll();
        QVERIFY(OpenStore());
        QCOMPARE(ProgressStore::WatchedParts(item), (Intervals{{0, 30}, {60, 61}}));
        // {0, 30} and {60, 61} hold 30 + 1 = 31 units, so 155 seconds and not the 165 that
        // counting 10 to 20 twice would give.
        QCOMPARE(ProgressStore::Seconds(ProgressStore::WatchedParts(item)), 155);
        const auto all = ProgressStore::AllWatched();
        QCOMPARE(all.size(), 1);
        QCOMPARE(all.value(item), (Intervals{{0, 30}, {60, 61}}));
        // Positions live beside it, untouched.
        QCOMPARE(ProgressStore::Position(item), 0);
    }

    void readPagesAndLastItem() {
        TempDataDir data;
        QVERIFY(OpenStore());
        const QByteArray lid("L"), cid("C"), page("P"), video("V");
        QVERIFY(ProgressStore::LastItem(lid, cid).isEmpty());
        QVERIFY(ProgressStore::SaveRead(page));
        // Saving the same page twice still succeeds and leaves a single entry in the set read back
        // below.
        QVERIFY(ProgressStore::SaveRead(page));
        QVERIFY(ProgressStore::SaveLast(lid, cid, page));
        // A second save for the same pair replaces the page with the video.
        QVERIFY(ProgressStore::SaveLast(lid, cid, video));
        CloseAll();
        QVERIFY(OpenStore());
        QCOMPARE(ProgressStore::ReadPages(), QSet<QByteArray>{page});
        QCOMPARE(ProgressStore::LastItem(lid, cid), video);
        // The last item is kept per pair of ids, so another second id finds nothing.
        QVERIFY(ProgressStore::LastItem(lid, "other").isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestWatched)
#include "test_watched.moc"
