#include "ContentRows.h"
#include "SCourse.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WContent.h"
#include "WExam.h"
#include "WMedia.h"
#include "WSegHead.h"
#include "WSegment.h"

#include <QGraphicsOpacityEffect>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// The course pane with its filter in reach.
class Pane : public SCourse {
public:
    using SCourse::Search;
};

QString Hex(int n) {
    return QString("%1").arg(n, 24, 16, QChar('0'));
}

// What a row must show, worked out from the course as it was written.
struct Expected {
    int number = 0;
    bool accessible = false;
    int gate = 0; // position of the gating exam, 0 for none
};

constexpr int segmentCount = 20;
constexpr int perSegment = 100; // 2,000 items
constexpr int licensedUpTo = 1000;
// The prerequisite exam: item 50 of the sixth segment.
constexpr int examSegment = 5;
constexpr int examItem = 50;

// 20 segments of 100 items: every tenth item hidden (it still takes a
// position), the fifth of each segment of an unknown type (it takes a
// number but makes no row), one prerequisite exam; the licence opens
// positions 1 to 1000. Fills `expected` by position for each row.
QJsonArray MakeCourse(QMap<int, Expected> &expected, int &examPosition) {
    QJsonArray data;
    int position = 0, number = 0, gate = 0;
    for (int s = 0; s < segmentCount; ++s) {
        data.append(QJsonObject{{"type", "seg"},
                                {"stat", 1},
                                {"_id", Hex(++position)},
                                {"name", QString("Part %1").arg(s + 1)}});
        for (int i = 0; i < perSegment; ++i) {
            ++position;
            QJsonObject item{{"_id", Hex(position)},
                             {"stat", i % 10 == 9 ? 0 : 1},
                             {"name", QString("Item %1").arg(position)}};
            if (i == 4) {
                item["type"] = "zzz";
            } else if (s == examSegment && i == examItem) {
                item["type"] = "exm";
                item["exam"] = QJsonObject{{"time", 10}, {"preq", 1}};
            } else {
                item["type"] = i % 3 ? "vid" : "txt";
                item["time"] = 60000;
                item["cdn"] = QJsonArray{1, 0};
            }
            data.append(item);
            if (i % 10 == 9) continue;
            ++number;
            if (i == 4) continue;
            expected[position] = Expected{number, position <= licensedUpTo, gate};
            if (s == examSegment && i == examItem) gate = examPosition = position;
        }
    }
    return data;
}

// 20,000 rows, each named "Item <position>", all licensed, in one of three
// shapes: straight in the pane, each under a segment header of its own, or
// all in one segment. The exams at the third row and at row 10,000 are
// prerequisites. Gives the positions of the two exams and of the last row.
struct LargeCourse {
    QJsonArray data;
    int firstExam = 0, secondExam = 0, last = 0;
};
constexpr int largeRows = 20000;

LargeCourse MakeLargeCourse(const QString &shape) {
    LargeCourse course;
    int position = 0;
    if (shape == "one segment")
        course.data.append(
            QJsonObject{{"type", "seg"}, {"stat", 1}, {"_id", Hex(++position)}, {"name", "All"}});
    for (int n = 1; n <= largeRows; ++n) {
        if (shape == "headers")
            course.data.append(QJsonObject{{"type", "seg"},
                                           {"stat", 1},
                                           {"_id", Hex(++position)},
                                           {"name", QString("Part %1").arg(n)}});
        ++position;
        QJsonObject item{
            {"_id", Hex(position)}, {"stat", 1}, {"name", QString("Item %1").arg(position)}};
        if (n == 3 || n == largeRows / 2) {
            item["type"] = "exm";
            item["exam"] = QJsonObject{{"time", 10}, {"preq", 1}};
            (n == 3 ? course.firstExam : course.secondExam) = position;
        } else {
            item["type"] = n % 3 ? "vid" : "txt";
            item["time"] = 60000;
            item["cdn"] = QJsonArray{1, 0};
        }
        course.data.append(item);
    }
    course.last = position;
    return course;
}

