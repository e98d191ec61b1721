/*
 * Keeps the download queue as rows on show and hands them one at a time to a worker thread. Queued
 * rows sit in rows, completed ones in finished, and every row ever made in made, by table id.
 * StartNext posts the first row that may run and sets current and awaiting. OnReported, queued
 * from the worker, updates the row, clears awaiting on the last report and starts the next. The
 * window timer, the pause and the hold all end in Apply.
 */
#include "SDownloads.h"

#include "BButton.h"
#include "DownloadJob.h"
#include "DownloadWindow.h"
#include "Help.h"
#include "WDownload.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTime>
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

// Rows are loaded before the worker exists, and nothing is fetched here: inWindow stays false
// until SetWindow runs Schedule.
SDownloads::SDownloads(SDownloader::Addresser addresser, DownloadTable queue, QWidget *parent)
    : WPane(parent), table(std::move(queue)) {
    title->setText(tr("Download List"));
    reset = new BButton("refresh", tr("Reset Errors"), 18, 30, 30, 0, head);
    pause = new BButton("pause", tr("Pause/Download"), 18, 30, 30, 0, head);
    help = new BButton("help", tr("Downloads Help"), 18, 30, 30, 0, head);
    reset->hide();
    row->addWidget(reset);
    row->addWidget(pause);
    row->addWidget(help);
    connect(reset, &QPushButton::clicked, this, &SDownloads::ResetErrors);
    // An empty id means Apply stops the worker without waiting for it.
    connect(pause, &QPushButton::clicked, this, [this] { SetPaused(!paused, QByteArray()); });
    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(Help::Url("help/downloads", "downloads")); });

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
    clear = new QPushButton(tr("Clear Finished"), content);
    clear->setObjectName("clear");
    clear->setCursor(Qt::PointingHandCursor);
    clear->setStyleSheet("#clear {background: #333; color: #FFF; border: 0; border-radius: 3px; "
                         "padding: 5px 12px;} #clear:hover {background: #444;}");
    clear->hide();
    connect(clear, &QPushButton::clicked, this, &SDownloads::ClearFinished);
    column->addSpacing(15);
    column->addWidget(clear, 0, Qt::AlignLeading);
    column->addStretch();

    timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::VeryCoarseTimer);
    connect(timer, &QTimer::timeout, this, &SDownloads::Schedule);

    bool ok = false;
    for (const DownloadRow &queued : table.All(&ok))
        Append(queued);
    empty->setVisible(rows.isEmpty());
    ShowStates();

    worker = new SDownloader(std::move(addresser));
    // Queued, so OnReported runs on this thread although the worker emits from its own.
    connect(worker, &SDownloader::Reported, this, &SDownloads::OnReported, Qt::QueuedConnection);
}

// The worker has no parent; its destructor stops the job in flight and waits for the thread to
// end.
SDownloads::~SDownloads() {
    delete worker;
}

void SDownloads::Append(const DownloadRow &queued) {
    auto *item = new WDownload(queued);
    connect(item, &WDownload::RemoveAsked, this, &SDownloads::RemoveItem);
    list->addWidget(item);
    rows << item;
    // Kept in made even after removal, so a report arriving late still finds its widget.
    made.insert(queued.id, item);
}

bool SDownloads::AddItem(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid,
                         int low, qint64 size, const QString &name) {
    DownloadRow queued{0, lid, cid, mid, low, size, name};
    queued.id = table.Add(queued);
    if (!queued.id) {
        emit Confirmed(tr("Download Already %1.").arg(name));
        return false;
    }
    // The same file finished earlier and asked for again (deleted since):
    // one row for it.
    for (WDownload *item : QList<WDownload *>(finished)) {
        const DownloadRow &was = item->Row();
        if (was.lid == lid && was.cid == cid && was.mid == mid && was.low == low) RemoveItem(item);
    }
    Append(queued);
    empty->hide();
    // Started before ShowStates, so a row that goes to the worker at once is current and awaiting
    // and keeps its busy words.
    StartNext();
    ShowStates();
    QString words = tr("Download Added %1.").arg(name);
    if (startHour == -1)
        words += "\n" + tr("Download Added Off.");
    else if (paused)
        words += "\n" + tr("Download Added Paused.");
    else if (!inWindow)
        words += "\n" + tr("Download Added Later %1.").arg(StartText());
    emit Confirmed(words);
    return true;
}

