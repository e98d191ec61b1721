#include "WPane.h"

#include "BButton.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScroller>
#include <QScrollerProperties>
#include <QVBoxLayout>

WPane::WPane(QWidget *parent) : QWidget(parent) {
    hide();
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *frame = new QFrame(this);
    frame->setObjectName("SHead");
    headLayout = new QVBoxLayout(frame);
    headLayout->setContentsMargins(10, 14, 10, 16);
    head = new QWidget(frame);
    headLayout->addWidget(head);

    row = new QHBoxLayout(head);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    back = new BButton(BackArrow(), tr("Back to Courses"), 18, 30);
    back->setObjectName("back");
    title = new QLabel(head);
    title->setContentsMargins(0, 0, 0, 0);
    row->addWidget(back);
    row->addSpacing(3);
    row->addWidget(title);
    row->addStretch();

    scroll = new QScrollArea(this);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    content = new QWidget;
    scroll->setWidget(content);
    QScroller::grabGesture(scroll->viewport(), QScroller::LeftMouseButtonGesture);
    QScroller *scroller = QScroller::scroller(scroll->viewport());
    QScrollerProperties properties = scroller->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    scroller->setScrollerProperties(properties);

    layout->addWidget(frame);
    layout->addWidget(scroll);
}

// The arrow points back toward where the reading starts, which the pane
// learns from the side bar it is put in.
QString WPane::BackArrow() const {
    return layoutDirection() == Qt::LeftToRight ? "a1l" : "a1r";
}

void WPane::changeEvent(QEvent *event) {
    if (event->type() == QEvent::LayoutDirectionChange)
        back->setIcon(QIcon(":/img/" + BackArrow() + ".svg"));
    QWidget::changeEvent(event);
}
