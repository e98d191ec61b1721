// The learning flow in the real main window on a real store with real
// clips: the contents' search through the words of pages and captions and
// its hits opening items at their moment, "Continue" on the course card and
// in the contents, the next-item offer at an item's end, and each row's
// progress from the watched parts kept in the store. Many long caption
// files are indexed behind the window, and closing part way is safe.

#include "BButton.h"
#include "CaptionIndexer.h"
#include "Contents.h"
#include "CourseFixture.h"
#include "CourseSession.h"
#include "MNext.h"
#include "PlaybackSession.h"
#include "ProgressStore.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SearchIndex.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WDialog.h"
#include "WExam.h"
#include "WHits.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSide.h"
#include "WText.h"
#include "Win.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTime>
#include <QTimer>
#include <QtTest>
#include <memory>

namespace {
// The caption a hit is chosen from: mid-second, so that the engine's whole
// seconds are put to the test.
constexpr qint64 cueMs = 12600;
constexpr qint64 slackMs = 500;

// A course with many long caption files, the first few of them indexed by
// an earlier run; each file says "Zebra<n>" once.
constexpr int manyFiles = 40;
constexpr int cuesPerFile = 400;
constexpr int indexedBefore = 10;

QStringList Column(const QString &sql) {
    QStringList rows;
    QSqlQuery q;
    if (!q.exec(sql)) return {"error"};
    while (q.next())
        rows << q.value(0).toString();
    return rows;
}

// The index as a search trusts it: every file marked indexed holds all its
// lines, and no line is there without its file's mark.
void CheckWhole() {
    QCOMPARE(Column("SELECT count(*) FROM words.sources s WHERE lang LIKE 'x%' AND stamp != "
                    "(SELECT count(*) FROM words.lines l WHERE l.cid = s.cid AND l.item = s.item "
                    "AND l.lang = s.lang)"),
             QStringList{"0"});
    QCOMPARE(Column("SELECT count(*) FROM words.lines l WHERE lang LIKE 'x%' AND NOT EXISTS "
                    "(SELECT 1 FROM words.sources s WHERE s.cid = l.cid AND s.item = l.item AND "
                    "s.lang = l.lang)"),
             QStringList{"0"});
    QCOMPARE(Column("PRAGMA words.integrity_check"), QStringList{"ok"});
    QSqlQuery check;
    QVERIFY(check.exec("INSERT INTO words.spoken (spoken) VALUES ('integrity-check')"));
}

int Marked() {
    return Column("SELECT count(*) FROM words.sources WHERE lang LIKE 'x%'").value(0).toInt();
}

// A connection of the test's own holding the index's write lock: the
// indexer waits for it, the window must not.
class HoldIndex {
public:
    explicit HoldIndex(const QString &file) {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "hold");
        db.setDatabaseName(file);
        held = db.open() && QSqlQuery(db).exec("BEGIN IMMEDIATE");
    }
    ~HoldIndex() {
        {
            QSqlDatabase db = QSqlDatabase::database("hold", false);
            QSqlQuery(db).exec("ROLLBACK");
            db.close();
        }
        QSqlDatabase::removeDatabase("hold");
    }
    bool held = false;
};

// A text without the marks that hold its parts in their directions.
QString Plain(QString text) {
    for (const ushort mark : {0x200E, 0x200F, 0x2066, 0x2067, 0x2068, 0x2069})
        text.remove(QChar(mark));
    return text;
}
} // namespace

