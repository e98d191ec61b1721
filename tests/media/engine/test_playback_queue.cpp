// The playback queue and the pipelines' pure rules: ownership of queued
// frames, the full-queue wait and its release, the output format and device
// choice, the filter arguments that depend on settings.

#include "AudioPipeline.h"
#include "GraphPtr.h"
#include "Listening.h"
#include "Player.h"
#include "SoundTestMain.h"
#include "TestSupport.h"
#include "VideoPipeline.h"

#include <QtTest>
#include <numeric>
#include <thread>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// A frame with a buffer, and a second reference to that buffer: when the
// queue frees the frame, only ours is left.
struct Watched {
    AVFrame *frame = av_frame_alloc();
    AVBufferRef *buffer = nullptr;
    Watched(int height = 0) {
        frame->format = AV_SAMPLE_FMT_S16;
        frame->nb_samples = 64;
        av_channel_layout_default(&frame->ch_layout, 2);
        av_frame_get_buffer(frame, 0);
        frame->height = height;
        buffer = av_buffer_ref(frame->buf[0]);
    }
    ~Watched() { av_buffer_unref(&buffer); }
    bool Freed() const { return av_buffer_get_ref_count(buffer) == 1; }
};
} // namespace

class TestPlaybackQueue : public QObject {
    Q_OBJECT
private slots:
    // A sound server takes sound in blocks, unevenly spaced, and may run a
    // little off the system clock. The position read every millisecond
    // must move on smoothly, as pictures are handed out by it, and still
    // follow the server.
    void listeningClock_data() {
        QTest::addColumn<QList<int>>("spacing"); // ms between the blocks taken, repeated
        QTest::addColumn<double>("deviceRate");  // the device's second in system seconds
        QTest::newRow("even blocks") << QList<int>{60} << 1.0;
        QTest::newRow("uneven blocks, as a null sink takes them")
            << QList<int>{48, 54, 63, 67, 68} << 1.0;
        QTest::newRow("a device 0.2 % fast") << QList<int>{48, 54, 63, 67, 68} << 0.998;
        QTest::newRow("a device 0.2 % slow") << QList<int>{60} << 1.002;
    }
    void listeningClock() {
        QFETCH(QList<int>, spacing);
        QFETCH(double, deviceRate);
        constexpr double bytesPerMs = 88.2; // 44.1 kHz, mono, 16 bits
        // One block per mean spacing, so the device plays at deviceRate.
        const double meanSpacing =
            std::accumulate(spacing.begin(), spacing.end(), 0.0) / spacing.size();
        const double block = meanSpacing * bytesPerMs / deviceRate;
        Listening listening(bytesPerMs / 1e6, int(100 * bytesPerMs));
        const int64_t given = int64_t(1) << 40;
        double previous = 0, worstStep = 0, worstLag = 0;
        int64_t taken = int64_t(block); // the first block goes at once
        for (int ms = 0, next = spacing[0], k = 1; ms <= 30000; ++ms) {
            if (ms >= next) {
                taken += int64_t(block);
                next += spacing[k++ % spacing.size()];
            }
            const double position = listening.At(qint64(ms) * 1000000, taken, given);
            if (ms > 3000) {
                worstStep = std::max(worstStep, std::abs((position - previous) / bytesPerMs - 1));
                // Against the middle of the blocks the device takes.
                const double played = ms * bytesPerMs / deviceRate + block / 2;
                worstLag = std::max(worstLag, std::abs(position - played) / bytesPerMs);
            }
            previous = position;
        }
        // Each step may be off by under half a millisecond; taking each
        // block as it came shook it by up to four.
        QVERIFY2(worstStep < 0.5, qPrintable(QString::number(worstStep)));
        QVERIFY2(worstLag < 50, qPrintable(QString::number(worstLag)));
    }

    void queueOwnsFrames() {
        Player player;
        Watched dropped;
        player.Enqueue(dropped.frame); // not running: freed at once
        QVERIFY(dropped.Freed());
        QCOMPARE(player.Count(), 0);

        player.running = true;
        Watched a, b(90);
        player.Enqueue(a.frame);
        player.Enqueue(b.frame);
        QCOMPARE(player.Count(), 2);
        QVERIFY(!a.Freed() && !b.Freed());
        player.Clear();
        QCOMPARE(player.Count(), 0);
        QVERIFY(a.Freed() && b.Freed());
        player.running = false;
    }