void SDownloads::RemoveItem(WDownload *item) {
    if (finished.removeOne(item)) {
        // Only off the list: its table row went when it completed.
        item->hide();
        list->removeWidget(item);
        clear->setVisible(!finished.isEmpty());
        empty->setVisible(rows.isEmpty() && finished.isEmpty());
        return;
    }
    if (!rows.contains(item)) return;
    table.Remove(item->Row().id);
    item->hide();
    list->removeWidget(item);
    rows.removeOne(item);
    empty->setVisible(rows.isEmpty() && finished.isEmpty());
    // Nothing left to reset once the last row in error has gone.
    if (std::none_of(rows.begin(), rows.end(), [](WDownload *r) { return r->State() > 0; }))
        reset->hide();
    // The stopped job's last report arrives with state -1 and progress below 1, which OnReported
    // answers with StartNext.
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
    // The window is closed and the timer stopped first, so a wake armed for the old hours cannot
    // fire.
    inWindow = false;
    timer->stop();
    if (start != -1) {
        Schedule();
    } else {
        // A start of -1 leaves the timer stopped and stops the worker without waiting.
        worker->PostStop();
        ShowStates();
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
    // Any one of pause, hold or a closed window stops the worker; only when none holds does
    // anything start.
    if (paused || held || !inWindow) {
        worker->PostStop();
        // Blocks this thread, polling busy, only when mid names the row in flight, so playback
        // opens that file only after the worker has closed it.
        if (!mid.isEmpty() && current && current->Row().mid == mid) worker->WaitIdle();
    } else {
        StartNext();
    }
    ShowPauseIcon();
    ShowStates();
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
    // ClearError puts each row back to state 0, so StartNext takes them up again.
    StartNext();
    ShowStates();
}

void SDownloads::ClearFinished() {
    for (WDownload *item : QList<WDownload *>(finished))
        RemoveItem(item);
}

QString SDownloads::StartText() const {
    return QTime(startHour, 0).toString("hh:mm");
}

void SDownloads::ShowStates() {
    QString words = QCoreApplication::translate("WDownload", "Download Queued.");
    if (startHour == -1)
        words = tr("Download Off.");
    else if (paused)
        words = tr("Download Paused.");
    else if (!inWindow)
        words = tr("Download Later %1.").arg(StartText());
    for (WDownload *item : qAsConst(rows))
        if (item != current || !awaiting) item->SetWaiting(words);
}

void SDownloads::StartNext() {
    // awaiting and busy both last until the job's last report, so one job runs at a time; halted
    // is never cleared.
    if (halted || paused || held || !inWindow || awaiting || worker->busy || rows.isEmpty()) return;
    for (WDownload *item : qAsConst(rows)) {
        // Rows in error (positive states) wait for ResetErrors; a stopped row is resumed from what
        // its file holds.
        if (item->State() != SDownloader::Waiting && item->State() != SDownloader::Stopped)
            continue;
        const DownloadJob job = DownloadJob::For(item->Row());
        // A row whose job cannot be built is marked in error and skipped, so the rows after it
        // still get their turn.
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
    // Progress and errors apply to removed rows too; Stopped (-1) only records the state, so the
    // row is picked up again.
    if (progress < 1) {
        item->SetProgress(progress);
        if (state != SDownloader::Waiting) item->SetError(state, detail);
    }
    if (progress >= 1) {
        // A completed file reports progress 1 twice, from its data and in its last report; this
        // check moves it once, and the StartNext after the first returns while awaiting still
        // holds.
        if (rows.contains(item)) {
            // Out of the queue and the table; the row stays on show, done,
            // until the learner clears it.
            item->SetDone();
            table.Remove(item->Row().id);
            rows.removeOne(item);
            finished << item;
            clear->show();
            if (std::none_of(rows.begin(), rows.end(), [](WDownload *r) { return r->State() > 0; }))
                reset->hide();
        }
        StartNext();
    } else if (state != SDownloader::Waiting) {
        StartNext();
    }
    if (state > 0) reset->show();
    if (last) ShowStates();
}

void SDownloads::Halt(const QByteArray &lid, const QByteArray &cid) {
    // Empty ids mean every course; halted then stays set, so nothing starts again.
    const bool all = lid.isEmpty() && cid.isEmpty();
    if (all) halted = true;
    // Nothing to stop when the worker is idle; a matching course is stopped and this thread blocks
    // until the worker has closed its file.
    if (!worker->busy || !current) return;
    if (!all && (current->Row().lid != lid || current->Row().cid != cid)) return;
    worker->PostStop();
    worker->WaitIdle();
}