class TestLearning : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<Win> win;
    QTemporaryDir clips;
    qint64 videoSize = 0, audioSize = 0;
    QString folder;

    SCourse *Pane() { return win->Side()->Course(); }
    WCourse *CourseRow(const QString &name) {
        for (WCourse *c : win->Side()->Courses()->findChildren<WCourse *>())
            if (c->searchName == name) return c;
        return nullptr;
    }
    template <class T> T *Row(const QString &name) {
        for (T *r : Pane()->List()->findChildren<T *>())
            if (r->searchName == name) return r;
        return nullptr;
    }
    void OpenIntro() {
        WCourse *intro = CourseRow("intro course");
        QVERIFY(intro);
        QTest::mouseClick(intro, Qt::LeftButton);
        QTRY_VERIFY(Pane()->isVisible());
    }
    void Search(const QString &text) {
        auto *field = Pane()->findChild<QLineEdit *>();
        Pane()->findChild<QPushButton *>("find")->click();
        field->clear();
        QTest::keyClicks(field, text);
    }
    // The first position playback reported after the item opened, in ms;
    // -1 while none has come.
    static qint64 FirstPositionMs(const QSignalSpy &positions) {
        for (const auto &args : positions)
            if (args.at(0).toInt() > 0) return args.at(0).toInt() * 1000LL;
        return -1;
    }
    // Names the many caption files on the welcome item, each in a language
    // of its own, writes them, and indexes the first few and the pages as a
    // run before would have left them.
    QVector<CaptionFile> NameManyCaptions() {
        QJsonArray contents = CourseFixture::IntroData(videoSize, audioSize);
        const QDir pictures(QDir(folder).filePath("data"));
        QJsonArray subs;
        for (int n = 0; n < manyFiles; ++n) {
            const QString number = QString("%1").arg(n, 2, 10, QChar('0'));
            subs.append(QJsonObject{{"lang", "x" + number}, {"file", "many-" + number + ".vtt"}});
            QByteArray text = "WEBVTT\n\n";
            for (int k = 0; k < cuesPerFile; ++k) {
                const auto at = [](int ms) {
                    return QTime::fromMSecsSinceStartOfDay(ms).toString("hh:mm:ss.zzz");
                };
                const QString line = k == 0 ? "Zebra" + number + " opens the part."
                                            : QString("Filler line %1 keeps the file long.").arg(k);
                text += QString("%1 --> %2\n%3\n\n")
                            .arg(at(k * 1000), at(k * 1000 + 900), line)
                            .toUtf8();
            }
            QFile file(pictures.filePath("many-" + number + ".vtt"));
            if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) return {};
        }
        for (int i = 0; i < contents.size(); ++i) {
            QJsonObject element = contents[i].toObject();
            if (element["name"].toString() != "Welcome") continue;
            element["subs"] = subs;
            contents[i] = element;
        }
        QSqlQuery q;
        q.prepare("UPDATE courses SET data = ? WHERE cid = ?");
        q.addBindValue(QString::fromUtf8(QJsonDocument(contents).toJson(QJsonDocument::Compact)));
        q.addBindValue(CourseFixture::Cid());
        if (!q.exec()) return {};
        CourseSession::IndexPages(CourseFixture::Cid(), contents);
        const QVector<CaptionFile> tracks = Contents::CaptionFiles(contents);
        CaptionIndexer::Run(SearchIndex::File(), CourseFixture::Cid(), pictures,
                            tracks.mid(0, indexedBefore));
        return tracks;
    }
    QString HitTexts() {
        QString texts;
        for (QLabel *label : Pane()->Hits()->findChildren<QLabel *>())
            texts += label->text() + "\n";
        return texts;
    }

