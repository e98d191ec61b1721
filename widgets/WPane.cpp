#include "WPane.h"

#include "Access.h"
#include "BButton.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    connect(back, &QPushButton::clicked, this, &WPane::BackAsked);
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
    // The list scrolls with the focus; the arrow keys belong to the rows and
    // the player, not to the scroll area.
    scroll->installEventFilter(this);
    Access::SetRole(this, QAccessible::Pane);
    Access::SetRole(frame, QAccessible::ToolBar);
}

bool WPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == scroll && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Passed on to the window, as if the scroll area were not there.
            event->ignore();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void WPane::keyPressEvent(QKeyEvent *event) {
    // Escape goes back, as the back button does; in full screen it is the
    // window's, to leave full screen.
    if (event->key() == Qt::Key_Escape && !window()->isFullScreen() && back->isVisible() &&
        back->isEnabled()) {
        back->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool WPane::focusNextPrevChild(bool next) {
    QWidget *focus = QApplication::focusWidget();
    QWidget *list = scroll->widget();
    if (!focus || !list || !RowFocus::IsRow(focus) || !list->isAncestorOf(focus))
        return QWidget::focusNextPrevChild(next);
    // Rows of a segment are made when it first unfolds, so the focus chain
    // does not follow the order they are shown in: go by that order, then
    // on past the list.
    if (RowFocus::Move(focus, next ? 1 : -1)) return true;
    for (QWidget *w = next ? focus->nextInFocusChain() : focus->previousInFocusChain();
         w && w != focus; w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (list->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisible() ||
            !w->isEnabled() || w->window() != window())
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void WPane::FocusFirst() {
    if (QWidget *first = scroll->widget() ? RowFocus::First(scroll->widget()) : nullptr) {
        first->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (BButton *button : head->findChildren<BButton *>())
        if (button->isVisible()) {
            button->setFocus(Qt::OtherFocusReason);
            return;
        }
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
