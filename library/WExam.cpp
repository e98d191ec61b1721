/*
 * Builds an exam row from its element, reading the exam's settings and its questions, and keeps
 * whether the exam is passed.
 */
#include "WExam.h"

WExam::WExam(int number, const QJsonObject &item, WSegment *rowSegment, WExam *rowGate, bool open,
             bool done, QWidget *parent)
    : WContent(number, item, rowSegment, rowGate, open, Exam, parent), passed(done),
      description(item) {
    const QJsonObject exam = item.value("exam").toObject();
    prerequisite = exam.value("preq").toInt() != 0;
    online = exam.value("online").toInt() != 0;
    mark = exam.value("mark").toInt();
    wait = exam.value("wait").toInt();
    questions = item.value("items").toArray();
    count = questions.size();
    // The exam view reads the allowed time in minutes.
    duration = exam.value("time").toInt();
}

void WExam::SetPassed(bool done) {
    // An unchanged state returns before the signal, so PassedChanged fires only on a real change.
    if (passed == done) return;
    passed = done;
    emit PassedChanged();
}
