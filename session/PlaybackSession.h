#pragma once

#include "FrameMeta.h"
#include "Items.h"
#include "PlaybackOptions.h"
#include "ProgressStore.h"

#include <QObject>

class Decoder;

// Playback of the course's media items: owns the engine, turns the item on
// show into play jobs with the user's options, keeps its position and
// watched intervals, and says when the machine may sleep. GUI thread; the
// engine's reports arrive here queued.
class PlaybackSession : public QObject {
    Q_OBJECT
public:
    // How awake the machine must stay.
    enum Awake { Sleepy, SystemAwake, ScreenAwake };

    explicit PlaybackSession(QObject *parent = nullptr);
    ~PlaybackSession() override;

    // The options a play job of the item gets now: the settings and, with
    // "pcont" on, the position the item was left at.
    static PlaybackOptions OptionsFor(const QByteArray &itemId);
    // Seconds of the item watched in any run.
    static int WatchedSeconds(const QByteArray &itemId);

    // A course was opened: the engine reads its files from folder.
    void SetCourse(const QByteArray &cid, const QString &folder, const QString &contentPath,
                   const QByteArray &access);
    // The course's key in the library: the files its items write are
    // recorded as its own.
    void SetOwner(const QByteArray &lid, const QByteArray &cid);
    // Still busy with an earlier item: more than one play job queued.
    bool Busy() const;
    // at: a moment the user chose (a search hit, "Continue"), in ms; -1
    // starts where the settings say.
    void Open(const MediaEntry &item, qint64 atMs = -1);
    // Leaves the item on show: stores its position, reports its watched
    // intervals (later, when closing) and stops the engine (its thread too
    // when closing).
    void Close(bool closing);
    // 0 pauses, 1 plays, -1 toggles; true when now playing.
    bool SetPlaying(int mode);
    // flags: 0 seek bar, 1 ten seconds back, 16 ten forward.
    void Seek(int seconds, int flags);
    // Keys and the back and forward mouse buttons jump this far.
    static constexpr int jumpSeconds = 10;
    // direction -1 or 1: ten seconds back or forward from the position.
    void Jump(int direction);
    void SetRate(double speed);
    void SetVolume(int percent);
    void SetSize(int width, int height);
    // Ends the engine's thread; at exit.
    void Shutdown();
    // Removes both variants of an item's file from the course folder.
    static void DeleteFiles(const QString &folder, const QByteArray &itemId);

    bool HasItem() const { return hasItem; }
    const MediaEntry &Item() const { return item; }
    bool Playing() const { return playing; }
    int Position() const { return position; }
    const ProgressStore::Intervals &Watched() const { return watched; }
    Decoder *Engine() const { return decoder; }

signals:
    void Started(const MediaEntry &item, int width, int height);
    // A play job opens its item, or the item played to its end.
    void Opening();
    void Ended();
    // The item was left (Close): what showed alongside it goes.
    void Closed();
    void PositionChanged(int seconds);
    // The position moved by a seek rather than by playing; follows its
    // PositionChanged.
    void Seeked(int seconds);
    void Available(int seconds);
    void Loading(double progress, const QString &text);
    // From the player's thread: connect queued; the receiver owns the frame.
    void Paint(AVFrame *frame);
    void Error(int code, int detail, const QString &text);
    // The item goes on without sound: no device is present or it cannot open.
    void Silent();
    void PlayingChanged(bool playing);
    void AwakeChanged(PlaybackSession::Awake level);
    // The download list's seam: pause it for the item about to play, or
    // resume it (with an empty id).
    void DownloadsPaused(bool paused, const QByteArray &itemId);
    // The item was left: it has now been watched this many seconds in all.
    void Progressed(const QByteArray &itemId, int seconds);
    // A watch report's payload, to queue for the service.
    void WatchReport(const QByteArray &payload, bool sendLater);

private:
    void OnPosition(int seconds, bool afterSeek);
    void UpdateAwake();

    Decoder *decoder; // owned; lives as long as the session
    QString folder;   // the course's, where its media files go
    QByteArray ownerLid, ownerCid;
    MediaEntry item;
    bool hasItem = false;
    bool playing = false;
    int position = 0;      // seconds, as last reported
    int intervalStart = 0; // seconds
    ProgressStore::Intervals watched;
};
