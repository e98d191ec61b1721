#include "WDownload.h"

#include "BButton.h"
#include "RichText.h"
#include "SDownloader.h"
#include "WLoad.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int nameWidth = 200;
} // namespace

WDownload::WDownload(const DownloadRow &queued, QWidget *parent) : QWidget(parent), row(queued) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(layout);
    problem = new QLabel(this);
    problem->setObjectName("desc");
    problem->setWordWrap(true);
    problem->hide();
    column->addWidget(problem);
    bar = layout;
    remove = new BButton("close", tr("Download Delete"), 10, 14, 14, 0, this);
    connect(remove, &QPushButton::clicked, this, [this] { emit RemoveAsked(this); });
    auto *name = new QLabel(this);
    name->setObjectName("name");
    name->setText(
        RichText::Safe(QFontMetrics(name->font()).elidedText(row.name, Qt::ElideRight, nameWidth)));
    name->setToolTip(RichText::Safe(row.name));
    percent = new QLabel(this);
    percent->setObjectName("time");
    layout->addWidget(remove);
    layout->addWidget(name);
    layout->addStretch();
    layout->addWidget(percent);
}

bool WDownload::Busy() const {
    return load && load->Spinning();
}

void WDownload::SetBusy(bool busy) {
    if (errorIcon) errorIcon->hide();
    if (!load) {
        const QColor white("#FFF");
        load = new WLoad(this, 14, 3, 0, white);
        bar->insertWidget(bar->indexOf(percent) + 1, load);
    }
    load->SetProgress(busy ? 0 : 1);
}

void WDownload::SetProgress(double progress) {
    percent->setText(QString::number(int(std::floor(progress * 100))) + "%");
}

void WDownload::SetError(int code, int detail) {
    SetBusy(false);
    state = code;
    if (code <= 0) return;
    if (!errorIcon) {
        errorIcon = new QLabel(this);
        errorIcon->setPixmap(QIcon(":/img/error.svg").pixmap(16, 16));
        errorIcon->setContentsMargins(0, 0, 0, 2);
        bar->addWidget(errorIcon);
    }
    errorIcon->show();
    const QString words = Describe(code, detail);
    // A state without words of its own keeps what the icon said before.
    if (words.isEmpty()) return;
    errorIcon->setToolTip(words);
    problem->setText(words);
    problem->setToolTip(words);
    problem->show();
}

QString WDownload::Describe(int code, int detail) {
    switch (code) {
    case SDownloader::NoSpace:
        return tr("File Space.") + " " + tr("DL Space Act.");
    case SDownloader::OpenFailed:
        return tr("File Open %1.").arg(detail);
    case SDownloader::WriteFailed:
        return tr("File Write %1.").arg(detail);
    case SDownloader::UnknownFormat:
        return tr("File Format %1.").arg(detail);
    case SDownloader::CourseMissing:
        return tr("Course Missing.");
    case SDownloader::MovedAway:
        return tr("DL Moved.");
    case SDownloader::FileGone:
        return tr("DL Gone.");
    case 498:
        return tr("DL Expired.");
    case 499:
        return tr("DL Limited.");
    case 404:
    case 410:
    case 416:
        return tr("DL Missing.");
    case 401:
    case 403:
        return tr("DL Refused.");
    default:
        return code > 400 ? tr("DL Status %1.").arg(code) : QString();
    }
}

void WDownload::ClearError() {
    state = 0;
    if (errorIcon) errorIcon->hide();
    problem->hide();
}
