#include "WMain.h"

#include "Access.h"
#include "BButton.h"
#include "ExamItem.h"
#include "Items.h"
#include "MCaption.h"
#include "MError.h"
#include "MExam.h"
#include "MImage.h"
#include "MLoad.h"
#include "MText.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "WFoot.h"
#include "WHead.h"
#include "WLogo.h"

#include <QApplication>
#include <QLabel>
#include <QResizeEvent>
#include <QTimer>

namespace {
// How long the no-sound notice stays, ms.
constexpr int noticeMs = 6000;
// How long a changed value stays over the picture, ms.
constexpr int osdMs = 1200;
// Room between a scrolled page and the floating buttons below it, px.
constexpr int reservedGap = 6;
// Room above and below a notice, and beside it in a narrow area, px.
constexpr int noticeGap = 8;
} // namespace

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mathematics.h>
}

WMain::WMain(QWidget *parent) : QWidget(parent) {
    setObjectName("main");
    setMinimumSize(250, 197);
    setAttribute(Qt::WA_Hover);
    logo = new WLogo(this);
    head = new WHead(this);
    connect(head, &WHead::PinAsked, this, &WMain::PinAsked);
    connect(head, &WHead::NormalAsked, this, &WMain::NormalAsked);
    connect(head, &WHead::FullScreenAsked, this, &WMain::FullScreenAsked);
    connect(head, &WHead::MinimizeAsked, this, &WMain::MinimizeAsked);
    connect(head, &WHead::MaximizeAsked, this, &WMain::MaximizeAsked);
    connect(head, &WHead::CloseAsked, this, &WMain::CloseAsked);
}

void WMain::Build() {
    image = new MImage(this);
    loading = new MLoad(this);
    exam = new MExam(this);
    exam->hide();
    textView = new MText(this);
    // Made before the bars and overlays that must stay above it.
    caption = new MCaption(this);
    caption->hide();
    sideButton = new BButton("side_on", tr("Toggle Sidebar"), 22, 34, 34, 0, this);
    sideButton->setObjectName("side");
    sideButton->setStyleSheet("background: rgba(0, 0, 0, 0.4); border-radius: 3px");
    sideButton->hide();
    error = new MError(this);
    error->hide();
    notice = new QLabel(this);
    notice->setObjectName("notice");
    notice->setStyleSheet("background: rgba(0, 0, 0, 0.6); color: white; padding: 6px 10px;"
                          "border-radius: 3px");
    notice->setAlignment(Qt::AlignCenter);
    notice->hide();
    noticeTimer = new QTimer(this);
    noticeTimer->setSingleShot(true);
    connect(noticeTimer, &QTimer::timeout, this, [this] {
        notice->hide();
        PlaceNotice();
    });
    osd = new QLabel(this);
    osd->setObjectName("value");
    osd->setStyleSheet("background: rgba(0, 0, 0, 0.55); color: white; font-size: 20px;"
                       "font-weight: bold; padding: 6px 12px; border-radius: 4px");
    osd->hide();
    osdTimer = new QTimer(this);
    osdTimer->setSingleShot(true);
    connect(osdTimer, &QTimer::timeout, osd, &QWidget::hide);
    foot = new WFoot(this);
    Access::SetRole(foot, QAccessible::ToolBar);
    foot->setAccessibleName(tr("Player Controls"));
    Access::SetRole(this, QAccessible::Pane);
    setAccessibleName(tr("Player"));
    osd->setAccessibleName(tr("Player Value"));
    logo->raise();
    head->raise();

    connect(exam, &MExam::WaitAsked, this, &WMain::ExamWaitAsked);
    connect(exam, &MExam::Reported, this, &WMain::ExamReported);
    connect(exam, &MExam::ActiveChanged, this, &WMain::ExamActiveChanged);
    connect(error, &MError::Retry, this, &WMain::RetryAsked);
    connect(error, &MError::Redownload, this, &WMain::RedownloadAsked);
    connect(error, &MError::CourseRetry, this, &WMain::CourseRetryAsked);
    connect(error, &MError::GoExam, this, &WMain::GoExamAsked);
    connect(error, &MError::Support, this, &WMain::SupportAsked);
    connect(foot, &WFoot::PlayAsked, this, &WMain::PlayAsked);
    connect(foot, &WFoot::SeekAsked, this, &WMain::SeekAsked);
    connect(foot, &WFoot::VolumeChanged, this, &WMain::VolumeChanged);
    connect(foot, &WFoot::RateChanged, this, &WMain::RateChanged);
    connect(foot, &WFoot::SideAsked, this, &WMain::SideAsked);
    connect(sideButton, &QPushButton::clicked, this, &WMain::SideAsked);
    built = true;
    HideAll();
    SetSideIcons();
    Relayout();
}

QWidget *WMain::SurfaceWidget() const {
    return dynamic_cast<QWidget *>(surface);
}

