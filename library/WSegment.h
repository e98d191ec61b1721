#pragma once

#include "WSearch.h"

#include <QJsonObject>

class QVBoxLayout;
class WSegHead;

// A chapter of the course contents: a header that folds its body of rows
// open and shut. Starts folded.
class WSegment : public WSearch {
    Q_OBJECT
public:
    WSegment(const QJsonObject &element, QWidget *parent = nullptr);

    void SetExpanded(bool expanded);
    bool Search(const QString &text) override;

    WSegHead *head;
    QWidget *body;
    QVBoxLayout *bodyLayout;
    bool expanded = false;
};
