#include "Player.h"

#include <QAudioOutput>
#include <QMetaMethod>
#include <QMutexLocker>

extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

#include <memory>
#include <vector>

namespace {
struct FifoFree {
    void operator()(AVFifo *p) const { av_fifo_freep2(&p); }
};

void FreeFrame(AVFrame *frame) {
    av_frame_free(&frame);
}

// Maps bytes written to the output back to the times of the sound they
// carried, so the bench probe can tell which sound is being heard.
class HeardClock {
public:
    void Sound(int64_t bytes, double time) {
        marks.push_back({written, time});
        written += bytes;
        while (marks.size() > 512)
            marks.erase(marks.begin());
    }
    // The sound time at byte `at` of the output, or -1 when unknown.
    double At(int64_t at, double bytesPerSecond) const {
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (it->first <= at) return it->second + double(at - it->first) / bytesPerSecond;
        return -1;
    }

private:
    std::vector<std::pair<int64_t, double>> marks; // (first byte, its time)
    int64_t written = 0;
};

double Seconds(const AVFrame *frame) {
    if (frame->pts == AV_NOPTS_VALUE || !frame->time_base.den) return -1;
    return double(frame->pts) * frame->time_base.num / frame->time_base.den;
}
} // namespace

Player::Player(QObject *parent) : QThread(parent) {}

Player::~Player() {
    Halt();
    wait();
}

void Player::Enqueue(AVFrame *frame) {
    if (!running) {
        FreeFrame(frame);
        return;
    }
    QMutexLocker locked(&mutex);
    // Waits once only: a wake-up by a pop or by Halt lets the frame in (or
    // frees it) even when the queue is still long.
    if (int(queue.size()) > queueLimit) notFull.wait(&mutex);
    if (running)
        queue.push_back(frame);
    else
        FreeFrame(frame);
    notEmpty.wakeOne();
}

void Player::Clear() {
    QMutexLocker locked(&mutex);
    for (AVFrame *frame : queue)
        FreeFrame(frame);
    queue.clear();
    notFull.wakeOne();
}

int Player::Count() {
    QMutexLocker locked(&mutex);
    return int(queue.size());
}

void Player::WaitDrained() {
    while (running && Count() > 0)
        QThread::msleep(drainPollMs);
}

void Player::Halt() {
    running = false;
    playing = true;
    {
        QMutexLocker locked(&mutex);
        notFull.wakeOne();
        resume.wakeOne();
        notEmpty.wakeOne();
    }
    Clear();
}

void Player::Wake() {
    QMutexLocker locked(&mutex);
    resume.wakeOne();
}

void Player::Begin(const QAudioDeviceInfo &chosen, const QAudioFormat &chosenFormat,
                   const std::atomic<bool> &paused) {
    wait();
    device = chosen;
    format = chosenFormat;
    running = true;
    playing = !paused;
    start(QThread::TimeCriticalPriority);
}

void Player::run() {
    showNext = false;
    const int b = format.channelCount() * format.sampleSize() / 8;
    const double bytesPerSecond = double(b) * format.sampleRate();

    QAudioOutput output(device, format);
    output.setBufferSize(b * format.sampleRate() / bufferDivisor);
    QIODevice *io = output.start();
    const int p = output.periodSize() > 0 ? output.periodSize() : b * 256;
    std::unique_ptr<AVFifo, FifoFree> fifo(
        av_fifo_alloc2(size_t(std::max(output.bufferSize(), p)) * 2, 1, AV_FIFO_FLAG_AUTO_GROW));
    std::vector<char> scratch(static_cast<size_t>(p));
    HeardClock heard;
    const bool paintConnected = isSignalConnected(QMetaMethod::fromSignal(&Player::Paint));

    while (running) {
        mutex.lock();
        if (!playing && !showNext) resume.wait(&mutex);
        if (queue.empty() && running) notEmpty.wait(&mutex);
        if (queue.empty() || !running) {
            mutex.unlock();
            continue;
        }
        AVFrame *frame = queue.front();
        queue.pop_front();
        notFull.wakeOne();
        mutex.unlock();

        if (frame->height != 0) {
            if (probe && io)
                probe(Seconds(frame),
                      heard.At(int64_t(output.processedUSecs() * bytesPerSecond / 1e6),
                               bytesPerSecond));
            showNext = false;
            if (paintConnected)
                emit Paint(frame);
            else
                FreeFrame(frame);
            continue;
        }
        if (showNext) {
            FreeFrame(frame);
            continue;
        }
        const QAudio::Error state = output.error();
        if (!io || (state != QAudio::NoError && state != QAudio::UnderrunError)) {
            FreeFrame(frame);
            emit Error(4, int(state), QString());
            Halt();
            break;
        }
        const int bytes = b * frame->nb_samples;
        if (probe) heard.Sound(bytes, Seconds(frame));
        av_fifo_write(fifo.get(), frame->data[0], size_t(bytes));
        FreeFrame(frame);
        while (av_fifo_can_read(fifo.get()) >= size_t(p)) {
            av_fifo_read(fifo.get(), scratch.data(), size_t(p));
            // Leaves the poll when halted: a device that stopped taking
            // sound must not keep the thread from ending.
            while (running && output.bytesFree() < p)
                QThread::msleep(writePollMs);
            if (!running) break;
            io->write(scratch.data(), p);
        }
    }
    output.stop();
}
