#include "LTime.h"

#include "Access.h"

#include <QKeyEvent>
#include <QLocale>
#include <QTime>

LTime::LTime(const QString &text, QWidget *parent) : QLabel(text, parent) {
    // The switch between elapsed and remaining time is a button to the
    // keyboard and to assistive technology too.
    setFocusPolicy(Qt::TabFocus);
    Access::SetRole(this, QAccessible::Button);
    setAccessibleName(tr("Elapsed Time"));
}

void LTime::SetDuration(int seconds) {
    duration = seconds;
    // As short as the longest time of the item allows.
    format = seconds < 60 ? "ss" : seconds < 600 ? "m:ss" : seconds < 3600 ? "mm:ss" : "h:mm:ss";
}

QString LTime::Format(int seconds) const {
    return QLocale().toString(QTime(0, 0).addSecs(seconds), format);
}

void LTime::SetTime(int seconds) {
    current = seconds;
    const QString shown = remaining ? "-" + Format(duration - current) : Format(current);
    setText(shown + "/" + Format(duration));
}

void LTime::mouseReleaseEvent(QMouseEvent *) {
    Toggle();
}

void LTime::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Toggle();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LTime::Toggle() {
    remaining = !remaining;
    setAccessibleName(remaining ? tr("Remaining Time") : tr("Elapsed Time"));
    SetTime(current);
}
