/*
 * A frameless main window that owns the playback, course and service sessions, lays out the player
 * and the side bar, and routes requests between them. The constructor builds the sessions and
 * shows the window early under a wait cursor. It then wires the library, settings, downloads,
 * captions and desktop media controls, with main->Build() between the downloads and the captions.
 * OpenAt stops whatever was current, checks the row's gate, and then plays media, shows an exam or
 * shows a page; Stop undoes this and records where a media row was left. Closing the window stops
 * playback, keeps unsent reports, and saves speed and volume before quitting.
 */
#include "Win.h"

#include "Access.h"
#include "BuildProfile.h"
#include "CaptionsWiring.h"
#include "CourseSession.h"
#include "Desktop.h"
#include "DownloadsWiring.h"
#include "ErrorCodes.h"
#include "ExamItem.h"
#include "FolderDialog.h"
#include "LibraryWiring.h"
#include "MNext.h"
#include "MediaControlsWiring.h"
#include "PlaybackSession.h"
#include "PlayerKeys.h"
#include "ReportQueue.h"
#include "ServiceClient.h"
#include "Settings.h"
#include "SettingsWiring.h"
#include "Store.h"
#include "WDialog.h"
#include "WExam.h"
#include "WKeys.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WText.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSizeGrip>
#include <QTime>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace {
// Above this width the side bar stands beside the player, else under it.
constexpr int wideAbove = 650;
// The widest the side bar may be when it stands beside the player; when stacked, it takes the full
// width.
constexpr int sideWidth = 350;
// Error overlay codes of the window's own.
constexpr int offlineNotice = ErrorCode::Offline;
constexpr int newVersionCode = ErrorCode::NewVersion;
constexpr int updateRequiredCode = ErrorCode::UpdateRequired;

// Converts logical pixels to device pixels for the playback surface, using the primary screen's
// ratio, or 1.0 when there is no screen. For example, 900 at a ratio of 1.25 gives 1125.
int Device(int logical) {
    QScreen *screen = QGuiApplication::primaryScreen();
    return int(std::lround(logical * (screen ? screen->devicePixelRatio() : 1.0)));
}

// The dialog is parented to `parent` and not kept here, so Qt deletes it with that widget at the
// latest.
void Message(QWidget *parent, const QString &text) {
    auto *dialog = new WDialog(parent);
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    dialog->SetMessage(text, true);
}
} // namespace

Win::Win() : QFrame(nullptr) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    // The sessions are made in this order because CourseSession takes the service and the playback
    // session by reference.
    desktop = Desktop::Create(this);
    service = new ServiceClient(this);
    playback = new PlaybackSession(this);
    course = new CourseSession(*service, *playback, this);

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(1, 1, 1, 1);
    main = new WMain(this);
    grid->addWidget(main, 0, 0);
    side = new WSide(this);
    // The layout is chosen for the starting width: 900 is above 650, which is wide mode.
    Layout();

    grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);
    // The window is shown early with a wait cursor, and processEvents lets it paint before the
    // slower wiring below.
    show();
    setCursor(Qt::WaitCursor);
    QApplication::processEvents();

    connect(main, &WMain::OpenGlNeeded, this, &Win::AllowOpenGl);
    WireLibrary(*this);
    WireSettings(*this);
    WireDownloads(this);
    main->Build();
    WireCaptions(*this);
    next = new MNext(main);
    next->setLayoutDirection(QGuiApplication::layoutDirection());
    // Accepting the offer opens the row that OfferNext stored.
    connect(next, &MNext::Accepted, this, [this] {
        if (offered) Open(offered);
    });
    ConnectSessions();
    // The engine gets the player's first size in device pixels here; later sizes come from the
    // Resize case of the event filter.
    playback->SetSize(Device(main->width()), Device(main->height()));
    main->installEventFilter(this);
    ConnectControls();
    // Stored volume and speed are restored before WireMediaControls, which reads main->Volume()
    // and main->Rate() to give the desktop its starting values.
    main->SetVolume(Settings::Instance().pgain, false);
    main->SetRate(Settings::Instance().prate, false);
    WireMediaControls(*this);

    // Unsent uploads are flushed and the release checked once at start. The NewVersion and
    // UpdateRequired answers are handled in ConnectSessions.
    course->FlushUploads();
    course->CheckVersion();

    connect(desktop, &Desktop::PlayPause, this, [this] {
        // Uses the same mode as the play key. The window comes forward only when the result is
        // playing.
        if (Play(-1)) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    // The suggested folder is made first so that the dialog can open inside it.
    askFolder = [this](const QString &name, const QString &suggested) {
        QDir().mkpath(suggested);
        return AskFolder(this, tr("Course Folder %1").arg(name), suggested);
    };
    keys = new WKeys(this);
    // The window itself holds the focus at start, so that the player's keys
    // work until the user tabs into a control.
    setFocus(Qt::OtherFocusReason);
    FocusRing::Install(QColor(BuildProfile::accentColor));
    setAccessibleName(QCoreApplication::applicationName());
    // A coarse one-second timer: each tick, handled in event(), hides the bars while something
    // plays.
    startTimer(1000, Qt::CoarseTimer);
    setCursor(Qt::ArrowCursor);
}

Win::~Win() = default;

// Only a window created with a raster surface is remade. The flag is cleared, the native window is
// destroyed and created again, and its place, state and visibility are restored.
void Win::AllowOpenGl() {
    if (!windowHandle() || windowHandle()->surfaceType() != QSurface::RasterSurface) return;
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets, false);
    const QRect placed = geometry();
    const Qt::WindowStates states = windowState();
    const bool shown = isVisible();
    destroy();
    create();
    setGeometry(placed);
    setWindowState(states);
    if (shown) show();
    if (onTop) desktop->SetOnTop(true); // the flag was the old window's
}

