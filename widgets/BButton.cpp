#include "BButton.h"

BButton::BButton(const QString &icon, const QString &tip, int iconSize, int width, int height,
                 int padding, QWidget *parent)
    : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tip);
    setFixedSize(width, height ? height : width);
    setIcon(QIcon(":/img/" + icon + ".svg"));
    setIconSize(QSize(iconSize, iconSize));
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    if (padding) setStyleSheet("QPushButton {padding-bottom: " + QString::number(padding) + "}");
}
