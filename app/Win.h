#pragma once

#include "MainWindow.h"

#include <QDir>
#include <QFrame>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QPoint>
#include <QSqlRecord>
#include <functional>

class Decoder;
class Desktop;
class QGridLayout;
class QNetworkAccessManager;
class QNetworkReply;
class QSizeGrip;
class QSqlError;
class WContent;
class WExam;
class WMain;
class WMedia;
class WSide;

// The program's only top-level window: a frameless frame holding the player
// area and the side bar, which moves under the player when the window is
// narrow. Everything the user does with keys, mouse, window buttons and the
// media key ends up here, and so do the decoder's reports.
class Win : public QFrame, public MainWindow {
    Q_OBJECT
public:
    Win();
    ~Win() override;

    // MainWindow
    void Course(const QByteArray &lid, const QByteArray &cid, bool retry) override;
    void CloseCourse(int code, int detail, const QString &text) override;
    void Open(WContent *row) override;
    void AddDownload(WMedia *row, bool low) override;
    void DeleteFiles(WMedia *row) override;
    bool DbError(const QSqlError &error) override;

    void Finish(int code, int detail, const QString &text);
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
    // Posts a queued report; its row leaves the queue only once the service
    // has accepted it.
    void Send(qint64 row, const QByteArray &body);
    // Posts every queued report, all at once; called once at start.
    void FlushUploads();
    // Reports an exam attempt and, when it passed, keeps the exam among the
    // user's passed ones.
    void ExamResult(WExam *row, const QByteArray &record);
    // Asks the service how long the user must still wait before retaking an
    // online exam; handler gets the network error (0 on success) and the
    // seconds.
    void AskWait(const QByteArray &payload, const std::function<void(int, int)> &handler);
    void CheckVersion();
    // Makes sure the course picture name is in the course's "data" folder,
    // then runs then.
    void Image(const QString &name, const std::function<void()> &then);
    void Images(const QJsonArray &array);
    // Adds the courses of a licence code to the library: asks the service,
    // stores the licence and its courses, and asks where to keep each
    // course's files. done gets 0, or the code of the message shown.
    enum ActivationResult { Added, WrongCode, UsedCode, NoNetwork, Refused, StoreFailed };
    void Activate(const QString &code, const std::function<void(int)> &done = {});
    // Asks for a licence code and activates it.
    void AddCourse() override;
    // Where a new course's files go; by default a folder dialog that starts
    // at suggested. Tests answer it themselves.
    std::function<QString(const QString &name, const QString &suggested)> askFolder;
    bool UpdateRequired() const { return updateRequired; }

    WMain *Main() const { return main; }
    WSide *Side() const { return side; }
    Decoder *Engine() const { return decoder; }
    Desktop *Platform() const { return desktop; }
    WContent *Current() const { return current; }
    WMedia *CurrentMedia() const { return currentMedia; }
    int Narrow() const { return narrow; }
    bool OnTop() const { return onTop; }
    bool Playing() const { return playing; }
    bool CourseOpen() const { return courseOpen; }
    int LastPosition() const { return position; }
    const QList<QPair<qint16, qint16>> &Watched() const { return watched; }

signals:
    // The download list's seams: pause it for the item that is about to
    // play (or resume it, with an empty id), and queue an item's file.
    void DownloadsPaused(bool paused, const QByteArray &mid);
    void DownloadAsked(const QByteArray &lid, const QByteArray &cid, const QByteArray &mid, int low,
                       qint64 size, const QString &name);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Connect();
    void ConnectExam();
    void Position(int seconds, bool afterSeek);
    void CloseInterval();
    void Synced(QNetworkReply *reply, const QSqlRecord &row, const QByteArray &access,
                const QString &segment);
    void Activated(QNetworkReply *reply, const std::function<void(int)> &done);
    void KeyPress(QKeyEvent *event);
    void ToggleFullScreen();
    void SetPlatformAwake();

    bool onTop = false;
    bool dragging = false;
    bool courseOpen = false;
    bool playing = false;
    bool updateRequired = false; // the service no longer serves this release
    int position = 0;      // seconds, as last reported
    int intervalStart = 0; // seconds
    int narrow = -1;       // -1 not yet laid out, 0 wide, 1 narrow
    QString courseName;
    QPoint dragOrigin;
    QDir courseDir;
    QNetworkAccessManager *network;
    QByteArray lid, cid;
    QByteArray did;
    QJsonObject user;
    Decoder *decoder = nullptr; // lives as long as the window
    WContent *current = nullptr;
    WMedia *currentMedia = nullptr;
    WExam *gateExam = nullptr;
    QSizeGrip *grip;
    QGridLayout *grid;
    WMain *main;
    WSide *side;
    // Watched intervals of the item on show, in units of 5 seconds.
    QList<QPair<qint16, qint16>> watched;
    Desktop *desktop = nullptr;
};