Decoder *Win::Engine() const {
    return playback->Engine();
}

bool Win::CourseOpen() const {
    return course->IsOpen();
}

int Win::LastPosition() const {
    return playback->Position();
}

const ProgressStore::Intervals &Win::Watched() const {
    return playback->Watched();
}

void Win::ConnectSessions() {
    // A queued connection delivers each frame through the main view's event loop, whichever thread
    // emits Paint.
    connect(playback, &PlaybackSession::Paint, main, &WMain::OnPaint, Qt::QueuedConnection);
    connect(playback, &PlaybackSession::Loading, main, &WMain::OnLoading);
    connect(playback, &PlaybackSession::Started, main, &WMain::OnStarted);
    // A speed warning that was set while nothing played is shown at the next start, unless the
    // user has already acknowledged it.
    connect(playback, &PlaybackSession::Started, this, [this] {
        if (rateWarningDue && !Settings::Instance().pratea) WarnRate();
    });
    connect(playback, &PlaybackSession::Silent, main, &WMain::OnSilent);
    connect(playback, &PlaybackSession::Available, main, &WMain::SetAvailable);
    connect(playback, &PlaybackSession::PositionChanged, main, &WMain::SetPosition);
    // Both opening and ending show the side bar. Opening passes 1 to Play and ending passes 0.
    const auto reopen = [this](bool play) {
        Play(play ? 1 : 0);
        side->show();
        main->SetSideOpen(true);
    };
    connect(playback, &PlaybackSession::Opening, this, [reopen] { reopen(true); });
    connect(playback, &PlaybackSession::Ended, this, [this, reopen] {
        reopen(false);
        OfferNext();
    });
    connect(playback, &PlaybackSession::Progressed, side, &WSide::ShowWatched);
    // An error stops playback without keeping the view, then shows the error over the player with
    // the side bar open.
    connect(playback, &PlaybackSession::Error, this,
            [this](int code, int detail, const QString &text) {
                Stop(false, false);
                side->show();
                main->SetSideOpen(true);
                main->ShowError(code, detail, text);
            });
    // Maps the session's levels onto the desktop's; any level other than the first two becomes
    // ScreenAwake.
    connect(playback, &PlaybackSession::AwakeChanged, this, [this](PlaybackSession::Awake level) {
        desktop->KeepAwake(level == PlaybackSession::Sleepy        ? Desktop::Sleepy
                           : level == PlaybackSession::SystemAwake ? Desktop::SystemAwake
                                                                   : Desktop::ScreenAwake);
    });
    connect(playback, &PlaybackSession::DownloadsPaused, this, &Win::DownloadsPaused);
    connect(playback, &PlaybackSession::WatchReport, this,
            [this](const QByteArray &payload, bool later) { course->Upload(-1, payload, later); });

    // After the fault is reported, Finish(0) restores the cursor and the side bar without an error
    // overlay.
    connect(course, &CourseSession::StoreError, this, [this](const StoreFault &fault) {
        DbError(fault);
        Finish(0);
    });
    connect(course, &CourseSession::WritesRefused, this,
            [this](const StoreFault &fault) { StoreNotice(fault, false, 0); });
    connect(course, &CourseSession::ReportNotStored, this,
            [this](const StoreFault &fault, int unkept) {
                // While closing, the window is hidden: the close asks about
                // reports that would be lost.
                if (isVisible()) StoreNotice(fault, true, unkept);
            });
    connect(course, &CourseSession::Offline, this,
            [this](int error) { main->ShowError(offlineNotice, error, QString()); });
    connect(course, &CourseSession::Opened, this,
            [this](const QDir &folder, const QJsonObject &info, const QJsonArray &contents,
                   const QJsonObject &user) {
                QApplication::processEvents();
                // The views need the picture folder before the course
                // picture arrives, which may take a while.
                main->SetCourseFolder(folder.filePath("data"));
                side->SetProgress(course->Progress());
                side->ShowCourse(folder, info, contents, user);
                // ContinueCourse sets this flag before opening. It is used up here once the
                // contents are on show, or cleared by Finish when the code is not zero.
                if (continuePending) {
                    continuePending = false;
                    side->Continue();
                }
            });
    connect(course, &CourseSession::Finished, this, &Win::Finish);
    connect(course, &CourseSession::PictureReady, main, &WMain::OpenCourse);
    connect(course, &CourseSession::CoverArrived, side, &WSide::RefreshCourses);
    connect(course, &CourseSession::NewVersion, this,
            [this] { main->ShowError(newVersionCode, 0, QString()); });
    // Nothing in this window clears updateRequired, so SideAsked keeps refusing to bring the side
    // bar back.
    connect(course, &CourseSession::UpdateRequired, this, [this] {
        updateRequired = true;
        main->ShowError(updateRequiredCode, 0, QString());
        side->hide();
        main->SetSideOpen(false);
    });

    connect(side, &WSide::OpenCourseAsked, this,
            [this](const QByteArray &lid, const QByteArray &cid) { Course(lid, cid, false); });
    // Code 0 closes to the logo; CloseCourse refuses this plain close while an exam is active.
    connect(side, &WSide::CloseCourseAsked, this, [this] { CloseCourse(0, 0, {}); });
    connect(side, &WSide::AddCourseAsked, this, &Win::AddCourse);
    connect(side, &WSide::OpenItemAsked, this, &Win::Open);
    connect(side, &WSide::OpenItemAtAsked, this, &Win::OpenAt);
    connect(side, &WSide::ContinueCourseAsked, this, &Win::ContinueCourse);
    side->SetFindWords([this](const QString &text) { return course->FindWords(text); });
    connect(side, &WSide::DownloadAsked, this, &Win::AddDownload);
    connect(side, &WSide::DeleteFilesAsked, this, &Win::DeleteFiles);
    ConnectExam();
}

