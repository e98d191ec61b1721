#include "Decoder.h"

#include "AudioPipeline.h"
#include "Downloader.h"
#include "EX.h"
#include "ErrorCodes.h"
#include "Formats.h"
#include "PacketStream.h"
#include "Player.h"
#include "VideoPipeline.h"

#include <QMetaMethod>
#include <QMutexLocker>
#include <algorithm>
#include <cmath>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace {
// A stored position closer than this to the end starts the item at 0.
constexpr int resumeMargin = 30;
// The video step gives up pictures while the queue holds this few frames:
// decoding fell behind, and sound must not starve.
constexpr int starvingQueue = 3;
} // namespace

Decoder::Decoder() : Decoder(std::make_unique<Downloader>()) {}

Decoder::Decoder(std::unique_ptr<Fetcher> filler)
    : player(std::make_unique<Player>()), fetcher(std::move(filler)),
      downloader(dynamic_cast<Downloader *>(fetcher.get())),
      reader(std::make_unique<MediaReader>(*fetcher, *this)), packet(av_packet_alloc()),
      videoFrame(av_frame_alloc()), audioFrame(av_frame_alloc()) {
    qRegisterMetaType<AVFrame *>("AVFrame*");
    qRegisterMetaType<Decoder::State>("Decoder::State");
    av_log_set_level(AV_LOG_QUIET);
    // Runs on the fetcher's thread after each write: may emit Downloading.
    if (downloader) downloader->SetOnWritten([this] { Available(); });

    // The player emits on this object, from its own thread. A picture
    // nobody receives is freed rather than lost.
    connect(
        player.get(), &Player::Paint, this,
        [this](AVFrame *frame) {
            if (isSignalConnected(QMetaMethod::fromSignal(&Decoder::Paint)))
                emit Paint(frame);
            else
                av_frame_free(&frame);
        },
        Qt::DirectConnection);
    connect(
        player.get(), &Player::Error, this,
        [this](int code, int detail, const QString &text) {
            stop = true; // the play job ends without reporting again
            emit Error(code, detail, text);
        },
        Qt::DirectConnection);
    connect(
        player.get(), &Player::Silent, this, [this] { emit Silent(); }, Qt::DirectConnection);

    moveToThread(this);
    start(QThread::TimeCriticalPriority);
}

Decoder::~Decoder() {
    Stop(true);
    player.reset(); // halts and joins its thread
    av_packet_free(&packet);
    av_frame_free(&videoFrame);
    av_frame_free(&audioFrame);
}

void Decoder::SetCourse(const QByteArray &courseId, const QString &folder,
                        const QString &contentPath, const QByteArray &access) {
    // Handed over on the decoder thread, between play jobs, since the
    // reader and the fetcher's preparation use them there without a lock.
    const QByteArray key = access.left(Formats::contentKeyLength);
    QMetaObject::invokeMethod(
        this,
        [this, courseId, folder, key, contentPath] {
            reader->SetCourse(courseId, folder, key);
            if (downloader) downloader->SetContentPath(contentPath);
        },
        Qt::QueuedConnection);
}

void Decoder::SetContentAddresser(std::function<QNetworkRequest(const QUrl &)> addresser) {
    if (downloader) downloader->SetAddresser(std::move(addresser));
}

void Decoder::Play(const MediaItem &item, const PlaybackOptions &options) {
    ++pendingPlays;
    startPaused = false;
    const unsigned request = generation;
    QMetaObject::invokeMethod(
        this,
        [this, item, options, request] {
            Job(item, options, request);
            --pendingPlays;
        },
        Qt::QueuedConnection);
}

void Decoder::Seek(int seconds, int flags) {
    if (seekRequested || !active) return;
    const int present = Available();
    int end;
    {
        QMutexLocker locked(&availableLock);
        end = active ? duration : -1;
    }
    // A fetcher that can fetch from any byte goes to a place not downloaded
    // yet; without one such a place is refused.
    const bool jumps = fetcher->Jumps();
    // Past the stream's end a forward key still goes somewhere: to the end
    // of what can be sought, the last second that holds packets, which then
    // plays out.
    if (end >= 0 && seconds >= end) seconds = std::max((jumps ? end : present) - 1, 0);
    if (seconds > present && !jumps) return;
    seekTarget = std::max(seconds, 0);
    seekFlags = flags;
    seekRequested = true;
    player->Clear();
}

