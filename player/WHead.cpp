#include "WHead.h"

#include "BButton.h"
#include "Profile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QUrl>

WHead::WHead(QWidget *parent) : QFrame(parent) {
    setObjectName("HEAD");
    setStyleSheet("#HEAD {background: QLinearGradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 rgba(0, "
                  "0, 0, 0.8), stop: 1 rgba(0, 0, 0, 0));}");
    setFixedHeight(70);
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(18, 15, 15, 23);

    title = new QPushButton(QCoreApplication::applicationName(), this);
    title->setObjectName("title");
    title->setFlat(true);
    title->setIcon(QIcon(":/skin/icon"));
    title->setIconSize(QSize(32, 32));
    title->setFocusPolicy(Qt::NoFocus);
    title->setCursor(Qt::PointingHandCursor);
    title->setStyleSheet("color: #FFF; font-weight: bold; font-size: 16px; margin-right:5px;");
    layout->addWidget(title);
    layout->addStretch();

    auto add = [&](const char *icon, const QString &tip) {
        auto *b = new BButton(icon, tip, 16, 26, 0, 0, this);
        b->setObjectName(icon);
        layout->addWidget(b);
        return b;
    };
    pin = add("pin", tr("Always on Top"));
    min = add("min", tr("Minimize"));
    max = add("max", tr("Maximize"));
    norm = add("norm", tr("Normalize"));
    norm->hide();
    full = add("full", tr("Full Screen"));
    close = add("close", tr("Exit"));

    connect(title, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl("https://" + SiteAddress(Profile::HelpBase()))); });
}

QString WHead::SiteAddress(const QString &base) {
    QString site = base.mid(base.indexOf('.') + 1);
    site.chop(3); // the language segment, "/xx"
    return site;
}

void WHead::SetWindowState(bool maximized, bool fullScreen) {
    norm->setVisible(maximized || fullScreen);
    max->setVisible(!maximized);
    full->setVisible(!fullScreen);
}

void WHead::SetPinned(bool pinned) {
    pin->setIcon(pinned ? pinOnIcon : pinIcon);
}
