#include "WExam.h"

WExam::WExam(MainWindow *main, int number, const QJsonObject &element, WSegment *segment,
             WExam *gate, bool accessible, bool passed, QWidget *parent)
    : WContent(main, number, element, segment, gate, accessible, Exam, parent), passed(passed),
      description(element) {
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
