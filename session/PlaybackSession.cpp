/*
 * Wraps the decoder for the GUI thread, relaying each of its reports as the session's own signal,
 * queued onto this thread, except pictures, which pass straight through on the player's thread.
 * Open turns an entry into a play job with options from the settings, records the file it may
 * write as the course's own, and pauses downloads. Close stores the position, folds the running
 * watched interval into the item's totals, reports them and resumes downloads. Position reports
 * reach OnPosition, which splits watched intervals at each seek. SetCourse clears the owner, so
 * SetOwner has to follow it for files to be recorded.
 */
#include "PlaybackSession.h"

#include "Service.h"

#include "Decoder.h"
#include "MediaReader.h"
#include "OwnFiles.h"
#include "Settings.h"

#include <QDir>
#include <QFile>
#include <QMetaMethod>

extern "C" {
#include <libavutil/frame.h>
}

PlaybackSession::PlaybackSession(QObject *parent) : QObject(parent), decoder(new Decoder) {
    // Registered by name so MediaEntry can be carried as an argument of queued signal connections.
    qRegisterMetaType<MediaEntry>("MediaEntry");
    connect(
        decoder, &Decoder::Started, this,
        [this](const QByteArray &id, int width, int height) {
            // A job of an item left meanwhile starts no view.
            if (hasItem && id == item.id) emit Started(item, width, height);
        },
        Qt::QueuedConnection);
    connect(
        decoder, &Decoder::StateChanged, this,
        [this](Decoder::State state) {
            // Any state other than Opening is reported as Ended.
            if (state == Decoder::Opening)
                emit Opening();
            else
                emit Ended();
        },
        Qt::QueuedConnection);
    connect(decoder, &Decoder::Playing, this, &PlaybackSession::OnPosition, Qt::QueuedConnection);
    connect(decoder, &Decoder::Downloading, this, &PlaybackSession::Available,
            Qt::QueuedConnection);
    connect(decoder, &Decoder::Loading, this, &PlaybackSession::Loading, Qt::QueuedConnection);
    connect(decoder, &Decoder::Error, this, &PlaybackSession::Error, Qt::QueuedConnection);
    connect(decoder, &Decoder::Silent, this, &PlaybackSession::Silent, Qt::QueuedConnection);
    // Content hosts reach the local stand-in where this build names one.
    decoder->SetContentAddresser(Service::ContentAddresser());
    // Pictures come from the player's thread and go on as they are; one
    // nobody takes is freed rather than lost.
    connect(
        decoder, &Decoder::Paint, this,
        [this](AVFrame *frame) {
            if (isSignalConnected(QMetaMethod::fromSignal(&PlaybackSession::Paint)))
                emit Paint(frame);
            else
                av_frame_free(&frame);
        },
        Qt::DirectConnection);
}

PlaybackSession::~PlaybackSession() {
    // The engine's thread has normally ended with the close sequence.
    delete decoder;
}

PlaybackOptions PlaybackSession::OptionsFor(const QByteArray &itemId) {
    const Settings &settings = Settings::Instance();
    PlaybackOptions options;
    // With "pcont" off every job starts at 0; Open may still replace start with a moment the user
    // chose.
    options.start = settings.pcont ? ProgressStore::Position(itemId) : 0;
    options.low = settings.vlow;
    options.cacheMiB = settings.pcache;
    options.gpu = settings.vgpu;
    options.quality = settings.vquality;
    options.amp = settings.aamp;
    options.mono = settings.amono;
    options.sampleRate = settings.arate;
    options.device = settings.Text(settings.adevice);
    options.sampleFormat = settings.Text(settings.asample);
    return options;
}

void PlaybackSession::SetCourse(const QByteArray &cid, const QString &courseFolder,
                                const QString &contentPath, const QByteArray &access) {
    folder = courseFolder;
    // A new course records no files until SetOwner is called after this.
    ownerLid.clear();
    ownerCid.clear();
    decoder->SetCourse(cid, courseFolder, contentPath, access);
}

void PlaybackSession::SetOwner(const QByteArray &lid, const QByteArray &cid) {
    ownerLid = lid;
    ownerCid = cid;
}

bool PlaybackSession::Busy() const {
    // A count of 1 is the job in hand; only 2 or more counts as busy.
    return decoder->PendingPlays() > 1;
}