// The exam view reaches the window only through these signals.
void Win::ConnectExam() {
    // The active state is kept on the gating exam row, and ExamActive reads it to refuse
    // navigation and closing.
    connect(main, &WMain::ExamActiveChanged, this, [this](bool active) {
        if (gateExam) gateExam->active = active;
    });
    connect(main, &WMain::ExamWaitAsked, this, [this](const QByteArray &examId) {
        course->AskWait(examId,
                        [this](int error, int seconds) { main->ExamWaitAnswered(error, seconds); });
    });
    connect(main, &WMain::ExamReported, this,
            [this](const QByteArray &examId, const QByteArray &record, bool passed) {
                // The row is marked only when the report is for the gate that is still current.
                // The course session records the result either way.
                if (gateExam && gateExam->id == examId) {
                    gateExam->SetPassed(passed);
                    if (passed) gateExam->ShowDone(true);
                }
                course->ExamResult(examId, passed, record);
            });
}

void Win::ConnectControls() {
    connect(main, &WMain::PinAsked, this, [this] {
        onTop = !onTop;
        desktop->SetOnTop(onTop);
        main->SetPinned(onTop);
    });
    connect(main, &WMain::NormalAsked, this, &QWidget::showNormal);
    connect(main, &WMain::FullScreenAsked, this, &QWidget::showFullScreen);
    connect(main, &WMain::MinimizeAsked, this, &QWidget::showMinimized);
    connect(main, &WMain::MaximizeAsked, this, &QWidget::showMaximized);
    connect(main, &WMain::CloseAsked, this, &QWidget::close);

    connect(main, &WMain::PlayAsked, this, [this] { Play(-1); });
    connect(main, &WMain::SeekAsked, this, [this](int value) { playback->Seek(value, 0); });
    connect(main, &WMain::VolumeChanged, this, &Win::Volume);
    connect(main, &WMain::RateChanged, this, &Win::Rate);
    connect(main, &WMain::SideAsked, this, [this] {
        // Without a supported release no course may be chosen.
        if (updateRequired) return;
        side->setVisible(side->isHidden());
        main->SetSideOpen(side->isVisible());
    });

    // currentMedia outlives Stop, so a retry after an error reopens the row that failed. With no
    // such row, OpenAt returns at once.
    connect(main, &WMain::RetryAsked, this, [this] { Open(currentMedia); });
    connect(main, &WMain::RedownloadAsked, this, [this] {
        if (!currentMedia) return;
        DeleteFiles(currentMedia);
        // Deleting the files first stops the row, because it is the current media, and opening it
        // again fetches them anew.
        Open(currentMedia);
    });
    connect(main, &WMain::GoExamAsked, this, [this] { Open(gateExam); });
    connect(main, &WMain::SupportAsked, this, &Win::Support);
    connect(main, &WMain::CourseRetryAsked, this, [this] {
        // The offline notice stays over a course that opened from the
        // store; retrying opens that course again.
        if (course->IsOpen()) {
            // An active exam blocks the retry altogether.
            if (ExamActive()) return;
            Stop(false, false);
            course->Close();
        }
        Course(course->Lid(), course->Cid(), false);
    });
}

