#include "BButton.h"

#include <QEvent>
#include <QKeyEvent>

BButton::BButton(const QString &icon, const QString &tip, int iconSize, int width, int height,
                 int padding, QWidget *parent)
    : QPushButton(parent) {
    // Reached by Tab, never by a click: a click leaves the focus where it
    // was, so the player's keys keep working for mouse users.
    setFocusPolicy(Qt::TabFocus);
    setToolTip(tip);
    setFixedSize(width, height ? height : width);
    setIcon(QIcon(":/img/" + icon + ".svg"));
    setIconSize(QSize(iconSize, iconSize));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    if (padding) setStyleSheet("QPushButton {padding-bottom: " + QString::number(padding) + "}");
}

bool BButton::event(QEvent *event) {
    // An icon has no text to read out: the tip names the button.
    if (event->type() == QEvent::ToolTipChange) setAccessibleName(toolTip());
    return QPushButton::event(event);
}

void BButton::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & ~Qt::KeypadModifier)) {
        animateClick();
        return;
    }
    // Space stays the player's play and pause, wherever the focus is.
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QPushButton::keyPressEvent(event);
}

void BButton::keyReleaseEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Space) {
        event->ignore();
        return;
    }
    QPushButton::keyReleaseEvent(event);
}
