#pragma once

#include "ExamItem.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <array>

class QRandomGenerator;

// The exam's arithmetic and texts, without widgets or timers. Texts come
// from the catalogue of the interface's language (context "MExam").
namespace ExamRules {
// Percentage of right answers, halves rounded up; 0 for an exam without
// questions.
int Percent(int correct, int questions);
// Whether an attempt passes: its percentage reaches the exam's mark.
bool Passes(int correct, int questions, int mark);
// The right answers among the choices: option 0 is the right one, -1 is no
// choice.
int Correct(const QVector<int> &chosen);

// The cells of the 2 × 2 answer grid in a random order: option i goes to
// cell (result[i] / 2, result[i] % 2). Fisher-Yates from the last position
// down. More than four options get more cells, in more rows.
QVector<int> Shuffle(int options, QRandomGenerator &random);

// What the service is told about an attempt: the exam's id, the number of
// right answers, then per answered question its id and the chosen option.
QByteArray Record(const ExamItem &exam, const QVector<int> &chosen);

// "hh:mm:ss" for the time label; hours grow past 99 when they must.
QString Clock(qint64 seconds);
// The retake countdown without leading zeros: 90061 → "1d/1:1:1", 3600 → "0:0".
QString Countdown(qint64 seconds);
// A span of time in words, with units: "1 hour, 29 minutes, 59 seconds";
// days leave out minutes and seconds.
QString Duration(qint64 seconds);
// The whole countdown line shown under the result.
QString CountdownText(qint64 seconds);
// The wait of the header: days from 1441 minutes, hours from 61, else minutes.
QString WaitText(int minutes);
// The header's conditions, each with its icon glyph, joined by five spaces;
// empty when none applies.
QString Conditions(const ExamItem &exam);
// The result line of a marked attempt.
QString ResultText(bool passed, int correct, int questions);

// Seconds still to wait: wait minutes counted from the stored attempt time.
qint64 Remaining(int waitMinutes, qint64 attemptTime, qint64 now);
// The attempt time to store when the service says seconds remain, so that
// exactly those seconds remain from now.
qint64 AttemptTimeFor(int waitMinutes, qint64 secondsLeft, qint64 now);

// The colours of a pass and of a failure or a condition to heed, on the
// view's white: both read at 4.5 to 1 or better.
extern const char *const passColour;
extern const char *const failColour;

// A fixed text of the view (one of the keys below), translated, as a
// notice line.
QString Text(const char *key);
// Catalogue keys of the view's fixed texts.
extern const char *const noConnection;
extern const char *const timeOver;
extern const char *const noQuestions;
extern const char *const noOptions;
} // namespace ExamRules
