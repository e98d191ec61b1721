// The playback engine end to end: generated clips played by the real
// decoder, pipelines and player into the PulseAudio null sink of the test
// session. The oracles are the decoder's signals and the painted frames.

#include "Decoder.h"
#include "EngineFixtures.h"
#include "PlaybackSession.h"
#include "Player.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QVariant>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
const int longWait = 30000 * WaitScale(); // ms; a whole short clip plays within it

struct Picture {
    double time; // seconds
    int width, height, format;
    int after; // how many positions had been reported when it came
};

// Everything the decoder reports, received on the test's thread.
class Recorder : public QObject {
public:
    explicit Recorder(Decoder &d) {
        connect(&d, &Decoder::Started, this,
                [this](const QByteArray &, int w, int h) { started.append(QSize(w, h)); });
        // A job's start and its stream's end are kept among the positions,
        // as -1 and -2, so their order with the positions shows.
        connect(&d, &Decoder::StateChanged, this, [this](Decoder::State state) {
            positions.append(state == Decoder::Opening ? -1 : -2);
            afterSeek.append(false);
        });
        connect(&d, &Decoder::Playing, this, [this](int p, bool after) {
            positions.append(p);
            afterSeek.append(after);
        });
        connect(&d, &Decoder::Paint, this, [this](AVFrame *f) {
            pictures.append({double(f->pts) * f->time_base.num / f->time_base.den, f->width,
                             f->height, f->format, int(positions.size())});
            av_frame_free(&f);
        });
        connect(&d, &Decoder::Error, this, [this](int code, int detail, const QString &) {
            errors.append({code, detail});
        });
        connect(&d, &Decoder::Loading, this,
                [this](double p, const QString &) { loading.append(p); });
        connect(&d, &Decoder::Downloading, this, [this](int s) { downloading.append(s); });
        connect(&d, &Decoder::Silent, this, [this] { ++silent; });
    }
    int FirstPosition() const {
        for (int p : positions)
            if (p >= 0) return p;
        return -100;
    }
    int IndexOf(int position) const { return positions.indexOf(position); }

    QList<QSize> started;
    QList<int> positions;
    QList<bool> afterSeek;
    QList<Picture> pictures;
    QList<QPair<int, int>> errors;
    QList<double> loading;
    QList<int> downloading;
    int silent = 0;
};

// A device the system lists but that cannot open.
class RefusingOutput : public SilentOutput {
public:
    using SilentOutput::SilentOutput;
    bool Start() override { return false; }
};

// Plays like the silent output until it has taken `bytes`, then fails as
// a device that went away.
class FailingOutput : public SilentOutput {
public:
    FailingOutput(const QAudioFormat &format, int bufferBytes, int64_t failAfter)
        : SilentOutput(format, bufferBytes), limit(failAfter) {}
    int Error() override { return Consumed() >= limit ? QAudio::IOError : QAudio::NoError; }

private:
    const int64_t limit;
};

// Holds the decoder thread inside its next Playing report (a direct
// connection) until released, so that calls from the test's thread land
// while a play job is certainly under way.
class Gate {
public:
    // Holds the decoder at its first position report, or, with atOpening,
    // as its job starts opening the item.
    Gate(Decoder *decoder, QObject *context, bool atOpening = false) {
        const auto hold = [this] {
            if (armed.exchange(false)) {
                parked.release();
                release.acquire();
            }
        };
        if (atOpening)
            QObject::connect(
                decoder, &Decoder::StateChanged, context, [hold](Decoder::State) { hold(); },
                Qt::DirectConnection);
        else
            QObject::connect(
                decoder, &Decoder::Playing, context, [hold](int, bool) { hold(); },
                Qt::DirectConnection);
    }
    ~Gate() { Open(); }
    bool Parked() const { return parked.available() > 0; }
    void Open() {
        if (parked.available() > 0 && release.available() == 0) release.release();
    }

    std::atomic<bool> armed{true};
    QSemaphore parked, release;
};
} // namespace

class TestDecoder : public QObject {
    Q_OBJECT
    TempDataDir data;
    QTemporaryDir media;
    EngineFixtures::Clip video, sound, longClip, partialClip, startPartial;
    Decoder *decoder = nullptr;
    Recorder *recorder = nullptr;

