#include "SDownloads.h"

#include "BButton.h"
#include "DownloadJob.h"
#include "DownloadWindow.h"
#include "Profile.h"
#include "WDownload.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace {
QLabel *Notice(QWidget *parent, const QString &text) {
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // A style sheet with a border sets the label's margins itself: the 15
    // pixels go into it as padding.
    label->setStyleSheet("background: #402; border-top: 1px solid #102; padding: 15px;");
    return label;
}
} // namespace

SDownloads::SDownloads(SDownloader::Addresser addresser, QWidget *parent) : WPane(parent) {
    title->setText(tr("Download List"));
    reset = new BButton("refresh", tr("Reset Errors"), 18, 30, 30, 0, head);
    pause = new BButton("pause", tr("Pause/Download"), 18, 30, 30, 0, head);
    help = new BButton("help", tr("Downloads Help"), 18, 30, 30, 0, head);
    reset->hide();
    row->addWidget(reset);
    row->addWidget(pause);
    row->addWidget(help);
    connect(reset, &QPushButton::clicked, this, &SDownloads::ResetErrors);
    connect(pause, &QPushButton::clicked, this, [this] { SetPaused(!paused, QByteArray()); });
    connect(help, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl("https://" + Profile::HelpBase() + "/player/help/downloads"));
    });

    off = Notice(this, tr("Downloads Off."));
    empty = Notice(this, tr("Downloads Empty."));
    layout->insertWidget(1, off);
    layout->insertWidget(2, empty);

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(15, 15, 15, 15);
    column->setSpacing(0);
    auto *listWidget = new QWidget(content);
    list = new QVBoxLayout(listWidget);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(15);
    column->addWidget(listWidget);
    column->addStretch();

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::VeryCoarseTimer);
    connect(timer, &QTimer::timeout, this, &SDownloads::Schedule);

    bool ok = false;
    for (const DownloadRow &queued : DownloadStore::All(&ok))
        Append(queued);
    empty->setVisible(rows.isEmpty());

    worker = new SDownloader(std::move(addresser));
    connect(worker, &SDownloader::Reported, this, &SDownloads::OnReported, Qt::QueuedConnection);
}

SDownloads::~SDownloads() {
    delete worker;
}

void SDownloads::Append(const DownloadRow &queued) {
    auto *item = new WDownload(queued);
    connect(item, &WDownload::RemoveAsked, this, &SDownloads::RemoveItem);
    list->addWidget(item);
    rows << item;
    made.insert(queued.id, item);
}

bool SDownloads::AddItem(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                         int low, qint64 size, const QString &name) {
    DownloadRow queued{0, lid, cid, mid, low, size, name};
    queued.id = DownloadStore::Add(queued);
    if (!queued.id) return false;
    Append(queued);
    empty->hide();
    StartNext();
    return true;
}

void SDownloads::RemoveItem(WDownload *item) {
    if (!rows.contains(item)) return;
    DownloadStore::Remove(item->Row().id);
    item->hide();
    list->removeWidget(item);
    rows.removeOne(item);
    empty->setVisible(rows.isEmpty());
    // Nothing left to reset once the last row in error has gone.
    if (std::none_of(rows.begin(), rows.end(), [](WDownload *r) { return r->State() > 0; }))
        reset->hide();
    if (item == current && awaiting) {
        // Its final report starts the next one.
        worker->PostStop();
        return;
    }
    StartNext();
}

void SDownloads::SetWindow(int start, int end) {
    off->setVisible(start == -1);
    pause->setVisible(start != -1);
    startHour = start;
    endHour = end;
    inWindow = false;
    timer->stop();
    if (start != -1) {
        Schedule();
    } else {
        worker->PostStop();
    }
}

void SDownloads::Schedule() {
    if (startHour == -1) return;
    const DownloadWindow::Plan plan = DownloadWindow::At(clock(), startHour, endHour);
    inWindow = plan.inside;
    timer->start(int(plan.wakeMs));
    Apply(QByteArray());
}

void SDownloads::SetPaused(bool pausing, const QByteArray &mid) {
    paused = pausing;
    Apply(mid);
}

void SDownloads::Hold(bool holding, const QByteArray &mid) {
    held = holding;
    Apply(mid);
}

void SDownloads::Apply(const QByteArray &mid) {
    if (paused || held || !inWindow) {
        worker->PostStop();
        if (!mid.isEmpty() && current && current->Row().mid == mid) worker->WaitIdle();
    } else {
        StartNext();
    }
    ShowPauseIcon();
}

void SDownloads::ShowPauseIcon() {
    const QString name = QString(paused ? "play" : "pause") + (inWindow ? "_on" : "");
    pause->setIcon(QIcon(":/img/" + name + ".svg"));
    // The lit icons are drawn in the accent colour, which is also the
    // header's: they stand on a dark disc so they can be seen.
    pause->setStyleSheet(inWindow ? "background: #202020; border-radius: 15px;" : QString());
}

void SDownloads::ResetErrors() {
    for (WDownload *item : qAsConst(rows))
        item->ClearError();
    reset->hide();
    StartNext();
}

void SDownloads::StartNext() {
    if (halted || paused || held || !inWindow || awaiting || worker->busy || rows.isEmpty()) return;
    for (WDownload *item : qAsConst(rows)) {
        if (item->State() != SDownloader::Waiting && item->State() != SDownloader::Stopped)
            continue;
        const DownloadJob job = DownloadJob::For(item->Row());
        if (job.state) {
            item->SetError(job.state, 0);
            reset->show();
            continue;
        }
        current = item;
        awaiting = true;
        worker->PostFetch(item->Row().id, job.addressTemplate, job.path, item->Row().size,
                          job.hostMask);
        item->SetBusy(true);
        return;
    }
}

void SDownloads::OnReported(qint64 job, double progress, int state, int detail, bool last) {
    WDownload *item = made.value(job);
    if (!item) return;
    if (last && item == current) awaiting = false;
    if (progress < 1) {
        item->SetProgress(progress);
        if (state != SDownloader::Waiting) item->SetError(state, detail);
    }
    if (progress >= 1) {
        item->SetBusy(false);
        if (rows.contains(item))
            RemoveItem(item);
        else
            StartNext();
    } else if (state != SDownloader::Waiting) {
        StartNext();
    }
    if (state > 0) reset->show();
}

void SDownloads::Halt(const QByteArray &lid, const QByteArray &cid) {
    const bool all = lid.isEmpty() && cid.isEmpty();
    if (all) halted = true;
    if (!worker->busy || !current) return;
    if (!all && (current->Row().lid != lid || current->Row().cid != cid)) return;
    worker->PostStop();
    worker->WaitIdle();
}
