#pragma once

#include "ExamItem.h"

#include <QScrollArea>

class BLoad;
class ExamClock;
class ExamRunner;
class QLabel;
class WQuestion;

// The exam view of the player area: header with the exam's conditions, the
// questions, the start and end buttons, the result and the retake
// countdown. Its texts come from the interface's catalogue and it lays out
// in the interface's direction; every question and answer in its own.
// The rules live in ExamRunner; this view shows its state.
class MExam : public QScrollArea {
    Q_OBJECT
public:
    // clock: not owned; the system clock when none is given.
    explicit MExam(QWidget *parent = nullptr, ExamClock *clock = nullptr);

    // The course's picture folder, given when a course opens.
    void SetFolder(const QString &folder);
    void Show(const ExamItem &exam);
    // The window's answer to WaitAsked.
    void WaitAnswered(int error, int seconds);
    bool Active() const;
    // Bands at the top and the bottom that the page keeps clear: the player
    // area's title bar above, the time label and the side-bar button below.
    void SetReserved(int top, int bottom);

    ExamRunner *Runner() const { return runner; }
    BLoad *StartButton() const { return start; }
    BLoad *EndButton() const { return end; }
    QLabel *TimeLabel() const { return timer; }
    // Empty until an attempt first shows them.
    QList<WQuestion *> Questions() const { return questions; }

signals:
    void WaitAsked(const QByteArray &examId);
    void Reported(const QByteArray &examId, const QByteArray &record, bool passed);
    void ActiveChanged(bool active);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Build(const ExamItem &exam);
    void Sync();
    void MakeQuestions();

    QString folder;
    ExamRunner *runner;
    QLabel *timer;
    QWidget *list = nullptr; // the questions
    QList<WQuestion *> questions;
    BLoad *start = nullptr;
    BLoad *end = nullptr;
    QLabel *connection = nullptr;
    QLabel *timeOver = nullptr;
    QLabel *result = nullptr;
    QLabel *wait = nullptr;
    QLabel *empty = nullptr;
};