bool Decoder::SetPlaying(int value) {
    if (stop) return false;
    if (value == 0 && !player->running) {
        // Kept for the moment the player starts; checked again in case it
        // started meanwhile, so the pause is never lost.
        startPaused = true;
        if (!player->running) return false;
    }
    if (value != 0) startPaused = false;
    const bool play = value < 0 ? !player->playing : value != 0;
    player->playing = play;
    if (play) player->Wake();
    return play;
}

void Decoder::SetRate(double value) {
    rate = value;
    rateChanged = true;
}

void Decoder::SetVolume(int percent) {
    gain = percent / 100.0;
    volumeChanged = true;
}

void Decoder::SetSize(int width, int height) {
    targetWidth = width;
    targetHeight = height;
    sizeChanged = true;
}

void Decoder::Stop(bool wait) {
    ++generation; // before stop: a job that clears stop looks at it after
    stop = true;
    player->Halt();
    if (wait && isRunning()) {
        quit();
        QThread::wait();
    }
}

void Decoder::WaitDrained() {
    player->WaitDrained();
}

int Decoder::Available() {
    QMutexLocker locked(&availableLock);
    if (!active || !audio) return -1;
    int value = duration;
    if (fetcher->Written() < reader->TotalSize()) {
        const int64_t D = fetcher->Written();
        for (int i = indexCursor; i < audio->indexCount; ++i) {
            const AVIndexEntry *entry = avformat_index_get_entry(audio->stream, i);
            if (entry->pos >= D) {
                indexCursor = std::max(i - 1, indexCursor);
                const AVIndexEntry *before = avformat_index_get_entry(audio->stream, indexCursor);
                value = int(before->timestamp * audio->timeBase.num / audio->timeBase.den);
                break;
            }
        }
    }
    if (value > available) {
        available = value;
        locked.unlock();
        emit Downloading(value);
        return value;
    }
    return available;
}

int Decoder::AvailableNow() {
    QMutexLocker locked(&availableLock);
    return available;
}

void Decoder::Job(const MediaItem &item, const PlaybackOptions &options, unsigned request) {
    stop = false;
    if (request != generation) {
        // Stopped before it began: a Stop between the test and the clear
        // above set stop again after it.
        stop = true;
        return;
    }
    const int start = options.start;
    seekRequested = false;
    afterSeek = false;
    {
        QMutexLocker locked(&availableLock);
        indexCursor = 0;
        available = -1;
    }
    decodedFrames = 0;
    queueFilled = false;
    lastPosition = -1;
    duration = -1;
    emit StateChanged(Opening);
    try {
        reader->OpenMediaFile(item, options);
        if (stop) throw EX(ErrorCode::Stopped);
        Open(options);
        if (stop) throw EX(ErrorCode::Stopped);
        {
            // The fetcher's thread reports Downloading only once Started is
            // on its way, so the window never resets the downloaded part
            // after it was drawn.
            QMutexLocker locked(&availableLock);
            active = true;
            emit Started(item.id, video ? video->width : 0, video ? video->height : 0);
        }
        if (start < Available() && (options.chosen || duration - start > resumeMargin)) {
            seekTarget = start;
            if (start != 0) seekRequested = true;
        }
        Loop();
    } catch (const EX &e) {
        if (!stop) emit Error(e.code, e.detail, e.text);
    }
    Teardown();
}

void Decoder::Open(const PlaybackOptions &options) {
    stream = std::make_unique<PacketStream>(*reader);
    stream->Open();
    AVFormatContext *format = stream->Context();
    duration = int(format->duration / 1000000);
    player->frameSeconds = 0;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        if (stop) throw EX(ErrorCode::Stopped);
        AVStream *s = format->streams[i];
        if (s->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !video) {
            video = std::make_unique<VideoPipeline>(s, options.gpu, targetWidth, targetHeight,
                                                    options.quality);
            sizeChanged = false; // the graph was built at the current size
            const AVRational fps = s->avg_frame_rate;
            if (fps.num > 0 && fps.den > 0) player->frameSeconds = av_q2d(av_inv_q(fps));
        } else if (s->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && !audio) {
            auto built = std::make_unique<AudioPipeline>(s, rate, gain, options);
            rateChanged = volumeChanged = false;
            {
                QMutexLocker locked(&availableLock);
                audio = std::move(built);
            }
            player->rate = rate.load();
            player->Begin(audio->device, audio->output.format, startPaused);
        }
    }
}

