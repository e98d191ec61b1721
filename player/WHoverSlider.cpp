#include "WHoverSlider.h"

#include "WSlider.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>

namespace {
constexpr int openWidth = 170;
} // namespace

WHoverSlider::WHoverSlider(int minimum, int maximum, int value, int closed, QWidget *parent)
    : QWidget(parent), slider(new WSlider(minimum, maximum, value)), closedWidth(closed) {
    setAttribute(Qt::WA_Hover);
    slider->hide();
    slider->installEventFilter(this);
    SetOpener(this);
}

void WHoverSlider::SetOpener(QWidget *widget) {
    if (opener == this) setFocusPolicy(Qt::NoFocus);
    opener = widget;
    if (opener == this)
        setFocusPolicy(Qt::TabFocus);
    else
        opener->installEventFilter(this);
}

bool WHoverSlider::FocusInside() const {
    QWidget *focus = QApplication::focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

void WHoverSlider::SetOpen(bool open) {
    if (open) {
        setFixedWidth(openWidth);
        slider->show();
        // Open, the control itself steps aside, or Shift+Tab from the
        // slider would land on it and be sent straight back.
        if (opener == this) setFocusPolicy(Qt::NoFocus);
        return;
    }
    keyboardOpen = false;
    slider->hide();
    setFixedWidth(closedWidth);
    if (opener == this) setFocusPolicy(Qt::TabFocus);
}

bool WHoverSlider::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        // Only the keyboard's focus opens the control; the window coming to
        // the front may hand it the focus too.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
            keyboardOpen = true;
            SetOpen(true);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Later, once the focus has landed: moving between the opener and
        // the slider keeps the control open.
        QTimer::singleShot(0, this, [this] {
            if (!FocusInside() && !underMouse()) SetOpen(false);
        });
    }
    return QWidget::eventFilter(watched, event);
}

void WHoverSlider::SetValue(int n, bool relative) {
    slider->setValue(relative ? slider->value() + n : n);
}

bool WHoverSlider::event(QEvent *event) {
    if (event->type() == QEvent::HoverEnter) {
        SetOpen(true);
    } else if (event->type() == QEvent::HoverLeave) {
        if (keyboardOpen && FocusInside()) return QWidget::event(event);
        SetOpen(false);
        QCoreApplication::processEvents();
    } else if (event->type() == QEvent::FocusIn && opener == this) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason) {
            keyboardOpen = true;
            SetOpen(true);
            slider->setFocus(why);
        }
    }
    return QWidget::event(event);
}