// Mode 0 is wide, with the side bar in column 1 and at most 350 wide. Mode 1 is narrow, with the
// side bar in row 1 at full width. Nothing changes until the width crosses 650, and exactly 650
// counts as narrow.
void Win::Layout() {
    const int mode = width() > wideAbove ? 0 : 1;
    if (mode == narrow) return;
    narrow = mode;
    main->SetNarrow(narrow == 1);
    grid->removeWidget(side);
    if (narrow == 0) {
        grid->addWidget(side, 0, 1);
        side->setMaximumWidth(sideWidth);
    } else {
        grid->addWidget(side, 1, 0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Stacked, the player and the side bar share the height evenly; left to
    // the panes' size hints, the player shrank to a strip.
    grid->setRowStretch(0, narrow);
    // In wide mode both stretches are 0.
    grid->setRowStretch(1, narrow);
}

// ---- Courses ----

void Win::Course(const QByteArray &lid, const QByteArray &cid, bool) {
    // Refused while a course is open. The side bar stays disabled and the cursor waits until
    // Finish restores them.
    if (course->IsOpen()) return;
    setCursor(Qt::WaitCursor);
    side->setEnabled(false);
    main->OnLoading(0, QString());
    // Lets the loading view and the disabled side bar paint before the open begins.
    QApplication::processEvents();
    course->Open(lid, cid);
}

void Win::ContinueCourse(const QByteArray &lid, const QByteArray &cid) {
    if (course->IsOpen()) return;
    continuePending = true;
    Course(lid, cid, false);
}

// Any code other than zero is an error: it is shown over the player and cancels a pending
// continue.
void Win::Finish(int code) {
    if (code != 0) continuePending = false;
    QApplication::processEvents();
    if (code != 0) main->ShowError(code, 0, QString());
    setCursor(Qt::ArrowCursor);
    side->setEnabled(true);
    QApplication::processEvents();
}

void Win::CloseCourse(int code, int detail, const QString &text) {
    // An error code forces the close even during an exam; a plain close waits for the exam to end.
    if (!course->IsOpen() || (code == 0 && ExamActive())) return;
    Stop(true, false);
    course->Close();
    QApplication::processEvents();
    if (code != 0)
        main->ShowError(code, detail, text);
    else
        main->ShowLogo();
    side->show();
    main->SetSideOpen(true);
    side->ShowCourses();
}

void Win::AddCourse() {
    auto *dialog = new WDialog(this);
    auto *form = new QWidget(dialog);
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 12);
    column->setSpacing(8);
    auto *edit = new QLineEdit(form);
    edit->setObjectName("code");
    edit->setPlaceholderText(tr("Licence Code"));
    // The licence code field reads left to right in any language.
    edit->setLayoutDirection(Qt::LeftToRight);
    auto *problem = new QLabel(form);
    problem->setObjectName("error");
    problem->setWordWrap(true);
    problem->hide();
    column->addWidget(edit);
    column->addWidget(problem);
    dialog->SetTitle(tr("Add Course"));
    dialog->SetBody(form);
    // A refused code keeps the dialog open with the reason, the code
    // selected for a retyping.
    const auto submit = [this, dialog, edit, problem] {
        const QString code = edit->text().trimmed();
        // Blank input only puts the focus back in the field.
        if (code.isEmpty()) {
            edit->setFocus();
            return;
        }
        // The dialog is disabled while the activation runs, so the same code cannot be sent twice.
        dialog->setEnabled(false);
        Activate(code, [dialog, edit, problem](int result, const QString &message) {
            if (result == CourseSession::Added) {
                dialog->Dismiss();
                return;
            }
            dialog->setEnabled(true);
            problem->setText(message);
            problem->show();
            dialog->adjustSize();
            edit->setFocus();
            edit->selectAll();
        });
    };
    // KeepsOpen means this button does not close the dialog; only an Added result dismisses it.
    dialog->AddButton(tr("Activate"), submit, WDialog::KeepsOpen);
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    connect(edit, &QLineEdit::returnPressed, dialog, submit);
    dialog->open();
    edit->setFocus();
}

// The short form shows any message in a dialog of its own and passes only the result code on.
void Win::Activate(const QString &code, const std::function<void(int)> &done) {
    Activate(code, [this, done](int result, const QString &message) {
        if (!message.isEmpty()) Message(this, message);
        if (done) done(result);
    });
}

// Added gives no message and refreshes the course list only when no course is open. The other
// results each map to a translated message, and `number` fills the %1 of the network and refusal
// messages.
void Win::Activate(const QString &code, const std::function<void(int, const QString &)> &report) {
    setCursor(Qt::WaitCursor);
    course->Activate(code, askFolder,
                     [this, report](CourseSession::ActivationResult result, int number) {
                         setCursor(Qt::ArrowCursor);
                         QString message;
                         switch (result) {
                         case CourseSession::Added:
                             if (!course->IsOpen()) side->ShowCourses();
                             break;
                         case CourseSession::WrongCode:
                             message = tr("Lcn Wrong.");
                             break;
                         case CourseSession::UsedCode:
                             message = tr("Lcn Used.");
                             break;
                         case CourseSession::NoNetwork:
                             message = tr("Lcn Net %1.").arg(number);
                             break;
                         case CourseSession::Refused:
                             message = tr("Lcn Failed %1.").arg(number);
                             break;
                         case CourseSession::StoreFailed:
                             message = tr("Lcn Store.");
                             break;
                         }
                         report(int(result), message);
                     });
}

WDialog *Win::DbError(const StoreFault &fault) {
    // A read-only or full store is sound: a reset would only lose it.
    if (fault.WritesRefused()) return StoreNotice(fault, false, 0);
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Reset APP"), [this] { ResetProgram(); });
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    // Tells the user what a reset would lose: the queued and kept reports plus those the sender
    // still holds.
    const int unsent =
        ReportQueue::All().size() + ReportQueue::Kept().size() + course->Reports().Unkept();
    dialog->SetMessage("<div>" + tr("DB %1 Error.").arg(fault.type) + "</div><div>" +
                           fault.text.toHtmlEscaped() + "</div><div>" +
                           tr("Reset Loses %1.").arg(unsent) + "</div>",
                       true);
    return dialog;
}

WDialog *Win::StoreNotice(const StoreFault &fault, bool report, int unkept) {
    // One notice at a time: each failed write would open another.
    if (storeNotice && storeNotice->isVisible()) return storeNotice;
    // The folder path is wrapped in left-to-right embedding so that it reads correctly inside
    // right-to-left text.
    const QString folder = QChar(0x202A) + QDir::toNativeSeparators(StoreFolder()).toHtmlEscaped() +
                           QChar(0x202C) + QChar(0x200E);
    QString message;
    if (fault.cause == StoreFault::Full)
        message = tr("Db Full %1.").arg(folder);
    else if (fault.cause == StoreFault::ReadOnly)
        message = tr("Db ReadOnly %1.").arg(folder);
    else
        message = tr("Db Report %1.").arg(fault.type);
    QString html = "<div>" + message + "</div>";
    // A positive unkept count says how many reports wait; otherwise `report` alone says they were
    // set aside.
    if (unkept > 0)
        html += "<div>" + tr("Reports Waiting %1.").arg(unkept) + "</div>";
    else if (report)
        html += "<div>" + tr("Reports Aside.") + "</div>";
    html += "<div style='font-size: 12px'>" + fault.text.toHtmlEscaped() + "</div>";
    // The newest dialog is kept so the check above can return it while it is visible.
    storeNotice = new WDialog(this);
    storeNotice->setObjectName("storeNotice");
    storeNotice->AddButton(tr("Understand"));
    storeNotice->SetMessage(html, true);
    return storeNotice;
}

// Loops while reports remain unkept. Try Again calls KeepUnkept and checks again, and Close Anyway
// returns false. Returns true once none are left, including when there were none at the start.
bool Win::KeepReports() {
    ReportSender &reports = course->Reports();
    while (reports.Unkept() > 0) {
        WDialog dialog(this);
        bool again = false;
        dialog.AddButton(tr("Try Again"), [&again] { again = true; });
        dialog.AddButton(tr("Close Anyway"));
        dialog.SetMessage(tr("Reports Unsent %1.").arg(reports.Unkept()));
        dialog.exec();
        if (!again) return false;
        reports.KeepUnkept();
    }
    return true;
}

void Win::ResetProgram() {
    // The reports not yet sent outlive the database in the side file; when
    // they cannot, the user decides.
    ReportSender &reports = course->Reports();
    reports.KeepUnkept();
    // Asks only when the side file could not take everything or reports still remain. The count
    // shown is what would be dropped.
    if (!ReportQueue::KeepAll() || reports.Unkept() > 0) {
        WDialog dialog(this);
        bool reset = false;
        dialog.AddButton(tr("Reset APP"), [&reset] { reset = true; });
        dialog.AddButton(QCoreApplication::translate("WDialog", "Close"));
        dialog.SetMessage(tr("Reset Drops %1.").arg(ReportQueue::All().size() + reports.Unkept()));
        dialog.exec();
        if (!reset) return;
    }
    // Emitted before the window hides and before playback stops.
    emit StoreResetting();
    hide();
    Stop(true, true);
    // The watch report of the item just left went into the database.
    reports.KeepUnkept();
    ReportQueue::KeepAll();
    // The engine shuts down before the store is reset.
    playback->Shutdown();
    ResetStore();
}

void Win::Support() {
    // The support site of this build: its web site's "support" section.
    const QString site = "https://" + QString(BuildProfile::siteHost) + "/support/";
    // The course identifiers follow in hex: /support/<lid>/<cid>.
    QDesktopServices::openUrl(QUrl(site + QString::fromLatin1(course->Lid().toHex()) + "/" +
                                   QString::fromLatin1(course->Cid().toHex())));
}

void Win::Upload(int kind, const QByteArray &payload, bool sendLater) {
    course->Upload(kind, payload, sendLater);
}

// ---- Content items ----

void Win::Open(WContent *row) {
    OpenAt(row, -1);
}

void Win::OpenAt(WContent *row, qint64 ms) {
    // Ignored while playback is busy or an exam is active; in the second case ExamActive also
    // tells the user.
    if (!row || playback->Busy() || ExamActive()) return;
    if (row == current) {
        // A moment in the item on show is a seek within it.
        if (ms >= 0 && current->kind == WContent::Media && playback->HasItem())
            playback->Seek(int((ms + 500) / 1000), 0);
        return;
    }
    // A page and a lesson do not play together: the lesson stops, and the
    // learner is told so when it was playing.
    const bool lessonStops = playing && current && current->kind == WContent::Media;
    Stop(false, false);
    main->OnLoading(0, QString());
    // gateExam is set before the gate check, so GoExamAsked can still open the gating exam after a
    // refusal.
    gateExam = row->gate;
    // A result other than zero from Gate is shown as the refusal, and a row with no gating exam
    // passes the exam part.
    if (const int refused = CourseSession::Gate(row->accessible, !gateExam || gateExam->passed)) {
        main->ShowError(refused, 0, QString());
        return;
    }
    current = row;
    row->SetCurrent(true);
    course->Visited(row->id, row->kind == WContent::Text);
    // A media row opened at a given moment records that second as its last position; any other row
    // records 0.
    side->SetLast(row->id, row->kind == WContent::Media && ms >= 0 ? int(ms / 1000) : 0);
    if (row->kind == WContent::Text) side->ShowRead(row->id);
    if (row->kind == WContent::Media) {
        currentMedia = static_cast<WMedia *>(row);
        // Media returns right after CurrentChanged and leaves the exam and page views below
        // untouched.
        playback->Open(currentMedia->Entry(), ms);
        emit CurrentChanged();
        return;
    }
    if (row->kind == WContent::Exam) {
        // An exam row becomes its own gate, so ExamActive and the exam reports refer to it.
        gateExam = static_cast<WExam *>(row);
        main->ShowExam(ExamItem::FromJson(gateExam->description, gateExam->passed));
    } else if (row->kind == WContent::Text) {
        auto *page = static_cast<WText *>(row);
        main->ShowText(page->title, page->page);
        if (lessonStops) main->ShowNotice(tr("Page Stops Playback."));
    }
    emit CurrentChanged();
}

void Win::Stop(bool keepView, bool closing) {
    next->Withdraw();
    Play(0);
    if (!keepView) main->ShowCoursePicture();
    if (current) {
        current->SetCurrent(false);
        if (current->kind == WContent::Media) {
            // The position is read before Close so that the second the user left off at is kept.
            const int left = playback->Position();
            playback->Close(closing);
            side->SetLast(current->id, left);
        }
    }
    // CurrentChanged fires only when a row was current.
    const bool left = current;
    current = nullptr;
    gateExam = nullptr;
    if (left) emit CurrentChanged();
}

bool Win::Play(int mode) {
    main->ShowBars(true);
    // The session's answer, not the requested mode, becomes the playing state shown in the main
    // view and on the desktop.
    playing = playback->SetPlaying(mode);
    main->SetPlaying(playing);
    desktop->SetPlaying(playing);
    return playing;
}

void Win::Rate(int value) {
    Settings &settings = Settings::Instance();
    settings.prate = value;
    playback->SetRate(WRate::Speed(value));
    main->ShowRate(value);
    // A warning is due for any step above 5 until the user acknowledges it, which sets pratea.
    rateWarningDue = !settings.pratea && value > 5;
    // The warning is about playing fast: it waits until something plays.
    if (rateWarningDue && playback->HasItem()) WarnRate();
}

// Acknowledging sets pratea in memory and saves it with SaveNumber, so the warning does not come
// back.
void Win::WarnRate() {
    rateWarningDue = false;
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Understand"), [] {
        Settings::Instance().pratea = true;
        Settings::Instance().SaveNumber("pratea", 1);
    });
    dialog->SetMessage(tr("Rate Computation."), true);
}

