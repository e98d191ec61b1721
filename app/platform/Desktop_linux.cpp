// The Linux desktop through the freedesktop.org conventions: the window
// manager's "above" state, an MPRIS2 media player on the session bus for
// the media keys and the desktop's media controls, and keeping the machine
// awake through the desktop portal's Inhibit, or, where no portal answers,
// the ScreenSaver and PowerManagement inhibit interfaces.

#include "Desktop.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <unistd.h>

namespace {
const char *mprisPath = "/org/mpris/MediaPlayer2";
const char *playerInterface = "org.mpris.MediaPlayer2.Player";
const char *portalService = "org.freedesktop.portal.Desktop";

// The portal's inhibit flags.
constexpr uint portalSuspend = 4;
constexpr uint portalIdle = 8;

QString Reason() {
    return QCoreApplication::translate("Desktop", "Inhibit Reason");
}

// One hold on the machine through one service of the session bus: taken by
// a call that answers a token, given back by another call with that token.
// Calls are asynchronous, so a slow or missing service never holds up the
// interface; the wanted state is reached once the answers arrive. A service
// that answers with an error is taken as missing from this desktop.
class Hold : public QObject {
public:
    using Take = std::function<QDBusMessage(uint kind)>;
    using Give = std::function<QDBusMessage(const QVariant &token)>;

    Hold(Take taker, Give giver, QObject *parent)
        : QObject(parent), take(std::move(taker)), give(std::move(giver)) {}
    // At exit the hold goes back at once: there is no event loop to wait in.
    ~Hold() override {
        wanted = 0;
        if (held) QDBusConnection::sessionBus().call(give(token), QDBus::Block, 1000);
    }

    // kind 0 lets go; any other kind is what the service is asked to hold
    // (a service with one kind only gets 1).
    void Set(uint kind) {
        wanted = kind;
        Settle();
    }
    bool Missing() const { return missing; }
    // Called once, when the service turns out to be missing.
    std::function<void()> lost;

private:
    void Settle() {
        if (pending || missing || held == wanted) return;
        if (held) {
            QDBusConnection::sessionBus().call(give(token), QDBus::NoBlock);
            held = 0;
            token.clear();
        }
        if (!wanted) return;
        const uint asked = wanted;
        pending = true;
        auto *watcher =
            new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(take(asked)), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, asked] {
            watcher->deleteLater();
            pending = false;
            const QDBusMessage reply = watcher->reply();
            if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
                missing = true;
                if (lost) lost();
                return;
            }
            token = reply.arguments().constFirst();
            held = asked;
            Settle(); // the wanted state may have changed meanwhile
        });
    }

    const Take take;
    const Give give;
    uint wanted = 0;
    uint held = 0;        // the kind the token holds; 0 for none
    QVariant token;       // cookie or request handle, ours to give back
    bool pending = false; // a take call is on its way
    bool missing = false;
};

// A cookie service: org.freedesktop.ScreenSaver or
// org.freedesktop.PowerManagement.Inhibit, both Inhibit(s, s) -> u and
// UnInhibit(u).
Hold *CookieHold(const QString &service, const QString &path, const QString &face,
                 QObject *parent) {
    return new Hold(
        [=](uint) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, face, "Inhibit");
            call << QCoreApplication::applicationName() << Reason();
            return call;
        },
        [=](const QVariant &cookie) {
            QDBusMessage call = QDBusMessage::createMethodCall(service, path, face, "UnInhibit");
            call << QVariant::fromValue(cookie.toUInt());
            return call;
        },
        parent);
}

// The desktop portal: Inhibit(s window, u flags, a{sv} options) -> o, a
// request whose Close ends the hold.
Hold *PortalHold(QObject *parent) {
    return new Hold(
        [](uint flags) {
            QDBusMessage call =
                QDBusMessage::createMethodCall(portalService, "/org/freedesktop/portal/desktop",
                                               "org.freedesktop.portal.Inhibit", "Inhibit");
            call << QString() << flags << QVariantMap{{"reason", Reason()}};
            return call;
        },
        [](const QVariant &handle) {
            return QDBusMessage::createMethodCall(portalService,
                                                  handle.value<QDBusObjectPath>().path(),
                                                  "org.freedesktop.portal.Request", "Close");
        },
        parent);
}

// org.mpris.MediaPlayer2: who we are.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ False)
    Q_PROPERTY(bool CanRaise READ True)
    Q_PROPERTY(bool HasTrackList READ False)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ None)
    Q_PROPERTY(QStringList SupportedMimeTypes READ None)
