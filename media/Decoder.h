#pragma once

#include "FrameMeta.h"
#include "MediaReader.h"
#include "PlaybackOptions.h"
#include "ReaderHost.h"

#include <QByteArray>
#include <QMutex>
#include <QNetworkRequest>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>

extern "C" {
#include <libavutil/rational.h>
}

struct AVFrame;
struct AVPacket;
class AudioPipeline;
class QUrl;
class Downloader;
class PacketStream;
class Player;
class VideoPipeline;

// Playback of one media item at a time. The GUI thread calls the operations
// below; everything playback reports leaves through the six signals, queued
// to the receivers. The object lives in its own thread, whose event loop
// runs the queued play jobs one after another (docs/threads.md).
class Decoder : public QThread, public ReaderHost {
    Q_OBJECT
public:
    // Plays files as they are on disk.
    Decoder();
    // Plays files that `filler` fills while they play.
    explicit Decoder(std::unique_ptr<Fetcher> filler);
    ~Decoder() override;

    // GUI thread. A course was opened: its 12-byte id, its storage folder,
    // its content location on the hosts and its access data (the first 31
    // bytes are the content key).
    void SetCourse(const QByteArray &courseId, const QString &folder, const QString &contentPath,
                   const QByteArray &access);
    // GUI thread, before the first play: how content addresses become
    // requests in this build (the local stand-in for the hosts in tests and
    // the demo). Without it the addresses are used as they stand.
    void SetContentAddresser(std::function<QNetworkRequest(const QUrl &)> addresser);
    // GUI thread. Queues a play job for the item with the options read for
    // it; the job starts at options.start unless that is too close to the
    // end or beyond what the file holds.
    void Play(const MediaItem &item, const PlaybackOptions &options = {});
    // GUI thread. flags: 0 seek bar, 1 ten seconds back, 16 ten forward.
    void Seek(int seconds, int flags);
    // GUI thread. 0 pauses, 1 plays, -1 toggles; true when now playing.
    bool SetPlaying(int value);
    void SetRate(double rate);
    void SetVolume(int percent);
    // The player area's size in device pixels, for the software route.
    void SetSize(int width, int height);
    // Ends the current playback; with wait, also the thread (at exit).
    void Stop(bool wait);
    // Any thread: seconds of audio present in the file, -1 when idle.
    int Available();

    int PendingPlays() const { return pendingPlays; }
    Player &Clock() { return *player; }
    // The remote fetcher, when this decoder was made with one.
    Downloader &Fetching() { return *downloader; }

    // ReaderHost, on the decoder thread.
    bool Stopping() const override { return stop; }
    bool SeekRequested() const override { return seekRequested; }
    void WaitDrained() override;

    // What a play job reports besides positions.
    enum State {
        Opening, // a job starts: the item is being opened
        Ended,   // the stream ended; the job rewinds to the start, paused
    };
    Q_ENUM(State)

signals:
    // Once per playback when the pipelines are ready, with the item's id;
    // 0 x 0 for audio only.
    void Started(const QByteArray &itemId, int width, int height);
    void StateChanged(Decoder::State state);
    void Downloading(int seconds);
    // While the reader waits for bytes (also ReaderHost's report).
    void Loading(double progress, const QString &text = QString()) override;
    // Seconds played; afterSeek on the first report after a seek.
    void Playing(int position, bool afterSeek = false);
    // From the player thread; the receiver owns the frame.
    void Paint(AVFrame *frame);
    void Error(int code, int detail = 0, const QString &text = QString());
    // From the player thread, once per playback that goes on without sound
    // because no device is present or it cannot open.
    void Silent();

private:
    void Job(const MediaItem &item, const PlaybackOptions &options, unsigned request);
    void Open(const PlaybackOptions &options);
    void Loop();
    void RunSeek();
    void AudioStep();
    void VideoStep();
    void Picture();
    void Drain();
    void Teardown();
    int AvailableNow();

    // Controls: written by the GUI thread, polled by the decoder thread.
    std::atomic<double> rate{1.0};
    std::atomic<double> gain{1.0};
    std::atomic<bool> stop{true};
    std::atomic<bool> sizeChanged{false};
    std::atomic<bool> rateChanged{false};
    std::atomic<bool> volumeChanged{false};
    std::atomic<bool> seekRequested{false}; // also raised by the decoder thread
    std::atomic<bool> afterSeek{false};     // decoder thread
    std::atomic<bool> active{false};        // written by the decoder thread
    // A pause asked for before the player runs; GUI thread writes, the
    // decoder thread reads it when it starts the player.
    std::atomic<bool> startPaused{false};
    std::atomic<int> seekTarget{0};
    std::atomic<int> seekFlags{0};
    std::atomic<int> targetWidth{0};
    std::atomic<int> targetHeight{0};
    std::atomic<int> pendingPlays{0}; // GUI thread adds, decoder thread subtracts
    // Advanced by every Stop (GUI thread); a play job queued before the
    // latest Stop finds it moved and returns at once.
    std::atomic<unsigned> generation{0};

    // Playback state: decoder thread, except where noted.
    int duration = -1;
    int lastPosition = -1;
    double decodedFrames = 0;
    // The queue has been full since the start or the last seek: only then
    // does a short queue mean decoding fell behind.
    bool queueFilled = false;
    // Guards the audio stream's index while another thread computes
    // Available, and the two values below.
    QMutex availableLock;
    int available = -1; // under availableLock; only grows during a playback
    // The reader's size and the fetcher's count are read by Available under
    // availableLock while `active`; the job opens and closes the file only
    // while `active` is false.
    int indexCursor = 0; // under availableLock; only moves forward

    // Owned here, alive as long as the decoder. The fetcher fills the file
    // that the reader reads; both are used by the decoder thread, the
    // fetcher also by its own.
    std::unique_ptr<Player> player;
    std::unique_ptr<Fetcher> fetcher;
    Downloader *downloader; // fetcher, when it is the remote one; else null
    std::unique_ptr<MediaReader> reader;
    // One packet and two frames, reused for every packet (decoder thread).
    AVPacket *packet;
    AVFrame *videoFrame;
    AVFrame *audioFrame;
    // The current playback's FFmpeg objects (decoder thread); the pipelines
    // are freed before the stream whose streams they use.
    std::unique_ptr<PacketStream> stream;
    std::unique_ptr<AudioPipeline> audio;
    std::unique_ptr<VideoPipeline> video;
};