void Win::Volume(int value) {
    Settings::Instance().pgain = value;
    playback->SetVolume(value);
}

void Win::DeleteFiles(WMedia *row) {
    if (!row) return;
    // Stops the row first when it is the current media, before its files are deleted.
    if (row == currentMedia) Stop(false, false);
    PlaybackSession::DeleteFiles(course->Folder().path(), row->id);
}

void Win::AddDownload(WMedia *row, bool low) {
    course->RecordMedia(row->id, low);
    const MediaEntry &item = row->Entry();
    // `low` picks both the quality index and the size: 1 for the low copy, 0 otherwise.
    emit DownloadAsked(course->Lid(), course->Cid(), item.id, low ? 1 : 0, item.size[low ? 1 : 0],
                       item.name);
}

// Also shows the Exam Active message whenever it returns true, so callers use it as a guard.
bool Win::ExamActive() {
    if (!gateExam || !gateExam->active) return false;
    Message(this, tr("Exam Active."));
    return true;
}

WContent *Win::Offered() const {
    return offered;
}

void Win::OfferNext() {
    if (!current || !course->IsOpen()) return;
    offered = side->NextAfter(current);
    if (!offered) return;
    // With pnext on, the offer counts down MNext::countdownSeconds; with it off, the count is 0.
    next->Offer(side->ItemTitle(offered), Settings::Instance().pnext ? MNext::countdownSeconds : 0);
}

