/*
 * Builds the overlay shown while a media item loads: a small centred box holding the busy
 * indicator, a message label and a network-help button, all hidden until SetProgress is called.
 * Progress below 1 shows the overlay, and 1 or more stops the indicator and hides it. The stopped
 * flag makes repeated finished calls cheap. Stop is SetProgress at 1 with no text.
 */
#include "MLoad.h"

#include "BuildProfile.h"
#include "Help.h"
#include "Profile.h"
#include "WLoad.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

MLoad::MLoad(QWidget *parent) : QFrame(parent) {
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *box = new QWidget(this);
    box->setMaximumSize(350, 210);
    // Ignored lets the box take whatever room the overlay has, up to 350 by 210, rather than
    // insisting on its contents' size hints.
    box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(box);

    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(15);
    load = new WLoad(box, 80, 9, 14, QColor(BuildProfile::accentColor));
    message = new QLabel(box);
    message->setObjectName("message");
    message->setStyleSheet("font-size: 14px");
    message->setAlignment(Qt::AlignCenter);
    message->hide();
    help = new QPushButton(tr("Network Help"), box);
    help->setObjectName("help");
    help->setCursor(Qt::PointingHandCursor);
    help->hide();
    column->addStretch();
    column->addWidget(load, 0, Qt::AlignCenter);
    column->addWidget(message, 0, Qt::AlignCenter);
    column->addWidget(help);
    column->addStretch();

    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(Help::Url(QString(), "network")); });
    hide();
}

void MLoad::SetProgress(double progress, const QString &text) {
    if (progress >= 1) {
        // Repeated calls at 1 or more return here, so the indicator's Stop and the hide run once
        // per finish.
        if (stopped) return;
        stopped = true;
        load->Stop();
        hide();
        return;
    }
    // Any progress below 1 re-arms the flag, so the next finish stops the indicator again.
    stopped = false;
    load->SetProgress(progress);
    message->setText(text);
    // The help button shows only with a message: empty text hides both.
    message->setVisible(!text.isEmpty());
    help->setVisible(!text.isEmpty());
    show();
}

void MLoad::Stop() {
    SetProgress(1, QString());
}
