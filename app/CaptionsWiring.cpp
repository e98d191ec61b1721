/*
 * Picks a caption track for the playing item and keeps the picture overlay, the transcript and the
 * settings in step. WireCaptions puts the transcript into the side bar. It then connects a loader
 * that runs on each Started signal: the loader picks a track with ChooseCaptionTrack, parses that
 * track's file from the course folder and hands the same cue list to the main view and to the
 * transcript. The transcript's time comes from shown frames for video and from position ticks for
 * audio, and its clicks come back as seeks. A closed item clears the cues, and caption settings
 * are applied again as each one changes.
 */
#include "CaptionsWiring.h"

#include "Captions.h"
#include "PlaybackSession.h"
#include "Settings.h"
#include "WMain.h"
#include "WSide.h"
#include "WTranscript.h"
#include "Win.h"

#include <QDir>

// There are three passes in order: an exact match, then the same base before the first hyphen,
// else the first track. Example: with tracks "fa" and "en-US" and lang "en-GB", there is no exact
// match, but "en" equals "en", so the result is 1. With lang "de" the result is 0, and with no
// tracks it is -1.
int ChooseCaptionTrack(const QList<CaptionTrack> &tracks, const QString &lang) {
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].lang == lang) return i;
    // A base language stands in for a regional one ("en" for "en-GB").
    for (int i = 0; i < tracks.size(); ++i)
        if (tracks[i].lang.section('-', 0, 0) == lang.section('-', 0, 0)) return i;
    return tracks.isEmpty() ? -1 : 0;
}

// The side bar is the transcript's parent and so owns it. Each connection below uses the
// transcript or a view as its context object, so Qt drops the connection when that object is
// destroyed.
WTranscript *WireCaptions(Win &win) {
    WMain *main = win.Main();
    WSide *side = win.Side();
    PlaybackSession *playback = win.Playback();
    auto *transcript = new WTranscript(side);
    side->SetAside(transcript);
    const Settings &settings = Settings::Instance();
    main->SetCaptionsOn(settings.csub);
    main->SetCaptionSize(settings.csize);

    // The loader always sends a list, which is empty when nothing plays or no track exists. A
    // previous item's cues therefore never stay on screen.
    const auto load = [main, side, transcript, playback] {
        QList<Captions::Cue> cues;
        if (playback->HasItem()) {
            const QList<CaptionTrack> &tracks = playback->Item().captions;
            const int chosen = ChooseCaptionTrack(tracks, Settings::Instance().CaptionLanguage());
            if (chosen >= 0) {
                // A file that did not arrive or does not read leaves the
                // item without captions; the item itself plays on.
                const Captions::Result result =
                    Captions::Parse(QDir(main->CourseFolder()).filePath(tracks[chosen].file));
                cues = result.cues;
            }
        }
        main->SetCaptionCues(cues);
        transcript->SetCues(cues);
        // The transcript aside shows only when it has lines to list.
        side->ShowAside(!cues.isEmpty());
    };
    QObject::connect(playback, &PlaybackSession::Started, transcript, load);
    // Pictures carry the time on video; an audio item has only the
    // position.
    QObject::connect(main, &WMain::FrameShown, transcript, &WTranscript::SetTime);
    // Position ticks come in whole seconds, so an audio transcript moves in steps of 1000 ms.
    // Video items return early here because FrameShown already drives them.
    QObject::connect(playback, &PlaybackSession::PositionChanged, transcript,
                     [playback, transcript, main](int seconds) {
                         if (!playback->HasItem() || !playback->Item().audio) return;
                         main->SetCaptionTime(qint64(seconds) * 1000);
                         transcript->SetTime(qint64(seconds) * 1000);
                     });
    QObject::connect(transcript, &WTranscript::SeekAsked, playback, [playback](qint64 ms) {
        // Milliseconds are cut down to whole seconds: a line at 12 750 ms seeks to 12 s.
        if (playback->HasItem()) playback->Seek(int(ms / 1000), 0);
    });
    // The transcript belongs to the item on show.
    QObject::connect(playback, &PlaybackSession::Closed, transcript, [side, transcript] {
        transcript->SetCues({});
        side->ShowAside(false);
    });
    // Captions on or off and caption size go straight to the view. Only a language change needs
    // the track picked and parsed again.
    QObject::connect(&Settings::Instance(), &Settings::Changed, transcript,
                     [main, load](const QString &key) {
                         const Settings &s = Settings::Instance();
                         if (key == "csub")
                             main->SetCaptionsOn(s.csub);
                         else if (key == "csize")
                             main->SetCaptionSize(s.csize);
                         else if (key == "clang")
                             load();
                     });
    return transcript;
}