// ---- Input ----

void Win::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

// Returns false only for keys that have no action, so that event() ignores them and they
// propagate.
bool Win::KeyPress(int key) {
    switch (ActionForKey(key)) {
    case PlayerAction::ToggleFullScreen:
        ToggleFullScreen();
        break;
    case PlayerAction::LeaveFullScreen:
        if (isFullScreen()) showNormal();
        break;
    case PlayerAction::PlayPause:
        Play(-1);
        break;
    case PlayerAction::Slower:
    case PlayerAction::Faster:
        // Faster passes 1 and Slower passes -1, with true marking a step.
        main->SetRate(ActionForKey(key) == PlayerAction::Faster ? 1 : -1, true);
        main->ShowValue(tr("Speed %1").arg(WRate::Text(Settings::Instance().prate)));
        break;
    case PlayerAction::NormalSpeed:
        main->SetRate(WRate::normal, false);
        main->ShowValue(tr("Speed %1").arg(WRate::Text(Settings::Instance().prate)));
        break;
    case PlayerAction::Back:
        Jump(-1);
        break;
    case PlayerAction::Forward:
        Jump(1);
        break;
    case PlayerAction::Louder:
        StepVolume(1);
        break;
    case PlayerAction::Quieter:
        StepVolume(-1);
        break;
    case PlayerAction::ToggleCaptions: {
        Settings &settings = Settings::Instance();
        settings.csub = !settings.csub;
        settings.SaveNumber("csub", settings.csub ? 1 : 0);
        main->ShowValue(settings.csub ? tr("Captions On") : tr("Captions Off"));
        break;
    }
    case PlayerAction::None:
        return false;
    }
    return true;
}