void Decoder::Loop() {
    while (!stop) {
        if (seekRequested) RunSeek();
        if (sizeChanged && video && !video->gpu) {
            int r = video->Scale("w", targetWidth);
            if (r < 0) throw EX(702, r);
            r = video->Scale("h", targetHeight);
            if (r < 0) throw EX(703, r);
            sizeChanged = false;
        }
        if (rateChanged && audio) {
            const int r = audio->SetTempo(rate);
            if (r < 0) throw EX(704, r);
            player->rate = rate.load();
        }
        if (volumeChanged && audio) {
            const int r = audio->SetVolume(gain);
            if (r < 0) throw EX(705, r);
        }
        rateChanged = volumeChanged = false;

        av_packet_unref(packet);
        const int r = stream->Read(packet);
        if (r < 0) {
            if (stop) break;
            if (r == AVERROR(EAGAIN)) continue;
            if (r != AVERROR_EOF) throw EX(706, r);
            Drain();
            player->WaitDrained();
            emit StateChanged(Ended);
            if (player->running) player->playing = false;
            if (!seekRequested && active && AvailableNow() >= 0) {
                seekTarget = 0;
                seekFlags = 0;
                seekRequested = true;
                player->Clear();
            }
            continue;
        }
        if (packet->flags & AV_PKT_FLAG_CORRUPT) continue;
        if (audio && packet->stream_index == audio->stream->index)
            AudioStep();
        else if (video && packet->stream_index == video->stream->index)
            VideoStep();
    }
}

void Decoder::RunSeek() {
    if (video) {
        const AVRational base = video->timeBase;
        int64_t target = int64_t(seekTarget) * base.den / base.num;
        if (video->stream->duration > 0) target = std::min(target, video->stream->duration);
        target = std::max<int64_t>(target, 0);
        stream->Seek(video->stream->index, target, seekFlags);
        video->Flush();
        player->Clear();
        // The first picture after the seek is shown even while paused.
        player->showNext = true;
        player->Wake();
    } else if (audio) {
        const AVRational base = audio->timeBase;
        int64_t target = int64_t(seekTarget) * base.den / base.num;
        if (audio->stream->duration > 0) target = std::min(target, audio->stream->duration);
        target = std::max<int64_t>(target, 0);
        stream->Seek(audio->stream->index, target, seekFlags | AVSEEK_FLAG_ANY);
        player->Clear();
        // No picture will come to end a show-next state, so sound is not
        // dropped here.
        player->Wake();
    }
    if (audio) audio->Flush();
    decodedFrames = 0;
    queueFilled = false;
    seekRequested = false;
    afterSeek = true;
}

void Decoder::AudioStep() {
    if (!audio->Decode(packet, audioFrame)) return;
    const int p = int(audio->timeBase.num * packet->pts / audio->timeBase.den);
    if (p != lastPosition) {
        lastPosition = p;
        emit Playing(p, afterSeek);
        afterSeek = false;
    }
    audio->Filter(audioFrame, *player);
}

void Decoder::VideoStep() {
    if (video->Decode(packet, videoFrame)) Picture();
}

void Decoder::Picture() {
    const double n = decodedFrames;
    decodedFrames = n + 1;
    if (n != 0 && !player->showNext) {
        if (std::fmod(n + 1, rate) >= 1) return;
        // While the queue fills after a start or a seek it is short by
        // nature, not because decoding fell behind.
        const int queued = player->Count();
        queueFilled = queueFilled || queued >= Player::queueLimit;
        if (queueFilled && queued <= starvingQueue) return;
    }
    // The queue owns the picture from here. Once it has made the decoder
    // wait, a short queue means decoding fell behind.
    if (AVFrame *picture = video->Filter(videoFrame))
        queueFilled = player->Enqueue(picture) || queueFilled;
}

void Decoder::Drain() {
    // The decoders hold the last frames back (reordered pictures, codec
    // delay) until told that nothing more comes. The queue runs short at the
    // end by nature: these pictures are not late, and none is dropped.
    queueFilled = false;
    while (!stop && !seekRequested && video && video->Drain(videoFrame))
        Picture();
    while (!stop && !seekRequested && audio && audio->Drain(audioFrame))
        audio->Filter(audioFrame, *player);
}

void Decoder::Teardown() {
    player->Halt();
    // Nothing may write the file, nor ask for Available, once it closes.
    fetcher->Halt();
    reader->Close();
    {
        QMutexLocker locked(&availableLock);
        active = false;
        audio.reset();
    }
    video.reset();
    stream.reset();
    av_packet_unref(packet);
    av_frame_unref(videoFrame);
    av_frame_unref(audioFrame);
}
