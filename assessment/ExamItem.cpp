/*
 * Builds an exam item from one course element. Ids come from hex strings, the mark is clamped to
 * 0..100, time and wait are whole minutes up to maxMinutes, flags are nonzero integers, and each
 * entry of "items" becomes a question. Missing fields become empty or zero.
 */
#include "ExamItem.h"

#include <QJsonArray>
#include <QtGlobal>

namespace {
QByteArray Id(const QJsonValue &value) {
    // Hex "0a0b" decodes to 2 bytes and gets 10 zero bytes; anything past 12 bytes is cut off.
    QByteArray id = QByteArray::fromHex(value.toString().toLatin1()).left(12);
    // Records and the store use the id as 12 bytes whatever came in.
    id.append(QByteArray(12 - id.size(), '\0'));
    return id;
}

int Minutes(const QJsonValue &value) {
    const double minutes = value.toDouble();
    // The negated test sends NaN to 0 as well; 2.9 truncates to 2.
    if (!(minutes > 0)) return 0;
    return minutes > ExamItem::maxMinutes ? ExamItem::maxMinutes : static_cast<int>(minutes);
}
} // namespace

ExamItem ExamItem::FromJson(const QJsonObject &element, bool passed) {
    ExamItem item;
    item.id = Id(element.value("_id"));
    item.title = element.value("name").toString();
    item.passed = passed;
    const QJsonObject exam = element.value("exam").toObject();
    // NaN, from a missing or non-number mark, compares false both ways.
    const double mark = exam.value("mark").toDouble();
    // For example, 99.7 becomes 99, 150 becomes 100 and -5 becomes 0.
    item.mark = mark >= 100 ? 100 : mark > 0 ? static_cast<int>(mark) : 0;
    item.time = Minutes(exam.value("time"));
    item.wait = Minutes(exam.value("wait"));
    // A missing or non-number value gives 0 here, so the flag reads false.
    item.prerequisite = exam.value("preq").toInt() != 0;
    item.online = exam.value("online").toInt() != 0;
    for (const QJsonValue &value : element.value("items").toArray()) {
        const QJsonObject object = value.toObject();
        ExamQuestion question;
        question.id = Id(object.value("_id"));
        question.desc = object.value("desc").toString();
        question.image = object.value("img").toString();
        for (const QJsonValue &option : object.value("opts").toArray())
            question.options << option.toString();
        item.questions << question;
    }
    return item;
}
