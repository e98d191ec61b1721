/*
 * Sends the player's sound to an output: Open tries the device and falls back to a silent output
 * paced by the system clock. DeviceOutput wraps a QAudioOutput, counts the bytes its I/O device
 * accepts, and derives what the server took from how full the buffer is. SilentOutput moves a
 * consumed count forward by elapsed time at the format's byte rate, never past what was written.
 * Write needs a successful Start first.
 */
#include "SoundOutput.h"

#include <QAudioOutput>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

SoundOutput::~SoundOutput() = default;

// _exit skips the stdio flushing that exit does, so buffered output is flushed here by hand.
void SoundOutput::LeaveProcess(int status) {
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
    std::exit(status);
#else
    std::fflush(nullptr);
    _exit(status);
#endif
}

std::unique_ptr<SoundOutput> SoundOutput::Open(std::unique_ptr<SoundOutput> device,
                                               const QAudioFormat &format, int bufferBytes,
                                               bool &silent) {
    silent = false;
    if (device && device->Start()) return device;
    // Set before the fallback starts, so it holds even when Open returns null.
    silent = true;
    auto output = std::make_unique<SilentOutput>(format, bufferBytes);
    if (output->Start()) return output;
    return nullptr;
}

std::unique_ptr<SoundOutput> SoundOutput::Open(const QAudioDeviceInfo &device,
                                               const QAudioFormat &format, int bufferBytes,
                                               bool &silent) {
    std::unique_ptr<SoundOutput> output;
    // With a null device the pointer stays empty and the other Open goes straight to the silent
    // output.
    if (!device.isNull()) output = std::make_unique<DeviceOutput>(device, format, bufferBytes);
    return Open(std::move(output), format, bufferBytes, silent);
}

DeviceOutput::DeviceOutput(const QAudioDeviceInfo &device, const QAudioFormat &format,
                           int bufferBytes)
    : output(std::make_unique<QAudioOutput>(device, format)) {
    output->setBufferSize(bufferBytes);
}

DeviceOutput::~DeviceOutput() {
    output->stop();
}

bool DeviceOutput::Start() {
    io = output->start();
    // A device that refuses to open reports it at once; a server that is
    // missing gives no I/O device at all.
    return io && output->error() != QAudio::OpenError && output->error() != QAudio::FatalError;
}

int DeviceOutput::PeriodSize() const {
    const int b = output->format().bytesPerFrame();
    // With no period reported, 256 frames are used: 16-bit stereo at 4 bytes per frame gives 1024
    // bytes.
    return output->periodSize() > 0 ? output->periodSize() : b * 256;
}

int DeviceOutput::BufferSize() const {
    return output->bufferSize();
}

int DeviceOutput::BytesFree() {
    return output->bytesFree();
}

void DeviceOutput::Write(const char *data, int bytes) {
    // Adds what the I/O device accepted, which may be less than asked.
    written += io->write(data, bytes);
}

// Example: 10000 written, buffer 4000, 1000 free gives 3000 still buffered, so 7000 consumed.
int64_t DeviceOutput::Consumed() {
    // The free space grows when the server takes sound; what it has not
    // taken is still in the buffer.
    return std::max<int64_t>(0, written - (output->bufferSize() - output->bytesFree()));
}

int DeviceOutput::Error() {
    return int(output->error());
}

// The period is a fifth of the buffer in whole frames, at least one: a 17640-byte buffer at 4
// bytes per frame gives 3528.
SilentOutput::SilentOutput(const QAudioFormat &format, int bufferBytes)
    : bytesPerNanosecond(double(format.bytesPerFrame()) * format.sampleRate() / 1e9),
      buffer(bufferBytes), period(std::max(format.bytesPerFrame(),
                                           bufferBytes / 5 / std::max(1, format.bytesPerFrame()) *
                                               format.bytesPerFrame())) {}

bool SilentOutput::Start() {
    // Without a byte rate or a buffer nothing could be paced.
    if (bytesPerNanosecond <= 0 || buffer <= 0) return false;
    clock.start();
    return true;
}

void SilentOutput::Advance() {
    const qint64 now = clock.nsecsElapsed();
    // Capping at written means a starved output banks no time: sound written later drains from
    // then on.
    consumed = std::min(double(written), consumed + double(now - last) * bytesPerNanosecond);
    last = now;
}

int SilentOutput::BytesFree() {
    Advance();
    return std::max(0, buffer - int(written - int64_t(consumed)));
}

void SilentOutput::Write(const char *, int bytes) {
    Advance();
    written += bytes;
}

int64_t SilentOutput::Consumed() {
    Advance();
    return int64_t(consumed);
}

int SilentOutput::Error() {
    return QAudio::NoError;
}
