#include "ExamRules.h"

#include <QRandomGenerator>
#include <QStringList>
#include <cmath>

namespace ExamRules {

const char *const noConnection = "› ارتباط با سرور برقرار نشد.";
const char *const timeOver = "› زمان آزمون پایان یافت.";
// The description may carry an exam or a question the view cannot run.
const char *const noQuestions = "› این آزمون سوالی ندارد.";
const char *const noOptions = "› این سوال گزینه‌ای ندارد.";

int Percent(int correct, int questions) {
    if (questions <= 0) return 0;
    return static_cast<int>(std::floor(correct * 100.0 / questions + 0.5));
}

bool Passes(int correct, int questions, int mark) {
    return Percent(correct, questions) >= mark;
}

int Correct(const QVector<int> &chosen) {
    int correct = 0;
    for (int option : chosen)
        if (option == 0) ++correct;
    return correct;
}

QVector<int> Shuffle(int options, QRandomGenerator &random) {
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
        if (chosen[i] < 0) continue;
        record.append(exam.questions[i].id);
        record.append(static_cast<char>(qMin(chosen[i], 255)));
    }
    return record;
}

QString Clock(qint64 seconds) {
    seconds = qMax<qint64>(0, seconds);
    return QString("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QChar('0'))
        .arg(seconds % 3600 / 60, 2, 10, QChar('0'))
        .arg(seconds % 60, 2, 10, QChar('0'));
}

QString Countdown(qint64 s) {
    QString text;
    if (s >= 86401) text += QString("%1d/").arg(s / 86400);
    if (s > 3600) text += QString("%1:").arg(s % 86400 / 3600);
    if (s > 60) text += QString("%1:").arg(s % 3600 / 60);
    return text + QString::number(s % 60);
}

QString CountdownText(qint64 seconds) {
    return QString("› شرکت مجدد در آزمون پس از: %1").arg(Countdown(seconds));
}

QString WaitText(int minutes) {
    if (minutes >= 1441) return QString("%1 روز").arg(qRound(minutes / 1440.0));
    if (minutes >= 61) return QString("%1 ساعت").arg(qRound(minutes / 60.0));
    return QString("%1 دقیقه").arg(minutes);
}

QString Conditions(const ExamItem &exam) {
    QStringList parts;
    if (exam.passed)
        parts << QString("<span style='white-space: nowrap; color: #098;'>%1 گذرانده شده</span>")
                     .arg(QChar(0xE004));
    if (exam.prerequisite)
        parts << QString("<span style='white-space: nowrap; color: #B05;'>%1 پیش نیاز مطالب "
                         "بعدی</span>")
                     .arg(QChar(0xE001));
    if (exam.mark > 0)
        parts << QString("<span style='white-space: nowrap'>%1 حداقل درصد صحیح: %2</span>")
                     .arg(QChar(0xE002))
                     .arg(exam.mark);
    if (exam.time > 0)
        parts << QString("<span style='white-space: nowrap'>%1 مدت آزمون: %2 دقیقه</span>")
                     .arg(QChar(0xE000))
                     .arg(exam.time);
    if (exam.wait > 0)
        parts << QString("<span style='white-space: nowrap'>%1 شرکت مجدد: %2</span>")
                     .arg(QChar(0xE003))
                     .arg(WaitText(exam.wait));
    return parts.join("     ");
}

QString ResultText(bool passed, int correct, int questions) {
    return passed ? QString("<div style='color:#098'>› پاسخ صحیح به %1 از %2 سوال، حداقل نمره "
                            "کسب شد.</div>")
                        .arg(correct)
                        .arg(questions)
                  : QString("<div style='color:#B05'>› پاسخ صحیح به %1 از %2 سوال، حداقل نمره "
                            "کسب نشد.</div>")
                        .arg(correct)
                        .arg(questions);
}

qint64 Remaining(int waitMinutes, qint64 attemptTime, qint64 now) {
    return waitMinutes * 60LL + attemptTime - now;
}

qint64 AttemptTimeFor(int waitMinutes, qint64 secondsLeft, qint64 now) {
    return now - (waitMinutes * 60LL - secondsLeft);
}

} // namespace ExamRules
