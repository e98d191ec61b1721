#pragma once

#include "ExamItem.h"

#include <QObject>
#include <QVector>

class ExamClock;
class Ticker;

// The life of the exam on show, without widgets: the retake wait, the start
// rule (with the service's say for online exams), the time limit, marking
// and the report. The view shows what Changed announces and passes on the
// user's choices and clicks.
class ExamRunner : public QObject {
    Q_OBJECT
public:
    enum State {
        Closed,  // no exam yet
        Waiting, // a failed attempt rests; the countdown runs
        Ready,   // "Start" may be clicked
        Asking,  // the service is asked for the wait of an online exam
        Attempt, // questions on show; the time limit runs when there is one
        Passed   // the attempt passed; answers on show
    };

    // clock: not owned; lives longer than the runner.
    explicit ExamRunner(ExamClock *examClock, QObject *parent = nullptr);

    // True when a different exam was opened and its view must be built
    // anew; false for the exam already on show, whose choices are cleared.
    bool Open(const ExamItem &exam);
    void Start();
    // The service's answer to WaitAsked: a network error (0 for none) and
    // the seconds still to wait.
    void WaitAnswered(int error, int seconds);
    void Choose(int question, int option);
    void End();
    // Forgets the exam on show: the next Open builds anew, even for its id.
    void Close();

    const ExamItem &Exam() const { return exam; }
    State GetState() const { return state; }
    bool Active() const { return state == Attempt; }
    const QVector<int> &Chosen() const { return chosen; }
    int CorrectCount() const { return correct; }
    bool ResultShown() const { return resultShown; }
    bool TimedOut() const { return timedOut; }
    bool ConnectionFailed() const { return connectionFailed; }
    QString TimeText() const;
    QString CountdownText() const;
    qint64 WaitLeft() const { return waitLeft; }

signals:
    void Changed();
    void ChoicesCleared();
    void ActiveChanged(bool active);
    // The window asks the service and answers with WaitAnswered.
    void WaitAsked(const QByteArray &examId);
    // An attempt the service must hear of. Emitted before the outcome is
    // shown, so a pass on screen is always a pass in the upload queue.
    void Reported(const QByteArray &examId, const QByteArray &record, bool passed);

private:
    void Begin();
    void ShowWait(qint64 seconds);
    void LimitTick();
    void WaitTick();
    void SetState(State value);

    ExamClock *clock;
    Ticker *limit; // the time limit of an attempt
    Ticker *rest;  // the retake countdown
    ExamItem exam;
    State state = Closed;
    QVector<int> chosen; // per question the chosen option, -1 for none
    qint64 counter = 0;  // seconds of the limit, as the time label shows them
    qint64 waitLeft = 0;
    int correct = 0;
    bool resultShown = false;
    bool timedOut = false;
    bool connectionFailed = false;
};