public:
    MprisRoot(QObject *parent, QWidget *shown) : QDBusAbstractAdaptor(parent), window(shown) {}
    bool False() const { return false; }
    bool True() const { return true; }
    QString Identity() const { return QCoreApplication::applicationName(); }
    QString DesktopEntry() const { return QGuiApplication::desktopFileName(); }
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

// org.mpris.MediaPlayer2.Player: shows what the window tells it and turns
// the desktop's requests into the Desktop's signals; the window decides
// what they do. The course item is still chosen in the program itself.
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE AskRate)
    Q_PROPERTY(double MinimumRate READ MinimumRate)
    Q_PROPERTY(double MaximumRate READ MaximumRate)
    Q_PROPERTY(double Volume READ Volume WRITE AskVolume)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(bool CanGoNext READ CanGoNext)
    Q_PROPERTY(bool CanGoPrevious READ CanGoPrevious)
    Q_PROPERTY(bool CanPlay READ True)
    Q_PROPERTY(bool CanPause READ True)
    Q_PROPERTY(bool CanSeek READ CanSeek)
    Q_PROPERTY(bool CanControl READ True)
public:
    MprisPlayer(QObject *parent, Desktop *owner) : QDBusAbstractAdaptor(parent), desktop(owner) {}

    QString PlaybackStatus() const {
        return playing ? "Playing" : track.id.isEmpty() ? "Stopped" : "Paused";
    }
    double Rate() const { return rate; }
    double MinimumRate() const { return minimumRate; }
    double MaximumRate() const { return maximumRate; }
    double Volume() const { return volume; }
    QVariantMap Metadata() const {
        if (track.id.isEmpty())
            return {{"mpris:trackid", QVariant::fromValue(QDBusObjectPath(
                                          "/org/mpris/MediaPlayer2/TrackList/NoTrack"))}};
        QVariantMap data{{"mpris:trackid", QVariant::fromValue(TrackPath())},
                         {"xesam:title", track.title},
                         {"mpris:length", qlonglong(track.length)}};
        if (!track.album.isEmpty()) data["xesam:album"] = track.album;
        if (!track.art.isEmpty()) data["mpris:artUrl"] = track.art;
        return data;
    }
    qlonglong Position() const { return position; }
    bool CanGoNext() const { return canNext; }
    bool CanGoPrevious() const { return canPrevious; }
    bool CanSeek() const { return !track.id.isEmpty() && track.length > 0; }
    bool True() const { return true; }

    void AskRate(double value) {
        // A rate of 0 is no rate: the desktop means a pause.
        if (value <= 0) {
            Pause();
            return;
        }
        emit desktop->RateAsked(qBound(minimumRate, value, maximumRate));
    }
    void AskVolume(double value) { emit desktop->VolumeAsked(qMax(0.0, value)); }

    void SetPlaying(bool value) {
        if (playing == value) return;
        playing = value;
        Changed({{"PlaybackStatus", PlaybackStatus()}});
    }
    void SetTrack(const MediaTrack &value) {
        const bool seekable = CanSeek();
        const QString status = PlaybackStatus();
        if (value.id != track.id) position = 0;
        track = value;
        QVariantMap changed{{"Metadata", Metadata()}};
        if (CanSeek() != seekable) changed["CanSeek"] = CanSeek();
        if (PlaybackStatus() != status) changed["PlaybackStatus"] = PlaybackStatus();
        Changed(changed);
    }
    void SetPosition(qint64 microseconds, bool jumped) {
        position = microseconds;
        // Playing moves the position without a word: listeners count on
        // from the rate; only a jump is told.
        if (jumped) emit Seeked(position);
    }
    void SetVolume(double value) {
        if (qFuzzyCompare(volume, value)) return;
        volume = value;
        Changed({{"Volume", volume}});
    }
    void SetRate(double value, double minimum, double maximum) {
        QVariantMap changed;
        if (!qFuzzyCompare(rate, value)) changed["Rate"] = rate = value;
        if (!qFuzzyCompare(minimumRate, minimum)) changed["MinimumRate"] = minimumRate = minimum;
        if (!qFuzzyCompare(maximumRate, maximum)) changed["MaximumRate"] = maximumRate = maximum;
        if (!changed.isEmpty()) Changed(changed);
    }
    void SetNavigation(bool next, bool previous) {
        QVariantMap changed;
        if (canNext != next) changed["CanGoNext"] = canNext = next;
        if (canPrevious != previous) changed["CanGoPrevious"] = canPrevious = previous;
        if (!changed.isEmpty()) Changed(changed);
    }

