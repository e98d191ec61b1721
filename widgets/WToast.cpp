/*
 * Shows one plain-text notice per host widget as a wrapped, centred label pinned across the host's
 * foot. Show reuses the host's direct-child toast found by Of, or creates one, then sizes it,
 * raises it and restarts a single-shot timer that hides it after shownMs. The host's resize events
 * re-place it while it is visible, and a click hides it early.
 */
#include "WToast.h"

#include <QEvent>
#include <QTimer>

namespace {
constexpr int gap = 12; // from the host's edges
} // namespace

WToast::WToast(QWidget *host) : QLabel(host), timer(new QTimer(this)) {
    setObjectName("toast");
    // Names from course descriptions go in as they are: never as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet("#toast {background: rgba(0, 0, 0, 0.85); color: #FFF; padding: 8px 12px; "
                  "border: 1px solid #555; border-radius: 5px; font-size: 13px;}");
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, &QWidget::hide);
    host->installEventFilter(this);
    hide();
}

WToast *WToast::Of(QWidget *host) {
    // Only direct children count, so a toast shown over a nested widget is not taken for the
    // host's own.
    return host ? host->findChild<WToast *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WToast *WToast::Show(QWidget *host, const QString &text) {
    WToast *toast = Of(host);
    if (!toast) toast = new WToast(host);
    toast->setLayoutDirection(host->layoutDirection());
    toast->setText(text);
    toast->Place();
    toast->show();
    toast->raise();
    toast->timer->start(shownMs);
    return toast;
}

void WToast::Place() {
    QWidget *host = parentWidget();
    // Clamped at zero so that a host narrower than two gaps does not give a negative width.
    const int width = qMax(0, host->width() - 2 * gap);
    setFixedWidth(width);
    setFixedHeight(heightForWidth(width));
    move(gap, host->height() - height() - gap);
}

bool WToast::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) Place();
    return QLabel::eventFilter(watched, event);
}

void WToast::mousePressEvent(QMouseEvent *) {
    // A click puts it away at once.
    hide();
}
