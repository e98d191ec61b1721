#pragma once

#include "AvPtr.h"
#include "GraphPtr.h"
#include "PlaybackOptions.h"

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Player;

// The sound the device gets: a format and FFmpeg's name of its samples.
struct OutputFormat {
    QAudioFormat format;
    QString sampleName; // "s16", "s32", "u8" or "flt", for "aformat"
};

// The output format from the device's preferred one and the settings
// "amono", "arate" and "asample".
OutputFormat ChooseFormat(const QAudioFormat &preferred, int decoderChannels, int amono, int arate,
                          const QString &asample);
// Index into `devices` (realm, name) of the device named `wanted` in the
// realm "default", the last such one; -1 for the system's default device.
int ChooseDevice(const QList<QPair<QString, QString>> &devices, const QString &wanted);
// The names of the output devices ChooseDevice can pick, in the audio
// service's order, each once; empty when the system has none.
QStringList OutputDeviceNames();

// The audio side of one playback: the AAC decoder and the graph
// "abuffer" -> "atempo" -> "volume" -> "aformat" -> "abuffersink" that turns
// its frames into exactly the device's format at the playback speed and
// volume. Built and used on the decoder thread only.
class AudioPipeline {
public:
    // Builds decoder, graph, device and format; throws EX 640 to 659.
    AudioPipeline(AVStream *stream, double rate, double gain, const PlaybackOptions &options);

    // Decodes one packet into frame (one frame per packet at most); false
    // when no frame came.
    bool Decode(const AVPacket *packet, AVFrame *frame);
    // At the end of the stream: the next frame the decoder still holds;
    // false when none is left. Flush makes it take packets again.
    bool Drain(AVFrame *frame);
    // Filters a decoded frame and queues every frame the graph gives.
    void Filter(AVFrame *frame, Player &player);
    // Forgets what the decoder holds (after a seek).
    void Flush();
    // Run-time commands; FFmpeg's result.
    int SetTempo(double rate);
    int SetVolume(double gain);

    // The volume filter's value: (amp + 1) x gain.
    static double Volume(double gain, int amp);

    AVStream *stream;
    AVRational timeBase;
    int indexCount;
    QAudioDeviceInfo device;
    OutputFormat output;

private:
    int amp; // of the item's options
    // The media time the next filtered sample carries, seconds; -1 until
    // the first frame after a start or a seek. The tempo filter stamps its
    // output in sound time from the very first frame it saw, which is wrong
    // after a seek or a speed change, so the frames are stamped here.
    double nextTime = -1;
    double tempoRate; // the tempo filter's speed
    double gainValue; // the volume filter's gain
    // (Re)builds the filter graph; throws EX 644 to 659.
    void Build(double rate, double gain);
    CodecPtr codec;
    GraphPtr graph; // owns the filters below
    AVFilterContext *in = nullptr;
    AVFilterContext *tempo = nullptr;
    AVFilterContext *volume = nullptr;
    AVFilterContext *out = nullptr;
};
