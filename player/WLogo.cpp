/*
 * Builds the idle view: on an opaque black ground, the logo scaled to fit 110 by 110, then the
 * program's name and "Version" with the application's version, centred as one block.
 */
#include "WLogo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

WLogo::WLogo(QWidget *parent) : QWidget(parent) {
    // Opaque: it stands above every other view of the area while idle.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("background: #000");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *picture = new QLabel(this);
    picture->setPixmap(
        QPixmap(":/skin/logo").scaled(110, 110, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    picture->setAlignment(Qt::AlignCenter);
    auto *name = new QLabel(QCoreApplication::applicationName(), this);
    name->setObjectName("name");
    name->setAlignment(Qt::AlignCenter);
    name->setFixedHeight(32);
    name->setStyleSheet("font-size: 32px; font-weight:bold; height: 5px");
    auto *version = new QLabel(tr("Version ") + QCoreApplication::applicationVersion(), this);
    version->setObjectName("version");
    version->setAlignment(Qt::AlignCenter);
    version->setStyleSheet("font-size: 15px");
    // Stretches above and below keep the block vertically centred at any height.
    layout->addStretch();
    layout->addWidget(picture, 0, Qt::AlignCenter);
    layout->addSpacing(10);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addStretch();
}
