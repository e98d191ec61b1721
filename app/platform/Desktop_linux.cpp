// The Linux desktop through the freedesktop.org conventions: the window
// manager's "above" state, an MPRIS2 media player on the session bus for
// the media keys and the desktop's media controls, and the ScreenSaver and
// PowerManagement inhibit interfaces for keeping the machine awake.

#include "Desktop.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>
#include <unistd.h>

namespace {
const char *mprisPath = "/org/mpris/MediaPlayer2";

// One inhibit interface of the session bus. Calls are asynchronous, so a
// slow or missing service never holds up the interface; the wanted state
// is reached once the answers arrive.
class Inhibitor : public QObject {
public:
    Inhibitor(QString name, QString object, QString face, QObject *parent)
        : QObject(parent), service(std::move(name)), path(std::move(object)),
          interface(std::move(face)) {}
    ~Inhibitor() override { Set(false); }

    void Set(bool on) {
        wanted = on;
        Settle();
    }

private:
    void Settle() {
        if (pending || missing) return;
        if (wanted && !held) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, "Inhibit");
            call << QCoreApplication::applicationName() << QStringLiteral("Playing media");
            pending = true;
            auto *watcher =
                new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
            connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
                watcher->deleteLater();
                pending = false;
                const QDBusPendingReply<uint> reply = *watcher;
                if (reply.isError()) {
                    // No such service on this desktop: stop asking.
                    missing = true;
                    return;
                }
                cookie = reply.value();
                held = true;
                Settle(); // playback may have stopped meanwhile
            });
        } else if (!wanted && held) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(service, path, interface, "UnInhibit");
            call << cookie;
            QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
            held = false;
        }
    }

    const QString service, path, interface;
    bool wanted = false;
    bool held = false;    // cookie is ours to release
    bool pending = false; // an Inhibit call is on its way
    bool missing = false;
    uint cookie = 0;
};

class LinuxDesktop;

// org.mpris.MediaPlayer2: who we are.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ False)
    Q_PROPERTY(bool CanRaise READ True)
    Q_PROPERTY(bool HasTrackList READ False)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QStringList SupportedUriSchemes READ None)
    Q_PROPERTY(QStringList SupportedMimeTypes READ None)
public:
    MprisRoot(QObject *parent, QWidget *shown) : QDBusAbstractAdaptor(parent), window(shown) {}
    bool False() const { return false; }
    bool True() const { return true; }
    QString Identity() const { return QCoreApplication::applicationName(); }
    QStringList None() const { return {}; }

public slots:
    void Raise() {
        window->showNormal();
        window->raise();
        window->activateWindow();
    }
    void Quit() {}

private:
    QWidget *window;
};

// org.mpris.MediaPlayer2.Player: play and pause only; the course item is
// chosen in the program itself.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ One)
    Q_PROPERTY(double MinimumRate READ One)
    Q_PROPERTY(double MaximumRate READ One)
    Q_PROPERTY(double Volume READ One)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ False)
    Q_PROPERTY(bool CanGoPrevious READ False)
    Q_PROPERTY(bool CanPlay READ True)
    Q_PROPERTY(bool CanPause READ True)
    Q_PROPERTY(bool CanSeek READ False)
    Q_PROPERTY(bool CanControl READ True)
public:
    MprisPlayer(QObject *parent, Desktop *owner) : QDBusAbstractAdaptor(parent), desktop(owner) {}

    QString PlaybackStatus() const { return playing ? "Playing" : "Paused"; }
    double One() const { return 1.0; }
    QVariantMap Metadata() const {
        return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                      "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
    }
    qlonglong Position() const { return 0; }
    bool False() const { return false; }
    bool True() const { return true; }

    void SetPlaying(bool value) {
        if (playing == value) return;
        playing = value;
        QDBusMessage changed = QDBusMessage::createSignal(
            mprisPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        changed << QStringLiteral("org.mpris.MediaPlayer2.Player")
                << QVariantMap{{"PlaybackStatus", PlaybackStatus()}} << QStringList();
        QDBusConnection::sessionBus().send(changed);
    }

public slots:
    void PlayPause() { emit desktop->PlayPause(); }
    void Play() {
        if (!playing) emit desktop->PlayPause();
    }
    void Pause() {
        if (playing) emit desktop->PlayPause();
    }
    void Stop() { Pause(); }
    void Next() {}
    void Previous() {}
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}
    void OpenUri(const QString &) {}

private:
    Desktop *desktop;
    bool playing = false;
};

class LinuxDesktop : public Desktop {
public:
    explicit LinuxDesktop(QWidget *shown) : Desktop(shown) {
        system = new Inhibitor("org.freedesktop.PowerManagement",
                               "/org/freedesktop/PowerManagement/Inhibit",
                               "org.freedesktop.PowerManagement.Inhibit", this);
        screen = new Inhibitor("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                               "org.freedesktop.ScreenSaver", this);
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        // The adaptors hang off a plain object so the bus sees only them.
        auto *object = new QObject(this);
        new MprisRoot(object, window);
        player = new MprisPlayer(object, this);
        if (!bus.registerObject(mprisPath, object)) return;
        // A second running copy takes an instance name, as MPRIS asks.
        service = "org.mpris.MediaPlayer2.orvella";
        if (!bus.registerService(service)) {
            service += ".instance" + QString::number(getpid());
            if (!bus.registerService(service)) service.clear();
        }
    }

    ~LinuxDesktop() override {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!player) return;
        bus.unregisterObject(mprisPath);
        if (!service.isEmpty()) bus.unregisterService(service);
    }

    void SetOnTop(bool onTop) override {
        // On a mapped window this sends the window manager the
        // _NET_WM_STATE_ABOVE request without re-creating the window.
        window->winId();
        if (QWindow *handle = window->windowHandle())
            handle->setFlag(Qt::WindowStaysOnTopHint, onTop);
    }

    void KeepAwake(Awake level) override {
        system->Set(level != Sleepy);
        screen->Set(level == ScreenAwake);
    }

    void SetPlaying(bool playing) override {
        if (player) player->SetPlaying(playing);
    }

private:
    Inhibitor *system;
    Inhibitor *screen;
    MprisPlayer *player = nullptr;
    QString service; // our name on the bus, empty without one
};
} // namespace

Desktop::Desktop(QWidget *shown) : QObject(shown), window(shown) {}

Desktop *Desktop::Create(QWidget *window) {
    return new LinuxDesktop(window);
}

#include "Desktop_linux.moc"
