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

// The keyboard habits of a focusable row: Enter opens it, the menu key or
// Shift+F10 opens its menu under the row, Up and Down move to the row above
// or below. True when the key was one of these.
bool HandleRowKeys(QWidget *row, QEvent *event, const std::function<void()> &open,
                   const std::function<void(const QPoint &)> &menu);
