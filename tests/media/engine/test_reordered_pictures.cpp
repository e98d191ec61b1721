// A clip encoded with B-frames, as ordinary encoders make them, played by the
// real engine into the test session's null sink: the pictures come in
// presentation order, each at its own time, and a seek lands on the very
// picture of its time. The oracle is ffmpeg's presentation-order framemd5 of
// the source.

#include "Decoder.h"
#include "EngineFixtures.h"
#include "MediaFixtures.h"
#include "Player.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace {
constexpr int longWait = 30000; // ms

struct Shown {
    QByteArray hash;
    double time; // seconds, as the picture carries it
    int seeks;   // seeks asked for before it came
};

QByteArray PackedHash(const AVFrame *f) {
    const auto format = AVPixelFormat(f->format);
    QByteArray packed(av_image_get_buffer_size(format, f->width, f->height, 1), '\0');
    av_image_copy_to_buffer(reinterpret_cast<uint8_t *>(packed.data()), packed.size(), f->data,
                            f->linesize, format, f->width, f->height, 1);
    return QCryptographicHash::hash(packed, QCryptographicHash::Md5).toHex();
}

// ffmpeg's pictures of the source in presentation order: hash and time.
QList<QPair<QByteArray, double>> SourcePictures(const QString &path) {
    QList<QPair<QByteArray, double>> out;
    double base = 0;
    const QByteArray list =
        Fixtures::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-map", "0:v",
                                 "-fps_mode", "passthrough", "-f", "framemd5", "-"})
            .out;
    static const QRegularExpression tb("^#tb 0: (\\d+)/(\\d+)$");
    for (const QByteArray &raw : list.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        if (const auto m = tb.match(line); m.hasMatch())
            base = m.captured(1).toDouble() / m.captured(2).toDouble();
        const QStringList f = line.split(',');
        if (!line.startsWith('#') && f.size() == 6)
            out.append({f[5].trimmed().toLatin1(), f[2].toDouble() * base});
    }
    return out;
}
} // namespace

class TestReorderedPictures : public QObject {
    Q_OBJECT
    TempDataDir data;
    QTemporaryDir media;
    EngineFixtures::Clip clip;
    QList<QPair<QByteArray, double>> expected;

private slots:
    void initTestCase() {
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        clip = EngineFixtures::Make(media.path(), "000000000000000000000009", 6, 160, 90, 3, true);
        QVERIFY(!clip.path.isEmpty());
        const QString source = media.filePath("000000000000000000000009.mp4");
        expected = SourcePictures(source);
        QCOMPARE(expected.size(), 180);
        // The source really reorders: some picture is stored after a later one.
        const auto r =
            Fixtures::Run("ffprobe", {"-v", "error", "-select_streams", "v", "-show_entries",
                                      "stream=has_b_frames", "-of", "csv=p=0", source});
        QVERIFY2(r.out.trimmed().toInt() > 0, r.out.constData());
    }

    void presentationOrderAndTimes() {
        // Receives for this test only: pictures still queued when it ends
        // die with it instead of reaching the next test's locals.
        QObject sink;
        Decoder decoder;
        QList<Shown> shown;
        int seeks = 0;
        bool ended = false;
        int endedAt = 0; // pictures before the end; the first comes again after it
        connect(&decoder, &Decoder::Paint, &sink, [&](AVFrame *f) {
            shown.append(
                {PackedHash(f), double(f->pts) * f->time_base.num / f->time_base.den, seeks});
            av_frame_free(&f);
        });
        connect(&decoder, &Decoder::StateChanged, &sink, [&](Decoder::State state) {
            if (state == Decoder::Ended && !ended) {
                ended = true;
                endedAt = shown.size();
            }
        });
        QList<int> errors;
        connect(&decoder, &Decoder::Error, &sink,
                [&](int code, int, const QString &) { errors << code; });
        decoder.SetCourse(EngineFixtures::CourseId(), media.path(), QString(),
                          QByteArray(31, '\0'));
        // The decoder's own planes reach the receiver, as ffmpeg hashes them.
        PlaybackOptions options;
        options.gpu = true;
        decoder.Play(clip.item, options);
        QTRY_VERIFY_WITH_TIMEOUT(ended, longWait);
        QVERIFY(errors.isEmpty());

        // Every picture shown is one of ffmpeg's, in ffmpeg's order, at its
        // time (up to an audio frame late, and the stream's times run an
        // audio frame ahead where the first one is a discarded primer);
        // hardly any is left out.
        auto check = [&](const QList<Shown> &run, int from) {
            int at = from;
            for (const Shown &s : run) {
                int i = at;
                while (i < expected.size() && expected[i].first != s.hash)
                    ++i;
                if (i == expected.size()) return QString("a picture out of order after %1").arg(at);
                if (qAbs(s.time - expected[i].second) > 0.045)
                    return QString("picture %1 carries %2 s, shown at %3 s by ffmpeg")
                        .arg(i)
                        .arg(s.time)
                        .arg(expected[i].second);
                at = i + 1;
            }
            return QString();
        };
        QString fault = check(shown.mid(0, endedAt), 0);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        QVERIFY2(endedAt >= expected.size() * 9 / 10, qPrintable(QString::number(endedAt)));
        // The pictures the decoder holds back to the end are not late: the
        // last of the source is shown too.
        QVERIFY(endedAt > 0);
        QVERIFY2(shown[endedAt - 1].hash == expected.last().first,
                 qPrintable(
                     QString("the last picture shown carries %1 s").arg(shown[endedAt - 1].time)));

        // Seek then compare: the first picture after a seek is the source's
        // picture of the time it carries, and the rest follow in order.
        for (int target : {3, 1, 4}) {
            // At the end the item goes back to its first picture and pauses;
            // a seek asked for before that is done would be dropped.
            QTRY_VERIFY_WITH_TIMEOUT(shown.size() > endedAt, longWait);
            ended = false;
            ++seeks;
            const int before = shown.size();
            decoder.Seek(target, 0);
            decoder.SetPlaying(1);
            QTRY_VERIFY_WITH_TIMEOUT(ended, longWait);
            QList<Shown> after;
            for (int i = before; i < endedAt; ++i)
                if (shown[i].seeks == seeks) after << shown[i];
            QVERIFY(!after.isEmpty());
            QVERIFY2(
                qAbs(after.first().time - target) < 0.6,
                qPrintable(QString("seek to %1 lands at %2").arg(target).arg(after.first().time)));
            int first = 0;
            while (first < expected.size() && expected[first].first != after.first().hash)
                ++first;
            QVERIFY2(first < expected.size(), qPrintable(QString("seek to %1").arg(target)));
            fault = check(after, first);
            QVERIFY2(fault.isEmpty(), qPrintable(QString("seek to %1: ").arg(target) + fault));
        }
        decoder.Stop(true);
    }

