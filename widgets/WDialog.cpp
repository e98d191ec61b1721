#include "WDialog.h"

#include <QAccessible>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QSize kStartSize(330, 100);
}

WDialog::WDialog(QWidget *parent) : QDialog(parent, Qt::WindowFlags()) {
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::FramelessWindowHint);
    // Mirrored in a right-to-left language, even over the main window,
    // which keeps its own frame left to right.
    setLayoutDirection(QGuiApplication::layoutDirection());
    setMinimumSize(kStartSize);
    resize(kStartSize);
    if (parent) {
        QWidget *top = parent->window();
        const QPoint centre = top->mapToGlobal(top->rect().center());
        move(centre - QPoint((kStartSize.width() - 1) / 2, (kStartSize.height() - 1) / 2));
    }

    head = new QLabel(this);
    head->setObjectName("head");
    head->hide();
    body = new QWidget(this);
    auto *btns = new QFrame(this);
    btns->setObjectName("btns");
    row = new QHBoxLayout(btns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);

    column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(head);
    column->addWidget(body);
    column->addWidget(btns);
}

WDialog *WDialog::SetTitle(const QString &text) {
    head->setText(text);
    setAccessibleName(text);
    head->show();
    return this;
}

void WDialog::SetBody(QWidget *widget) {
    // The old body stays a child of the dialog; only its place is taken.
    column->replaceWidget(body, widget, Qt::FindChildrenRecursively);
    body->hide();
    body = widget;
}

WDialog *WDialog::SetMessage(const QString &text, bool openNow) {
    auto *label = new QLabel("<div>" + text + "</div>", this);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    label->setStyleSheet("font-size: 14px; margin: 0; padding: 20px; line-height: 2.5");
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    SetBody(label);
    // A screen reader reads the dialog's name as it opens: the message.
    const QString plain = QTextDocumentFragment::fromHtml(text).toPlainText().simplified();
    if (head->isHidden()) setAccessibleName(plain);
    setAccessibleDescription(plain);
    if (openNow) open();
    // The height the wrapped message needs across the dialog, not only what
    // the label was given so far: a long message must not be cut.
    label->ensurePolished(); // its font and padding come from style sheets
    setFixedHeight(std::max(label->height(), label->heightForWidth(width())) + 40);
    return this;
}

WDialog *WDialog::AddButton(const QString &text, std::function<void()> action, Closing closing) {
    auto *button = new QPushButton(text, this);
    row->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this, closing, action = std::move(action)] {
        if (closing == Closes) Dismiss();
        if (action) action();
    });
    return this;
}

void WDialog::Dismiss() {
    // Deletion waits for the event loop, so an action may still open another
    // dialog on the same parent after this one has closed.
    deleteLater();
    close();
}

bool WDialog::event(QEvent *e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto *m = static_cast<QMouseEvent *>(e);
        moving = false;
        if (m->button() == Qt::LeftButton) {
            lastPos = m->globalPos();
            moving = true;
        }
        break;
    }
    case QEvent::Show: {
        // The explicit minimum size keeps the layout from growing the dialog
        // by itself; a tall body must not push the buttons out of sight.
        const int needed = column->totalMinimumSize().height();
        if (needed > height()) resize(width(), needed);
        QAccessibleEvent alert(this, QAccessible::Alert);
        QAccessible::updateAccessibility(&alert);
        break;
    }
    case QEvent::MouseButtonRelease:
        moving = false;
        break;
    case QEvent::MouseMove:
        if (moving) {
            auto *m = static_cast<QMouseEvent *>(e);
            move(pos() + m->globalPos() - lastPos);
            lastPos = m->globalPos();
        }
        break;
    default:
        break;
    }
    return QDialog::event(e);
}
