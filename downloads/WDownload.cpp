/*
 * Shows one queued file: a line with its delete button and name, a status line, a thin progress
 * bar and a line for the problem. SDownloads drives it through SetBusy, SetProgress, SetWaiting,
 * SetError, SetDone and ClearError, and the row keeps progress, state and done between calls.
 * While busy it samples elapsed time against bytes to show a speed and the time left.
 */
#include "WDownload.h"

#include "BButton.h"
#include "RichText.h"
#include "SDownloader.h"
#include "WLoad.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Pixels the name is cut to with an ellipsis; the tooltip has it whole.
constexpr int nameWidth = 200;
constexpr int removeWidth = 14;

// In line with the name, past the delete button, on whichever side the
// language starts.
QHBoxLayout *Indented(QWidget *label) {
    auto *line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->addSpacing(removeWidth);
    line->addWidget(label, 1);
    return line;
}
// The speed is measured over this much of the latest transfer.
constexpr qint64 speedSpanMs = 5000;
// And shown once it covers at least this much.
constexpr qint64 speedLeastMs = 1000;
} // namespace

WDownload::WDownload(const DownloadRow &queued, QWidget *parent) : QWidget(parent), row(queued) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    column->addLayout(line);
    remove = new BButton("close", tr("Download Delete"), 10, removeWidth, removeWidth, 0, this);
    connect(remove, &QPushButton::clicked, this, [this] { emit RemoveAsked(this); });
    auto *name = new QLabel(this);
    name->setObjectName("name");
    // Labels render markup, so both the cut name and the whole one go through RichText::Safe.
    name->setText(
        RichText::Safe(QFontMetrics(name->font()).elidedText(row.name, Qt::ElideRight, nameWidth)));
    name->setToolTip(RichText::Safe(row.name));
    line->addWidget(remove);
    line->addWidget(name);
    line->addStretch();

    status = new QLabel(tr("Download Queued."), this);
    status->setObjectName("time");
    column->addLayout(Indented(status));
    bar = new QProgressBar(this);
    bar->setObjectName("bar");
    // Tenths of a percent: progress 0.4567 fills 456.
    bar->setRange(0, 1000);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    bar->setStyleSheet("QProgressBar {background: #444; border: 0;} QProgressBar::chunk "
                       "{background: #d3b105;}");
    bar->hide();
    column->addWidget(bar);
    problem = new QLabel(this);
    problem->setObjectName("desc");
    problem->setWordWrap(true);
    problem->hide();
    column->addLayout(Indented(problem));
}

bool WDownload::Busy() const {
    return load && load->Spinning();
}

// The spinner is made on first use and kept; a new busy spell clears the samples and restarts the
// clock, so speed counts this run only.
void WDownload::SetBusy(bool busy) {
    if (errorIcon) errorIcon->hide();
    if (!load) {
        const QColor white("#FFF");
        load = new WLoad(this, 14, 3, 0, white);
        line->addWidget(load);
    }
    load->SetProgress(busy ? 0 : 1);
    // The bar stays for a file that got part of the way.
    bar->setVisible(busy || (progress > 0 && !done));
    if (!busy) return;
    samples.clear();
    clock.start();
    ShowFigures();
}

void WDownload::SetProgress(double value) {
    progress = value;
    bar->setValue(int(std::floor(qBound(0.0, value, 1.0) * 1000)));
    bar->setVisible(progress > 0 || Busy());
    if (!Busy()) return;
    const qint64 now = clock.elapsed();
    // Bytes come from progress times the row's size.
    samples << qMakePair(now, qint64(progress * double(row.size)));
    // Keeps at least two samples and drops the oldest while the next is 5 s old or more: at 8 s
    // with samples at 0, 2, 4, 6 and 8 s the span becomes 2 to 8 s.
    while (samples.size() > 2 && now - samples[1].first >= speedSpanMs)
        samples.removeFirst();
    ShowFigures();
}

void WDownload::ShowFigures() {
    const QString percent = QString::number(int(std::floor(progress * 100))) + "%";
    QStringList parts{percent};
    if (samples.size() >= 2) {
        const qint64 ms = samples.last().first - samples.first().first;
        const qint64 bytes = samples.last().second - samples.first().second;
        // Example: 1,048,576 bytes over 2000 ms give 524,288 bytes a second, shown as 512 KB/s,
        // and the bytes still to come divided by that, rounded up, as seconds left.
        if (ms >= speedLeastMs && bytes > 0) {
            const double speed = double(bytes) * 1000.0 / double(ms);
            const qint64 left = qint64(std::ceil(double(row.size - samples.last().second) / speed));
            parts << SpeedText(speed) << tr("Download Left %1.").arg(DurationText(left));
        }
    }
    status->setText(tr("Download Busy %1.").arg(parts.join(QStringLiteral(" · "))));
}

QString WDownload::SpeedText(double speed) {
    if (speed >= 1024.0 * 1024.0)
        return tr("%1 MB/s").arg(QString::number(speed / (1024.0 * 1024.0), 'f', 1));
    // Below one MiB a second, whole KB and never less than 1; 1,572,864 bytes a second shows 1.5
    // MB/s.
    return tr("%1 KB/s").arg(qMax(1, int(std::round(speed / 1024.0))));
}

QString WDownload::DurationText(qint64 seconds) {
    if (seconds < 60) return tr("%1 s").arg(qMax<qint64>(1, seconds));
    // Minutes round up: 61 s shows 2 min and 3600 s shows 1 h 0 min.
    const qint64 minutes = (seconds + 59) / 60;
    if (minutes < 60) return tr("%1 min").arg(minutes);
    return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
}

void WDownload::SetWaiting(const QString &words) {
    // Done, failed and busy rows keep their own words.
    if (done || state > 0 || Busy()) return;
    QString text = words;
    // A file that got part of the way says how far.
    if (progress > 0) text += " · " + QString::number(int(std::floor(progress * 100))) + "%";
    status->setText(text);
}

void WDownload::SetDone() {
    SetBusy(false);
    done = true;
    state = SDownloader::Waiting;
    progress = 1;
    bar->hide();
    problem->hide();
    if (errorIcon) errorIcon->hide();
    status->setText(tr("Download Done."));
    remove->setToolTip(tr("Download Clear"));
}

void WDownload::SetError(int code, int detail) {
    SetBusy(false);
    state = code;
    // 0 and -1 only record the state, leaving the row to be fetched again.
    if (code <= 0) return;
    status->setText(tr("Download Failed."));
    if (!errorIcon) {
        errorIcon = new QLabel(this);
        errorIcon->setPixmap(QIcon(":/img/error.svg").pixmap(16, 16));
        errorIcon->setContentsMargins(0, 0, 0, 2);
        line->addWidget(errorIcon);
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
        // Other codes above 400 get their number; the rest return empty, so SetError keeps the
        // earlier words.
        return code > 400 ? tr("DL Status %1.").arg(code) : QString();
    }
}

void WDownload::ClearError() {
    // Back to waiting, so StartNext takes the row again; its progress stays for the waiting words.
    state = 0;
    if (errorIcon) errorIcon->hide();
    problem->hide();
    status->setText(tr("Download Queued."));
}