    // Each picture leaves when the sound of its own time is heard: from the
    // start, after a seek (the sound's times start again there) and at
    // another speed (the sound is stretched, the pictures' times are not).
    // The stored times are rounded to the sound's blocks; the pictures still
    // leave whole frames apart, not 21 and 43 ms by turns.
    void shownWithTheirSound() {
        QObject sink;
        Decoder decoder;
        QMutex lock;
        std::vector<double> offsets; // picture time - heard time, seconds
        std::vector<double> times;   // of the pictures, as handed out
        decoder.Clock().probe = [&](double picture, double heard) {
            if (picture < 0 || heard < 0) return;
            QMutexLocker locked(&lock);
            offsets.push_back(picture - heard);
            times.push_back(picture);
        };
        bool ended = false;
        int painted = 0, endedAt = 0;
        connect(&decoder, &Decoder::StateChanged, &sink, [&](Decoder::State state) {
            if (state == Decoder::Ended && !ended) {
                ended = true;
                endedAt = painted;
            }
        });
        connect(&decoder, &Decoder::Paint, &sink, [&](AVFrame *f) {
            ++painted;
            av_frame_free(&f);
        });
        decoder.SetCourse(EngineFixtures::CourseId(), media.path(), QString(),
                          QByteArray(31, '\0'));
        const auto judge = [&](const QString &what) {
            QMutexLocker locked(&lock);
            // The first picture of a run goes at once, before any sound.
            std::vector<double> o(offsets.begin() + std::min<size_t>(1, offsets.size()),
                                  offsets.end());
            offsets.clear();
            if (o.size() < 20) return QString("%1: only %2 pictures").arg(what).arg(o.size());
            int uneven = 0;
            for (size_t i = 2; i < times.size(); ++i) {
                const double frames = (times[i] - times[i - 1]) * 30;
                uneven += qAbs(frames - std::round(frames)) > 0.03;
            }
            const size_t steps = times.size() - 2;
            times.clear();
            if (uneven * 10 > int(steps))
                return QString("%1: %2 of %3 steps between pictures are not whole frames")
                    .arg(what)
                    .arg(uneven)
                    .arg(steps);
            std::sort(o.begin(), o.end());
            const double median = o[o.size() / 2], low = o[o.size() / 10],
                         high = o[o.size() * 9 / 10];
            if (qAbs(median) > 0.02 || low < -0.04 || high > 0.04)
                return QString("%1: median %2 ms, p10 %3 ms, p90 %4 ms")
                    .arg(what)
                    .arg(median * 1000)
                    .arg(low * 1000)
                    .arg(high * 1000);
            return QString();
        };
        decoder.Play(clip.item, PlaybackOptions());
        QTRY_VERIFY_WITH_TIMEOUT(ended, longWait);
        QString fault = judge("from the start");
        QVERIFY2(fault.isEmpty(), qPrintable(fault));

        for (const double rate : {1.0, 1.5}) {
            // The end shows the first picture again before a seek is taken.
            QTRY_VERIFY_WITH_TIMEOUT(painted > endedAt, longWait);
            ended = false;
            decoder.SetRate(rate);
            decoder.Seek(2, 0);
            decoder.SetPlaying(1);
            QTRY_VERIFY_WITH_TIMEOUT(ended, longWait);
            fault = judge(QString("after a seek at %1x").arg(rate));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        decoder.Stop(true);
    }
};

ORVELLA_SOUND_TEST_MAIN(TestReorderedPictures)
#include "test_reordered_pictures.moc"
