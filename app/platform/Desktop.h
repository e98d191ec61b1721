#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QWidget;

// The media item on show, as the desktop's media controls name it.
struct MediaTrack {
    QByteArray id; // 12 bytes; empty when no media item is on show
    QString title;
    QString album;     // the course's title
    qint64 length = 0; // microseconds
    QString art;       // a file:// address of the course picture, or empty
};

// What the main window needs from the desktop beyond the toolkit: staying
// above other windows, the media keys and media controls, and keeping the
// machine awake while something plays. One implementation per system, each
// in its own file; a desktop that lacks a service just goes without it.
class Desktop : public QObject {
    Q_OBJECT
public:
    enum Awake {
        Sleepy,      // the system may sleep and the screen may blank
        SystemAwake, // audio plays: the system stays up, the screen may blank
        ScreenAwake, // video plays: system and screen stay on
    };

    // The implementation for this system.
    static Desktop *Create(QWidget *window);
    ~Desktop() override = default;

    virtual void SetOnTop(bool onTop) = 0;
    virtual void KeepAwake(Awake level) = 0;
    // Tells the desktop's media controls whether playback runs.
    virtual void SetPlaying(bool playing) = 0;
    // What the media controls show and may do; a desktop without such
    // controls ignores these. Positions and lengths are in microseconds;
    // jumped: the position moved other than by playing (a seek).
    virtual void SetTrack(const MediaTrack & /*track*/) {}
    virtual void SetPosition(qint64 /*microseconds*/, bool /*jumped*/) {}
    virtual void SetVolume(double /*volume, 1.0 full*/) {}
    virtual void SetRate(double /*rate*/, double /*minimum*/, double /*maximum*/) {}
    // Whether a next and a previous media item can be opened now.
    virtual void SetNavigation(bool /*next*/, bool /*previous*/) {}

signals:
    // The media play/pause key, or the desktop's play/pause control.
    void PlayPause();
    // The desktop's media controls ask for these; the window decides.
    void NextAsked();
    void PreviousAsked();
    void PositionAsked(qint64 microseconds);
    void VolumeAsked(double volume); // 1.0 the full volume
    void RateAsked(double rate);

protected:
    explicit Desktop(QWidget *window);
    QWidget *window;
};
