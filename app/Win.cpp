#include "Win.h"

#include <QApplication>
#include <QCloseEvent>

Win::Win() : QFrame(nullptr) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    show();
}

void Win::closeEvent(QCloseEvent *e) {
    e->accept();
    QApplication::quit();
}
