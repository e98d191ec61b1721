#include "RowInput.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QTapAndHoldGesture>
#include <QWidget>

bool HandleRowInput(QWidget *row, QEvent *event, const std::function<void()> &open,
                    const std::function<void(const QPoint &)> &menu) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            open();
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            menu(row->mapToGlobal(mouse->localPos().toPoint()));
            return true;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto *gesture = static_cast<QGestureEvent *>(event);
        if (auto *hold = static_cast<QTapAndHoldGesture *>(gesture->gesture(Qt::TapAndHoldGesture));
            hold && hold->state() == Qt::GestureStarted) {
            menu(hold->position().toPoint());
            return true;
        }
    }
    return false;
}
