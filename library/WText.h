#pragma once

#include "WContent.h"

#include <QDir>

// A text page of the course contents; the text viewer shows its page.
class WText : public WContent {
    Q_OBJECT
public:
    WText(int number, const QJsonObject &element, WSegment *segment, WExam *gate, bool accessible,
          const QDir &folder, QWidget *parent = nullptr);

    // HTML as the course gives it; the text viewer maps its "/img/<name>"
    // pictures into the course's "data" folder, and nothing else.
    QString page;
    QString title; // the item's name as it stands
};
