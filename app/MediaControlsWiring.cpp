/*
 * Mirrors what the window plays to the desktop's media controls and routes the desktop's requests
 * back through the window's own controls. The course title and picture address live in a shared
 * record: the course session fills it on open and again when the picture arrives, and showTrack
 * combines it with the playing item. Lengths and positions go out in microseconds, volume as a
 * fraction of 100, and speed through WRate::Speed. Seek, volume and speed requests from the
 * desktop are converted back, and volume and speed are clamped to the controls' ranges before the
 * main view applies them.
 */
#include "MediaControlsWiring.h"

#include "CourseSession.h"
#include "Desktop.h"
#include "PlaybackSession.h"
#include "WContent.h"
#include "WGain.h"
#include "WMain.h"
#include "WRate.h"
#include "WSide.h"
#include "Win.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QUrl>
#include <cmath>
#include <memory>

namespace {
// The desktop counts lengths and positions in microseconds: 90 s becomes 90 000 000.
constexpr qint64 perSecond = 1000000;

// Titles carry direction marks for our own labels; other programs lay out
// the text themselves.
QString Plain(QString text) {
    // Removes the left-to-right and right-to-left marks and the embedding and override controls,
    // then trims the outer white space.
    for (const QChar mark : {QChar(0x200E), QChar(0x200F), QChar(0x202A), QChar(0x202B),
                             QChar(0x202C), QChar(0x202D), QChar(0x202E)})
        text.remove(mark);
    return text.trimmed();
}

// The course picture as an address other programs can read: only a
// regular file inside the course's picture folder.
QString ArtAddress(const QString &folder, const QString &name) {
    if (name.isEmpty()) return {};
    const QFileInfo file(QDir(folder).filePath(name));
    // Both paths are compared after links are resolved, so a name such as "../x.png", or a link
    // that points out of the folder, is refused. The added slash stops a sibling folder such as
    // "data2" from passing for "data". An empty canonical path means the folder does not exist.
    const QString inside = QDir(folder).canonicalPath();
    if (!file.isFile() || inside.isEmpty() ||
        !file.canonicalFilePath().startsWith(inside + QLatin1Char('/')))
        return {};
    return QUrl::fromLocalFile(file.canonicalFilePath()).toString();
}

struct CourseFacts {
    QString title;
    QString art;
};
} // namespace

void WireMediaControls(Win &win) {
    Desktop *desktop = win.Platform();
    PlaybackSession *playback = win.Playback();
    WMain *main = win.Main();
    WSide *side = win.Side();
    // Held through a shared pointer because each lambda keeps its own copy of its captures and
    // outlives this function. All of them then read and write one record.
    auto course = std::make_shared<CourseFacts>();

    // With nothing playing, an empty track is sent, which clears the desktop's entry.
    const auto showTrack = [desktop, playback, course] {
        MediaTrack track;
        if (playback->HasItem()) {
            const MediaEntry &item = playback->Item();
            track.id = item.id;
            track.title = Plain(item.name);
            track.album = course->title;
            track.length = qint64(item.duration) * perSecond;
            track.art = course->art;
        }
        desktop->SetTrack(track);
    };
    // Next and previous are offered only when a row is current and the side bar has a media row in
    // that direction.
    const auto showNavigation = [&win, side, desktop] {
        const WContent *from = win.Current();
        desktop->SetNavigation(from && side->HasMediaNear(from, 1),
                               from && side->HasMediaNear(from, -1));
    };
    QObject::connect(&win, &Win::CurrentChanged, desktop, [showTrack, showNavigation] {
        showTrack();
        showNavigation();
    });
    // A passed exam opens the items it gated.
    QObject::connect(main, &WMain::ExamActiveChanged, desktop, showNavigation);
    QObject::connect(win.CourseState(), &CourseSession::Opened, desktop,
                     [course](const QDir &, const QJsonObject &info) {
                         course->title = Plain(info.value("name").toString());
                         // The previous course's picture is dropped on open; PictureReady fills
                         // the address in later.
                         course->art.clear();
                     });
    QObject::connect(win.CourseState(), &CourseSession::PictureReady, desktop,
                     [course, showTrack](const QString &name, const QString &folder) {
                         course->art = ArtAddress(folder, name);
                         showTrack();
                     });

    QObject::connect(playback, &PlaybackSession::PositionChanged, desktop,
                     [desktop](int seconds) { desktop->SetPosition(seconds * perSecond, false); });
    QObject::connect(playback, &PlaybackSession::Seeked, desktop,
                     [desktop](int seconds) { desktop->SetPosition(seconds * perSecond, true); });
    const auto showVolume = [desktop](int value) { desktop->SetVolume(value / 100.0); };
    const auto showRate = [desktop](int value) {
        desktop->SetRate(WRate::Speed(value), WRate::Speed(WRate::slowest),
                         WRate::Speed(WRate::fastest));
    };
    QObject::connect(main, &WMain::VolumeChanged, desktop, showVolume);
    QObject::connect(main, &WMain::RateChanged, desktop, showRate);
    // Sends the starting volume and speed once, so the desktop has them before any change is
    // signalled.
    showVolume(main->Volume());
    showRate(main->Rate());

    // What the desktop asks goes through the controls, so that the window
    // shows it and keeps it as if the user had done it.
    const auto step = [&win, side](int direction) {
        if (WContent *row = side->MediaNear(win.Current(), direction)) win.Open(row);
    };
    QObject::connect(desktop, &Desktop::NextAsked, &win, [step] { step(1); });
    QObject::connect(desktop, &Desktop::PreviousAsked, &win, [step] { step(-1); });
    QObject::connect(desktop, &Desktop::PositionAsked, &win, [playback](qint64 microseconds) {
        // Rounds to the nearest second: 12 600 000 µs seeks to 13 s.
        if (playback->HasItem()) playback->Seek(int(std::lround(microseconds / 1e6)), 0);
    });
    QObject::connect(desktop, &Desktop::VolumeAsked, main, [main](double volume) {
        // Converts the fraction to a percentage and clamps it to the gain control's range: 0.456
        // gives 46.
        main->SetVolume(qBound(WGain::silent, int(std::lround(volume * 100)), WGain::loudest),
                        false);
    });
    QObject::connect(desktop, &Desktop::RateAsked, main, [main](double speed) {
        // The nearest step of the speed control: (v + 5) / 10.
        main->SetRate(qBound(WRate::slowest, int(std::lround(speed * 10)) - 5, WRate::fastest),
                      false);
    });
}
