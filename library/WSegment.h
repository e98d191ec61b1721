#pragma once

#include "WSearch.h"

#include <QJsonObject>
#include <functional>

class QLabel;
class QVBoxLayout;
class WSegHead;

// A chapter of the course contents: a header that folds its body of rows
// open and shut. Starts folded.
class WSegment : public WSearch {
    Q_OBJECT
public:
    WSegment(const QJsonObject &element, QWidget *parent = nullptr);

    void SetExpanded(bool expanded);
    // A row of the segment opened (and the segment unfolds) or closed.
    void SetRowOpen(bool open);
    bool Search(const QString &text) override;
    // Makes the rows that are not made yet; the first unfold does it.
    void Fill();

    WSegHead *head;
    QWidget *body;
    QVBoxLayout *bodyLayout;
    bool expanded = false;
    QLabel *desc = nullptr; // first in the body, only when the description has visible text
    // Set by whoever makes the rows late: makes them, and tells whether one
    // of those not made yet matches a search text.
    std::function<void()> fill;
    std::function<bool(const QString &)> unmadeMatch;
};