    // A producer that finds no room waits; a frame made before a clear or a
    // halt that released it never gets in.
    void fullQueueWait_data() {
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<bool>("halt");
        QTest::newRow("queue full, cleared") << false << false;
        QTest::newRow("queue full, halted") << false << true;
        QTest::newRow("pictures at their limit, cleared") << true << false;
        QTest::newRow("pictures at their limit, halted") << true << true;
    }
    void fullQueueWait() {
        QFETCH(bool, pictures);
        QFETCH(bool, halt);
        Player player;
        player.running = true;
        std::vector<std::unique_ptr<Watched>> filler;
        const auto add = [&](int height) {
            filler.push_back(std::make_unique<Watched>(height));
            player.Enqueue(filler.back()->frame);
        };
        if (pictures) {
            for (int i = 0; i <= Player::soundReserve; ++i)
                add(0); // sound that will bring them due
            for (int i = 0; i < Player::picturesAlive; ++i)
                add(90);
        } else {
            for (int i = 0; i <= Player::queueLimit; ++i)
                add(0);
        }
        QVERIFY(!player.Full());

        Watched late(pictures ? 90 : 0);
        std::atomic<bool> returned{false};
        std::thread producer([&] {
            player.Enqueue(late.frame);
            returned = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(player.Full(), 20000);
        QVERIFY(!returned);
        if (halt)
            player.Halt();
        else
            player.Clear();
        QTRY_VERIFY_WITH_TIMEOUT(returned.load(), 20000);
        producer.join();
        for (const auto &f : filler)
            QVERIFY(f->Freed());
        QVERIFY(late.Freed());
        QCOMPARE(player.Count(), 0);
        QVERIFY(!player.Full());
        QCOMPARE(bool(player.running), !halt);
        player.running = false;
    }

    // Pictures that come before any sound to bring them due are never kept
    // waiting for it: the decoder would wait for the player, the player for
    // sound the decoder has not read yet.
    void picturesAheadOfSoundGetIn() {
        Player player;
        player.running = true;
        std::vector<std::unique_ptr<Watched>> frames;
        for (int i = 0; i < Player::picturesAlive + 5; ++i) {
            frames.push_back(std::make_unique<Watched>(90));
            QVERIFY(!player.Enqueue(frames.back()->frame));
        }
        QCOMPARE(player.Count(), Player::picturesAlive + 5);
        player.Clear();
        player.running = false;
    }

    void waitDrainedReturnsWhenStopped() {
        Player player;
        player.running = true;
        Watched queued;
        player.Enqueue(queued.frame);
        std::thread halter([&] { player.Halt(); });
        player.WaitDrained(); // must not hang: the player stops
        halter.join();
        QVERIFY(queued.Freed());
    }

    void outputFormat_data() {
        QTest::addColumn<int>("preferredType");
        QTest::addColumn<int>("preferredSize");
        QTest::addColumn<int>("amono");
        QTest::addColumn<int>("arate");
        QTest::addColumn<QString>("asample");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("name");
        const int S = QAudioFormat::SignedInt, U = QAudioFormat::UnSignedInt,
                  F = QAudioFormat::Float, N = QAudioFormat::Unknown;
        QTest::newRow("auto keeps s16")
            << S << 16 << 0 << 0 << "Auto" << 2 << 44100 << S << 16 << "s16";
        QTest::newRow("auto keeps s32")
            << S << 32 << 0 << 0 << "Auto" << 2 << 44100 << S << 32 << "s32";
        QTest::newRow("24-bit signed becomes 16")
            << S << 24 << 0 << 0 << "Auto" << 2 << 44100 << S << 16 << "s16";
        QTest::newRow("auto keeps float")
            << F << 32 << 0 << 0 << "Auto" << 2 << 44100 << F << 32 << "flt";
        QTest::newRow("no type set")
            << N << 0 << 0 << 0 << "Auto" << 2 << 44100 << S << 16 << "s16";
        QTest::newRow("mono") << S << 16 << 1 << 0 << "Auto" << 1 << 44100 << S << 16 << "s16";
        QTest::newRow("rate") << S << 16 << 0 << 22050 << "Auto" << 2 << 22050 << S << 16 << "s16";
        QTest::newRow("UInt8") << F << 32 << 0 << 0 << "UInt8" << 2 << 44100 << U << 8 << "u8";
        QTest::newRow("Int32") << S << 16 << 0 << 0 << "Int32" << 2 << 44100 << S << 32 << "s32";
        QTest::newRow("Int16 over float")
            << F << 32 << 0 << 0 << "Int16" << 2 << 44100 << S << 16 << "s16";
        QTest::newRow("Float") << S << 16 << 0 << 0 << "Float" << 2 << 44100 << F << 32 << "flt";
        QTest::newRow("names are case-sensitive")
            << S << 32 << 0 << 0 << "float" << 2 << 44100 << S << 32 << "s32";
    }
    void outputFormat() {
        QFETCH(int, preferredType);
        QFETCH(int, preferredSize);
        QFETCH(int, amono);
        QFETCH(int, arate);
        QFETCH(QString, asample);
        QAudioFormat preferred;
        preferred.setSampleRate(44100);
        preferred.setChannelCount(2);
        preferred.setSampleType(QAudioFormat::SampleType(preferredType));
        preferred.setSampleSize(preferredSize);
        const OutputFormat out = ChooseFormat(preferred, 2, amono, arate, asample);
        QTEST(out.format.channelCount(), "channels");
        QTEST(out.format.sampleRate(), "rate");
        QTEST(int(out.format.sampleType()), "type");
        QTEST(out.format.sampleSize(), "size");
        QTEST(out.sampleName, "name");
        QCOMPARE(out.format.codec(), QString("audio/pcm"));
    }

    void deviceChoice_data() {
        QTest::addColumn<QStringList>("list"); // realm:name pairs
        QTest::addColumn<QString>("wanted");
        QTest::addColumn<int>("chosen");
        QTest::newRow("no match keeps the default")
            << QStringList{"default:A", "default:B"} << "C" << -1;
        QTest::newRow("match in the default realm")
            << QStringList{"default:A", "default:B"} << "B" << 1;
        QTest::newRow("other realms do not count")
            << QStringList{"alsa:B", "default:A"} << "B" << -1;
        QTest::newRow("the last match wins")
            << QStringList{"default:B", "default:A", "default:B"} << "B" << 2;
        QTest::newRow("the default text")
            << QStringList{"default:A"} << "Default Output Device" << -1;
    }
    void deviceChoice() {
        QFETCH(QStringList, list);
        QList<QPair<QString, QString>> devices;
        for (const QString &d : list)
            devices.append({d.section(':', 0, 0), d.section(':', 1)});
        QFETCH(QString, wanted);
        QTEST(ChooseDevice(devices, wanted), "chosen");
    }

    void filterArguments_data() {
        QTest::addColumn<int>("aamp");
        QTest::addColumn<double>("gain");
        QTest::addColumn<QString>("volume");
        QTest::newRow("no amplification") << 0 << 0.5 << "0.5";
        QTest::newRow("amplified, slider at 50") << 1 << 0.5 << "1";
        QTest::newRow("six significant digits") << 0 << 1.0 / 3 << "0.333333";
    }
    void filterArguments() {
        QFETCH(int, aamp);
        QFETCH(double, gain);
        QTEST(FilterNumber(AudioPipeline::Volume(gain, aamp)), "volume");
        QCOMPARE(QString(VideoPipeline::ScaleFlags(1)), QString("bicubic"));
        QCOMPARE(QString(VideoPipeline::ScaleFlags(2)), QString("bilinear"));
        QCOMPARE(QString(VideoPipeline::ScaleFlags(3)), QString("neighbor"));
    }
};

ORVELLA_SOUND_TEST_GUILESS_MAIN(TestPlaybackQueue)
#include "test_playback_queue.moc"
