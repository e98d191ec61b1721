#include "LTime.h"

#include <QLocale>
#include <QTime>

LTime::LTime(const QString &text, QWidget *parent) : QLabel(text, parent) {}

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
    remaining = !remaining;
    SetTime(current);
}
