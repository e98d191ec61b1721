// Captions and the transcript in the real main window: a real store, a
// real packed clip played by the engine. The transcript follows what plays
// and seeks where it is clicked; "c" and the settings switch the captions
// and their language, and the choice is kept.

#include "CourseFixture.h"
#include "MCaption.h"
#include "PlaybackSession.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegment.h"
#include "WSide.h"
#include "WText.h"
#include "WTranscript.h"
#include "Win.h"

#include <QJsonDocument>
#include <QListWidget>
#include <QScrollArea>
#include <QSqlQuery>
#include <QtTest>

namespace {
bool Write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

const char english[] = "WEBVTT\n\n"
                       "00:00:00.000 --> 00:00:03.000\nWelcome to the course.\n\n"
                       "00:00:03.000 --> 00:00:06.000\nWhat it covers.\n\n"
                       "00:00:06.000 --> 00:00:12.000\nA long pause.\n\n"
                       "00:00:20.000 --> 00:00:25.000\nThe tools begin.\n";
const char farsi[] = "1\n00:00:00,000 --> 00:00:03,000\nبه دوره خوش آمدید.\n\n"
                     "2\n00:00:20,000 --> 00:00:25,000\nابزارها شروع می‌شوند.\n";
} // namespace

class TestWinCaptions : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<Win> win;
    QTemporaryDir clips;
    qint64 videoSize = 0, audioSize = 0;

    template <class T> T *Row(const QString &name) {
        for (T *r : win->Side()->Course()->List()->findChildren<T *>())
            if (r->searchName == name) return r;
        return nullptr;
    }
    WTranscript *Transcript() { return win->Side()->findChild<WTranscript *>(); }
    MCaption *Caption() { return win->Main()->Caption(); }
    void PlayWelcome() {
        for (WCourse *c : win->Side()->Courses()->findChildren<WCourse *>())
            if (c->searchName == "intro course") QTest::mouseClick(c, Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Course()->isVisible());
        WMedia *video = Row<WMedia>("welcome");
        QVERIFY(video);
        QTest::mouseClick(video, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
    }
    QByteArray Stored(const QString &key) {
        QSqlQuery q;
        q.prepare("SELECT val FROM configs WHERE key = ?");
        q.addBindValue(key);
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(CourseFixture::MakeClips(clips.path(), &videoSize, &audioSize));
        Service::SetEndpoint("127.0.0.1:9"); // no service: courses open from the store
    }

    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        const QString folder = QDir(data->path()).filePath("courses/intro");
        QVERIFY(QDir().mkpath(folder + "/data"));
        for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()}) {
            const QString name = id.toHex() + ".kavo";
            QVERIFY(QFile::copy(QDir(clips.path()).filePath(name), QDir(folder).filePath(name)));
        }
        QVERIFY(CourseFixture::Seed(folder, videoSize, audioSize));
        QJsonArray contents = CourseFixture::IntroData(videoSize, audioSize);
        for (int i = 0; i < contents.size(); ++i) {
            QJsonObject element = contents[i].toObject();
            if (element["name"].toString() != "Welcome") continue;
            element["subs"] = QJsonArray{QJsonObject{{"lang", "en"}, {"file", "w.en.vtt"}},
                                         QJsonObject{{"lang", "fa"}, {"file", "w.fa.srt"}}};
            contents[i] = element;
        }
        QSqlQuery q;
        q.prepare("UPDATE courses SET data = ? WHERE cid = ?");
        q.addBindValue(QString::fromUtf8(QJsonDocument(contents).toJson(QJsonDocument::Compact)));
        q.addBindValue(CourseFixture::Cid());
        QVERIFY(q.exec());
        QVERIFY(Write(folder + "/data/w.en.vtt", english));
        QVERIFY(Write(folder + "/data/w.fa.srt", farsi));
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        win = std::make_unique<Win>();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }

    void cleanup() {
        win->Stop(true, true);
        win->close();
        win.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    // Lines come in, the spoken one moves on as the item plays, and a click
    // takes playback to its line; the caption over the picture agrees.
    void transcriptFollowsAndSeeks() {
        PlayWelcome();
        WTranscript *transcript = Transcript();
        QVERIFY(transcript);
        QTRY_VERIFY(transcript->isVisible());
        QCOMPARE(transcript->Count(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(transcript->Current(), 1, 15000); // past 3 s
        QTRY_COMPARE(Caption()->Text(), QString("What it covers."));

        QListWidget *list = transcript->List();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(3)).center());
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 20, 15000);
        // The sound leads the pictures a little.
        QTRY_COMPARE(transcript->Current(), 3);
        QTRY_COMPARE(Caption()->Text(), QString("The tools begin."));
        QVERIFY(win->LastPosition() < 25);

        // A text page is no media: the transcript steps aside.
        WText *page = Row<WText>("reading list");
        QVERIFY(page);
        // The transcript shares the side bar: the row is scrolled to first.
        win->Side()->Course()->Scroll()->ensureWidgetVisible(page);
        QTest::mouseClick(page, Qt::LeftButton);
        QTRY_VERIFY(!transcript->isVisible());
    }

    // "c" switches the captions off and on and the choice is stored; the
    // language from the settings applies at once.
    void switchAndLanguageAreKept() {
        PlayWelcome();
        QTRY_VERIFY(Caption()->Showing());
        QTest::keyClick(win.get(), Qt::Key_C);
        QVERIFY(!Caption()->Showing());
        QCOMPARE(Stored("csub"), QByteArray("0"));
        QVERIFY(Transcript()->isVisible()); // the transcript stays
        QTest::keyClick(win.get(), Qt::Key_C);
        QVERIFY(Caption()->Showing());
        QCOMPARE(Stored("csub"), QByteArray("1"));

        Settings &settings = Settings::Instance();
        settings.SetText(settings.clang, "clang", "fa");
        QCOMPARE(Transcript()->Count(), 2);
        QTRY_COMPARE(Caption()->Text(), QString::fromUtf8("به دوره خوش آمدید."));
        QCOMPARE(Caption()->TextDirection(), Qt::RightToLeft);
        QCOMPARE(Stored("clang"), QByteArray("fa"));
    }
};

QTEST_MAIN(TestWinCaptions)
#include "test_win_captions.moc"
