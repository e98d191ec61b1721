/*
 * Builds a segment's header and turns a left click or the row keys into folding or unfolding its
 * segment. SetExpanded swaps the arrow picture and the spoken state. SetRowOpen dims the arrow and
 * stops folding while a row of the segment is open.
 */
#include "WSegHead.h"

#include "Access.h"
#include "BuildProfile.h"
#include "Contents.h"
#include "RichText.h"
#include "RowArt.h"
#include "RowInput.h"
#include "WSegment.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

WSegHead::WSegHead(WSegment *owner, const QString &name) : QWidget(owner), segment(owner) {
    setObjectName("head");
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);
    // Laid out the way its name reads, as the rows' titles are.
    const bool rtl = Contents::IsRightToLeft(name, QGuiApplication::isRightToLeft());
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    auto *label =
        new QLabel(QChar(rtl ? 0x200F : 0x200E) + RichText::Safe(RowArt::Elide(name)), this);
    label->setObjectName("name");
    label->setToolTip(RichText::Safe(name));
    layout->addWidget(label);
    layout->addStretch();
    arrow = new QLabel(this);
    // The effect sits on the arrow alone, so dimming never touches the name.
    opacity = new QGraphicsOpacityEffect(arrow);
    opacity->setOpacity(1);
    arrow->setGraphicsEffect(opacity);
    layout->addWidget(arrow);
    spokenName = name;
    RowFocus::Mark(this);
    Access::SetRole(this, QAccessible::Button);
}

void WSegHead::SetExpanded(bool expanded) {
    const QString variant = BuildProfile::arrowVariant;
    // A chevron down offers to open, one up to fold, as most lists do.
    arrow->setPixmap(RowArt::Icon((expanded ? "u" : "d") + variant));
    // Assistive technology hears the name together with the folding state, refreshed on every
    // change.
    Access::Name(this, spokenName, expanded ? tr("Expanded") : tr("Collapsed"));
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) Activate();
}

void WSegHead::Activate() {
    // While a row is open, clickable is false and the click does nothing, so the open row's
    // segment stays unfolded.
    if (clickable) segment->SetExpanded(!segment->expanded);
}

bool WSegHead::event(QEvent *event) {
    // No menu callback is given, so the menu key does nothing on a header.
    if (HandleRowKeys(this, event, [this] { Activate(); }, {})) return true;
    return QWidget::event(event);
}

void WSegHead::SetRowOpen(bool open) {
    clickable = !open;
    // The arrow is dimmed to 0.3 while a row is open.
    opacity->setOpacity(open ? 0.3 : 0.999);
}
