#include "Access.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWidget>
#include <algorithm>

namespace {
const char *const roleProperty = "orvellaRole";
const char *const rowProperty = "orvellaRow";

// A custom widget under the role it was given; rows that can be opened
// answer the press action as a click would.
class RoleAccessible : public QAccessibleWidget {
public:
    RoleAccessible(QWidget *widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (CanActivate()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &name) override {
        if (name == pressAction() && CanActivate())
            QMetaObject::invokeMethod(widget(), "Activate", Qt::QueuedConnection);
        else
            QAccessibleWidget::doAction(name);
    }

private:
    bool CanActivate() const {
        return widget()->isEnabled() && widget()->metaObject()->indexOfMethod("Activate()") >= 0;
    }
};

QAccessibleInterface *RoleFactory(const QString &, QObject *object) {
    if (!object || !object->isWidgetType()) return nullptr;
    const QVariant role = object->property(roleProperty);
    if (!role.isValid()) return nullptr;
    return new RoleAccessible(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

// The ring itself: a frame drawn over its target, blind to the mouse.
class RingFrame : public QWidget {
public:
    RingFrame(const QColor &frameColour, QWidget *parent) : QWidget(parent), colour(frameColour) {
        setObjectName("focusRing");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    QColor colour;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(colour, 2));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
    }
};

FocusRing *installed = nullptr;
} // namespace

void Access::SetRole(QWidget *widget, QAccessible::Role role) {
    static const bool once = [] {
        QAccessible::installFactory(RoleFactory);
        return true;
    }();
    (void)once;
    widget->setProperty(roleProperty, int(role));
    // An interface made before the role was given (a name set, a child
    // added) keeps the plain role: drop it, the next query makes it anew.
    if (!QAccessible::isActive()) return;
    if (QAccessibleInterface *made = QAccessible::queryAccessibleInterface(widget);
        made && made->role() != role)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

void Access::Name(QWidget *widget, const QString &name, const QString &description) {
    if (widget->accessibleName() != name) widget->setAccessibleName(name);
    if (widget->accessibleDescription() != description)
        widget->setAccessibleDescription(description);
}

void Access::Announce(QWidget *widget) {
    QAccessibleEvent alert(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    QAccessibleEvent named(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

FocusRing::FocusRing(const QColor &frameColour) : QObject(qApp), colour(frameColour) {
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget *, QWidget *now) { Follow(now); });
}

FocusRing *FocusRing::Install(const QColor &frameColour) {
    if (!installed) installed = new FocusRing(frameColour);
    installed->colour = frameColour;
    if (installed->ring) static_cast<RingFrame *>(installed->ring.data())->colour = frameColour;
    installed->Follow(QApplication::focusWidget());
    return installed;
}

FocusRing *FocusRing::Instance() {
    return installed;
}

bool FocusRing::ByKeyboard() {
    if (!installed || !QApplication::focusWidget()) return false;
    switch (installed->reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

QWidget *FocusRing::Ring() const {
    return ring;
}

void FocusRing::Follow(QWidget *widget) {
    if (target) target->removeEventFilter(this);
    // A window holds the focus when nothing in it does: no frame then.
    target = widget && !widget->isWindow() && widget->parentWidget() ? widget : nullptr;
    if (!target) {
        if (ring) ring->hide();
        return;
    }
    target->installEventFilter(this);
    // A sibling of the target, so that whatever clips the target (a scrolled
    // list) clips its frame too.
    QWidget *parent = target->parentWidget();
    if (!ring)
        ring = new RingFrame(colour, parent);
    else if (ring->parentWidget() != parent)
        ring->setParent(parent);
    Place();
}

void FocusRing::Place() {
    if (!ring) return;
    if (!target || !target->isVisible() || target->parentWidget() != ring->parentWidget()) {
        ring->hide();
        return;
    }
    ring->setGeometry(target->geometry());
    ring->show();
    ring->raise();
    ring->update();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event) {
    // The window coming back to the front hands the focus back where it
    // was: that keeps how it got there.
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason why = static_cast<QFocusEvent *>(event)->reason();
        if (why != Qt::ActiveWindowFocusReason || watched != target) reason = why;
    }
    if (watched == target) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            Place();
            break;
        case QEvent::ParentChange:
            Follow(target);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RowFocus::Mark(QWidget *row) {
    row->setProperty(rowProperty, true);
    // By Tab and the arrows only: a click keeps the focus where it was, so
    // that the player's keys go on working after a mouse click.
    row->setFocusPolicy(Qt::TabFocus);
}

bool RowFocus::IsRow(const QWidget *widget) {
    return widget && widget->property(rowProperty).toBool();
}

namespace {
QWidget *Scope(QWidget *from) {
    for (QWidget *w = from->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) return area->widget();
    return from->parentWidget();
}

QList<QWidget *> Rows(QWidget *scope) {
    QList<QWidget *> rows;
    for (QWidget *w : scope->findChildren<QWidget *>())
        if (RowFocus::IsRow(w) && w->isVisibleTo(scope) && w->isEnabled()) rows << w;
    std::stable_sort(rows.begin(), rows.end(), [scope](QWidget *a, QWidget *b) {
        return a->mapTo(scope, QPoint()).y() < b->mapTo(scope, QPoint()).y();
    });
    return rows;
}

void Reveal(QWidget *row) {
    for (QWidget *w = row->parentWidget(); w; w = w->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            area->ensureWidgetVisible(row, 0, 0);
            return;
        }
}
} // namespace

bool RowFocus::Move(QWidget *from, int step) {
    QWidget *scope = Scope(from);
    if (!scope) return false;
    // Rows just made or unfolded have no place yet until their layouts run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const QList<QWidget *> rows = Rows(scope);
    const int at = rows.indexOf(from);
    const int next = at + step;
    if (at < 0 || next < 0 || next >= rows.size()) return false;
    rows[next]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    Reveal(rows[next]);
    return true;
}

QWidget *RowFocus::First(QWidget *scope) {
    const QList<QWidget *> rows = Rows(scope);
    return rows.isEmpty() ? nullptr : rows.first();
}
