/*
 * Runs one exam at a time through its states, with two tickers from the clock: one for the time
 * limit and one for the retake wait. Open loads an exam and resumes any stored wait. Start either
 * begins at once or asks the service, whose answer comes back through WaitAnswered. End marks the
 * choices, reports the attempt and settles in Passed, Waiting or Ready. Every state change emits
 * Changed for the view.
 */
#include "ExamRunner.h"

#include "ExamClock.h"
#include "ExamRules.h"
#include "ProgressStore.h"

ExamRunner::ExamRunner(ExamClock *examClock, QObject *parent)
    : QObject(parent), clock(examClock), limit(examClock->NewTicker(this)),
      rest(examClock->NewTicker(this)) {
    connect(limit, &Ticker::Tick, this, &ExamRunner::LimitTick);
    connect(rest, &Ticker::Tick, this, &ExamRunner::WaitTick);
}

bool ExamRunner::Open(const ExamItem &item) {
    // Reopening the exam on show keeps its state and timers and only clears the choices.
    if (state != Closed && item.id == exam.id) {
        chosen.fill(-1);
        emit ChoicesCleared();
        return false;
    }
    // Both tickers stop before the exam is replaced, so no tick of the old exam reaches the new
    // one.
    limit->Stop();
    rest->Stop();
    const bool wasActive = Active();
    exam = item;
    chosen = QVector<int>(exam.questions.size(), -1);
    correct = 0;
    resultShown = timedOut = connectionFailed = false;
    if (wasActive) emit ActiveChanged(false);
    const qint64 remaining =
        ExamRules::Remaining(exam.wait, ProgressStore::LastAttempt(exam.id), clock->Now());
    if (remaining < 1)
        SetState(Ready);
    else
        ShowWait(remaining);
    return true;
}

void ExamRunner::Start() {
    if (state != Ready || exam.questions.isEmpty()) return;
    // Exams already passed or not online skip the service's check.
    if (exam.passed || !exam.online) {
        Begin();
        return;
    }
    connectionFailed = false;
    SetState(Asking);
    emit WaitAsked(exam.id);
}

void ExamRunner::WaitAnswered(int error, int seconds) {
    if (state != Asking) return;
    if (error != 0) {
        connectionFailed = true;
        SetState(Ready);
        return;
    }
    if (seconds <= 0) {
        Begin();
        return;
    }
    // The service's seconds are capped at a year and stored as an attempt time, so a later Open
    // resumes the same countdown.
    const qint64 left = qMin<qint64>(seconds, ExamItem::maxMinutes * 60LL);
    ProgressStore::SaveAttempt(exam.id, ExamRules::AttemptTimeFor(exam.wait, left, clock->Now()));
    ShowWait(left);
}

void ExamRunner::Choose(int question, int option) {
    if (state != Attempt || question < 0 || question >= chosen.size()) return;
    chosen[question] = option;
}

void ExamRunner::Begin() {
    chosen.fill(-1);
    emit ChoicesCleared();
    resultShown = timedOut = false;
    if (exam.time > 0) {
        counter = exam.time * 60LL;
        limit->Start();
    }
    SetState(Attempt);
    emit ActiveChanged(true);
}

void ExamRunner::LimitTick() {
    if (state != Attempt) return limit->Stop();
    --counter;
    // A 30-minute limit starts the counter at 1800 and ends the attempt on the 1801st tick.
    if (counter == -1) {
        timedOut = true;
        End();
        return;
    }
    emit Changed();
}

QString ExamRunner::TimeText() const {
    // The label shows a second longer than the count: the first tick
    // repeats the full time, the last one ends the attempt.
    return ExamRules::Clock(qMin(counter + 1, exam.time * 60LL));
}

void ExamRunner::End() {
    if (state != Attempt) return;
    limit->Stop();
    correct = ExamRules::Correct(chosen);
    const int count = exam.questions.size();
    const bool pass = ExamRules::Passes(correct, count, exam.mark);
    resultShown = true;
    const bool wasPassed = exam.passed;
    // Only an exam not yet passed is reported: a pass always, a failure only when the exam is
    // online.
    if (!wasPassed && (pass || exam.online)) {
        exam.passed = pass;
        emit Reported(exam.id, ExamRules::Record(exam, chosen), pass);
    }
    emit ActiveChanged(false);
    if (pass) {
        SetState(Passed);
    } else if (!wasPassed && exam.wait > 0) {
        const qint64 now = clock->Now();
        ProgressStore::SaveAttempt(exam.id, now);
        ShowWait(exam.wait * 60LL);
    } else {
        SetState(Ready);
    }
}

void ExamRunner::Close() {
    limit->Stop();
    rest->Stop();
    const bool wasActive = Active();
    state = Closed;
    if (wasActive) emit ActiveChanged(false);
}

void ExamRunner::ShowWait(qint64 seconds) {
    waitLeft = seconds;
    rest->Start();
    SetState(Waiting);
}

void ExamRunner::WaitTick() {
    if (state != Waiting) return rest->Stop();
    // When the wait runs out, the old result is cleared and Start is allowed again.
    if (--waitLeft < 1) {
        rest->Stop();
        resultShown = timedOut = false;
        SetState(Ready);
        return;
    }
    emit Changed();
}

QString ExamRunner::CountdownText() const {
    return ExamRules::CountdownText(waitLeft);
}

void ExamRunner::SetState(State value) {
    state = value;
    emit Changed();
}
