#include "MNext.h"

#include "WMain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int boxWidth = 300;
// Above the control bar, away from the area's edge.
constexpr int margin = 16;
constexpr int aboveBar = 64;

// The box's width in an area that may be narrower than the box.
int WidthIn(const QWidget *area) {
    return std::max(1, std::min(boxWidth, area->width() - 2 * margin));
}
} // namespace

MNext::MNext(QWidget *area) : QFrame(area) {
    setObjectName("next");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#next {background: rgba(0, 0, 0, 0.75); border-radius: 4px}"
                  "#next QLabel {color: white} #nextHeading {font-size: 11px; color: #bbb}"
                  "#nextName {font-size: 14px; font-weight: bold}"
                  "#next QPushButton {padding: 5px 14px; border-radius: 3px; border: none}"
                  "#nextStay {background: rgba(255, 255, 255, 0.15); color: white}");
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(4);
    heading = new QLabel(tr("Up Next"), this);
    heading->setObjectName("nextHeading");
    name = new QLabel(this);
    name->setObjectName("nextName");
    name->setWordWrap(true);
    name->setTextFormat(Qt::PlainText);
    count = new QLabel(this);
    count->setObjectName("nextCount");
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    play = new QPushButton(tr("Play Now"), this);
    play->setObjectName("submit");
    play->setCursor(Qt::PointingHandCursor);
    stay = new QPushButton(tr("Stay"), this);
    stay->setObjectName("nextStay");
    stay->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(play);
    buttons->addWidget(stay);
    buttons->addStretch();
    column->addWidget(heading);
    column->addWidget(name);
    column->addWidget(count);
    column->addLayout(buttons);
    timer = new QTimer(this);
    timer->setInterval(1000);
    connect(timer, &QTimer::timeout, this, &MNext::Tick);
    connect(play, &QPushButton::clicked, this, [this] {
        Withdraw();
        emit Accepted();
    });
    connect(stay, &QPushButton::clicked, this, &MNext::Withdraw);
    area->installEventFilter(this);
    hide();
}

void MNext::Offer(const QString &title, int seconds) {
    name->setText(title);
    remaining = std::max(seconds, 0);
    count->setVisible(remaining > 0);
    count->setText(tr("Next In %1").arg(remaining));
    if (remaining > 0)
        timer->start();
    else
        timer->stop();
    Place();
    show();
    raise();
}

void MNext::Withdraw() {
    timer->stop();
    remaining = 0;
    hide();
}

void MNext::Tick() {
    if (--remaining > 0) {
        count->setText(tr("Next In %1").arg(remaining));
        return;
    }
    Withdraw();
    emit Accepted();
}

void MNext::Place() {
    QWidget *area = parentWidget();
    const auto *main = qobject_cast<const WMain *>(area);
    const int top = main ? main->TopBand() : 0;
    const int bottom = std::max(aboveBar, main ? main->BottomBand() : 0);
    // The wrapped title makes the height depend on the width.
    const int width = WidthIn(area);
    QLayout *column = layout();
    const auto fitHeight = [column, width] {
        column->invalidate();
        return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                           : column->totalSizeHint().height();
    };
    // In a low area the "Up Next" line goes first: the title, the countdown
    // and the buttons are what the choice needs.
    heading->show();
    if (fitHeight() > area->height() - top - bottom) heading->hide();
    resize(width, fitHeight());
    const int x =
        area->layoutDirection() == Qt::RightToLeft ? margin : area->width() - width - margin;
    // Between the bands the player area keeps clear (its title bar above,
    // the controls below); in an area too low for both the title bar with
    // the window's buttons stays clear and the box goes over the controls,
    // which it stands for while it shows. Inside the area in any case.
    const int y = std::max(top, area->height() - height() - bottom);
    move(x, std::max(0, std::min(y, area->height() - height())));
}

bool MNext::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible()) Place();
    return QFrame::eventFilter(watched, event);
}
