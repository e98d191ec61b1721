#include "WSegHead.h"

#include "BuildProfile.h"
#include "RowArt.h"
#include "WSegment.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>

WSegHead::WSegHead(WSegment *owner, const QString &name) : QWidget(owner), segment(owner) {
    setObjectName("head");
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 15, 15, 0);
    layout->setSpacing(0);
    auto *label = new QLabel(RowArt::Elide(name), this);
    label->setObjectName("name");
    label->setToolTip(name);
    layout->addWidget(label);
    layout->addStretch();
    arrow = new QLabel(this);
    opacity = new QGraphicsOpacityEffect(arrow);
    opacity->setOpacity(1);
    arrow->setGraphicsEffect(opacity);
    layout->addWidget(arrow);
}

void WSegHead::SetExpanded(bool expanded) {
    const QString variant = BuildProfile::arrowVariant;
    arrow->setPixmap(RowArt::Icon((expanded ? "d" : "u") + variant));
}

void WSegHead::mouseReleaseEvent(QMouseEvent *event) {
    if (!clickable || event->button() != Qt::LeftButton) return;
    segment->SetExpanded(!segment->expanded);
}
