#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// One question as the exam view shows it. The first option is the right one.
struct ExamQuestion {
    QByteArray id; // 12 bytes
    QString desc;  // rich text
    QString image; // picture name in the course's picture folder, or empty
    QStringList options;
};

// An exam as the runner and its view take it: a value, so that neither
// needs the row of the course contents it came from.
struct ExamItem {
    QByteArray id; // 12 bytes
    QString title;
    int mark = 0; // least percentage that passes, 0 to 100
    int time = 0; // minutes allowed; 0 for no limit
    int wait = 0; // minutes a failed attempt rests; 0 for none
    bool prerequisite = false;
    bool online = false;
    bool passed = false;
    QVector<ExamQuestion> questions;

    // Longest time and wait taken from a description: a year, in minutes.
    static constexpr int maxMinutes = 525600;

    // Reads an "exm" element. Values the service should never send are made
    // harmless: ids are cut or padded to 12 bytes, the mark is held to 0 to
    // 100, a negative time or wait counts as none and a huge one as a year.
    static ExamItem FromJson(const QJsonObject &element, bool passed);
};