signals:
    void Seeked(qlonglong Position);

public slots:
    void PlayPause() { emit desktop->PlayPause(); }
    void Play() {
        if (!playing) emit desktop->PlayPause();
    }
    void Pause() {
        if (playing) emit desktop->PlayPause();
    }
    void Stop() { Pause(); }
    void Next() {
        if (canNext) emit desktop->NextAsked();
    }
    void Previous() {
        if (canPrevious) emit desktop->PreviousAsked();
    }
    void Seek(qlonglong offset) {
        if (!CanSeek()) return;
        const qint64 target = qMax<qint64>(0, position + offset);
        // Past the end is where the next item begins.
        if (target > track.length)
            Next();
        else
            emit desktop->PositionAsked(target);
    }
    void SetPosition(const QDBusObjectPath &id, qlonglong target) {
        // A request meant for an item no longer on show, or outside this
        // one, is ignored.
        if (!CanSeek() || id != TrackPath() || target < 0 || target > track.length) return;
        emit desktop->PositionAsked(target);
    }
    void OpenUri(const QString &) {}

private:
    QDBusObjectPath TrackPath() const {
        return QDBusObjectPath("/org/orvella/item/" + QString::fromLatin1(track.id.toHex()));
    }
    void Changed(const QVariantMap &properties) {
        QDBusMessage changed = QDBusMessage::createSignal(
            mprisPath, "org.freedesktop.DBus.Properties", "PropertiesChanged");
        changed << QString(playerInterface) << properties << QStringList();
        QDBusConnection::sessionBus().send(changed);
    }

    Desktop *desktop;
    MediaTrack track;
    bool playing = false;
    bool canNext = false, canPrevious = false;
    qint64 position = 0; // microseconds
    double volume = 1.0;
    double rate = 1.0, minimumRate = 1.0, maximumRate = 1.0;
};

class LinuxDesktop : public Desktop {
public:
    explicit LinuxDesktop(QWidget *shown) : Desktop(shown) {
        portal = PortalHold(this);
        power = CookieHold("org.freedesktop.PowerManagement",
                           "/org/freedesktop/PowerManagement/Inhibit",
                           "org.freedesktop.PowerManagement.Inhibit", this);
        screen = CookieHold("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                            "org.freedesktop.ScreenSaver", this);
        // A missing service hands its part to the next one in line.
        portal->lost = power->lost = [this] { KeepAwake(level); };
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

    void KeepAwake(Awake wanted) override {
        level = wanted;
        // The portal speaks for every desktop that has one; until it is
        // known missing, nothing else is asked, so no desktop holds twice.
        if (!portal->Missing()) {
            portal->Set(level == ScreenAwake   ? portalIdle | portalSuspend
                        : level == SystemAwake ? portalSuspend
                                               : 0);
            return;
        }
        power->Set(level != Sleepy ? 1 : 0);
        // Without a power service the screen saver's hold is the only way
        // to keep the machine up while audio plays, even if the screen then
        // stays on too.
        const bool screenToo = level == ScreenAwake || (level == SystemAwake && power->Missing());
        screen->Set(screenToo ? 1 : 0);
    }

    void SetPlaying(bool playing) override {
        if (player) player->SetPlaying(playing);
    }
    void SetTrack(const MediaTrack &track) override {
        if (player) player->SetTrack(track);
    }
    void SetPosition(qint64 microseconds, bool jumped) override {
        if (player) player->SetPosition(microseconds, jumped);
    }
    void SetVolume(double volume) override {
        if (player) player->SetVolume(volume);
    }
    void SetRate(double rate, double minimum, double maximum) override {
        if (player) player->SetRate(rate, minimum, maximum);
    }
    void SetNavigation(bool next, bool previous) override {
        if (player) player->SetNavigation(next, previous);
    }

private:
    Hold *portal;
    Hold *power;
    Hold *screen;
    Awake level = Sleepy;
    MprisPlayer *player = nullptr;
    QString service; // our name on the bus, empty without one
};
} // namespace

Desktop::Desktop(QWidget *shown) : QObject(shown), window(shown) {}

Desktop *Desktop::Create(QWidget *window) {
    return new LinuxDesktop(window);
}

#include "Desktop_linux.moc"
