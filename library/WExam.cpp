#include "WExam.h"

WExam::WExam(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
             bool open, bool done, QWidget *parent)
    : WContent(number, element, rowSegment, rowGate, open, Exam, parent), passed(done) {
    const QJsonObject exam = element.value("exam").toObject();
    prerequisite = exam.value("preq").toInt() != 0;
    online = exam.value("online").toInt() != 0;
    mark = exam.value("mark").toInt();
    wait = exam.value("wait").toInt();
    questions = element.value("items").toArray();
    count = questions.size();
    // The exam view reads the allowed time in minutes.
    duration = exam.value("time").toInt();
}
