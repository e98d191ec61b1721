#pragma once

#include <QIcon>
#include <QWidget>

struct AVFrame;
struct ExamItem;
class BButton;
class MExam;
class MImage;
class MText;
class MError;
class QLabel;
class QTimer;
class MLoad;
class MCaption;
class MVideo;
class WFoot;
class WHead;
class WLogo;
struct MediaEntry;
namespace Captions {
struct Cue;
}

// The player area: everything that can stand in for a course item, stacked
// (video surface, overlays, idle logo), and the two bars that fade away
// while a video plays.
class WMain : public QWidget {
    Q_OBJECT
public:
    explicit WMain(QWidget *parent = nullptr);
    // The rest of the children; the main window calls it once it is shown.
    void Build();

    void HideAll();
    void ShowLogo();
    void ShowError(int code, int detail, const QString &text);
    void ShowCoursePicture();
    void ShowExam(const ExamItem &exam);
    void ShowText(const QString &title, const QString &html);
    // Shows the course's picture and makes the video surface again when the
    // video settings changed since it was made.
    void OpenCourse(const QString &picture, const QString &folder);
    // The video settings the next course's surface follows: the OpenGL
    // route, hardware decoding, the shading precision ("vquality").
    void SetVideoSettings(bool gpu, bool hwd, int quality);
    // The course's picture folder for the text, exam and picture views,
    // given as soon as a course opens: its picture may take a while.
    void SetCourseFolder(const QString &folder);
    void OnStarted(const MediaEntry &item, int width, int height);
    void OnLoading(double progress, const QString &text);
    // Takes ownership of the frame.
    void OnPaint(AVFrame *frame);
    // Playback goes on without a sound device: a short notice.
    void OnSilent();
    // A line at the top of the area for a few seconds; whatever the area
    // shows next hides it.
    void ShowNotice(const QString &text);
    // A short value over the picture after a key or wheel changed it
    // (volume, speed, a jump); it fades after a moment.
    void ShowValue(const QString &text);
    // activity: a key, a hover move, a state change; otherwise a tick of the
    // main window's one-second timer while playing.
    void ShowBars(bool activity);
    void SetSideOpen(bool open);
    void SetNarrow(bool narrow);

    // The control bar: the item's position, how far it is fetched (seconds)
    // and whether it plays.
    void SetPosition(int seconds);
    void SetAvailable(int seconds);
    void SetPlaying(bool playing);
    // The volume (0 to 100) and the speed (a WRate value); with relative, n
    // is added. The controls report the new value as VolumeChanged and
    // RateChanged, as they do when the user moves them.
    void SetVolume(int n, bool relative);
    void SetRate(int n, bool relative);
    int Volume() const;
    int Rate() const;
    // The speed button's text for a WRate value.
    void ShowRate(int value);
    // The title bar: the pin and the window buttons that fit the state.
    void SetPinned(bool pinned);
    void SetWindowState(bool maximized, bool fullScreen);
    // The captions over the picture (see MCaption).
    void SetCaptionCues(const QList<Captions::Cue> &cues);
    void SetCaptionsOn(bool on);
    void SetCaptionSize(int size);
    void SetCaptionTime(qint64 ms);
    // The window's answer to ExamWaitAsked.
    void ExamWaitAnswered(int code, int seconds);

    // The area's parts, for tests; the window talks to the area through
    // the methods above and the signals below.
    WHead *Head() const { return head; }
    WFoot *Foot() const { return foot; }
    WLogo *Logo() const { return logo; }
    MLoad *Loading() const { return loading; }
    MError *Error() const { return error; }
    QLabel *Notice() const { return notice; }
    QLabel *Osd() const { return osd; }
    MExam *Exam() const { return exam; }
    MText *Text() const { return textView; }
    MImage *Image() const { return image; }
    BButton *SideButton() const { return sideButton; }
    MVideo *Surface() const { return surface; }
    MCaption *Caption() const { return caption; }
    QWidget *SurfaceWidget() const;
    // Bands at the top and the bottom that pages, exams and boxes over the
    // area keep clear of: the title bar, with a notice under it while one
    // shows, above; the floating side-bar button below. In pixels.
    int TopBand() const;
    int BottomBand() const;
    bool MediaActive() const { return mediaActive; }
    // The open course's picture folder (its captions are there too).
    const QString &CourseFolder() const { return courseFolder; }

signals:
    // The OpenGL surface is about to be made: the window must be able to
    // compose it (it may have been made without OpenGL to start lighter).
    void OpenGlNeeded();
    // A picture with this time (ms from the item's start) has just been
    // handed to the surface.
    void FrameShown(qint64 ms);

    // The title bar's buttons.
    void PinAsked();
    void NormalAsked();
    void FullScreenAsked();
    void MinimizeAsked();
    void MaximizeAsked();
    void CloseAsked();
    // The control bar: play or pause, a place picked on the seek bar, the
    // volume and speed controls' new values, and either side-bar button.
    void PlayAsked();
    void SeekAsked(int seconds);
    void VolumeChanged(int value);
    void RateChanged(int value);
    void SideAsked();
    // The error overlay's buttons (see MError).
    void RetryAsked();
    void RedownloadAsked();
    void CourseRetryAsked();
    void GoExamAsked();
    void SupportAsked();
    // The exam view's requests and reports (see MExam).
    void ExamWaitAsked(const QByteArray &examId);
    void ExamReported(const QByteArray &examId, const QByteArray &record, bool passed);
    void ExamActiveChanged(bool active);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Relayout();
    void SetSideIcons();
    // The notice's size and place, and the bands the pages keep clear.
    void PlaceNotice();
    // Over the picture (the surface, or the whole area for audio), clear of
    // the control bar while it shows.
    void PlaceCaption();

    bool built = false;
    bool narrow = false;
    bool sideOpen = true;
    bool mediaActive = false;
    int idleTicks = 0;
    int videoWidth = 1280;
    int videoHeight = 720;
    QString coursePicture;
    QString courseFolder;
    MVideo *surface = nullptr; // a child widget, replaced when the video settings change
    // The video settings as given, and those the surface was made with.
    bool wantGpu = false;
    bool wantHwd = false;
    int wantQuality = 1;
    bool madeGpu = false;
    bool madeHwd = false;
    int madeQuality = 0;

    MLoad *loading = nullptr;
    MCaption *caption = nullptr;
    bool audioItem = false;
    QLabel *notice = nullptr; // hidden again by noticeTimer or HideAll
    QTimer *noticeTimer = nullptr;
    QLabel *osd = nullptr; // a changed value; hidden again by osdTimer or HideAll
    QTimer *osdTimer = nullptr;
    MError *error = nullptr;
    MImage *image = nullptr;
    MExam *exam = nullptr;
    MText *textView = nullptr;
    WHead *head;
    WFoot *foot = nullptr;
    WLogo *logo;
    BButton *sideButton = nullptr;
    QIcon sideIcon{":/img/side.svg"};
    QIcon sideOnIcon{":/img/side_on.svg"};
    QIcon sideOnNarrowIcon{":/img/side_on_v.svg"};
};
