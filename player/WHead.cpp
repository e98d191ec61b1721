/*
 * Builds the title bar of a frameless window: the program's name as a flat button that opens the
 * web site, then the window buttons, whose clicks only leave as signals. The owner reports the
 * window's state back through SetWindowState and SetPinned, which choose the buttons and icons
 * shown, and an event filter on the title reroutes its keys.
 */
#include "WHead.h"

#include "Access.h"
#include "BButton.h"
#include "Profile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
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
    // The web site is a link like the window buttons are buttons: by Tab.
    title->setFocusPolicy(Qt::TabFocus);
    title->setAccessibleDescription(tr("Web Site"));
    title->installEventFilter(this);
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
    // Normalize starts hidden; SetWindowState shows it once the window is maximized or full
    // screen.
    norm->hide();
    full = add("full", tr("Full Screen"));
    close = add("close", tr("Exit"));
    Access::SetRole(this, QAccessible::ToolBar);
    setAccessibleName(tr("Title Bar"));

    connect(title, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl("https://" + SiteAddress(Profile::HelpBase()))); });
    connect(pin, &QPushButton::clicked, this, &WHead::PinAsked);
    connect(norm, &QPushButton::clicked, this, &WHead::NormalAsked);
    connect(full, &QPushButton::clicked, this, &WHead::FullScreenAsked);
    connect(min, &QPushButton::clicked, this, &WHead::MinimizeAsked);
    connect(max, &QPushButton::clicked, this, &WHead::MaximizeAsked);
    connect(close, &QPushButton::clicked, this, &WHead::CloseAsked);
}

bool WHead::eventFilter(QObject *watched, QEvent *event) {
    // Space stays the player's play and pause; Enter opens the site.
    if (watched == title &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space) {
            // Kept from the button, so Space never clicks the title; marked ignored, so it does
            // not count as handled by it.
            key->ignore();
            return true;
        }
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            event->type() == QEvent::KeyPress) {
            title->animateClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

QString WHead::SiteAddress(const QString &base) {
    // From the first dot on: for a base such as "h.s.t/xx" this gives "s.t/xx", and chop leaves
    // "s.t". With no dot, indexOf gives -1 and the whole base is kept.
    QString site = base.mid(base.indexOf('.') + 1);
    site.chop(3); // the language segment, "/xx"
    return site;
}

void WHead::SetWindowState(bool maximized, bool fullScreen) {
    // Maximized and not full screen: normalize and full screen show, and maximize hides.
    norm->setVisible(maximized || fullScreen);
    max->setVisible(!maximized);
    full->setVisible(!fullScreen);
}

void WHead::SetPinned(bool pinned) {
    // Only the icon changes here; the pin click itself just emits PinAsked, so the owner must call
    // this to show the new state.
    pin->setIcon(pinned ? pinOnIcon : pinIcon);
}
