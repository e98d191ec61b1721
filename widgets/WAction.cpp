/*
 * Shows a menu action as a QLabel holding the action's text.
 */
#include "WAction.h"

#include <QLabel>

WAction::WAction(const QString &text, QObject *parent) : QWidgetAction(parent) {
    setText(text);
}

QWidget *WAction::createWidget(QWidget *parent) {
    return new QLabel(text(), parent);
}
