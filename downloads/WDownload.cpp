#include "WDownload.h"

#include "BButton.h"
#include "RichText.h"
#include "SDownloader.h"
#include "WLoad.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <cmath>

namespace {
constexpr int nameWidth = 200;
} // namespace

WDownload::WDownload(const DownloadRow &queued, QWidget *parent) : QWidget(parent), row(queued) {
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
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
        static_cast<QHBoxLayout *>(layout())->insertWidget(layout()->indexOf(percent) + 1, load);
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
        layout()->addWidget(errorIcon);
    }
    errorIcon->show();
    switch (code) {
    case SDownloader::NoSpace:
        errorIcon->setToolTip(tr("File Space."));
        break;
    case SDownloader::OpenFailed:
        errorIcon->setToolTip(tr("File Open %1.").arg(detail));
        break;
    case SDownloader::WriteFailed:
        errorIcon->setToolTip(tr("File Write %1.").arg(detail));
        break;
    case SDownloader::UnknownFormat:
        errorIcon->setToolTip(tr("File Format %1.").arg(detail));
        break;
    case SDownloader::CourseMissing:
        errorIcon->setToolTip(tr("Course Missing."));
        break;
    case 498:
        errorIcon->setToolTip(tr("DL Expired."));
        break;
    case 499:
        errorIcon->setToolTip(tr("DL Limited."));
        break;
    default:
        break;
    }
}

void WDownload::ClearError() {
    state = 0;
    if (errorIcon) errorIcon->hide();
}
