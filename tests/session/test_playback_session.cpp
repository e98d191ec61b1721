#include "Decoder.h"
#include "EngineFixtures.h"
#include "PlaybackSession.h"
#include "ProgressStore.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

Q_DECLARE_METATYPE(PlaybackSession::Awake)

namespace {
const int longWait = 20000 * WaitScale();

MediaEntry EntryOf(const EngineFixtures::Clip &clip, bool audio, const QString &name) {
    MediaEntry entry;
    entry.id = clip.item.id;
    entry.size[0] = clip.item.size[0];
    entry.audio = audio;
    entry.name = name;
    entry.duration = 6;
    entry.marks = {{"Opening", 0}, {"Middle", 3}};
    return entry;
}
} // namespace

// The playback session over the real engine, on a real store.
class TestPlaybackSession : public QObject {
    Q_OBJECT
    TempDataDir data;
    QTemporaryDir media;
    EngineFixtures::Clip video, sound;
    PlaybackSession *session = nullptr;

private slots:
    void initTestCase() {
        qRegisterMetaType<PlaybackSession::Awake>();
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        video = EngineFixtures::Make(media.path(), "000000000000000000000011", 6, 96, 64);
        sound = EngineFixtures::Make(media.path(), "000000000000000000000012", 6, 0, 0);
        QVERIFY(!video.path.isEmpty() && !sound.path.isEmpty());
    }

    void init() {
        Settings::Instance().pcont = true;
        session = new PlaybackSession;
        session->SetCourse(EngineFixtures::CourseId(), media.path(), QString(),
                           QByteArray(31, '\0'));
        // Pictures are taken and freed here, as the player area would.
        connect(
            session, &PlaybackSession::Paint, session,
            [](AVFrame *frame) { av_frame_free(&frame); }, Qt::QueuedConnection);
    }

    void cleanup() {
        session->Close(true);
        delete session;
        QCoreApplication::sendPostedEvents();
    }

    // The options of a play job come from the settings of the moment and,
    // with "pcont" on, from the position the item was left at.
    void options_data() {
        QTest::addColumn<bool>("pcont");
        QTest::addColumn<int>("start");
        QTest::newRow("resume") << true << 42;
        QTest::newRow("from the start") << false << 0;
    }
    void options() {
        QFETCH(bool, pcont);
        Settings &settings = Settings::Instance();
        settings.pcont = pcont;
        settings.vlow = true;
        settings.pcache = 7;
        settings.aamp = 2;
        settings.SetText(settings.asample, "asample", "Float");
        QVERIFY(ProgressStore::SavePosition("item", 42));
        const PlaybackOptions options = PlaybackSession::OptionsFor("item");
        QTEST(options.start, "start");
        QVERIFY(options.low);
        QCOMPARE(options.cacheMiB, 7);
        QCOMPARE(options.amp, 2);
        QCOMPARE(options.sampleFormat, QString("Float"));
        settings.vlow = false;
        settings.pcache = 2;
        settings.aamp = 0;
        settings.SetText(settings.asample, "asample", "Auto");
    }

    // Opening an item: the downloads pause for it, the job reports that it
    // opens, and Started hands back the item itself; the machine stays
    // awake as the kind of item asks while it plays, and may sleep when it
    // pauses.
    void openAndPlay_data() {
        QTest::addColumn<bool>("audio");
        QTest::addColumn<PlaybackSession::Awake>("awake");
        QTest::newRow("video") << false << PlaybackSession::ScreenAwake;
        QTest::newRow("audio") << true << PlaybackSession::SystemAwake;
    }
    void openAndPlay() {
        QFETCH(bool, audio);
        const MediaEntry entry = EntryOf(audio ? sound : video, audio, "lesson");
        QSignalSpy paused(session, &PlaybackSession::DownloadsPaused);
        QSignalSpy opening(session, &PlaybackSession::Opening);
        QSignalSpy started(session, &PlaybackSession::Started);
        QSignalSpy awake(session, &PlaybackSession::AwakeChanged);
        session->Open(entry);
        QCOMPARE(paused.size(), 1);
        QCOMPARE(paused[0][0].toBool(), true);
        QCOMPARE(paused[0][1].toByteArray(), entry.id);
        QTRY_COMPARE_WITH_TIMEOUT(opening.size(), 1, longWait);
        QTRY_COMPARE_WITH_TIMEOUT(started.size(), 1, longWait);
        const auto got = started[0][0].value<MediaEntry>();
        QCOMPARE(got.name, QString("lesson"));
        QCOMPARE(got.marks.size(), 2);
        QCOMPARE(started[0][1].toInt(), audio ? 0 : 96);
        QVERIFY(session->SetPlaying(1));
        QTEST(awake.last()[0].value<PlaybackSession::Awake>(), "awake");
        QTRY_VERIFY_WITH_TIMEOUT(session->Position() >= 1, longWait);
        QVERIFY(!session->SetPlaying(0));
        QCOMPARE(awake.last()[0].value<PlaybackSession::Awake>(), PlaybackSession::Sleepy);
    }

    // Leaving an item stores its position and reports what was watched,
    // later when the program closes; the downloads resume.
    void closeReports_data() {
        QTest::addColumn<bool>("closing");
        QTest::newRow("another item") << false;
        QTest::newRow("program closes") << true;
    }
    void closeReports() {
        QFETCH(bool, closing);
        // An item without a readable file: its job fails at once, so the
        // only positions are the ones made here.
        MediaEntry entry = EntryOf(video, false, "lesson");
        entry.id = QByteArray::fromHex("0000000000000000000000ff");
        QSignalSpy failed(session, &PlaybackSession::Error);
        session->Open(entry);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, longWait);
        QSignalSpy positions(session, &PlaybackSession::PositionChanged);
        // Positions as the engine reports them: played from 0 to 14 s.
        emit session->Engine()->Playing(0, true);
        emit session->Engine()->Playing(14, false);
        QTRY_COMPARE(session->Position(), 14);
        QSignalSpy watched(session, &PlaybackSession::WatchReport);
        QSignalSpy paused(session, &PlaybackSession::DownloadsPaused);
        session->Close(closing);
        QCOMPARE(ProgressStore::Position(entry.id), 14);
        QCOMPARE(watched.size(), 1);
        QCOMPARE(watched[0][0].toByteArray().toHex(),
                 (entry.id + QByteArray::fromHex("00000003")).toHex());
        QCOMPARE(watched[0][1].toBool(), closing);
        QCOMPARE(paused.size(), 1);
        QCOMPARE(paused[0][0].toBool(), false);
        QCOMPARE(positions.last()[0].toInt(), 0);
        QVERIFY(!session->HasItem());
        QCOMPARE(session->Engine()->isRunning(), !closing);
    }
};

ORVELLA_SOUND_TEST_MAIN(TestPlaybackSession)
#include "test_playback_session.moc"