void WMain::HideAll() {
    mediaActive = false;
    loading->Stop();
    error->hide();
    notice->hide();
    PlaceNotice();
    osd->hide();
    exam->hide();
    textView->hide();
    image->hide();
    caption->hide();
    foot->hide();
    sideButton->hide();
    if (surface) surface->Reset(0, 0);
}

void WMain::ShowLogo() {
    HideAll();
    logo->show();
}

void WMain::ShowError(int code, int detail, const QString &text) {
    HideAll();
    error->Show(code, detail, text);
}

void WMain::ShowCoursePicture() {
    HideAll();
    image->SetImage(coursePicture);
}

void WMain::ShowExam(const ExamItem &item) {
    HideAll();
    sideButton->show();
    exam->Show(item);
    ShowBars(true);
}

void WMain::ShowText(const QString &title, const QString &html) {
    HideAll();
    sideButton->show();
    textView->Show(title, html);
    ShowBars(true);
}

void WMain::SetCourseFolder(const QString &folder) {
    courseFolder = folder;
    exam->SetFolder(folder);
    textView->SetFolder(folder);
    image->SetFolder(folder);
}

void WMain::OpenCourse(const QString &picture, const QString &folder) {
    loading->Stop();
    SetCourseFolder(folder);
    coursePicture = picture;
    image->SetImage(picture);
    // A notice on show (the course opened offline) stays on a plain ground:
    // the picture, often lettered with the course's title, would run into
    // its text. The picture comes back with the next view that shows it.
    if (error->isVisible()) image->hide();
    const bool gpu = wantGpu, hwd = wantHwd;
    const int quality = wantQuality;
    if (surface && gpu == madeGpu && hwd == madeHwd && quality == madeQuality) return;
    // A new course is the one moment a surface can be swapped without
    // interrupting playback.
    delete surface;
    if (gpu) {
        emit OpenGlNeeded();
        surface = new MVideoG(quality, this);
    } else {
        surface = new MVideoC(this);
    }
    surface->Reset(0, 0);
    madeGpu = gpu;
    madeHwd = hwd;
    madeQuality = quality;
    Relayout();
}

void WMain::SetVideoSettings(bool gpu, bool hwd, int quality) {
    wantGpu = gpu;
    wantHwd = hwd;
    wantQuality = quality;
}

void WMain::OnStarted(const MediaEntry &item, int width, int height) {
    mediaActive = true;
    videoWidth = width;
    videoHeight = height;
    foot->SetMedia(item);
    loading->Stop();
    image->hide();
    if (item.audio)
        image->SetImage(item.picture.isEmpty() ? coursePicture : item.picture);
    else if (surface)
        surface->Reset(width, height);
    audioItem = item.audio;
    idleTicks = 0;
    foot->show();
    if (head->isHidden()) head->show();
    setCursor(Qt::ArrowCursor);
    caption->SetTime(0);
    caption->show();
    Relayout();
}

void WMain::OnLoading(double progress, const QString &text) {
    logo->hide();
    error->hide();
    loading->SetProgress(progress, text);
}

void WMain::OnPaint(AVFrame *frame) {
    // The caption follows the picture itself, not the coarser position.
    qint64 ms = -1;
    if (frame && frame->pts != AV_NOPTS_VALUE && frame->time_base.den > 0)
        ms = av_rescale_q(frame->pts, frame->time_base, AVRational{1, 1000});
    if (ms >= 0) caption->SetTime(ms);
    if (surface)
        surface->SetFrame(frame);
    else
        av_frame_free(&frame); // ours to free when there is nowhere to show it
    if (!loading->Stopped()) loading->Stop();
    if (ms >= 0) emit FrameShown(ms);
}

void WMain::OnSilent() {
    ShowNotice(tr("No sound device: playing without sound"));
}

void WMain::ShowNotice(const QString &text) {
    if (!built) return;
    notice->setText(text);
    notice->raise();
    notice->show();
    PlaceNotice();
    noticeTimer->start(noticeMs);
}

void WMain::ShowValue(const QString &text) {
    if (!built) return;
    osd->setText(text);
    osd->adjustSize();
    osd->raise();
    osd->show();
    Relayout();
    osdTimer->start(osdMs);
}

void WMain::ShowBars(bool activity) {
    if (!built) return;
    int c = 0;
    if (activity) {
        idleTicks = 0;
    } else {
        // A pointer resting on a bar is about to use it: no move comes to
        // count as activity, yet the bar stays.
        // So is the keyboard's focus on one of its controls: hiding the bar
        // would throw the focus elsewhere.
        QWidget *focus = QApplication::focusWidget();
        if ((foot->isVisible() && foot->underMouse()) ||
            (head->isVisible() && head->underMouse()) ||
            (focus && FocusRing::ByKeyboard() &&
             (foot->isAncestorOf(focus) || head->isAncestorOf(focus)))) {
            idleTicks = 0;
            return;
        }
        const int n = idleTicks;
        c = n + 1;
        idleTicks = c;
        if (n != 2) return;
    }
    foot->setVisible(mediaActive && c == 0);
    PlaceCaption();
    if (head->isVisible() != (c == 0)) {
        head->setVisible(c == 0);
        setCursor(window()->isFullScreen() && c != 0 ? Qt::BlankCursor : Qt::ArrowCursor);
    }
}

