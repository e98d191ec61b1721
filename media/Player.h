#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <deque>
#include <functional>
#include <memory>

struct AVFrame;
class SoundOutput;

// The playback clock: one queue of decoded frames, sound and pictures in
// decode order, drained by this thread at the pace the audio device accepts
// sound. A picture taken from the queue waits until the sound decoded before
// it is heard, then leaves through Paint. The decoder thread produces, this
// thread consumes, the GUI thread pauses, resumes and halts
// (docs/threads.md).
class Player : public QThread {
    Q_OBJECT
public:
    // A producer that finds more than this many frames queued waits once.
    static constexpr int queueLimit = 30;
    // Device buffer: a tenth of a second of sound.
    static constexpr int bufferDivisor = 10;
    // A full device is asked again for free space after this long at
    // least, ms, or once it can have played the room a block needs.
    static constexpr int writePollMs = 3;
    // Pictures queued or held, at most, while sound waits in the queue to
    // bring them due: each holds a whole converted picture.
    static constexpr int picturesAlive = 10;
    // A picture waits for that room only while more sound frames than this
    // are queued: waiting on would starve the sound, and the decoder would
    // take the short queue for decoding that fell behind.
    static constexpr int soundReserve = 4;
    // Pictures taken from the queue ahead of the sound before them, at most.
    static constexpr size_t heldAhead = 12;
    // Pictures held beyond this with no sound to pace them: silence plays.
    static constexpr size_t heldLimit = 30;
    // Marks of where the sound of each time sits, kept.
    static constexpr size_t marksKept = 256;
    // How often WaitDrained looks at the queue, ms.
    static constexpr int drainPollMs = 50;

    explicit Player(QObject *parent = nullptr);
    ~Player() override;

    // Decoder thread: appends a frame, which the queue then owns; frees it
    // when the player is not running. Waits once when the queue is full, and
    // a picture waits while picturesAlive are queued or held and more than
    // soundReserve sound frames are queued. True when it waited for room.
    bool Enqueue(AVFrame *frame);
    // Frees every queued frame. A frame that waits in Enqueue meanwhile was
    // made before the clear: it is dropped too.
    void Clear();
    int Count();
    // The producer waits in Enqueue for room.
    bool Full() const { return producerWaits; }
    // Returns once every queued frame has been played and every picture
    // shown, or the player stopped. The last partial block of sound is
    // written out padded with silence so that the pictures after it come.
    void WaitDrained();
    // Ends the current run: releases every waiter and empties the queue.
    void Halt();
    // Waits for the previous run to end, then starts a new one on this
    // device and format, playing.
    // Starts paused when `paused` holds once the player counts as running.
    void Begin(const QAudioDeviceInfo &device, const QAudioFormat &format,
               const std::atomic<bool> &paused);
    // Wakes a paused writer (after playing was set, or a seek).
    void Wake();

    // Bench probe, called on this thread for every picture it hands out: the
    // picture's time and the time of the sound being heard, both seconds.
    // Set before Begin; null in the program.
    std::function<void(double picture, double heard)> probe;
    // Makes the output of each run; null: the device, or the silent output
    // when the device cannot play. Set before Begin (tests put a faulty
    // output here).
    std::function<std::unique_ptr<SoundOutput>(const QAudioDeviceInfo &, const QAudioFormat &,
                                               int bufferBytes, bool &silent)>
        makeOutput;

    // True when no sound device is present to play on.
    static bool NoSoundDevice();

    // Flags: written by any thread, each change followed by a wake-up of the
    // condition the other side may sleep on.
    std::atomic<bool> running{false};
    std::atomic<bool> playing{true};
    // A seek happened: the next picture is shown even while paused, and
    // sound is dropped until it comes.
    std::atomic<bool> showNext{false};
    // WaitDrained is waiting: the sound left in the FIFO is written out.
    std::atomic<bool> draining{false};
    // The speed the sound is being made at (decoder thread writes): media
    // seconds per second of sound.
    std::atomic<double> rate{1.0};
    // Seconds between the video's frames, 0 when unknown (decoder thread
    // writes before Begin).
    std::atomic<double> frameSeconds{0};

signals:
    // Emitted on this thread; the receiver owns the frame. Not connected:
    // the frame is freed here.
    void Paint(AVFrame *frame);
    // The audio output failed: code 4 and the output's error number.
    void Error(int code, int detail, const QString &text);
    // This run plays without sound: there is no device, or it cannot open.
    void Silent();

protected:
    void run() override;

private:
    struct Held {
        AVFrame *frame;
        double sound; // where in the sound it is due, bytes since the run began
        double time;  // the picture's time, seconds, as the player places it
    };

    // Set by Begin before the thread starts, read by run.
    QAudioDeviceInfo device;
    QAudioFormat format;

    QMutex mutex;                // guards queue and the three waits
    QWaitCondition notEmpty;     // the consumer waits for a frame
    QWaitCondition notFull;      // a producer waits for room
    QWaitCondition resume;       // the paused consumer waits to play
    std::deque<AVFrame *> queue; // under mutex; owns its frames
    int queuedPictures = 0;      // under mutex: pictures in queue
    int queuedSound = 0;         // under mutex: sound frames in queue
    unsigned clears = 0;         // under mutex: Clear calls so far
    std::atomic<bool> producerWaits{false};
    // Pictures taken from the queue, waiting for their sound to be heard;
    // under mutex, owns its frames. Emptied with the queue.
    std::deque<Held> held;
    // The player found the queue empty with nothing held (player thread
    // sets it, Enqueue clears it); WaitDrained waits for it.
    std::atomic<bool> idle{true};
};
