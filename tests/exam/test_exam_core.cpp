// The exam's rules without widgets: marking, the result record, the texts,
// and an attempt's life (start rule, time limit, retake wait, report) on a
// settable clock with the attempt time in a real store.

#include "ExamClock.h"
#include "ExamItem.h"
#include "ExamRules.h"
#include "ExamRunner.h"
#include "ProgressStore.h"
#include "Store.h"
#include "TestSupport.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {
// Fixed starting time for the settable clock; retakeWait expects the stored attempt time to equal
// exactly this value.
constexpr qint64 start = 1800000000;

// Pads n to 24 lowercase hex digits with zeros; QByteArray::fromHex turns such an id into 12
// bytes, which is the size saneConditions expects for exam.id.
QString Id(int n) {
    return QString("%1").arg(n, 24, 16, QChar('0'));
}

// An exam of n questions with two options each.
QJsonObject Element(int questions, const QJsonObject &conditions, int id) {
    // Question ids start at 0x100 so they never match the exam ids 0xE0 and 0xE1; the tests pass
    // with option 0 and fail with option 1.
    QJsonArray items;
    for (int i = 0; i < questions; ++i)
        items.append(QJsonObject{{"_id", Id(0x100 + i)},
                                 {"desc", QString("Q%1").arg(i)},
                                 {"opts", QJsonArray{"yes", "no"}}});
    return {
        {"_id", Id(id)}, {"type", "exm"}, {"name", "Quiz"}, {"exam", conditions}, {"items", items}};
}

// passed is handed to FromJson as the exam's earlier result; tests pass id 0xE1 when the runner
// must see a different exam, because reopening the same id behaves differently (see
// emptyAndReopened).
ExamItem Exam(int questions, const QJsonObject &conditions, bool passed = false, int id = 0xE0) {
    return ExamItem::FromJson(Element(questions, conditions, id), passed);
}
} // namespace

class TestExamCore : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    // Every ExamRunner reads time from this clock, so Advance moves attempts, limits and waits
    // forward without waiting in real time.
    std::unique_ptr<SettableExamClock> clock;

    // The texts come from the catalogues the program ships.
    std::unique_ptr<QTranslator> catalogue;
    // The previous translator is removed first so that only one catalogue is installed at a time;
    // QVERIFY inside a helper returns only from the helper.
    void Use(const QString &language) {
        if (catalogue) QCoreApplication::removeTranslator(catalogue.get());
        catalogue = std::make_unique<QTranslator>();
        QVERIFY(catalogue->load(":/qm/" + language));
        QCoreApplication::installTranslator(catalogue.get());
    }