int PlaybackSession::WatchedSeconds(const QByteArray &itemId) {
    return ProgressStore::Seconds(ProgressStore::WatchedParts(itemId));
}

void PlaybackSession::Open(const MediaEntry &entry, qint64 atMs) {
    item = entry;
    hasItem = true;
    emit DownloadsPaused(true, entry.id);
    PlaybackOptions options = OptionsFor(entry.id);
    if (atMs >= 0) {
        // The engine seeks to whole seconds: the nearest one is at most
        // half a second off the moment.
        options.start = int((atMs + 500) / 1000);
        // For atMs 12499 the start is 12 and for 12500 it is 13.
        options.chosen = true;
    }
    // The variant the job opens, and fetches into when bytes are missing.
    const bool low = options.low && entry.size[1] != 0;
    // The path uses the same low flag the job opens, so the recorded file is the variant this job
    // may write.
    if (!ownerCid.isEmpty())
        OwnFiles::Record(ownerLid, ownerCid,
                         QDir(folder).filePath(MediaReader::FileName(entry.id, low)));
    decoder->Play(entry, options);
}

void PlaybackSession::Close(bool closing) {
    if (!hasItem) return;
    // Both calls read position before it is reset below; reversing the order would save 0 and
    // close the interval at 0.
    ProgressStore::SavePosition(item.id, position);
    ProgressStore::Close(watched, intervalStart, position);
    position = intervalStart = 0;
    emit PositionChanged(0);
    // AddWatched comes before Progressed, so WatchedSeconds already counts this run.
    if (!watched.isEmpty()) {
        ProgressStore::AddWatched(item.id, watched);
        emit Progressed(item.id, WatchedSeconds(item.id));
        emit WatchReport(ProgressStore::Payload(item.id, watched), closing);
        watched.clear();
    }
    decoder->Stop(closing);
    // hasItem goes false before UpdateAwake, which then reports Sleepy whatever playing holds.
    hasItem = false;
    UpdateAwake();
    emit DownloadsPaused(false, QByteArray());
    emit Closed();
}

bool PlaybackSession::SetPlaying(int mode) {
    // The decoder decides the new state (mode -1 toggles), and the session keeps its answer.
    playing = decoder->SetPlaying(mode);
    emit PlayingChanged(playing);
    UpdateAwake();
    return playing;
}

void PlaybackSession::UpdateAwake() {
    // While a video plays both the system and the screen stay on, while
    // audio plays only the system; paused or stopped, the machine may
    // sleep again.
    if (!playing || !hasItem)
        emit AwakeChanged(Sleepy);
    else
        emit AwakeChanged(item.audio ? SystemAwake : ScreenAwake);
}

void PlaybackSession::Seek(int seconds, int flags) {
    decoder->Seek(seconds, flags);
}

void PlaybackSession::Jump(int direction) {
    // From position 40 a back jump asks for 30 with flag 1, a forward one for 50 with flag 16.
    if (direction < 0)
        decoder->Seek(position - jumpSeconds, 1);
    else
        decoder->Seek(position + jumpSeconds, 16);
}

void PlaybackSession::SetRate(double speed) {
    decoder->SetRate(speed);
}

void PlaybackSession::SetVolume(int percent) {
    decoder->SetVolume(percent);
}

void PlaybackSession::SetSize(int width, int height) {
    decoder->SetSize(width, height);
}

void PlaybackSession::Shutdown() {
    decoder->Stop(true);
}

void PlaybackSession::DeleteFiles(const QString &folder, const QByteArray &itemId) {
    const QDir dir(folder);
    // Both variants are removed whichever one was fetched; a file that is not there only makes
    // remove return false.
    QFile::remove(dir.filePath(MediaReader::FileName(itemId, false)));
    QFile::remove(dir.filePath(MediaReader::FileName(itemId, true)));
}

void PlaybackSession::OnPosition(int seconds, bool afterSeek) {
    // The running interval closes at the old position before position is overwritten, and the next
    // one starts at the target. Watching 10 to 40 and then seeking to 100 closes 10 to 40 and
    // opens a new interval at 100.
    if (afterSeek) {
        ProgressStore::Close(watched, intervalStart, position);
        intervalStart = seconds;
    }
    position = seconds;
    emit PositionChanged(seconds);
    if (afterSeek) emit Seeked(seconds);
}
