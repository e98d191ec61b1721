#pragma once

#include <QObject>

class QWidget;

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

signals:
    // The media play/pause key, or the desktop's play/pause control.
    void PlayPause();

protected:
    explicit Desktop(QWidget *window);
    QWidget *window;
};
