#pragma once

#include "WContent.h"

#include <QDir>

// A text page of the course contents; the text viewer shows its page.
class WText : public WContent {
    Q_OBJECT
public:
    WText(int number, const QJsonObject &element, WSegment *segment, WExam *gate, bool accessible,
          const QDir &folder, QWidget *parent = nullptr);

    QString page;  // HTML whose pictures point into the course's "data" folder
    QString title; // the item's name as it stands
};
