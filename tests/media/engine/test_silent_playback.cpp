// Playing where no sound server runs at all: the picture plays to its end,
// paced by the clock instead of a device, the player area shows the
// notice, and nothing reports an error (least of all one that blames the
// file).

#include "Decoder.h"
#include "EngineFixtures.h"
#include "Items.h"
#include "Player.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "TestSupport.h"
#include "WMain.h"

#include <QLabel>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

class TestSilentPlayback : public QObject {
    Q_OBJECT
    QTemporaryDir media;

private slots:
    void initTestCase() {
        // Before anything asks for audio devices: the sound server is
        // looked for once, when the audio plugin loads.
        qputenv("PULSE_SERVER", "unix:/nonexistent/orvella-no-server");
        Settings::Install(new Settings);
    }

    void playsToTheEndWithNotice() {
        QVERIFY(Player::NoSoundDevice());
        const EngineFixtures::Clip clip =
            EngineFixtures::Make(media.path(), "000000000000000000000051", 4, 160, 90);
        QVERIFY(!clip.path.isEmpty());

        WMain area;
        area.resize(640, 400);
        area.Build();
        area.OpenCourse(QString(), media.path());
        area.show();
        MediaEntry entry;
        entry.id = clip.item.id;
        Decoder decoder;
        QList<int> positions;
        QList<int> errors;
        int pictures = 0;
        connect(&decoder, &Decoder::Started, &area,
                [&](const QByteArray &, int w, int h) { area.OnStarted(entry, w, h); });
        connect(&decoder, &Decoder::Silent, &area, &WMain::OnSilent);
        connect(&decoder, &Decoder::Paint, &area, [&](AVFrame *frame) {
            ++pictures;
            area.OnPaint(frame);
        });
        int shownAtEnd = -1;
        // The job's start and the stream's end as -1 and -2 among the
        // positions, so the order of all three shows in one list.
        connect(&decoder, &Decoder::Playing, &area, [&](int p, bool) { positions.append(p); });
        connect(&decoder, &Decoder::StateChanged, &area, [&](Decoder::State state) {
            const int p = state == Decoder::Opening ? -1 : -2;
            positions.append(p);
            if (p == -2 && shownAtEnd < 0) shownAtEnd = pictures;
        });
        connect(&decoder, &Decoder::Error, &area,
                [&](int code, int, const QString &) { errors.append(code); });
        decoder.SetCourse(EngineFixtures::CourseId(), media.path(), QString(),
                          QByteArray(31, '\0'));
        QElapsedTimer clock;
        clock.start();
        decoder.Play(clip.item);

        QTRY_VERIFY_WITH_TIMEOUT(area.Notice()->isVisible(), 20000);
        QCOMPARE(area.Notice()->text(), QString("No sound device: playing without sound"));
        QTRY_VERIFY_WITH_TIMEOUT(positions.contains(-2), 30000);
        QVERIFY(clock.elapsed() > 3500); // paced at the real rate, not raced through
        QCOMPARE(errors, QList<int>());
        QCOMPARE(positions.mid(0, 6), (QList<int>{-1, 0, 1, 2, 3, -2}));
        QCOMPARE(shownAtEnd, 120); // every picture, the first ones and the last ones too
        decoder.Stop(false);
        QTRY_COMPARE_WITH_TIMEOUT(decoder.PendingPlays(), 0, 20000);
    }
};

ORVELLA_SOUND_TEST_MAIN(TestSilentPlayback)
#include "test_silent_playback.moc"