private slots:
    // Farsi is the default for the whole run; texts and retakeWait compare Farsi strings, and the
    // tests that switch language restore Farsi with a scope guard.
    void initTestCase() { Use("Farsi"); }
    // A new temporary data directory and store for each test means LastAttempt has no record until
    // a test writes one.
    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        clock = std::make_unique<SettableExamClock>(start);
    }
    // The default database connection is closed before its temporary directory is removed.
    void cleanup() {
        clock.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    void marking_data() {
        QTest::addColumn<int>("correct");
        QTest::addColumn<int>("questions");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("passes");
        // Percent rounds half up, and Passes compares the percent with the mark inclusively: 5 of
        // 8 is 62.5, which gives 63 and meets a mark of 63.
        QTest::newRow("half of two, exactly the mark") << 1 << 2 << 50 << 50 << true;
        QTest::newRow("two of three rounds to 67") << 2 << 3 << 50 << 67 << true;
        QTest::newRow("one of three rounds to 33") << 1 << 3 << 50 << 33 << false;
        QTest::newRow("half up: 5 of 8 is 62.5") << 5 << 8 << 63 << 63 << true;
        QTest::newRow("mark 0 passes with nothing right") << 0 << 4 << 0 << 0 << true;
        // With zero questions Percent returns 0 rather than dividing, and a mark of 1 then fails.
        QTest::newRow("no questions: 0, no division") << 0 << 0 << 1 << 0 << false;
    }
    void marking() {
        QFETCH(int, correct);
        QFETCH(int, questions);
        QFETCH(int, mark);
        QFETCH(int, percent);
        QFETCH(bool, passes);
        QCOMPARE(ExamRules::Percent(correct, questions), percent);
        QCOMPARE(ExamRules::Passes(correct, questions, mark), passes);
    }

    // Unanswered questions count as wrong and stay out of the record.
    void recordBytes() {
        const ExamItem exam = Exam(3, {{"mark", 50}});
        // Choices {0, -1, 1}: the skipped second question leaves no bytes, and each answered
        // question adds its 12-byte id followed by one byte equal to the chosen option.
        const QByteArray record = ExamRules::Record(exam, {0, -1, 1});
        QCOMPARE(record.toHex(), (QByteArray::fromHex(Id(0xE0).toLatin1()) + '\x01' +
                                  QByteArray::fromHex(Id(0x100).toLatin1()) + '\x00' +
                                  QByteArray::fromHex(Id(0x102).toLatin1()) + '\x01')
                                     .toHex());
        // With nothing answered only the 12-byte exam id and its single following byte remain, 13
        // in all.
        QCOMPARE(ExamRules::Record(exam, {-1, -1, -1}).size(), 13);
    }

    void countdown_data() {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The expected strings are exact outputs of Countdown; 90061 = 86400 + 3600 + 60 + 1 gives
        // one of each unit, "1d/1:1:1".
        QTest::newRow("a day, an hour, a minute, a second") << qint64(90061) << "1d/1:1:1";
        QTest::newRow("exactly an hour") << qint64(3600) << "0:0";
        QTest::newRow("an hour and a half") << qint64(5400) << "1:30:0";
        QTest::newRow("exactly a day") << qint64(86400) << "0:0:0";
        QTest::newRow("a minute") << qint64(60) << "0";
        QTest::newRow("61 seconds") << qint64(61) << "1:1";
    }
    void countdown() {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(ExamRules::Countdown(seconds), text);
    }

    // Spans of time in words with their units, pluralised as each language
    // does, from the real catalogues.
    void durations_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("en one second") << "English" << qint64(1) << "1 second";
        QTest::newRow("en seconds") << "English" << qint64(45) << "45 seconds";
        QTest::newRow("en minutes") << "English" << qint64(180) << "3 minutes";
        QTest::newRow("en all units") << "English" << qint64(3661) << "1 hour, 1 minute, 1 second";
        // 2 days, 3 hours and 59 seconds: the 59 seconds do not appear once days are shown.
        QTest::newRow("en days keep hours only")
            << "English" << qint64(2 * 86400 + 3 * 3600 + 59) << "2 days, 3 hours";
        QTest::newRow("en nothing left") << "English" << qint64(0) << "0 seconds";
        QTest::newRow("fa") << "Farsi" << qint64(5400) << "1 ساعت و 30 دقیقه";
        // The Arabic rows cover three different plural forms, for 2, 3 and 11.
        QTest::newRow("ar two") << "Arabic" << qint64(2) << "ثانيتان";
        QTest::newRow("ar few") << "Arabic" << qint64(180) << "3 دقائق";
        QTest::newRow("ar many") << "Arabic" << qint64(11 * 60) << "11 دقيقة";
    }
    void durations() {
        QFETCH(QString, language);
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        Use(language);
        // The guard puts Farsi back even if the comparison fails.
        const auto back = qScopeGuard([this] { Use("Farsi"); });
        QCOMPARE(ExamRules::Duration(seconds), text);
    }

    // Every line of the view in the interface's language, none in another.
    void textsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("conditions");
        QTest::newRow("English")
            << "English"
            << "› You can take the exam again in 1 hour, 30 minutes."
            << "Minimum correct: 50%|Duration: 10 minutes|Retake after: 2 hours";
        QTest::newRow("Farsi") << "Farsi"
                               << "› شرکت مجدد در آزمون پس از: 1 ساعت و 30 دقیقه"
                               << "حداقل درصد صحیح: 50|مدت آزمون: 10 دقیقه|شرکت مجدد: 2 ساعت";
    }
    void textsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, countdown);
        QFETCH(QString, conditions);
        Use(language);
        const auto back = qScopeGuard([this] { Use("Farsi"); });
        // 5400 seconds is an hour and a half, which the countdown line writes as two units.
        QCOMPARE(ExamRules::CountdownText(5400), countdown);
        const QString all =
            ExamRules::Conditions(Exam(1, {{"mark", 50}, {"time", 10}, {"wait", 90}}));
        for (const QString &part : conditions.split('|'))
            QVERIFY2(all.contains(part), qPrintable(all));
        // The passed and failed result texts and four fixed message keys are checked along with
        // the conditions.
        QStringList lines{all, ExamRules::ResultText(true, 1, 2),
                          ExamRules::ResultText(false, 1, 2)};
        for (const char *key : {ExamRules::noConnection, ExamRules::timeOver,
                                ExamRules::noQuestions, ExamRules::noOptions})
            lines << ExamRules::Text(key);
        const bool farsi = language == "Farsi";
        for (const QString &line : lines) {
            // A key left untranslated, or a text of the other language.
            const QString plain = QString(line).remove(QRegularExpression("<[^>]*>"));
            // Matches the shape of an untranslated key, such as "Exam " followed by a capital
            // letter, or a unit name followed by a number.
            static const QRegularExpression key("Exam [A-Z]|(Days|Hours|Minutes|Seconds) \\d");
            QVERIFY2(!plain.contains(key), qPrintable(plain));
            bool latin = false, arabicScript = false;
            for (const QChar c : plain) {
                latin |= c.script() == QChar::Script_Latin;
                arabicScript |= c.script() == QChar::Script_Arabic;
            }
            // A Farsi line must contain Arabic-script letters and no Latin ones; an English line
            // the reverse.
            QVERIFY2(farsi ? !latin && arabicScript : latin && !arabicScript, qPrintable(plain));
        }
    }

    void texts() {
        // Hours are not wrapped into days: 360000 seconds prints as 100 hours.
        QCOMPARE(ExamRules::Clock(600), QString("00:10:00"));
        QCOMPARE(ExamRules::Clock(360000), QString("100:00:00"));
        // WaitText takes minutes: 1441 shows as 1 day, 90 rounds to 2 hours, 61 to 1 hour, and
        // exactly 60 stays 60 minutes.
        QCOMPARE(ExamRules::WaitText(1441), QString("1 روز"));
        QCOMPARE(ExamRules::WaitText(90), QString("2 ساعت"));
        QCOMPARE(ExamRules::WaitText(61), QString("1 ساعت"));
        QCOMPARE(ExamRules::WaitText(60), QString("60 دقیقه"));
        const QString all = ExamRules::Conditions(
            Exam(1, {{"mark", 50}, {"time", 10}, {"wait", 90}, {"preq", 1}}, true));
        // Passed, prerequisite, mark, time, wait: each with its glyph, in that order.
        int last = -1;
        // indexOf returns -1 for a missing glyph, which fails the check because last starts at -1;
        // each glyph must also come after the one before it.
        for (ushort glyph : {0xE004, 0xE001, 0xE002, 0xE000, 0xE003}) {
            const int at = all.indexOf(QChar(glyph));
            QVERIFY2(at > last, qPrintable(QString::number(glyph, 16)));
            last = at;
        }
        // The five parts are joined by four separators of exactly this form.
        QCOMPARE(all.count("</span>     <span"), 4);
        // An exam with no conditions produces an empty string, not an empty heading.
        QVERIFY(ExamRules::Conditions(Exam(1, {})).isEmpty());
    }

    void shuffle() {
        // The fixed seed 7 makes the 500 draws the same on every run.
        QRandomGenerator random(7);
        QSet<QVector<int>> seen;
        for (int i = 0; i < 500; ++i) {
            // For argument 2 the result must be a permutation of 0..3; 500 draws are enough to
            // expect all 4! = 24 orders.
            QVector<int> cells = ExamRules::Shuffle(2, random);
            seen << cells;
            std::sort(cells.begin(), cells.end());
            QCOMPARE(cells, QVector<int>({0, 1, 2, 3}));
        }
        QCOMPARE(seen.size(), 24); // every order of the four cells turns up
        // For argument 6 the expected length is 6.
        QCOMPARE(ExamRules::Shuffle(6, random).size(), 6);
    }

    // Values the service should not send still make a usable exam.
    void saneConditions_data() {
        QTest::addColumn<QJsonObject>("conditions");
        QTest::addColumn<int>("mark");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("wait");
        // Negative values become 0.
        QTest::newRow("negative") << QJsonObject{{"mark", -5}, {"time", -1}, {"wait", -30}} << 0
                                  << 0 << 0;
        // The mark is capped at 100, and time and wait at ExamItem::maxMinutes.
        QTest::newRow("huge") << QJsonObject{{"mark", 1e12}, {"time", 1e15}, {"wait", 4e9}} << 100
                              << ExamItem::maxMinutes << ExamItem::maxMinutes;
        // A string, an array or a bool where a number belongs is read as 0.
        QTest::newRow("not numbers")
            << QJsonObject{{"mark", "x"}, {"time", QJsonArray{}}, {"wait", true}} << 0 << 0 << 0;
    }
    void saneConditions() {
        QFETCH(QJsonObject, conditions);
        const ExamItem exam = Exam(1, conditions);
        QTEST(exam.mark, "mark");
        QTEST(exam.time, "time");
        QTEST(exam.wait, "wait");
        // The id survives bad conditions as 12 bytes decoded from the 24 hex digits.
        QCOMPARE(exam.id.size(), 12);
    }

    // With a limit of one minute the attempt runs 61 seconds and ends
    // itself, timed out, marked and reported.
    void timeLimitEndsAttempt() {
        ExamRunner runner(clock.get());
        QSignalSpy reported(&runner, &ExamRunner::Reported);
        // A limit of 1 minute with two questions; answering the first with option 0 gives 50%,
        // which meets the mark.
        QVERIFY(runner.Open(Exam(2, {{"mark", 50}, {"time", 1}})));
        runner.Start();
        QVERIFY(runner.Active());
        QCOMPARE(runner.TimeText(), QString("00:01:00"));
        runner.Choose(0, 0);
        clock->Advance(1);
        // The display lags by one second: after 1 s it still reads 00:01:00 and after 60 s it
        // reads 00:00:01, so the attempt ends only at 61 s.
        QCOMPARE(runner.TimeText(), QString("00:01:00"));
        clock->Advance(59);
        QCOMPARE(runner.TimeText(), QString("00:00:01"));
        QVERIFY(runner.Active());
        clock->Advance(1);
        QVERIFY(!runner.Active());
        QVERIFY(runner.TimedOut());
        QCOMPARE(runner.GetState(), ExamRunner::Passed);
        QCOMPARE(reported.size(), 1);
        // The Reported signal's third argument is true for this timed-out attempt.
        QCOMPARE(reported[0][2].toBool(), true);
        // Without a limit nothing ends the attempt.
        QVERIFY(runner.Open(Exam(1, {}, false, 0xE1)));
        runner.Start();
        clock->Advance(3600);
        QVERIFY(runner.Active());
    }

    // A failed attempt with a 90-minute wait counts down from 1:30:0; an
    // exam opened again later resumes from the stored attempt time.
    void retakeWait() {
        // A mark of 100 with option 1 chosen fails the attempt, and the 90-minute wait is 5400
        // seconds.
        const ExamItem exam = Exam(2, {{"mark", 100}, {"wait", 90}});
        {
            ExamRunner runner(clock.get());
            QSignalSpy reported(&runner, &ExamRunner::Reported);
            runner.Open(exam);
            runner.Start();
            runner.Choose(0, 1);
            runner.End();
            QCOMPARE(runner.GetState(), ExamRunner::Waiting);
            QVERIFY(reported.isEmpty()); // a failure of an offline exam goes nowhere
            QCOMPARE(runner.CountdownText(),
                     QString("› شرکت مجدد در آزمون پس از: 1 ساعت و 30 دقیقه"));
            // The failed attempt's time is written to the store and equals the clock at the moment
            // End was called.
            QCOMPARE(ProgressStore::LastAttempt(exam.id), start);
            clock->Advance(1);
            QCOMPARE(runner.CountdownText(),
                     QString("› شرکت مجدد در آزمون پس از: 1 ساعت و 29 دقیقه و 59 ثانیه"));
        }
        // Together with the earlier 1 second, 5300 seconds have passed, so 5400 - 5300 = 100
        // seconds of wait remain.
        clock->Advance(5399 - 100);
        // A new runner holds no memory of the first one, so its Waiting state can come only from
        // the stored attempt time.
        ExamRunner again(clock.get());
        again.Open(exam);
        QCOMPARE(again.GetState(), ExamRunner::Waiting);
        QCOMPARE(again.WaitLeft(), qint64(100));
        clock->Advance(99);
        QCOMPARE(again.CountdownText(), QString("› شرکت مجدد در آزمون پس از: 1 ثانیه"));
        QCOMPARE(again.GetState(), ExamRunner::Waiting);
        // When the wait reaches 0 the state turns to Ready by itself, and the old result is not
        // shown.
        clock->Advance(1);
        QCOMPARE(again.GetState(), ExamRunner::Ready);
        QVERIFY(!again.ResultShown());
    }

    // An online exam asks the service first: 0 starts at once, 600 stores
    // the attempt time so that exactly 600 seconds remain, a network error
    // leaves "Start" for another try.
    void startRule() {
        // With online set, Start emits WaitAsked carrying the exam id and waits in Asking until
        // WaitAnswered arrives.
        const ExamItem exam = Exam(1, {{"wait", 10}, {"online", 1}});
        ExamRunner runner(clock.get());
        QSignalSpy asked(&runner, &ExamRunner::WaitAsked);
        runner.Open(exam);
        runner.Start();
        QCOMPARE(runner.GetState(), ExamRunner::Asking);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][0].toByteArray(), exam.id);
        // A non-zero first argument returns the runner to Ready with ConnectionFailed set; the
        // next Start clears the flag and asks again.
        runner.WaitAnswered(99, 0);
        QCOMPARE(runner.GetState(), ExamRunner::Ready);
        QVERIFY(runner.ConnectionFailed());
        runner.Start();
        QVERIFY(!runner.ConnectionFailed());
        // A remaining time of 600 is stored as an attempt time chosen so that Remaining, computed
        // from the 10-minute wait and the clock, gives exactly 600.
        runner.WaitAnswered(0, 600);
        QCOMPARE(runner.GetState(), ExamRunner::Waiting);
        QCOMPARE(ExamRules::Remaining(exam.wait, ProgressStore::LastAttempt(exam.id), clock->Now()),
                 600);
        clock->Advance(600);
        QCOMPARE(runner.GetState(), ExamRunner::Ready);
        runner.Start();
        // An answer of (0, 0) starts the attempt at once.
        runner.WaitAnswered(0, 0);
        QVERIFY(runner.Active());
    }

    // Who hears of an attempt: online failures and first passes; never an
    // exam passed before, which also starts without asking.
    void reports_data() {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("passedBefore");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("reports");
        // Together with the rows below: an offline exam reports only a pass, an online exam also
        // reports a failure, and an exam passed before reports nothing.
        QTest::newRow("offline pass") << false << false << 0 << 1;
        QTest::newRow("offline failure") << false << false << 1 << 0;
        QTest::newRow("online failure") << true << false << 1 << 1;
        QTest::newRow("passed before") << true << true << 0 << 0;
    }
    void reports() {
        QFETCH(bool, online);
        QFETCH(bool, passedBefore);
        QFETCH(int, answer);
        ExamRunner runner(clock.get());
        QSignalSpy reported(&runner, &ExamRunner::Reported);
        QSignalSpy asked(&runner, &ExamRunner::WaitAsked);
        runner.Open(Exam(1, {{"mark", 100}, {"online", online ? 1 : 0}}, passedBefore));
        runner.Start();
        // Only an online exam that has not been passed asks first; passing (0, 0) lets it start.
        if (online && !passedBefore) runner.WaitAnswered(0, 0);
        QCOMPARE(asked.size(), online && !passedBefore ? 1 : 0);
        runner.Choose(0, answer);
        runner.End();
        QTEST(int(reported.size()), "reports");
        // passed stays true once set, and otherwise becomes true only when the single question is
        // answered with option 0.
        QCOMPARE(runner.Exam().passed, passedBefore || answer == 0);
    }

    // An exam without questions cannot start; the same exam opened again
    // only clears the choices.
    void emptyAndReopened() {
        ExamRunner runner(clock.get());
        // A zero-question exam with id 0xE1 stays inactive after Start.
        runner.Open(Exam(0, {}, false, 0xE1));
        runner.Start();
        QVERIFY(!runner.Active());
        runner.Open(Exam(2, {}));
        runner.Start();
        runner.Choose(1, 0);
        // The spy is attached after Choose, so it counts only the clearing caused by the reopen.
        QSignalSpy cleared(&runner, &ExamRunner::ChoicesCleared);
        // Opening the exam that is already open returns false, keeps the attempt active and resets
        // every choice to -1.
        QVERIFY(!runner.Open(Exam(2, {})));
        QCOMPARE(cleared.size(), 1);
        QCOMPARE(runner.Chosen(), QVector<int>({-1, -1}));
        QVERIFY(runner.Active());
    }
};

// No widgets are used, so the GUI-less main is enough.
QTEST_GUILESS_MAIN(TestExamCore)
#include "test_exam_core.moc"
