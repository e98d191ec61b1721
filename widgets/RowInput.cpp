/*
 * Turns a side-bar row's mouse, touch and key events into calls of the open and menu callbacks. It
 * returns whether the event was used, so a caller can return that from its own handler.
 */
#include "RowInput.h"

#include "Access.h"

#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTapAndHoldGesture>
#include <QWidget>

bool HandleRowInput(QWidget *row, QEvent *event, const std::function<void()> &open,
                    const std::function<void(const QPoint &)> &menu) {
    // Presses fall through as unused; only the release acts.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            open();
            return true;
        }
        if (mouse->button() == Qt::RightButton) {
            // The click position is local to the row, so it is mapped to screen coordinates for
            // the menu.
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

bool HandleRowKeys(QWidget *row, QEvent *event, const std::function<void()> &open,
                   const std::function<void(const QPoint &)> &menu) {
    if (event->type() != QEvent::KeyPress) return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // The keypad flag is dropped so that the keypad's Enter counts as unmodified.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods != Qt::NoModifier || !open) return false;
        open();
        return true;
    case Qt::Key_Menu:
    case Qt::Key_F10:
        // The menu key works under any modifiers; F10 works only with Shift alone.
        if (!menu || (key->key() == Qt::Key_F10 && mods != Qt::ShiftModifier)) return false;
        menu(row->mapToGlobal(QPoint(row->width() / 4, row->height() / 2)));
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods != Qt::NoModifier) return false;
        // At either end the key is spent all the same: it must not fall
        // through to the volume.
        RowFocus::Move(row, key->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default:
        return false;
    }
}