private slots:
    void initTestCase() {
        QVERIFY(CourseFixture::MakeClips(clips.path(), &videoSize, &audioSize));
        Service::SetEndpoint("127.0.0.1:9"); // courses open from the store
    }

    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        folder = QDir(data->path()).filePath("courses/intro");
        QVERIFY(QDir().mkpath(folder));
        for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()}) {
            const QString name = id.toHex() + ".kavo";
            QVERIFY(QFile::copy(QDir(clips.path()).filePath(name), QDir(folder).filePath(name)));
        }
        QVERIFY(CourseFixture::Seed(folder, videoSize, audioSize));
        // A caption file in the course's folder, as the course files bring
        // it, read by FFmpeg and indexed as the session's indexer does on
        // arrival.
        const QDir pictures(QDir(folder).filePath("data"));
        QVERIFY(QDir().mkpath(pictures.path()));
        QFile vtt(pictures.filePath("welcome.en.vtt"));
        QVERIFY(vtt.open(QIODevice::WriteOnly));
        vtt.write("WEBVTT\n\n00:02.000 --> 00:04.000\nWelcome to the tools.\n\n"
                  "00:12.600 --> 00:15.000\nThe compiler turns source into code.\n");
        vtt.close();
        const QJsonArray named{QJsonObject{
            {"_id", QString::fromLatin1(CourseFixture::VideoId().toHex())},
            {"subs", QJsonArray{QJsonObject{{"lang", "en"}, {"file", "welcome.en.vtt"}},
                                QJsonObject{{"lang", "fa"}, {"file", "../escape.vtt"}}}}}};
        CaptionIndexer::Run(SearchIndex::File(), CourseFixture::Cid(), pictures,
                            Contents::CaptionFiles(named));
        QVERIFY(SearchIndex::HasCaptions(CourseFixture::Cid(), CourseFixture::VideoId(), "en"));
        QVERIFY(!SearchIndex::HasCaptions(CourseFixture::Cid(), CourseFixture::VideoId(), "fa"));
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        win = std::make_unique<Win>();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }

    void cleanup() {
        for (WDialog *d : win->findChildren<WDialog *>())
            delete d;
        win->close();
        win.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    // Words of a caption and of a page (indexed as the course opened) are
    // found offline, each hit naming its item, time and line; what the
    // query language would read as syntax is only text.
    void searchFindsCaptionsAndPages_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<int>("hits");
        QTest::addColumn<QString>("shown");
        QTest::newRow("caption") << "compiler" << 1
                                 << "Welcome\u2069 \u00B7 \u20660:12\u2069 \u00B7 EN\nThe "
                                    "<b>compiler</b> turns source into code.";
        QTest::newRow("page, and the start of a caption's word")
            << "too" << 2 << "Reading list\u2069\nand <b>too</b>.";
        QTest::newRow("both words of a line") << "tools welcome" << 1 << "<b>Welcome</b> to the";
        QTest::newRow("operators and quotes") << "\"compiler\" AND -code NEAR(" << 0 << "";
        QTest::newRow("column filter") << "line:compiler" << 0 << "";
    }
    void searchFindsCaptionsAndPages() {
        QFETCH(QString, words);
        QFETCH(int, hits);
        QFETCH(QString, shown);
        OpenIntro();
        Search(words);
        QTRY_VERIFY_WITH_TIMEOUT(
            Pane()->Hits()->Count() == hits && Pane()->findChild<QLineEdit *>()->isVisible(), 5000);
        QTRY_COMPARE(Pane()->Hits()->isVisible(), hits > 0);
        if (hits) QVERIFY2(HitTexts().contains(shown), qPrintable(HitTexts()));
        // Closing the search takes the hits away and shows every row.
        Pane()->findChild<QPushButton *>("closeSearch")->click();
        QTRY_VERIFY(!Pane()->Hits()->isVisible());
        QVERIFY(!Row<WMedia>("welcome")->isHidden());
    }

    // Choosing a caption's hit opens its item at that moment.
    void hitOpensItemAtItsMoment() {
        OpenIntro();
        Search("compiler");
        QTRY_COMPARE_WITH_TIMEOUT(Pane()->Hits()->Count(), 1, 5000);
        QTRY_VERIFY(Pane()->Hits()->isVisible());
        QSignalSpy positions(win->Playback(), &PlaybackSession::PositionChanged);
        QWidget *hit = Pane()->Hits()->findChild<QWidget *>("hit");
        QVERIFY(hit);
        QTest::mouseClick(hit, Qt::LeftButton);
        QTRY_COMPARE(win->Current(), static_cast<WContent *>(Row<WMedia>("welcome")));
        QTRY_VERIFY_WITH_TIMEOUT(FirstPositionMs(positions) > 0, 15000);
        const qint64 at = FirstPositionMs(positions);
        QVERIFY2(qAbs(at - cueMs) <= slackMs, qPrintable(QString::number(at)));
    }

    // Stored watched parts show on the rows as the course opens; a page
    // read and leaving a media item after more of it show at once.
    void rowProgressFromStoredIntervals() {
        QVERIFY(ProgressStore::AddWatched(CourseFixture::VideoId(), {{0, 2}, {1, 3}})); // 15 s
        QVERIFY(ProgressStore::AddWatched(CourseFixture::AudioId(), {{0, 6}}));         // 30 s
        OpenIntro();
        WMedia *video = Row<WMedia>("welcome");
        WMedia *audio = Row<WMedia>("interview");
        QVERIFY(video && audio);
        QCOMPARE(video->watchedSeconds, 15);
        QVERIFY(!video->watchedLine->isHidden());
        QVERIFY(!video->Done());
        QVERIFY(!video->doneMark);
        QCOMPARE(audio->watchedSeconds, 30);
        QVERIFY(audio->Done());
        QVERIFY(!audio->doneMark->isHidden());
        QVERIFY(Row<WMedia>("locked video")->watchedLine->isHidden());
        WText *page = Row<WText>("reading list");
        QVERIFY(!page->Done());

        // Watching from 15 s on and leaving adds to what was kept.
        win->OpenAt(video, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 22, 20000);
        win->Open(Row<WExam>("entry quiz"));
        QTRY_VERIFY(video->watchedSeconds >= 20);
        QCOMPARE(video->watchedSeconds,
                 ProgressStore::Seconds(ProgressStore::WatchedParts(CourseFixture::VideoId())));
    }

    // The item last on is offered on the course's card and at the top of
    // its contents, and goes on from its place even with resuming off.
    void continueOnCardAndContents() {
        Settings::Instance().pcont = false;
        OpenIntro();
        QVERIFY(Pane()->ContinueRow()->isHidden()); // nothing yet
        WMedia *video = Row<WMedia>("welcome");
        win->OpenAt(video, 12000);
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 13, 15000);
        win->Play(0);
        const int left = win->LastPosition();
        QTest::mouseClick(Pane()->Back(), Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Courses()->isVisible());

        WCourse *card = CourseRow("intro course");
        QVERIFY(card && card->continueRow);
        QVERIFY(card->continueRow->findChild<QLabel *>());
        const QString cardText = Plain(card->continueRow->findChild<QLabel *>()->text());
        QVERIFY2(cardText.contains("1. Welcome") &&
                     cardText.contains(QString("0:%1").arg(left, 2, 10, QChar('0'))),
                 qPrintable(cardText));
        QSignalSpy positions(win->Playback(), &PlaybackSession::PositionChanged);
        QTest::mouseClick(card->continueRow, Qt::LeftButton);
        QTRY_VERIFY(Pane()->isVisible());
        QTRY_COMPARE(win->Current(), static_cast<WContent *>(Row<WMedia>("welcome")));
        QTRY_VERIFY_WITH_TIMEOUT(FirstPositionMs(positions) > 0, 15000);
        QVERIFY(qAbs(FirstPositionMs(positions) - left * 1000) <= 1000);

        // The contents' own Continue, after the course was left and opened.
        win->Play(0);
        QTest::mouseClick(Pane()->Back(), Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Courses()->isVisible());
        OpenIntro();
        QVERIFY(!Pane()->ContinueRow()->isHidden());
        QVERIFY(!win->Current());
        QTest::mouseClick(Pane()->ContinueRow(), Qt::LeftButton);
        QTRY_COMPARE(win->Current(), static_cast<WContent *>(Row<WMedia>("welcome")));
    }

    // The caption files are read and indexed while the window's loop turns:
    // with the index held by another writer the indexer waits and the timer
    // still ticks; a search meanwhile finds what is indexed so far, and all
    // of it once the indexing is done.
    void manyCaptionsIndexedBehindTheWindow() {
        QCOMPARE(NameManyCaptions().size(), manyFiles);
        QCOMPARE(Marked(), indexedBefore);
        CourseSession *session = win->CourseState();
        int ticks = 0;
        QTimer timer;
        timer.setInterval(1);
        connect(&timer, &QTimer::timeout, [&] {
            if (session->IndexingCaptions()) ++ticks;
        });
        timer.start();
        {
            HoldIndex hold(SearchIndex::File());
            QVERIFY(hold.held);
            OpenIntro();
            QTRY_VERIFY(ticks >= 3);
            Search("zebra");
            QTRY_COMPARE(Pane()->Hits()->Count(), indexedBefore);
            QVERIFY(session->IndexingCaptions());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!session->IndexingCaptions(), 60000);
        QCOMPARE(Marked(), manyFiles);
        Search("zebra");
        QTRY_COMPARE(Pane()->Hits()->Count(), manyFiles);
        QVERIFY2(HitTexts().contains("Zebra39"), qPrintable(HitTexts()));
        CheckWhole();
    }

    // Leaving the course or the program while its captions are indexed
    // leaves only whole files marked; the next opening indexes the rest and
    // leaves alone what was done.
    void closingWhileIndexing_data() {
        QTest::addColumn<bool>("program");
        QTest::newRow("course closed") << false;
        QTest::newRow("program closed") << true;
    }
    void closingWhileIndexing() {
        QFETCH(bool, program);
        QCOMPARE(NameManyCaptions().size(), manyFiles);
        const QStringList done = Column("SELECT id FROM words.lines WHERE lang = 'x00'");
        QCOMPARE(done.size(), cuesPerFile);
        {
            HoldIndex hold(SearchIndex::File());
            QVERIFY(hold.held);
            OpenIntro();
            QVERIFY(win->CourseState()->IndexingCaptions());
            if (!program) {
                QTest::mouseClick(Pane()->Back(), Qt::LeftButton);
                QTRY_VERIFY(win->Side()->Courses()->isVisible());
            }
        }
        if (program) {
            win->close();
            win.reset();
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!win->CourseState()->IndexingCaptions(), 60000);
            // Called off before the lock let it write a file.
            QCOMPARE(Marked(), indexedBefore);
        }
        CheckWhole();
        const int marked = Marked();
        QVERIFY(marked >= indexedBefore && marked <= manyFiles);

        if (program) {
            win = std::make_unique<Win>();
            QVERIFY(QTest::qWaitForWindowExposed(win.get()));
        }
        OpenIntro();
        QTRY_VERIFY_WITH_TIMEOUT(Marked() == manyFiles && !win->CourseState()->IndexingCaptions(),
                                 60000);
        CheckWhole();
        QCOMPARE(Column("SELECT id FROM words.lines WHERE lang = 'x00'"), done);
        Search("zebra");
        QTRY_COMPARE(Pane()->Hits()->Count(), manyFiles);
    }

    // At an item's end the next item that may be opened is offered: with
    // the countdown it opens by itself, without it only when chosen.
    void nextOfferedAtTheEnd_data() {
        QTest::addColumn<bool>("countdown");
        QTest::newRow("counting down") << true;
        QTest::newRow("countdown off") << false;
    }
    void nextOfferedAtTheEnd() {
        QFETCH(bool, countdown);
        Settings::Instance().pnext = countdown;
        OpenIntro();
        WMedia *video = Row<WMedia>("welcome");
        WExam *quiz = Row<WExam>("entry quiz");
        win->OpenAt(video, 26000);
        QTRY_VERIFY_WITH_TIMEOUT(win->Next()->Offered(), 20000);
        QCOMPARE(win->Offered(), static_cast<WContent *>(quiz));
        QCOMPARE(Plain(win->Next()->findChild<QLabel *>("nextName")->text()),
                 QString("2. Entry quiz"));
        QCOMPARE(win->Current(), static_cast<WContent *>(video));
        if (countdown) {
            QCOMPARE(win->Next()->Remaining(), MNext::countdownSeconds);
            QTRY_COMPARE_WITH_TIMEOUT(win->Current(), static_cast<WContent *>(quiz),
                                      (MNext::countdownSeconds + 3) * 1000);
        } else {
            QCOMPARE(win->Next()->Remaining(), 0);
            QVERIFY(win->Next()->findChild<QLabel *>("nextCount")->isHidden());
            QTest::mouseClick(win->Next()->PlayNow(), Qt::LeftButton);
            QCOMPARE(win->Current(), static_cast<WContent *>(quiz));
        }
        QVERIFY(!win->Next()->Offered());
    }

    // The next item skips what the licence closes and what waits behind an
    // exam not yet passed; a pass opens the way.
    void nextSkipsClosedItems() {
        OpenIntro();
        WExam *quiz = Row<WExam>("entry quiz");
        WText *page = Row<WText>("reading list");
        QCOMPARE(Pane()->NextAfter(Row<WMedia>("welcome")), static_cast<WContent *>(quiz));
        // After the quiz: the page and the interview wait for it, the
        // locked video is outside the licence.
        QCOMPARE(Pane()->NextAfter(quiz), nullptr);
        QCOMPARE(Pane()->NextAfter(page), nullptr);
        quiz->passed = true;
        QCOMPARE(Pane()->NextAfter(quiz), static_cast<WContent *>(page));
        QCOMPARE(Pane()->NextAfter(page), static_cast<WContent *>(Row<WMedia>("interview")));
        QCOMPARE(Pane()->NextAfter(Row<WMedia>("interview")), nullptr);
    }
};

int main(int argc, char **argv) {
    int status;
    {
        QApplication app(argc, argv);
        Startup::SetUpApplication(app);
        TestLearning test;
        status = QTest::qExec(&test, argc, argv);
    }
    SoundOutput::LeaveProcess(status);
}

#include "test_learning.moc"
