/*
 * A framed, clickable control with a centred spinner and label. SetBusy sends the spinner progress
 * 0 while busy and 1 otherwise. Clicked fires only on a left-button release inside the frame while
 * not busy.
 */
#include "BLoad.h"

#include "WLoad.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

BLoad::BLoad(const QString &text, QWidget *parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->setSpacing(6);
    layout->addStretch();
    load = new WLoad(this, 12, 2, 0, QColor("#FFF"));
    layout->addWidget(load);
    label = new QLabel(text, this);
    layout->addWidget(label);
    layout->addStretch();
}

void BLoad::SetBusy(bool value) {
    busy = value;
    load->SetProgress(busy ? 0 : 1);
}

QString BLoad::Text() const {
    return label->text();
}

void BLoad::mouseReleaseEvent(QMouseEvent *event) {
    QFrame::mouseReleaseEvent(event);
    // Testing the release position means a press dragged outside the frame before release does not
    // click.
    if (!busy && event->button() == Qt::LeftButton && rect().contains(event->pos())) emit Clicked();
}
