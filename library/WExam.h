#pragma once

#include "WContent.h"

#include <QJsonArray>

// An exam of the course contents; the exam view reads its settings.
class WExam : public WContent {
    Q_OBJECT
public:
    WExam(int number, const QJsonObject &element, WSegment *segment, WExam *gate, bool accessible,
          bool passed, QWidget *parent = nullptr);

    // Marks the exam passed or not; the rows it gates follow.
    void SetPassed(bool passed);

    bool passed = false;
    bool active = false; // an attempt runs: from its start to its marking
    bool prerequisite = false;
    bool online = false;
    int mark = 0; // least score that passes, percent
    int wait = 0; // minutes before a failed exam may be taken again
    int count = 0;
    QJsonArray questions;
    QJsonObject description; // the element as given, for the exam view

signals:
    void PassedChanged();
};
