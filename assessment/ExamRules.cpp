/*
 * Turns an exam's counts into marks, answer layouts, upload records and the texts the exam view
 * shows. Marking counts option 0 as right, rounds the percentage and compares it with the exam's
 * mark. Shuffle places options in grid cells, and Record packs an attempt for the service. The
 * time helpers format clocks, countdowns and spans, and Remaining and AttemptTimeFor undo each
 * other for the same wait and now. Worded texts are looked up under the "MExam" context, and %n
 * keys take a count that picks the plural form.
 */
#include "ExamRules.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <cmath>

namespace ExamRules {

const char *const passColour = "#076";
const char *const failColour = "#B05";

// The view's fixed texts, by their catalogue keys (context "MExam").
const char *const noConnection = QT_TRANSLATE_NOOP("MExam", "Exam No Connection.");
const char *const timeOver = QT_TRANSLATE_NOOP("MExam", "Exam Time Over.");
// The description may carry an exam or a question the view cannot run.
const char *const noQuestions = QT_TRANSLATE_NOOP("MExam", "Exam No Questions.");
const char *const noOptions = QT_TRANSLATE_NOOP("MExam", "Exam No Options.");

// An n other than -1 fills %n and selects the catalogue's plural form for that count.
static QString Tr(const char *key, int n = -1) {
    return QCoreApplication::translate("MExam", key, nullptr, n);
}

int Percent(int correct, int questions) {
    if (questions <= 0) return 0;
    // Adding 0.5 before the floor rounds halves up: 1 of 8 is 12.5, which gives 13, and 2 of 3 is
    // 66.67, which gives 67.
    return static_cast<int>(std::floor(correct * 100.0 / questions + 0.5));
}

bool Passes(int correct, int questions, int mark) {
    // A mark of 0 passes every attempt, even one of an exam with no questions, whose percentage is
    // 0.
    return Percent(correct, questions) >= mark;
}

int Correct(const QVector<int> &chosen) {
    int correct = 0;
    // Only option 0 scores; -1 and every other index count as wrong.
    for (int option : chosen)
        if (option == 0) ++correct;
    return correct;
}

QVector<int> Shuffle(int options, QRandomGenerator &random) {
    // There are always at least four cells, so three options still get a four-entry result with
    // one cell left over.
    QVector<int> cells(qMax(4, options));
    for (int i = 0; i < cells.size(); ++i)
        cells[i] = i;
    for (int i = cells.size() - 1; i > 0; --i)
        std::swap(cells[i], cells[random.bounded(i + 1)]);
    return cells;
}

QByteArray Record(const ExamItem &exam, const QVector<int> &chosen) {
    QByteArray record = exam.id;
    // One byte holds the count; an exam of more than 255 questions reports 255.
    record.append(static_cast<char>(qMin(Correct(chosen), 255)));
    for (int i = 0; i < chosen.size() && i < exam.questions.size(); ++i) {
        // Unanswered questions are left out, so the record's length varies; the loop also stops at
        // the shorter of the two lists.
        if (chosen[i] < 0) continue;
        record.append(exam.questions[i].id);
        // Each option index is clamped to one byte, so every pair is the question's id plus one
        // byte.
        record.append(static_cast<char>(qMin(chosen[i], 255)));
    }
    return record;
}

QString Clock(qint64 seconds) {
    // Negative input shows as 00:00:00; 3725 seconds gives 01:02:05.
    seconds = qMax<qint64>(0, seconds);
    return QString("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds % 3600 / 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

QString Countdown(qint64 s) {
    QString text;
    // A unit is added only when the value reaches it: 59 gives "59" and 61 gives "1:1".
    if (s >= 86401) text += QString("%1d/").arg(s / 86400);
    if (s > 3600) text += QString("%1:").arg(s % 86400 / 3600);
    if (s > 60) text += QString("%1:").arg(s % 3600 / 60);
    return text + QString::number(s % 60);
}

QString Duration(qint64 s) {
    s = qMax<qint64>(0, s);
    const qint64 days = s / 86400, hours = s % 86400 / 3600, minutes = s % 3600 / 60,
                 seconds = s % 60;
    QStringList parts;
    // Seconds matter only in the last day; a wait of days counts in days and hours.
    if (days) parts << Tr(QT_TRANSLATE_NOOP("MExam", "Days %n"), int(days));
    if (hours) parts << Tr(QT_TRANSLATE_NOOP("MExam", "Hours %n"), int(hours));
    if (minutes && !days) parts << Tr(QT_TRANSLATE_NOOP("MExam", "Minutes %n"), int(minutes));
    // Seconds also stand alone when nothing else was added, so 0 reads as zero seconds instead of
    // an empty string.
    if ((seconds && !days) || parts.isEmpty())
        parts << Tr(QT_TRANSLATE_NOOP("MExam", "Seconds %n"), int(seconds));
    // The separator between units also comes from the catalogue, so each language sets its own.
    return parts.join(Tr(QT_TRANSLATE_NOOP("MExam", "Unit Join")));
}

QString CountdownText(qint64 seconds) {
    return "› " + Tr(QT_TRANSLATE_NOOP("MExam", "Exam Retake In %1.")).arg(Duration(seconds));
}

QString WaitText(int minutes) {
    // Rounded to the nearest whole unit: 1441 minutes is 1 day, 90 minutes is 2 hours, and 60
    // minutes stays 60 minutes.
    if (minutes >= 1441) return Tr(QT_TRANSLATE_NOOP("MExam", "Days %n"), qRound(minutes / 1440.0));
    if (minutes >= 61) return Tr(QT_TRANSLATE_NOOP("MExam", "Hours %n"), qRound(minutes / 60.0));
    return Tr(QT_TRANSLATE_NOOP("MExam", "Minutes %n"), minutes);
}

QString Conditions(const ExamItem &exam) {
    QStringList parts;
    auto add = [&](ushort glyph, const QString &text, const char *colour) {
        // A condition without a colour gets no color rule. Only the text is escaped, and nowrap
        // keeps each glyph with its words.
        const QString style = colour ? QString(" color: %1;").arg(colour) : QString();
        parts << QString("<span style='white-space: nowrap;%1'>%2 %3</span>")
                     .arg(style, QChar(glyph), text.toHtmlEscaped());
    };
    if (exam.passed) add(0xE004, Tr(QT_TRANSLATE_NOOP("MExam", "Exam Passed")), passColour);
    if (exam.prerequisite)
        add(0xE001, Tr(QT_TRANSLATE_NOOP("MExam", "Exam Prerequisite")), failColour);
    // A mark, time or wait of 0 adds nothing, so an exam with no conditions yields an empty
    // string.
    if (exam.mark > 0)
        add(0xE002, Tr(QT_TRANSLATE_NOOP("MExam", "Exam Mark %1")).arg(exam.mark), nullptr);
    if (exam.time > 0)
        add(0xE000,
            Tr(QT_TRANSLATE_NOOP("MExam", "Exam Duration %1"))
                .arg(Tr(QT_TRANSLATE_NOOP("MExam", "Minutes %n"), exam.time)),
            nullptr);
    if (exam.wait > 0)
        add(0xE003, Tr(QT_TRANSLATE_NOOP("MExam", "Exam Wait %1")).arg(WaitText(exam.wait)),
            nullptr);
    return parts.join("     ");
}

QString ResultText(bool passed, int correct, int questions) {
    const QString text =
        passed ? Tr(QT_TRANSLATE_NOOP("MExam", "Exam Pass %1 %2.")).arg(correct).arg(questions)
               : Tr(QT_TRANSLATE_NOOP("MExam", "Exam Fail %1 %2.")).arg(correct).arg(questions);
    return QString("<div style='color:%1'>› %2</div>")
        .arg(passed ? passColour : failColour, text.toHtmlEscaped());
}

QString Text(const char *key) {
    return "› " + Tr(key);
}

qint64 Remaining(int waitMinutes, qint64 attemptTime, qint64 now) {
    // With a 30-minute wait and an attempt at 1000, at now 2200 this gives 1800 + 1000 - 2200 =
    // 600; zero or less means the wait is over.
    return waitMinutes * 60LL + attemptTime - now;
}

qint64 AttemptTimeFor(int waitMinutes, qint64 secondsLeft, qint64 now) {
    // For a 30-minute wait, 600 seconds left and now 2200, this gives 2200 - (1800 - 600) = 1000,
    // which Remaining turns back into 600.
    return now - (waitMinutes * 60LL - secondsLeft);
}

} // namespace ExamRules
