#pragma once

#include "ProgressStore.h"

#include <QFrame>
#include <QPoint>
#include <QPointer>
#include <functional>

class CourseSession;
class Decoder;
class Desktop;
class PlaybackSession;
class QGridLayout;
class QSizeGrip;
class ServiceClient;
class WContent;
class WDialog;
class WExam;
class WKeys;
class MNext;
class WMain;
class WMedia;
class WSide;
struct StoreFault;

// The program's only top-level window: a frameless frame holding the player
// area and the side bar, which moves under the player when the window is
// narrow. It turns keys, mouse, window buttons, the media key and the
// views' requests into calls on the sessions, and their reports into views.
class Win : public QFrame {
    Q_OBJECT
public:
    Win();
    ~Win() override;

    void Course(const QByteArray &lid, const QByteArray &cid, bool retry);
    void CloseCourse(int code, int detail, const QString &text);
    void Open(WContent *row);
    // Opens the row at a moment (ms) the user chose: a search hit, the
    // place "Continue" goes back to; -1 opens it as a click does.
    void OpenAt(WContent *row, qint64 ms);
    // Opens a course and goes on with the item the learner was last on.
    void ContinueCourse(const QByteArray &lid, const QByteArray &cid);
    void AddDownload(WMedia *row, bool low);
    void DeleteFiles(WMedia *row);
    // Shows the store's failure: for a store that only refuses writes the
    // cause and what to do, else the offer to reset the program with what
    // a reset loses.
    WDialog *DbError(const StoreFault &fault);
    // Says that the store takes no writes and why (read-only, full), and
    // where the reports wait; report: a report was refused; unkept: the
    // reports held only in memory.
    WDialog *StoreNotice(const StoreFault &fault, bool report, int unkept);
    // While reports live only in memory, asks before they are lost; false
    // when the user lets them go.
    bool KeepReports();
    // Stops the downloads and the engine, deletes the store and ends this
    // instance; a fresh one starts after it.
    void ResetProgram();
    // Asks for a licence code and adds its courses to the library.
    void AddCourse();

    void Stop(bool keepView, bool closing);
    bool Play(int mode);
    void Rate(int value);
    void Volume(int value);
    bool ExamActive();
    void Support();
    void Layout();
    // Queues a report for the course service: kind -1 a watch report, -2 an
    // exam result. With sendLater it waits for the next start.
    void Upload(int kind, const QByteArray &payload, bool sendLater);
    // Adds the courses of a licence code to the library. done gets a
    // CourseSession::ActivationResult.
    void Activate(const QString &code, const std::function<void(int)> &done = {});
    // Where a new course's files go; by default a folder dialog that starts
    // at suggested. Tests answer it themselves.
    std::function<QString(const QString &name, const QString &suggested)> askFolder;
    bool UpdateRequired() const { return updateRequired; }

    WMain *Main() const { return main; }
    MNext *Next() const { return next; }
    // The row the next-item offer would open.
    WContent *Offered() const;
    WSide *Side() const { return side; }
    WKeys *Keys() const { return keys; }
    Decoder *Engine() const;
    PlaybackSession *Playback() const { return playback; }
    CourseSession *CourseState() const { return course; }
    Desktop *Platform() const { return desktop; }
    WContent *Current() const { return current; }
    WMedia *CurrentMedia() const { return currentMedia; }
    int Narrow() const { return narrow; }
    bool OnTop() const { return onTop; }
    bool Playing() const { return playing; }
    bool CourseOpen() const;
    int LastPosition() const;
    const ProgressStore::Intervals &Watched() const;

signals:
    // The download list's seams: pause it for the item that is about to
    // play (or resume it, with an empty id), and queue an item's file.
    void DownloadsPaused(bool paused, const QByteArray &mid);
    void DownloadAsked(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
                       qint64 size, const QString &name);
    // The store's file is about to be deleted: a receiver that writes the
    // store or course files (the download worker) must have stopped when
    // its slot returns.
    void StoreResetting();
    // The row on show changed: another row opened, or none is on show.
    void CurrentChanged();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The activation itself: report gets the result and, unless it was
    // added, the message that says why not.
    void Activate(const QString &code, const std::function<void(int, const QString &)> &report);
    // Remakes the native window so that it can compose an OpenGL surface.
    void AllowOpenGl();
    void ConnectControls();
    void ConnectSessions();
    void ConnectExam();
    void Finish(int code);
    bool KeyPress(int key);
    void StepVolume(int step);
    void WarnRate();
    // Ten seconds back (-1) or forward (1), shown as the time it goes to.
    void Jump(int direction);
    void ToggleFullScreen();
    // At an item's end: offers the next item that may be opened.
    void OfferNext();

    bool onTop = false;
    bool dragging = false;
    bool playing = false;
    bool updateRequired = false; // the service no longer serves this release
    bool rateWarningDue = false; // a raised, unacknowledged rate, not yet warned of
    int narrow = -1;             // -1 not yet laid out, 0 wide, 1 narrow
    QPoint dragOrigin;
    ServiceClient *service;
    PlaybackSession *playback;
    CourseSession *course;
    WContent *current = nullptr;
    WMedia *currentMedia = nullptr;
    WExam *gateExam = nullptr;
    MNext *next = nullptr;
    QPointer<WContent> offered;   // the row of the next-item offer
    bool continuePending = false; // the course opening goes on with its last item
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    WKeys *keys = nullptr; // the list of keys, over the whole window
    Desktop *desktop = nullptr;
    QPointer<WDialog> storeNotice; // the store notice on show, if any
};