    void Start(const EngineFixtures::Clip &clip) {
        decoder->Play(clip.item, PlaybackSession::OptionsFor(clip.item.id));
    }
    void Store(const QByteArray &id, int position) {
        QSqlQuery q;
        q.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
        q.addBindValue(id);
        q.addBindValue(position);
        QVERIFY(q.exec());
    }
    // Pauses and waits until the paused player has let the queue fill: the
    // decoder then produces nothing more.
    void PauseUntilFull() {
        decoder->SetPlaying(0);
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), longWait);
    }

private slots:
    void initTestCase() {
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        const QString dir = media.path();
        video = EngineFixtures::Make(dir, "000000000000000000000001", 4, 160, 90);
        sound = EngineFixtures::Make(dir, "000000000000000000000002", 4, 0, 0);
        longClip = EngineFixtures::Make(dir, "000000000000000000000003", 60, 96, 64);
        partialClip = EngineFixtures::Make(dir, "000000000000000000000004", 60, 96, 64);
        startPartial = EngineFixtures::Make(dir, "000000000000000000000005", 60, 96, 64);
        QVERIFY(!video.path.isEmpty() && !sound.path.isEmpty() && !longClip.path.isEmpty());
        QVERIFY(!partialClip.path.isEmpty() && !startPartial.path.isEmpty());
        // A quarter of the file present, as while it is being fetched.
        QVERIFY(EngineFixtures::Truncate(partialClip.path, QFileInfo(partialClip.path).size() / 4));
        // Less than one I/O buffer: the very first read waits.
        QVERIFY(EngineFixtures::Truncate(startPartial.path, 60000));
    }

    void init() {
        Settings &s = Settings::Instance();
        s.vgpu = false;
        s.pcont = true;
        QVERIFY(QSqlQuery().exec("DELETE FROM metas"));
        // The cut clips stand for files being fetched.
        decoder = new Decoder(std::make_unique<EngineFixtures::StalledFetcher>());
        recorder = new Recorder(*decoder);
        decoder->SetCourse(EngineFixtures::CourseId(), media.path(), QString(),
                           QByteArray(31, '\0'));
    }

    void cleanup() {
        decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        delete decoder;
        // Pictures still on their way are freed by the recorder.
        QCoreApplication::sendPostedEvents();
        delete recorder;
    }

    // A clip from start to end: Started with the video size, -1, each whole
    // second once, -2; then paused at the start with the first picture
    // shown, and play starts again from 0.
    void playsToTheEnd_data() {
        QTest::addColumn<bool>("hasVideo");
        QTest::addColumn<QSize>("size");
        QTest::newRow("video") << true << QSize(160, 90);
        QTest::newRow("sound only") << false << QSize(0, 0);
    }
    void playsToTheEnd() {
        QFETCH(bool, hasVideo);
        QVERIFY(!decoder->SetPlaying(1)); // nothing plays yet
        Start(hasVideo ? video : sound);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(-2), longWait);
        QTEST(recorder->started.value(0), "size");
        QCOMPARE(recorder->started.size(), 1);
        QCOMPARE(recorder->positions.mid(0, 6), (QList<int>{-1, 0, 1, 2, 3, -2}));
        QVERIFY(!recorder->afterSeek.mid(0, 6).contains(true));
        QVERIFY(recorder->errors.isEmpty());
        if (hasVideo) QVERIFY(recorder->pictures.size() > 60);

        // Back at the start, paused.
        const int end = recorder->IndexOf(-2);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.size() > end + 1, longWait);
        QCOMPARE(recorder->positions[end + 1], 0);
        QVERIFY(recorder->afterSeek[end + 1]);
        QVERIFY(!decoder->Clock().playing);
        if (hasVideo) {
            QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures.last().after > end, longWait);
            QVERIFY(recorder->pictures.last().time < 0.1);
        }
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), longWait);
        QCOMPARE(recorder->positions.mid(end + 1), QList<int>{0});

        QVERIFY(decoder->SetPlaying(1));
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.mid(end + 1).contains(2), longWait);
        QVERIFY(recorder->errors.isEmpty());
    }

    // Above speed 1 the video step thins the pictures so that they keep in
    // step with the shortened sound.
    void picturesAtSpeed_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        // 120 pictures in the clip; decoding may give a few up under load.
        QTest::newRow("1.0: all") << 1.0 << 0.85 << 1.0;
        QTest::newRow("1.5: two of three") << 1.5 << 0.55 << 0.70;
        QTest::newRow("2.0: half") << 2.0 << 0.38 << 0.52;
    }
    void picturesAtSpeed() {
        QFETCH(double, rate);
        decoder->SetRate(rate);
        Start(video);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(-2), longWait);
        const int end = recorder->IndexOf(-2);
        int shown = 0;
        for (const Picture &p : recorder->pictures)
            shown += p.after <= end;
        const double share = shown / 120.0;
        QFETCH(double, low);
        QFETCH(double, high);
        QVERIFY2(share >= low && share <= high, qPrintable(QString::number(share)));
    }

    // Where an item starts: at its stored position, unless that lies within
    // 30 s of the end or beyond what the file holds.
    void resume_data() {
        QTest::addColumn<int>("clip"); // 0: complete, 1: a quarter present
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("pcont");
        QTest::addColumn<int>("first");
        QTest::newRow("stored position") << 0 << 12 << true << 12;
        QTest::newRow("setting off") << 0 << 12 << false << 0;
        QTest::newRow("within 30 s of the end") << 0 << 31 << true << 0;
        QTest::newRow("exactly 30 s before the end") << 0 << 30 << true << 0;
        QTest::newRow("31 s before the end") << 0 << 29 << true << 29;
        QTest::newRow("beyond what is present") << 1 << 20 << true << 0;
    }
    void resume() {
        QFETCH(int, clip);
        QFETCH(int, stored);
        QFETCH(bool, pcont);
        const auto &c = clip ? partialClip : longClip;
        Settings::Instance().pcont = pcont;
        Store(c.item.id, stored);
        Start(c);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->FirstPosition() >= 0, longWait);
        QTEST(recorder->FirstPosition(), "first");
        QCOMPARE(recorder->afterSeek.value(recorder->positions.indexOf(recorder->FirstPosition())),
                 recorder->FirstPosition() != 0);
        if (clip) {
            QVERIFY(!recorder->downloading.isEmpty());
            QVERIFY(recorder->downloading.last() < stored);
            QVERIFY(recorder->downloading.last() > 5);
        }
        QVERIFY(recorder->errors.isEmpty());
    }

    // A seek while paused shows the picture at the new place and stays
    // paused.
    void seekWhilePaused() {
        Start(longClip);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
        PauseUntilFull();
        const int before = recorder->positions.size();
        decoder->Seek(30, 0);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.mid(before).contains(30), longWait);
        QVERIFY(recorder->afterSeek[recorder->positions.lastIndexOf(30)]);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->pictures.isEmpty() &&
                                     qAbs(recorder->pictures.last().time - 30) < 0.1,
                                 longWait);
        // Paused again: the queue fills and nothing more is shown.
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), longWait);
        QVERIFY(!decoder->Clock().playing);
        QVERIFY(qAbs(recorder->pictures.last().time - 30) < 0.1);
        QVERIFY(recorder->positions.last() <= 31);
    }

    // A pause asked for while the item is still opening is kept when the
    // player starts, so the window and the engine agree.
    void pauseWhileOpening() {
        Start(longClip);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(-1), longWait);
        decoder->SetPlaying(0);
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), longWait);
        QVERIFY(!decoder->Clock().playing);
        QVERIFY(!recorder->positions.contains(1));
        QVERIFY(decoder->SetPlaying(1));
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
    }

    // A seek while another is pending is ignored. The decoder thread is
    // held inside its audio step (a direct connection to Playing) while the
    // two seeks arrive, so the first is certainly still pending.
    void seekWhilePending() {
        QObject context; // gone before the gate
        Gate gate(decoder, &context);
        gate.armed = false;
        Start(longClip);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
        gate.armed = true;
        QTRY_VERIFY_WITH_TIMEOUT(gate.Parked(), longWait);
        const int before = recorder->positions.size();
        decoder->Seek(20, 0);
        decoder->Seek(40, 0);
        gate.Open();
        QTRY_VERIFY_WITH_TIMEOUT(recorder->afterSeek.mid(before).contains(true), longWait);
        const int at = before + recorder->afterSeek.mid(before).indexOf(true);
        QCOMPARE(recorder->positions[at], 20);
        PauseUntilFull();
        QVERIFY(!recorder->positions.mid(before).contains(40));
    }

    // A seek beyond what the file holds is dropped; the next one is taken.
    void seekBeyondPresent() {
        Start(partialClip);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
        PauseUntilFull();
        const int before = recorder->positions.size();
        decoder->Seek(50, 0);
        decoder->Seek(5, 0);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->afterSeek.mid(before).contains(true), longWait);
        const int at = before + recorder->afterSeek.mid(before).indexOf(true);
        QCOMPARE(recorder->positions[at], 5);
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), longWait);
        QVERIFY(!recorder->positions.mid(before).contains(50));
    }

    // A forward jump past the stream's end, from paused playback of a
    // complete file (the window's right arrow near the end), lands at the
    // end of what can be sought instead of doing nothing.
    void seekPastEnd() {
        Start(longClip);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
        PauseUntilFull();
        const int end = decoder->Available();
        QCOMPARE(end, 60);
        const int before = recorder->positions.size();
        decoder->Seek(end + 7, 16);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->afterSeek.mid(before).contains(true), longWait);
        const int at = before + recorder->afterSeek.mid(before).indexOf(true);
        QVERIFY2(recorder->positions[at] >= end - 3 && recorder->positions[at] < end,
                 qPrintable(QString("landed at %1, end %2").arg(recorder->positions[at]).arg(end)));
        QVERIFY(recorder->errors.isEmpty());
    }

    // Play requests queued behind a running job, as the window makes them:
    // Stop, then Play the next item. Whatever Stop comes last wins, even
    // when it arrives before the queued job has begun.
    void queuedPlays_data() {
        QTest::addColumn<bool>("stopAgain");
        QTest::addColumn<int>("started");
        QTest::newRow("stop, play: the second item plays") << false << 1;
        QTest::newRow("stop, play, stop: nothing plays") << true << 0;
    }
    void queuedPlays() {
        QFETCH(bool, stopAgain);
        QObject context; // gone before the gate
        Gate gate(decoder, &context, true);
        Start(longClip); // 96 x 64, held as it starts
        QTRY_VERIFY_WITH_TIMEOUT(gate.Parked(), longWait);
        decoder->Stop(false);
        Start(video); // 160 x 90
        if (stopAgain) decoder->Stop(false);
        QCOMPARE(decoder->PendingPlays(), 2);
        gate.Open();
        if (stopAgain) {
            QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(recorder->positions, QList<int>{-1}); // the first job's start only
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(1), longWait);
            QCOMPARE(decoder->PendingPlays(), 1);
        }
        QTEST(int(recorder->started.size()), "started");
        if (!stopAgain) QCOMPARE(recorder->started.first(), QSize(160, 90));
        QVERIFY(recorder->errors.isEmpty());
    }

    // An output that cannot open plays the item without sound, paced by
    // the clock; one that fails while playing ends the playback with code 4
    // and nothing more.
    void faultyOutput_data() {
        QTest::addColumn<bool>("failLater");
        QTest::newRow("refuses to open: plays silently") << false;
        QTest::newRow("fails while playing: code 4") << true;
    }
    void faultyOutput() {
        QFETCH(bool, failLater);
        decoder->Clock().makeOutput = [failLater](const QAudioDeviceInfo &,
                                                  const QAudioFormat &format, int buffer,
                                                  bool &silent) -> std::unique_ptr<SoundOutput> {
            std::unique_ptr<SoundOutput> device;
            if (failLater) {
                const int64_t second = int64_t(format.bytesPerFrame()) * format.sampleRate();
                device = std::make_unique<FailingOutput>(format, buffer, second);
            } else {
                device = std::make_unique<RefusingOutput>(format, buffer);
            }
            return SoundOutput::Open(std::move(device), format, buffer, silent);
        };
        QElapsedTimer clock;
        clock.start();
        Start(video);
        if (failLater) {
            QTRY_VERIFY_WITH_TIMEOUT(!recorder->errors.isEmpty(), longWait);
            QCOMPARE(recorder->errors.first(), qMakePair(4, int(QAudio::IOError)));
            QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
            QCoreApplication::sendPostedEvents();
            QCOMPARE(recorder->errors.size(), 1);
            QVERIFY(!recorder->positions.contains(-2));
            QCOMPARE(decoder->Available(), -1);
            QCOMPARE(recorder->silent, 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(recorder->positions.contains(-2), longWait);
            QVERIFY(recorder->errors.isEmpty());
            QCOMPARE(recorder->silent, 1);
            // At the real rate: four seconds of sound take about as long.
            QVERIFY2(clock.elapsed() > 3500, qPrintable(QString::number(clock.elapsed())));
            const int end = recorder->IndexOf(-2);
            int shown = 0;
            for (const Picture &p : recorder->pictures)
                shown += p.after <= end;
            QCOMPARE(shown, 120); // every picture, the first and the last too
        }
    }

    // The size commands reach the scaler on the software route only.
    void pictureSize_data() {
        QTest::addColumn<bool>("gpu");
        QTest::addColumn<QSize>("first");
        QTest::addColumn<QSize>("later");
        // 4:2:0 pictures keep even sides on the software route.
        QTest::newRow("software route") << false << QSize(320, 180) << QSize(80, 44);
        QTest::newRow("gpu route") << true << QSize(160, 90) << QSize(160, 90);
    }
    void pictureSize() {
        QFETCH(bool, gpu);
        QFETCH(QSize, first);
        QFETCH(QSize, later);
        Settings::Instance().vgpu = gpu;
        // A box of another aspect ratio: the picture keeps its own.
        decoder->SetSize(320, 200);
        Start(video);
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures.size() > 5, longWait);
        const Picture p = recorder->pictures.first();
        QCOMPARE(QSize(p.width, p.height), first);
        // A 4:2:0 picture stays 4:2:0 on both routes; the surfaces convert.
        QCOMPARE(p.format, int(AV_PIX_FMT_YUV420P));
        decoder->SetSize(80, 60);
        const int count = recorder->pictures.size();
        // The frames already queued keep their size; later ones change.
        QTRY_VERIFY_WITH_TIMEOUT(recorder->pictures.size() > count + 20, longWait);
        const Picture q = recorder->pictures.last();
        QCOMPARE(QSize(q.width, q.height), later);
        QVERIFY(recorder->errors.isEmpty());
    }

    // Stopping while the reader waits for bytes ends the job quietly.
    void stopWhileWaiting() {
        Start(startPartial);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->loading.isEmpty(), longWait);
        decoder->Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        QVERIFY(recorder->errors.isEmpty());
        QVERIFY(recorder->started.isEmpty());
        QCOMPARE(decoder->Available(), -1);
    }

    // A broken packet stream ends the job with a media-pipeline code.
    void corruptPayload_data() {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("magic") << qint64(0) << QByteArray("mp4x") << 602;
        QTest::newRow("audio count past the table")
            << qint64(10) << QByteArray::fromHex("0fffffff") << 602;
    }
    void corruptPayload() {
        QFETCH(qint64, at);
        QFETCH(QByteArray, bytes);
        const QString dir = QDir(media.path()).filePath(QTest::currentDataTag());
        QDir().mkpath(dir);
        EngineFixtures::Clip broken =
            EngineFixtures::Make(dir, "0000000000000000000000b0", 2, 64, 48);
        QVERIFY(EngineFixtures::Overwrite(broken.path, at, bytes));
        decoder->SetCourse(EngineFixtures::CourseId(), dir, QString(), QByteArray(31, '\0'));
        Start(broken);
        QTRY_VERIFY_WITH_TIMEOUT(!recorder->errors.isEmpty(), longWait);
        QTEST(recorder->errors.first().first, "code");
        QVERIFY(recorder->started.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(decoder->PendingPlays(), 0, longWait);
        QCOMPARE(recorder->errors.size(), 1);
    }
};

ORVELLA_SOUND_TEST_GUILESS_MAIN(TestDecoder)
#include "test_decoder.moc"