// Keys, the wheel and the mouse's side buttons change what is not on
// screen; a short value over the picture says what they did.
void Win::StepVolume(int step) {
    main->SetVolume(step, true);
    main->ShowValue(tr("Volume %1%").arg(Settings::Instance().pgain));
}

void Win::Jump(int direction) {
    if (!playback->HasItem()) return;
    playback->Jump(direction);
    const int end = playback->Item().duration;
    // The shown target is clamped between 0 and the duration. For example, at 3 s a back jump
    // longer than 3 s shows 0:00. Items of an hour or more use h:mm:ss.
    const int target =
        std::max(0, std::min(playback->Position() + direction * PlaybackSession::jumpSeconds, end));
    const QString format = end >= 3600 ? "h:mm:ss" : "m:ss";
    main->ShowValue(QTime(0, 0).addSecs(target).toString(format) + " / " +
                    QTime(0, 0).addSecs(end).toString(format));
}

bool Win::event(QEvent *event) {
    const Settings &settings = Settings::Instance();
    switch (event->type()) {
    case QEvent::Timer:
        // Each tick marks the window mapped and hides the bars while playing; a key press or hover
        // shows them again.
        setAttribute(Qt::WA_Mapped);
        if (playing) main->ShowBars(false);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        // The mouse's back and forward buttons jump; every other button falls through to QFrame.
        if (button == Qt::BackButton)
            Jump(-1);
        else if (button == Qt::ForwardButton)
            Jump(1);
        else
            break;
        return true;
    }
    case QEvent::KeyPress: {
        main->ShowBars(true);
        auto *key = static_cast<QKeyEvent *>(event);
        if (WKeys::IsHelpKey(key->key(), key->text())) {
            keys->Open();
            key->accept();
            return true;
        }
        if (!KeyPress(key->key())) {
            key->ignore();
            break;
        }
        key->accept();
        return true;
    }
    case QEvent::Resize:
        // The size grip is moved back to the bottom-right corner on every resize.
        grip->move(width() - grip->width(), height() - grip->height());
        Layout();
        return true;
    case QEvent::Close:
        // The close event is always ignored. The window either stays open for an active exam, or
        // hides, cleans up and ends the program through quit().
        event->ignore();
        if (ExamActive()) return true;
        hide();
        QApplication::processEvents();
        // closing=true marks this stop as part of shutdown.
        Stop(true, true);
        // Reports that neither the database nor the side file took would
        // end with this run: the user may mend the cause and try again.
        KeepReports();
        // With no item on show the engine's thread is still running; it
        // must end before the program does.
        playback->Shutdown();
        // Speed and volume are saved only here, at close; Rate and Volume only set them in memory.
        Settings::Instance().SaveNumber("prate", settings.prate);
        Settings::Instance().SaveNumber("pgain", settings.pgain);
        QApplication::quit();
        return true;
    case QEvent::WindowActivate:
        // With ppause on, activating the window plays and deactivating it pauses.
        if (settings.ppause) Play(1);
        return true;
    case QEvent::WindowDeactivate:
        if (settings.ppause) Play(0);
        return true;
    case QEvent::WindowStateChange:
        main->SetWindowState(isMaximized(), isFullScreen());
        main->ShowBars(true);
        return true;
    default:
        break;
    }
    return QFrame::event(event);
}

// Handles only the main view's events: the player area drags the window, toggles full screen on a
// middle release, plays or pauses on a left double-click, and steps the volume with the wheel.
bool Win::eventFilter(QObject *object, QEvent *event) {
    if (object != main) return QFrame::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A drag starts only with the left button, and never in full screen.
        dragging = mouse->button() == Qt::LeftButton && !isFullScreen();
        if (dragging) dragOrigin = mouse->globalPos();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) ToggleFullScreen();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) Play(-1);
        return true;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (dragging) {
            // Moves the window by the distance since the last event, then resets the origin.
            move(pos() + mouse->globalPos() - dragOrigin);
            dragOrigin = mouse->globalPos();
        }
        return true;
    }
    case QEvent::Resize: {
        const QSize size = static_cast<QResizeEvent *>(event)->size();
        playback->SetSize(Device(size.width()), Device(size.height()));
        // Returns false so that the main view still handles its own resize.
        return false;
    }
    case QEvent::Wheel:
        // An upward turn steps the volume up by one; any other turn, including a zero vertical
        // delta, steps it down.
        StepVolume(static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1 : -1);
        return true;
    case QEvent::HoverMove:
        main->ShowBars(true);
        return true;
    default:
        return false;
    }
}
