#pragma once

#include <QPoint>
#include <functional>

class QEvent;
class QWidget;

// The mouse and touch habits of a clickable row: a left-button release
// opens it, a right-button release or a long touch opens its menu at the
// given global position. True when the event was one of these.
bool HandleRowInput(QWidget *row, QEvent *event, const std::function<void()> &open,
                    const std::function<void(const QPoint &)> &menu);