void WMain::SetSideOpen(bool open) {
    sideOpen = open;
    SetSideIcons();
}

void WMain::SetNarrow(bool value) {
    narrow = value;
    SetSideIcons();
}

void WMain::SetSideIcons() {
    const QIcon &icon = !sideOpen ? sideIcon : narrow ? sideOnNarrowIcon : sideOnIcon;
    if (sideButton) sideButton->setIcon(icon);
    if (foot) foot->SetSideIcon(icon);
}

void WMain::SetPosition(int seconds) {
    foot->SetPosition(seconds);
}

void WMain::SetAvailable(int seconds) {
    foot->SetAvailable(seconds);
}

void WMain::SetPlaying(bool playing) {
    foot->SetPlaying(playing);
}

void WMain::SetVolume(int n, bool relative) {
    foot->SetVolume(n, relative);
}

void WMain::SetRate(int n, bool relative) {
    foot->SetRate(n, relative);
}

int WMain::Volume() const {
    return foot->Volume();
}

int WMain::Rate() const {
    return foot->Rate();
}

void WMain::ShowRate(int value) {
    foot->ShowRate(value);
}

void WMain::SetPinned(bool pinned) {
    head->SetPinned(pinned);
}

void WMain::SetWindowState(bool maximized, bool fullScreen) {
    head->SetWindowState(maximized, fullScreen);
}

void WMain::SetCaptionCues(const QList<Captions::Cue> &cues) {
    caption->SetCues(cues);
}

void WMain::SetCaptionsOn(bool on) {
    caption->SetEnabled(on);
}

void WMain::SetCaptionSize(int size) {
    caption->SetSize(size);
}

void WMain::SetCaptionTime(qint64 ms) {
    caption->SetTime(ms);
}

void WMain::ExamWaitAnswered(int code, int seconds) {
    exam->WaitAnswered(code, seconds);
}

void WMain::resizeEvent(QResizeEvent *) {
    Relayout();
}

void WMain::Relayout() {
    const int w = width(), h = height();
    logo->resize(w, h);
    head->setFixedWidth(w);
    if (!built) return;
    // An audio item reports no picture size; its surface stays hidden and
    // keeps its last place.
    if (surface && videoWidth > 0 && videoHeight > 0) {
        const int fw = qRound(static_cast<double>(h) * videoWidth / videoHeight);
        const int fh = qRound(static_cast<double>(w) * videoHeight / videoWidth);
        if (h < fh)
            surface->SetGeometry(QPoint((w - fw) / 2, 0), QSize(fw, h));
        else
            surface->SetGeometry(QPoint(0, (h - fh) / 2), QSize(w, fh));
    }
    loading->resize(w, h);
    exam->resize(w, h);
    textView->resize(w, h);
    image->resize(w, h);
    error->resize(w, h);
    // Top left (top right when mirrored), below the head bar, as players do.
    osd->move(layoutDirection() == Qt::RightToLeft ? w - osd->width() - 24 : 24,
              head->height() + 8);
    sideButton->move(w - 48, h - 48);
    PlaceNotice();
    foot->move(0, h - foot->height());
    foot->setFixedWidth(w);
    PlaceCaption();
}

int WMain::TopBand() const {
    const int bar = head->height();
    if (!built || notice->isHidden()) return bar;
    return notice->y() + notice->height() + noticeGap;
}

int WMain::BottomBand() const {
    return built ? height() - sideButton->y() + reservedGap : 0;
}

void WMain::PlaceNotice() {
    if (!built) return;
    // One line when it fits; wrapped within the area when it does not.
    const int room = qMax(1, width() - 2 * noticeGap);
    notice->setWordWrap(false);
    notice->adjustSize();
    if (notice->width() > room) {
        notice->setWordWrap(true);
        notice->resize(room, notice->heightForWidth(room));
    }
    // Top centre, below the title bar.
    notice->move((width() - notice->width()) / 2, head->height() + noticeGap);
    // Pages and exams scroll between the title bar, or the notice under
    // it, and the band of the floating side-bar button and the exam's time
    // label: the notice never covers a page's title.
    exam->SetReserved(TopBand(), BottomBand());
    textView->SetReserved(TopBand(), BottomBand());
}

void WMain::PlaceCaption() {
    if (!caption) return;
    const QWidget *picture = SurfaceWidget();
    const QRect over = audioItem || !picture ? rect() : picture->geometry();
    caption->setGeometry(over);
    // The bar's lower part holds the controls; the text stays above all of
    // it while it shows.
    const int barTop = height() - foot->height();
    caption->SetBottomClear(foot->isVisible() ? qMax(0, over.bottom() + 1 - barTop) : 0);
}