// On screen: shown and not scrolled out of the pane's sight.
bool Shown(QWidget *widget) {
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

int Position(WContent *row) {
    return row->findChild<QLabel *>("name")->toolTip().mid(5).toInt();
}

// The rows of the segment's body, in the order they stand.
QList<WContent *> BodyRows(WSegment *segment) {
    QList<WContent *> rows;
    for (int i = 0; i < segment->bodyLayout->count(); ++i)
        if (auto *row = qobject_cast<WContent *>(segment->bodyLayout->itemAt(i)->widget()))
            rows << row;
    return rows;
}
} // namespace

class TestCoursePane : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;
    Pane *pane = nullptr;
    QMap<int, Expected> expected; // by position
    int examPosition = 0;
    QTemporaryDir folder;

    QList<WSegment *> Segments() { return pane->List()->findChildren<WSegment *>(); }
    WContent *RowAt(int position) {
        for (WContent *row : pane->List()->findChildren<WContent *>())
            if (Position(row) == position) return row;
        return nullptr;
    }
    // The segment made last that is on show.
    WSegment *LastSegment() {
        WSegment *found = nullptr;
        for (WSegment *segment : Segments())
            if (Shown(segment)) found = segment;
        return found;
    }
    // No place-holder of rows not made yet is in sight: a plain widget that
    // stands in the list or in a segment's body.
    bool NothingBlank() {
        QList<QWidget *> lists{pane->List()};
        for (WSegment *segment : Segments())
            lists << segment->body;
        for (QWidget *list : lists)
            for (QWidget *child :
                 list->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (QByteArray(child->metaObject()->className()) == "QWidget" && Shown(child))
                    return false;
        return true;
    }
    // Every row of the segment stands in order with its number, access
    // and gate; there is one for each item that makes a row.
    void CheckSegment(int index) {
        const int first = index * (perSegment + 1) + 2;
        QList<int> positions;
        for (int p = first; p < first + perSegment; ++p)
            if (expected.contains(p)) positions << p;
        // The rows past the first screenfuls follow on later turns.
        QTRY_COMPARE(BodyRows(Segments()[index]).size(), positions.size());
        const QList<WContent *> rows = BodyRows(Segments()[index]);
        for (int i = 0; i < rows.size(); ++i) {
            WContent *row = rows[i];
            const Expected want = expected[positions[i]];
            QCOMPARE(Position(row), positions[i]);
            // Read without the direction marks that hold the number together.
            QCOMPARE(row->findChild<QLabel *>("name")
                         ->text()
                         .remove(QChar(0x200E))
                         .remove(QChar(0x200F)),
                     QString("%1. Item %2").arg(want.number).arg(positions[i]));
            QCOMPARE(row->accessible, want.accessible);
            QCOMPARE(bool(qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect())),
                     !want.accessible);
            QCOMPARE(row->gate ? Position(row->gate) : 0, want.gate);
            QVERIFY(row->isVisibleTo(pane));
            // A row that cannot be opened says so, and why, before a click.
            CheckLock(row, want);
        }
    }
    void CheckLock(WContent *row, const Expected &want) {
        const bool gated = want.gate && !static_cast<WExam *>(RowAt(want.gate))->passed;
        const bool locked = !want.accessible || gated;
        QCOMPARE(row->lockIcon && row->lockIcon->isVisibleTo(row), locked);
        QCOMPARE(row->lockReason && row->lockReason->isVisibleTo(row), locked);
        if (!locked) return;
        QCOMPARE(row->lockReason->text(), row->LockReason());
        QCOMPARE(row->lockIcon->toolTip(), row->LockReason());
        // The licence is named first, as the window refuses it first; a
        // gated row names its exam.
        if (!want.accessible)
            QCOMPARE(row->LockReason(), WContent::tr("Locked Licence."));
        else
            QCOMPARE(row->LockReason(), WContent::tr("Locked Exam %1.").arg(ItemName(want.gate)));
    }
    static QString ItemName(int position) { return QString("Item %1").arg(position); }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
    void cleanupTestCase() { delete data; }

    void init() {
        expected.clear();
        const QJsonArray course = MakeCourse(expected, examPosition);
        const QJsonObject info{{"_id", Hex(1)}, {"name", "Large"}};
        const QJsonObject user{
            {"limit", QJsonObject{{Hex(1), QJsonArray{QJsonArray{1, licensedUpTo}}}}}};
        pane = new Pane;
        pane->resize(350, 600);
        pane->Build(QDir(folder.path()), info, course, user);
        QVERIFY(QTest::qWaitForWindowExposed(pane));
    }
    void cleanup() { delete pane; }

    // Unfolding a segment shows its rows numbered across the hidden items
    // and the unknown one, licensed or dimmed by position, gated by the
    // exam of an earlier segment that is still folded.
    void unfoldShowsRows_data() {
        QTest::addColumn<int>("segment");
        QTest::newRow("first") << 0;
        QTest::newRow("the exam's own") << examSegment;
        QTest::newRow("licence ends inside") << 9;
        QTest::newRow("after the exam, unlicensed") << 14;
        QTest::newRow("last") << segmentCount - 1;
    }
    void unfoldShowsRows() {
        QFETCH(int, segment);
        QCOMPARE(Segments().size(), segmentCount);
        QVERIFY(pane->List()->findChildren<WContent *>().isEmpty()); // all folded
        WSegment *unfolded = Segments()[segment];
        QTest::mouseClick(unfolded->head, Qt::LeftButton);
        QVERIFY(unfolded->body->isVisible());
        CheckSegment(segment);
        if (segment <= examSegment) return;
        // The gate was made in its own segment, which stays folded; unfolding
        // that segment later places its other rows around it.
        WSegment *examHome = Segments()[examSegment];
        QCOMPARE(BodyRows(examHome).size(), 1);
        QVERIFY(examHome->body->isHidden());
        QTest::mouseClick(examHome->head, Qt::LeftButton);
        CheckSegment(examSegment);
        QCOMPARE(RowAt(examPosition), BodyRows(unfolded).first()->gate);
        QCOMPARE(pane->List()->findChildren<WExam *>().size(), 1);
    }

    // Passing the prerequisite exam takes the lock off the rows it gates at
    // once; the rows the licence does not open stay locked.
    void passingTheExamUnlocks() {
        constexpr int gatedSegment = 7, unlicensedSegment = 14;
        for (int segment : {examSegment, gatedSegment, unlicensedSegment})
            QTest::mouseClick(Segments()[segment]->head, Qt::LeftButton);
        CheckSegment(gatedSegment);
        CheckSegment(unlicensedSegment);
        auto *exam = static_cast<WExam *>(RowAt(examPosition));
        QVERIFY(!exam->lockReason || exam->lockReason->isHidden());
        exam->SetPassed(true);
        for (int segment : {gatedSegment, unlicensedSegment})
            for (WContent *row : BodyRows(Segments()[segment]))
                CheckLock(row, expected[Position(row)]);
        WContent *opened = BodyRows(Segments()[gatedSegment]).first();
        QVERIFY(opened->lockIcon->isHidden());
        QVERIFY(opened->LockReason().isEmpty());
        QVERIFY(BodyRows(Segments()[unlicensedSegment]).first()->lockIcon->isVisibleTo(pane));
        exam->SetPassed(false);
        QVERIFY(opened->lockIcon->isVisibleTo(opened));
    }

    // A course of 20,000 rows makes what comes into sight, whatever its
    // shape: its top at once, its end when scrolled to, a gate far away
    // without the rows around it, and the row a search finds.
    void largeCourseStaysLazy_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("rows in the pane") << "rows";
        QTest::newRow("a segment per row") << "headers";
        QTest::newRow("one long segment") << "one segment";
    }
    void largeCourseStaysLazy() {
        QFETCH(QString, shape);
        const LargeCourse course = MakeLargeCourse(shape);
        const QJsonObject info{{"_id", Hex(1)}, {"name", "Very large"}};
        const QJsonObject user{
            {"limit", QJsonObject{{Hex(1), QJsonArray{QJsonArray{1, course.last}}}}}};
        pane->Build(QDir(folder.path()), info, course.data, user);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the 2,000-item course
        // Rows and segments made stay within a few blocks around the sight.
        const int bound = 6 * ContentRows::chunk;
        const auto rowsMade = [this] { return pane->List()->findChildren<WContent *>().size(); };
        const auto segmentsMade = [this] { return Segments().size(); };
        QVERIFY(rowsMade() <= bound);
        QVERIFY(segmentsMade() <= bound);
        if (shape == "one segment") QTest::mouseClick(Segments().first()->head, Qt::LeftButton);
        if (shape == "headers")
            QTRY_VERIFY(!Segments().isEmpty() && Shown(Segments().first()->head));
        else
            QTRY_VERIFY(Shown(RowAt(shape == "rows" ? 1 : 2)));
        QTRY_VERIFY(NothingBlank());

        // The end: the scroll bar reaches it, and the rows there are made.
        QScrollBar *bar = pane->Scroll()->verticalScrollBar();
        const auto atEnd = [bar] {
            bar->setValue(bar->maximum());
            return bar->value() == bar->maximum();
        };
        if (shape == "headers") {
            // The last header, then its row once it unfolds.
            WSegment *last = nullptr;
            QTRY_VERIFY(atEnd() && (last = LastSegment()) && Shown(last->head) &&
                        last->head->findChild<QLabel *>("name")->toolTip() ==
                            QString("Part %1").arg(largeRows));
            QTest::mouseClick(last->head, Qt::LeftButton);
        }
        QTRY_VERIFY(atEnd() && Shown(RowAt(course.last)));
        QTRY_VERIFY(NothingBlank());
        QVERIFY(rowsMade() <= 2 * bound);
        QVERIFY(segmentsMade() <= 2 * bound);
        WContent *last = RowAt(course.last);
        QCOMPARE(
            last->findChild<QLabel *>("name")->text().remove(QChar(0x200E)).remove(QChar(0x200F)),
            QString("%1. Item %2").arg(largeRows).arg(course.last));
        // Its gate was made on its own, out of sight.
        QVERIFY(last->gate);
        QCOMPARE(Position(last->gate), course.secondExam);
        QVERIFY(!last->gate->isVisibleTo(pane));

        // A search shows that gate in its own place, as the same row, with
        // its own gate once it stands there.
        pane->Search(QString("item %1").arg(course.secondExam));
        if (shape == "headers") {
            WSegment *home = nullptr;
            QTRY_VERIFY((home = LastSegment()) && Shown(home->head));
            QCOMPARE(home->head->findChild<QLabel *>("name")->toolTip(),
                     QString("Part %1").arg(largeRows / 2));
            QTest::mouseClick(home->head, Qt::LeftButton);
        }
        QTRY_VERIFY(Shown(last->gate));
        QCOMPARE(RowAt(course.secondExam), last->gate);
        QVERIFY(last->gate->gate);
        QCOMPARE(Position(last->gate->gate), course.firstExam);
        int shown = 0;
        for (WContent *row : pane->List()->findChildren<WContent *>())
            shown += row->isVisibleTo(pane);
        QCOMPARE(shown, 1);
        pane->Search(QString());
        QTRY_VERIFY(NothingBlank());
        QVERIFY(rowsMade() <= 3 * bound);
    }

    // A search finds rows that are not made yet; those made later follow it,
    // and clearing it shows them all again.
    void searchReachesFoldedRows() {
        const int position = 17 * (perSegment + 1) + 2 + 33; // in the 18th segment
        pane->Search(QString("item %1").arg(position));
        const QList<WSegment *> segments = Segments();
        for (int i = 0; i < segmentCount; ++i)
            QCOMPARE(segments[i]->isHidden(), i != 17);
        QTest::mouseClick(segments[17]->head, Qt::LeftButton);
        int shown = 0;
        for (WContent *row : BodyRows(segments[17]))
            if (row->isVisibleTo(pane)) {
                ++shown;
                QCOMPARE(Position(row), position);
            }
        QCOMPARE(shown, 1);
        pane->Search(QString());
        for (WSegment *s : segments)
            QVERIFY(!s->isHidden());
        CheckSegment(17);
    }

    // The next and the previous media item a desktop's media controls step
    // to: past text pages, hidden and unlicensed items, never into what an
    // exam not passed yet gates; a row in a folded segment is made and its
    // segment unfolded.
    void mediaNear_data() {
        QTest::addColumn<int>("from");      // position of the row on show
        QTest::addColumn<int>("direction"); // 1 next, -1 previous
        QTest::addColumn<bool>("passed");   // the exam passed meanwhile
        const auto at = [](int segment, int item) { return segment * (perSegment + 1) + 2 + item; };
        QTest::newRow("next past a page and an unknown item") << at(0, 2) << 1 << false;
        QTest::newRow("next past a hidden item") << at(0, 8) << 1 << false;
        QTest::newRow("into a folded segment") << at(0, 98) << 1 << false;
        QTest::newRow("not behind the exam") << at(examSegment, 47) << 1 << false;
        QTest::newRow("behind the exam once passed") << at(examSegment, 47) << 1 << true;
        QTest::newRow("previous out of the gated part") << at(examSegment + 2, 1) << -1 << false;
        QTest::newRow("none before the first") << at(0, 1) << -1 << false;
        QTest::newRow("not past the licence") << at(9, 88) << 1 << true;
    }
    void mediaNear() {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(bool, passed);
        const auto segmentOf = [](int position) { return (position - 1) / (perSegment + 1); };
        // What the course says, worked out from how it was written.
        const auto media = [&](int position) {
            const int segment = segmentOf(position);
            const int item = position - (segment * (perSegment + 1) + 2);
            return item >= 0 && item % 10 != 9 && item != 4 && item % 3 != 0 &&
                   !(segment == examSegment && item == examItem);
        };
        int want = 0;
        const int last = segmentCount * (perSegment + 1);
        for (int p = from + direction; p >= 1 && p <= last && !want; p += direction)
            if (media(p) && p <= licensedUpTo && (passed || p < examPosition)) want = p;

        const auto unfold = [this](int segment) {
            if (!Segments()[segment]->expanded)
                QTest::mouseClick(Segments()[segment]->head, Qt::LeftButton);
        };
        if (passed) {
            unfold(examSegment);
            QTRY_VERIFY(RowAt(examPosition));
            static_cast<WExam *>(RowAt(examPosition))->passed = true;
        }
        unfold(segmentOf(from));
        QTRY_VERIFY(RowAt(from));
        WContent *row = RowAt(from);
        QCOMPARE(pane->HasMediaNear(row, direction), want != 0);
        const int made = pane->List()->findChildren<WContent *>().size();
        WContent *found = pane->MediaNear(row, direction);
        if (!want) {
            QVERIFY(!found);
            QCOMPARE(pane->List()->findChildren<WContent *>().size(), made);
            return;
        }
        QVERIFY(found);
        QCOMPARE(Position(found), want);
        QVERIFY(qobject_cast<WMedia *>(found));
        QVERIFY(found->accessible);
        QVERIFY(found->segment->expanded);
        QTRY_VERIFY(found->isVisibleTo(pane));
    }
};

QTEST_MAIN(TestCoursePane)
#include "test_course_pane.moc"
