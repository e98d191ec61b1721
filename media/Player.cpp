#include "Player.h"

#include "Listening.h"
#include "SoundOutput.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaMethod>
#include <QMutexLocker>

extern "C" {
#include <libavutil/fifo.h>
#include <libavutil/frame.h>
}

#include <cmath>
#include <memory>
#include <vector>

namespace {
struct FifoFree {
    void operator()(AVFifo *p) const { av_fifo_freep2(&p); }
};

void FreeFrame(AVFrame *frame) {
    av_frame_free(&frame);
}

// Maps positions in the sound back to the times of the sound they carried,
// so the bench probe can tell which sound is being heard.
class HeardClock {
public:
    // Sound of media time `time` begins at byte `at` and plays at `speed`.
    void Sound(int64_t at, double time, double speed) {
        marks.push_back({at, time, speed});
        while (marks.size() > 512)
            marks.erase(marks.begin());
    }
    // The sound time at byte `at` of the output, or -1 when unknown.
    double At(int64_t at, double bytesPerSecond) const {
        for (auto it = marks.rbegin(); it != marks.rend(); ++it)
            if (it->at <= at) return it->time + double(at - it->at) / bytesPerSecond * it->speed;
        return -1;
    }

private:
    struct Mark {
        int64_t at;
        double time;
        double speed;
    };
    std::vector<Mark> marks;
};

// Silence in the output's sample format: unsigned 8-bit sits at 128.
void FillSilence(char *data, size_t bytes, const QAudioFormat &format) {
    std::fill(data, data + bytes,
              format.sampleType() == QAudioFormat::UnSignedInt ? char(0x80) : 0);
}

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

bool Player::Enqueue(AVFrame *frame) {
    if (!running) {
        FreeFrame(frame);
        return false;
    }
    QMutexLocker locked(&mutex);
    const unsigned generation = clears;
    bool waited = false;
    // Waits once only: a wake-up by a pop or by Halt lets the frame in (or
    // frees it) even when the queue is still long.
    if (int(queue.size()) > queueLimit) {
        producerWaits = waited = true;
        notFull.wait(&mutex);
    }
    const bool picture = frame->height != 0;
    // Only while sound is queued: that sound brings held pictures due, and
    // pictures that come before their sound are never kept waiting for it.
    while (picture && running && generation == clears && queuedSound > soundReserve &&
           queuedPictures + int(held.size()) >= picturesAlive) {
        producerWaits = waited = true;
        notFull.wait(&mutex);
    }
    producerWaits = false;
    if (running && generation == clears) {
        queue.push_back(frame);
        ++(picture ? queuedPictures : queuedSound);
        idle = false;
    } else {
        FreeFrame(frame);
    }
    notEmpty.wakeOne();
    return waited;
}

void Player::Clear() {
    QMutexLocker locked(&mutex);
    for (AVFrame *frame : queue)
        FreeFrame(frame);
    queue.clear();
    queuedPictures = queuedSound = 0;
    ++clears;
    for (const Held &h : held)
        FreeFrame(h.frame);
    held.clear();
    notFull.wakeOne();
}

int Player::Count() {
    QMutexLocker locked(&mutex);
    return int(queue.size());
}

void Player::WaitDrained() {
    draining = true;
    {
        QMutexLocker locked(&mutex);
        notEmpty.wakeOne(); // an idle player writes out what it holds
    }
    while (running) {
        {
            QMutexLocker locked(&mutex);
            if (queue.empty() && held.empty() && idle) break;
        }
        QThread::msleep(drainPollMs);
    }
    draining = false;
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

bool Player::NoSoundDevice() {
    return QAudioDeviceInfo::defaultOutputDevice().isNull();
}

void Player::Begin(const QAudioDeviceInfo &chosen, const QAudioFormat &chosenFormat,
                   const std::atomic<bool> &paused) {
    wait();
    device = chosen;
    format = chosenFormat;
    draining = false;
    idle = true;
    running = true;
    playing = !paused;
    start(QThread::TimeCriticalPriority);
}

void Player::run() {
    showNext = false;
    const int b = format.channelCount() * format.sampleSize() / 8;
    const double bytesPerSecond = double(b) * format.sampleRate();

    bool silent = false;
    const int bufferBytes = b * format.sampleRate() / bufferDivisor;
    std::unique_ptr<SoundOutput> output =
        makeOutput ? makeOutput(device, format, bufferBytes, silent)
                   : SoundOutput::Open(device, format, bufferBytes, silent);
    if (!output) {
        emit Error(4, int(QAudio::OpenError), QString());
        Halt();
        return;
    }
    if (silent) emit Silent();
    const int p = output->PeriodSize();
    const int buffered = std::max(output->BufferSize(), p); // the most the output holds
    std::unique_ptr<AVFifo, FifoFree> fifo(
        av_fifo_alloc2(size_t(buffered) * 2, 1, AV_FIFO_FLAG_AUTO_GROW));
    std::vector<char> scratch(static_cast<size_t>(p));
    HeardClock heard;
    const bool paintConnected = isSignalConnected(QMetaMethod::fromSignal(&Player::Paint));

    QElapsedTimer clock;
    clock.start();
    Listening listening(bytesPerSecond / 1e9, buffered);
    int64_t queued = 0; // sound bytes put into the FIFO
    int64_t given = 0;  // sound bytes written to the output
    bool first = true;  // the run's first picture goes at once
    // Where the sound of each media time sits in the FIFO: one mark per
    // block of sound, (first byte, its media time, the speed it plays at).
    // A picture is due where the sound of its own time is; cleared with
    // each start or seek, since the times jump there.
    struct Mark {
        int64_t byte;
        double time;
        double speed;
    };
    std::deque<Mark> marks;
    // Without timed sound the pictures keep the order of decoding: each is
    // placed within the last block of sound before it, at the spacing of
    // its own time.
    int64_t blockStart = 0; // FIFO position where the last block of sound began
    double lastDue = 0;     // of the previous picture, bytes
    double lastTime = -1;   // of the previous picture, seconds
    // Stored picture times are rounded up to the sound's blocks, which
    // would show a 30 fps picture after 21 or 43 ms by turns. The frame rate
    // gives the true spacing: each picture follows the last by whole frames,
    // within a frame of its stored time.
    double placedTime = -1; // of the last picture placed against the sound
    const auto trueTime = [&](double time) {
        const double period = frameSeconds;
        if (period <= 0 || placedTime < 0) return time;
        const double frames = std::max(1.0, std::round((time - placedTime) / period));
        return std::clamp(placedTime + frames * period, time - period, time + period);
    };
    const auto place = [&](AVFrame *frame) {
        double time = Seconds(frame);
        double due = double(queued);
        if (time >= 0 && !marks.empty()) {
            time = placedTime = trueTime(time);
            auto m = marks.rbegin();
            while (m != marks.rend() && m->time > time)
                ++m;
            // Before every known sound: its sound already went by.
            due = m == marks.rend()
                      ? double(marks.front().byte)
                      : double(m->byte) + (time - m->time) * bytesPerSecond / m->speed;
        } else if (time >= 0 && lastTime >= 0) {
            // Stored times may be rounded to the sound's blocks; the
            // frame rate tells the true spacing (a whole number of frames).
            double step = std::max(0.0, time - lastTime);
            const double period = frameSeconds;
            if (period > 0) step = std::max(1.0, std::round(step / period)) * period;
            due = std::clamp(lastDue + step * bytesPerSecond / rate, double(blockStart),
                             double(queued));
        }
        lastDue = due;
        lastTime = time;
        return due;
    };
    // Pictures further down the queue than the sound being written (the
    // decoder holds reordered pictures back, so they come after sound of
    // their own time) are taken out early, up to a few, so they are not
    // late for sound that is already in the device. Under the mutex.
    const auto takeAhead = [&] {
        if (first || showNext || marks.empty()) return;
        for (auto it = queue.begin(); it != queue.end() && held.size() < heldAhead;) {
            if ((*it)->height == 0) {
                ++it;
                continue;
            }
            const double due = place(*it);
            held.push_back({*it, due, lastTime});
            it = queue.erase(it);
            --queuedPictures;
            notFull.wakeOne();
        }
    };
    const auto hearing = [&] {
        return listening.At(clock.nsecsElapsed(), output->Consumed(), given);
    };
    // Hands out what is due; then how long until the next held picture is
    // due, in ns, or -1 when that waits for sound not yet given.
    const auto showDue = [&]() -> qint64 {
        for (;;) {
            const double now = hearing();
            AVFrame *frame = nullptr;
            double time = -1;
            {
                QMutexLocker locked(&mutex);
                if (held.empty()) return -1;
                const Held &next = held.front();
                if (next.sound > double(given)) return -1;
                if (next.sound > now) return qint64((next.sound - now) / bytesPerSecond * 1e9);
                frame = next.frame;
                time = next.time;
                held.pop_front();
                notFull.wakeOne();
            }
            if (probe) probe(time, heard.At(int64_t(now), bytesPerSecond));
            if (paintConnected)
                emit Paint(frame);
            else
                FreeFrame(frame);
        }
    };
    // Under the mutex: the next picture waits for sound not yet queued.
    const auto waitsBeyondSound = [&] {
        return !held.empty() && held.front().sound > double(queued);
    };
    const auto deadline = [](qint64 ns) {
        return ns < 0 ? QDeadlineTimer(QDeadlineTimer::Forever)
                      : QDeadlineTimer(std::chrono::nanoseconds(ns), Qt::PreciseTimer);
    };
    const auto give = [&](const char *data) {
        // Leaves the poll when halted: a device that stopped taking sound
        // must not keep the thread from ending.
        for (int free; running && (free = output->BytesFree()) < p;) {
            {
                QMutexLocker locked(&mutex);
                takeAhead();
            }
            const qint64 due = showDue();
            // No sooner than the device can have played the room missing:
            // each look at it wakes this thread and the sound server.
            const qint64 poll = std::max(qint64(writePollMs) * 1000000,
                                         qint64(double(p - free) / bytesPerSecond * 1e9));
            QThread::usleep(
                static_cast<unsigned long>((due >= 0 ? std::min(due, poll) : poll) / 1000));
        }
        if (!running) return;
        output->Write(data, p);
        given += p;
    };
    // Writes out what the FIFO holds, padded with silence to a whole block.
    const auto padOut = [&] {
        const size_t left = av_fifo_can_read(fifo.get());
        av_fifo_read(fifo.get(), scratch.data(), left);
        FillSilence(scratch.data() + left, size_t(p) - left, format);
        queued += int64_t(p - left);
        give(scratch.data());
    };

    while (running) {
        const qint64 due = showDue();
        mutex.lock();
        if (!playing && !showNext) {
            resume.wait(&mutex, deadline(due));
            mutex.unlock();
            continue;
        }
        if (queue.empty()) {
            // The end of the stream: the last partial block, padded, then
            // silence while pictures wait for sound that will not come.
            if (draining && (av_fifo_can_read(fifo.get()) > 0 || waitsBeyondSound())) {
                mutex.unlock();
                padOut();
                continue;
            }
            idle = held.empty();
            if (running) notEmpty.wait(&mutex, deadline(due));
            mutex.unlock();
            continue;
        }
        AVFrame *frame = queue.front();
        queue.pop_front();
        --(frame->height != 0 ? queuedPictures : queuedSound);
        notFull.wakeOne();
        if (frame->height != 0) {
            // After a seek or at the start the picture goes at once (even
            // paused); otherwise when the sound before it is heard.
            const bool now = showNext || first;
            showNext = false;
            first = false;
            const double soundAt = place(frame);
            if (now) {
                for (const Held &h : held)
                    FreeFrame(h.frame);
                held.clear();
                notFull.wakeOne();
                marks.clear();
                placedTime = -1;
                mutex.unlock();
                if (probe) probe(Seconds(frame), heard.At(int64_t(hearing()), bytesPerSecond));
                if (paintConnected)
                    emit Paint(frame);
                else
                    FreeFrame(frame);
                continue;
            }
            held.push_back({frame, soundAt, lastTime});
            // Pictures without sound to pace them (the sound stream ended
            // or has a gap) play against silence rather than pile up.
            bool stalled = held.size() > heldLimit && waitsBeyondSound();
            mutex.unlock();
            while (running && stalled) {
                padOut();
                QMutexLocker locked(&mutex);
                stalled = waitsBeyondSound();
            }
            continue;
        }
        mutex.unlock();
        if (showNext) {
            FreeFrame(frame);
            continue;
        }
        const int state = output->Error();
        if (state != QAudio::NoError && state != QAudio::UnderrunError) {
            FreeFrame(frame);
            emit Error(4, state, QString());
            Halt();
            break;
        }
        const int bytes = b * frame->nb_samples;
        const double time = Seconds(frame);
        if (probe) heard.Sound(queued, time, rate);
        if (time >= 0) {
            marks.push_back({queued, time, rate});
            if (marks.size() > marksKept) marks.pop_front();
        }
        av_fifo_write(fifo.get(), frame->data[0], size_t(bytes));
        blockStart = queued;
        queued += bytes;
        FreeFrame(frame);
        while (running && av_fifo_can_read(fifo.get()) >= size_t(p)) {
            av_fifo_read(fifo.get(), scratch.data(), size_t(p));
            give(scratch.data());
        }
    }
}
