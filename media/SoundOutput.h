#pragma once

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QElapsedTimer>
#include <cstdint>
#include <memory>

class QAudioOutput;
class QIODevice;

// Where the player's sound goes: the audio device, or a silent stand-in
// that takes sound at the real rate by the system clock when there is no
// device to play on. Used by the player thread only.
class SoundOutput {
public:
    virtual ~SoundOutput();
    // False when the output cannot play at all.
    virtual bool Start() = 0;
    virtual int PeriodSize() const = 0; // bytes, above 0 once started
    virtual int BufferSize() const = 0; // bytes
    virtual int BytesFree() = 0;
    virtual void Write(const char *data, int bytes) = 0;
    // Bytes the output has taken out of its buffer so far: a lower bound of
    // what is being heard, which may move in steps.
    virtual int64_t Consumed() = 0;
    // A QAudio::Error; NoError and UnderrunError while it plays.
    virtual int Error() = 0;

    // The device's output started, or the silent output when there is no
    // device or it does not start (`silent` then holds). Null only when
    // even that fails.
    static std::unique_ptr<SoundOutput> Open(std::unique_ptr<SoundOutput> device,
                                             const QAudioFormat &format, int bufferBytes,
                                             bool &silent);
    // Open for a device of the system; a null device has no output.
    static std::unique_ptr<SoundOutput>
    Open(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes, bool &silent);

    // Ends the process without the libraries' teardown at exit: Qt's
    // PulseAudio plugin may abort while it takes its server connection down
    // (a race inside the plugin). Called once the program's own objects are
    // gone; sanitizer builds exit normally to keep their report.
    [[noreturn]] static void LeaveProcess(int status);
};

class DeviceOutput : public SoundOutput {
public:
    DeviceOutput(const QAudioDeviceInfo &device, const QAudioFormat &format, int bufferBytes);
    ~DeviceOutput() override;
    bool Start() override;
    int PeriodSize() const override;
    int BufferSize() const override;
    int BytesFree() override;
    void Write(const char *data, int bytes) override;
    int64_t Consumed() override;
    int Error() override;

private:
    std::unique_ptr<QAudioOutput> output;
    QIODevice *io = nullptr; // owned by output
    int64_t written = 0;
};

// Plays nothing: a buffer drained by the system clock at the format's byte
// rate, so that pictures keep their pace without a sound device.
class SilentOutput : public SoundOutput {
public:
    SilentOutput(const QAudioFormat &format, int bufferBytes);
    bool Start() override;
    int PeriodSize() const override { return period; }
    int BufferSize() const override { return buffer; }
    int BytesFree() override;
    void Write(const char *data, int bytes) override;
    int64_t Consumed() override;
    int Error() override;

protected:
    // Brings `consumed` up to the clock; never past what was written.
    void Advance();

    const double bytesPerNanosecond;
    const int buffer;
    const int period;
    QElapsedTimer clock;
    qint64 last = 0;     // clock reading of the last Advance, ns
    double consumed = 0; // bytes
    int64_t written = 0;
};
