// The real main window on a real store, driven with real input; the desktop
// services are those of a private session bus (the test re-runs itself
// under dbus-run-session), with stand-ins for the inhibit services.

#include "BButton.h"
#include "BLoad.h"
#include "CourseFixture.h"
#include "Decoder.h"
#include "Desktop.h"
#include "ExamRunner.h"
#include "LTime.h"
#include "MError.h"
#include "MExam.h"
#include "MText.h"
#include "PlaybackSession.h"
#include "Player.h"
#include "SCourse.h"
#include "SCourses.h"
#include "SDownloads.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "UrlSink.h"
#include "WCourse.h"
#include "WDialog.h"
#include "WDownload.h"
#include "WExam.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WMain.h"
#include "WMedia.h"
#include "WQuestion.h"
#include "WRate.h"
#include "WSegHead.h"
#include "WSegment.h"
#include "WSide.h"
#include "WSlider.h"
#include "WText.h"
#include "WToast.h"
#include "Win.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGraphicsOpacityEffect>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QSizeGrip>
#include <QSqlQuery>
#include <QStyle>
#include <QtEndian>
#include <QtTest>
#include <memory>
#include <unistd.h>

namespace {
// An inhibit service of the desktop: hands out cookies and takes them back.
class FakeInhibit : public QObject {
    Q_OBJECT
public:
    // Cookies handed out and not yet returned; the tests count them to see what is held.
    QSet<uint> held;
    // The next cookie to hand out. It starts at 1, and each Inhibit call gets a new one.
    uint next = 1;
public slots:
    // Records the cookie before returning it, then moves on to the next one. The two string
    // arguments are ignored.
    uint Inhibit(const QString &, const QString &) {
        held << next;
        return next++;
    }
    // Removing an unknown cookie does nothing.
    void UnInhibit(uint cookie) { held.remove(cookie); }
};
// The class info gives the D-Bus interface name under which the exported slots are published.
class FakeScreenSaver : public FakeInhibit {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
};
// The same slots, published under the power management inhibit interface.
class FakePower : public FakeInhibit {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PowerManagement.Inhibit")
};

// Name of the bus connection made in initTestCase. Bus() looks the connection up by this name, so
// it only works after that.
const char *busName = "test-desktop";

QDBusConnection Bus() {
    return QDBusConnection(busName);
}

// Searches the whole tree under parent and keeps only the dialogs that are shown.
QList<WDialog *> OpenDialogs(QWidget *parent) {
    QList<WDialog *> open;
    for (WDialog *d : parent->findChildren<WDialog *>())
        if (d->isVisible()) open << d;
    return open;
}

// Answers a dialog the way a user would: by its button.
void Answer(WDialog *dialog, const QString &button) {
    // Clicks the first button with exactly that text, using a real mouse event.
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    // Records a failure naming the button when none matches.
    QFAIL(qPrintable("no button " + button));
}

QString DialogText(WDialog *dialog) {
    QString text;
    // Skips the title label, so only the body texts are joined.
    for (QLabel *l : dialog->findChildren<QLabel *>())
        if (l->objectName() != "head") text += l->text();
    return text;
}

// Searches recursively, so rows inside segment bodies are found too.
template <class T> QList<T *> Rows(QWidget *list) {
    return list->findChildren<T *>();
}
} // namespace

class TestWin : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    // Made anew in init and reset in cleanup, so each test gets a fresh window on a fresh store.
    std::unique_ptr<Win> win;
    // Filled once in initTestCase and copied into each test's course folder.
    QTemporaryDir clips;
    // Byte sizes of the two clips, set by MakeClips; they are seeded into the store and checked
    // against download requests.
    qint64 videoSize = 0, audioSize = 0;
    // Exported on the private bus; init empties their cookie sets before each test.
    FakeScreenSaver screen;
    FakePower power;
    QString folder; // Intro Course's storage folder

    // The main area's error overlay, which shows when a row is refused.
    MError *Overlay() { return win->Main()->Error(); }
    QString OverlayText() { return Overlay()->findChild<QLabel *>("message")->text(); }
    // Matches on searchName, the name the search uses, such as "intro course"; returns null when
    // the course is not listed.
    WCourse *CourseRow(const QString &name) {
        for (WCourse *c : win->Side()->Courses()->findChildren<WCourse *>())
            if (c->searchName == name) return c;
        return nullptr;
    }
    // Looks only in the course pane's list, so a course must be open; T narrows which kinds of row
    // count.
    template <class T> T *Row(const QString &name) {
        for (T *r : win->Side()->Course()->List()->findChildren<T *>())
            if (r->searchName == name) return r;
        return nullptr;
    }
    // Clicks the course row as a user would, then waits for the course pane.
    void OpenIntro() {
        WCourse *intro = CourseRow("intro course");
        QVERIFY(intro);
        QTest::mouseClick(intro, Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Course()->isVisible());
        QVERIFY(win->CourseOpen());
    }
    // Starts the video row and waits for its first positions.
    void PlayVideo(WMedia **row = nullptr) {
        // Opens the course first, because Row only searches an open course.
        OpenIntro();
        WMedia *video = Row<WMedia>("welcome");
        QVERIFY(video);
        QTest::mouseClick(video, Qt::LeftButton);
        // Allows up to 15 seconds for the decoder to start.
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
        // Real positions first, so the cases start from running playback.
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 1, 15000);
        // The row is handed back only after playback is confirmed.
        if (row) *row = video;
    }
    // Uses the default connection, which is the store opened in init.
    QByteArray Stored(const QString &key) {
        QSqlQuery q;
        q.prepare("SELECT val FROM configs WHERE key = ?");
        q.addBindValue(key);
        // Empty when the query fails or the key has no row.
        return q.exec() && q.next() ? q.value(0).toByteArray() : QByteArray();
    }
    QList<QByteArray> Uploads() {
        QList<QByteArray> bodies;
        // Ordered by id, so the first body is the first report queued.
        QSqlQuery q("SELECT body FROM uploads ORDER BY id");
        while (q.next())
            bodies << q.value(0).toByteArray();
        return bodies;
    }

private slots:
    void initTestCase() {
        // Writes the two clips and reports their sizes.
        QVERIFY(CourseFixture::MakeClips(clips.path(), &videoSize, &audioSize));
        // No course service runs here: its requests go to a closed local
        // port and fail at once, so courses open from the store.
        Service::SetEndpoint("127.0.0.1:9");
        // A separate named connection, so the registrations below belong to this test.
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, busName);
        QVERIFY2(bus.isConnected(), "no session bus");
        // ExportAllSlots publishes Inhibit and UnInhibit as D-Bus methods.
        QVERIFY(bus.registerObject("/org/freedesktop/ScreenSaver", &screen,
                                   QDBusConnection::ExportAllSlots));
        // The well-known names the player calls; the object paths registered above go with them.
        QVERIFY(bus.registerService("org.freedesktop.ScreenSaver"));
        QVERIFY(bus.registerObject("/org/freedesktop/PowerManagement/Inhibit", &power,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService("org.freedesktop.PowerManagement"));
    }

    void init() {
        // Cookies left by an earlier test would spoil the counts in keepAwake.
        screen.held.clear();
        power.held.clear();
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        // The course's storage folder, where the clip files are copied.
        folder = QDir(data->path()).filePath("courses/intro");
        QVERIFY(QDir().mkpath(folder));
        for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()}) {
            // Each clip is named by its id in hex plus ".kavo".
            const QString name = id.toHex() + ".kavo";
            QVERIFY(QFile::copy(QDir(clips.path()).filePath(name), QDir(folder).filePath(name)));
        }
        // Seeds the store with the course's rows, using the real clip sizes.
        QVERIFY(CourseFixture::Seed(folder, videoSize, audioSize));
        // Settings are read from the new store and must exist before the window, which reads them.
        Settings::Install(new Settings);
        // Left to right, so in the wide layout the side bar lies to the right of the main area.
        Settings::Instance().ltr = true;
        win = std::make_unique<Win>();
        // Waits until the window is on screen so that geometry and input work.
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }

    void cleanup() {
        // Dialogs are deleted first, so none stays open over the window being closed or lingers
        // into the next test.
        for (WDialog *d : win->findChildren<WDialog *>())
            delete d;
        win->close();
        win.reset();
        // Closed before the data folder goes, so nothing holds the store file.
        QSqlDatabase::database().close();
        data.reset();
    }

    void layoutFollowsWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("narrow");
        // 651 is the narrowest width that keeps the wide layout; 650 is already narrow.
        QTest::newRow("651 wide") << 651 << 0;
        QTest::newRow("650 narrow") << 650 << 1;
        QTest::newRow("400 narrow") << 400 << 1;
    }
    void layoutFollowsWidth() {
        QFETCH(int, width);
        QFETCH(int, narrow);
        win->resize(width, 600);
        // Narrow() reports 1 or 0.
        QTRY_COMPARE(win->Narrow(), narrow);
        QWidget *side = win->Side();
        QWidget *area = win->Main();
        QTRY_VERIFY(side->isVisible());
        if (narrow) {
            // The narrow layout stacks the side bar under the main area at full width.
            QTRY_VERIFY(side->geometry().top() > area->geometry().bottom());
            QCOMPARE(side->maximumWidth(), QWIDGETSIZE_MAX);
            QCOMPARE(side->width(), area->width());
        } else {
            // The wide layout puts the side bar to the right at a fixed 350.
            QTRY_VERIFY(side->geometry().left() > area->geometry().right());
            QCOMPARE(side->width(), 350);
        }
        // The grip stays in the corner.
        QCOMPARE(win->findChild<QSizeGrip *>()->geometry().bottomRight(),
                 win->rect().bottomRight());
    }

    // Newest first, a course without its licence left out, search over
    // names and raw descriptions.
    void courseListOrderAndSearch() {
        auto *pane = win->Side()->Courses();
        QVERIFY(pane->isVisible());
        // Children come in list order, newest first.
        const auto rows = pane->findChildren<WCourse *>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->searchName, QString("intro course"));
        QCOMPARE(rows[1]->searchName, QString("advanced topics"));
        // The full search name shows as a tool tip; the visible text only has to end with the
        // title.
        QCOMPARE(rows[0]->name->toolTip(), QString("intro course"));
        QVERIFY(rows[0]->name->text().endsWith("Intro Course"));

        QLineEdit *field = pane->findChild<QLineEdit *>();
        // Clears the field, then types. An empty text sends a backspace so the field still sees an
        // edit.
        const auto search = [&](const QString &text) {
            field->clear();
            QTest::keyClicks(field, text);
            if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
        };
        search("Intro");
        QTRY_VERIFY(rows[1]->isHidden());
        QVERIFY(!rows[0]->isHidden());
        search("div"); // only inside the second description's markup
        QTRY_VERIFY(rows[0]->isHidden());
        QVERIFY(!rows[1]->isHidden());
    }

    void courseContents() {
        OpenIntro();
        SCourse *pane = win->Side()->Course();
        QVERIFY(!win->Side()->Courses()->isVisible());
        QCOMPARE(pane->Title()->text(), QString("Intro Course"));
        // Segments and content rows are read in the order they stand.
        const auto segments = Rows<WSegment>(pane->List());
        QCOMPARE(segments.size(), 2);
        QStringList names;
        for (WContent *row : Rows<WContent>(pane->List()))
            names << row->findChild<QLabel *>("name")->text().remove(QChar(0x200E));
        QCOMPARE(names, QStringList({"1. Welcome", "2. Entry quiz", "3. Reading list",
                                     "4. Interview", "5. Locked video"}));
        // Time labels: 30 s, the exam's 90 minutes, 12 reading minutes.
        QCOMPARE(Row<WMedia>("welcome")->time->text(), QString("0:30"));
        QCOMPARE(Row<WExam>("entry quiz")->time->text(), QString("1:30:00"));
        QCOMPARE(Row<WExam>("entry quiz")->duration, 90);
        QCOMPARE(Row<WText>("reading list")->time->text(), QString("12:00"));
        // 3723 seconds come out as 1:02:03.
        QCOMPARE(Row<WMedia>("locked video")->time->text(), QString("1:02:03"));
        // The page stands as the course gives it, with no local path in it:
        // the text view maps its picture names into the data folder.
        QVERIFY(Row<WText>("reading list")->page.contains("src='/img/a.png'"));
        QVERIFY(!Row<WText>("reading list")->page.contains(QDir(folder).path()));
        // Access and gates.
        QVERIFY(Row<WMedia>("welcome")->accessible);
        QVERIFY(!Row<WMedia>("welcome")->gate);
        QCOMPARE(Row<WText>("reading list")->gate, Row<WExam>("entry quiz"));
        QCOMPARE(Row<WMedia>("interview")->gate, Row<WExam>("entry quiz"));
        QVERIFY(!Row<WMedia>("locked video")->accessible);
        // A locked row is dimmed through an opacity effect.
        QVERIFY(
            qobject_cast<QGraphicsOpacityEffect *>(Row<WMedia>("locked video")->graphicsEffect()));
        // The data folder is made on opening.
        QVERIFY(QDir(folder).exists("data"));
    }

    void refusedRows_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");
        // Each row names a content row and the overlay key it must show.
        QTest::newRow("outside the licence's range") << "locked video"
                                                     << "DL Limited.";
        QTest::newRow("behind an unpassed exam") << "reading list"
                                                 << "App Exam.";
        QTest::newRow("audio behind the same exam") << "interview"
                                                    << "App Exam.";
    }
    void refusedRows() {
        OpenIntro();
        QFETCH(QString, row);
        WContent *content = Row<WContent>(row);
        // The segment header two levels up is expanded so that the row can be clicked.
        content->parentWidget()->parentWidget()->findChild<WSegHead *>()->segment->SetExpanded(
            true);
        QTest::mouseClick(content, Qt::LeftButton);
        QTRY_VERIFY(Overlay()->isVisible());
        QTEST(OverlayText(), "message");
        // A refused row never becomes current.
        QVERIFY(!win->Current());
        // Going to the exam opens it, and passing it opens the gate.
        if (content->accessible) {
            // Only the gated rows are accessible, so the locked video skips this part. Emitting
            // GoExam, as the overlay's button would, makes the gate exam current.
            emit Overlay()->GoExam();
            QCOMPARE(win->Current(), content->gate);
            content->gate->passed = true;
            // With the gate passed, opening the row directly succeeds.
            win->Open(content);
            QCOMPARE(win->Current(), content);
        }
    }

    void segmentFolding() {
        OpenIntro();
        WSegment *first = Rows<WSegment>(win->Side()->Course()->List()).first();
        // Segments start folded.
        QVERIFY(first->body->isHidden());
        QTest::mouseClick(first->head, Qt::LeftButton);
        QVERIFY(first->body->isVisible());
        QTest::mouseClick(first->head, Qt::LeftButton);
        QVERIFY(first->body->isHidden());
        // Opening a row forces its segment open and locks the header.
        WExam *exam = Row<WExam>("entry quiz");
        win->Open(exam);
        QVERIFY(first->body->isVisible());
        QTest::mouseClick(first->head, Qt::LeftButton);
        QVERIFY(first->body->isVisible());
        // A locked header is dimmed to 0.3 and ignores clicks.
        QCOMPARE(first->head->opacity->opacity(), 0.3);
        // The open row has a style sheet of its own while it is current.
        QVERIFY(!exam->styleSheet().isEmpty());
        // Leaving it unlocks the header and keeps the segment open.
        win->Stop(false, false);
        // Stop(false, false) leaves the exam, and the header takes clicks again.
        QVERIFY(first->head->clickable);
        QVERIFY(first->body->isVisible());
        QVERIFY(exam->styleSheet().isEmpty());
    }

    void contentSearch() {
        OpenIntro();
        SCourse *pane = win->Side()->Course();
        QLineEdit *field = pane->findChild<QLineEdit *>();
        // "inter" matches only the interview.
        QTest::keyClicks(field, "inter");
        QTRY_VERIFY(Row<WMedia>("welcome")->isHidden());
        const auto segments = Rows<WSegment>(pane->List());
        // A segment with no match is hidden entirely.
        QVERIFY(segments[0]->isHidden());
        QVERIFY(!segments[1]->isHidden());
        QVERIFY(!Row<WMedia>("interview")->isHidden());
        QVERIFY(segments[1]->body->isHidden()); // searching does not unfold
    }

    void mediaMenu() {
        OpenIntro();
        WMedia *video = Row<WMedia>("welcome");
        const auto entries = [&] {
            QStringList texts;
            QMenu *menu = video->MakeMenu();
            for (QAction *a : menu->actions())
                texts << a->text();
            delete menu;
            return texts;
        };
        QCOMPARE(entries(), QStringList({"Delete File"})); // the whole file is there
        QFile file(video->FilePath(false));
        // Cutting the file to 100 bytes makes it partial, so the menu offers to queue it.
        QVERIFY(file.resize(100));
        QCOMPARE(entries(), QStringList({"Add to Download List", "Delete File"}));
        // DownloadAsked carries the clip id at index 2 and the full size at index 4.
        QSignalSpy asked(win.get(), &Win::DownloadAsked);
        // The first action queues the file; the last one deletes it after confirmation.
        video->MakeMenu()->actions().first()->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0][2].toByteArray(), CourseFixture::VideoId());
        QCOMPARE(asked[0][4].toLongLong(), videoSize);
        video->MakeMenu()->actions().last()->trigger();
        // The confirmation is a dialog under the row, and its button has the same text as the
        // action.
        Answer(OpenDialogs(video).first(), "Delete File");
        QVERIFY(!QFile::exists(video->FilePath(false)));
        // With the file gone, only queueing is left.
        QCOMPARE(entries(), QStringList({"Add to Download List"}));
    }

    // The download list in the window: its button, queueing from the media
    // menu, the window hours from the settings, pausing while an item plays.
    void downloadList() {
        auto *pane = win->Side()->findChild<SDownloads *>();
        QVERIFY(pane);
        QVERIFY(pane->OffNotice()->isVisibleTo(pane)); // "dlfrom" is -1 at first
        QTest::mouseClick(win->Side()->Courses()->downloads, Qt::LeftButton);
        QTRY_VERIFY(pane->isVisible());
        // UrlSink collects the URLs the window would hand to the desktop.
        UrlSink browser;
        pane->HelpButton()->click();
        QCOMPARE(browser.opened.size(), 1);
        QVERIFY(browser.opened[0].toString().endsWith("/player/help/downloads"));
        QTest::mouseClick(pane->Back(), Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Courses()->isVisible());

        // As the settings pane does: the field, then the stored key.
        Settings &settings = Settings::Instance();
        settings.dlfrom = 1;
        settings.SaveNumber("dlfrom", 1);
        settings.dltill = 5;
        settings.SaveNumber("dltill", 5);
        // Hours 1 to 5 switch the download window on: the off notice goes away, the pause button
        // shows and the window timer runs.
        QVERIFY(!pane->OffNotice()->isVisibleTo(pane));
        QVERIFY(pane->PauseButton()->isVisibleTo(pane));
        QVERIFY(pane->WindowTimer()->isActive());

        OpenIntro();
        WMedia *video = Row<WMedia>("welcome");
        QFile file(video->FilePath(false));
        QVERIFY(file.resize(100));
        // Queues the partial file through the first menu action.
        video->MakeMenu()->actions().first()->trigger();
        QCOMPARE(pane->Rows().size(), 1);
        const DownloadRow queued = pane->Rows()[0]->Row();
        QCOMPARE(queued.mid, CourseFixture::VideoId());
        QCOMPARE(queued.cid, CourseFixture::Cid());
        QCOMPARE(queued.size, videoSize);
        // The queued row carries the clip id, the course id, the full size and the entry's name.
        QCOMPARE(queued.name, video->Entry().name);
        // Said where the learner acted: a notice over the side bar, which
        // shows the course, not the list.
        WToast *notice = WToast::Of(win->Side());
        QVERIFY(notice && notice->isVisible());
        QVERIFY(notice->text().contains(video->Entry().name));
        // The notice lies entirely inside the side bar.
        QVERIFY(win->Side()->rect().contains(notice->geometry()));
        // The partial file is removed again.
        QVERIFY(file.resize(0) && file.remove());

        QVERIFY(!pane->Held());
        Row<WExam>("entry quiz")->passed = true; // the interview's prerequisite
        win->Open(Row<WMedia>("interview"));
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
        // The list is held while an item plays, and Stop releases it without pausing the list.
        QVERIFY(pane->Held());
        win->Stop(false, false);
        QVERIFY(!pane->Held());
        QVERIFY(!pane->Paused());

        // Setting dlfrom back to -1 switches the window off again, and the pause button goes with
        // it.
        settings.dlfrom = -1;
        settings.SaveNumber("dlfrom", -1);
        QVERIFY(pane->OffNotice()->isVisibleTo(pane));
        QVERIFY(!pane->PauseButton()->isVisibleTo(pane));
    }

    // The storage folder may be the user's own: only the course's files go.
    void deleteCourseFiles() {
        // A file that never belonged to the course.
        QFile foreign(QDir(folder).filePath("my notes.txt"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.close();
        QVERIFY(QDir(folder).mkpath("data"));
        WCourse *intro = CourseRow("intro course");
        // Action 4 of the course menu asks to delete the course's files.
        intro->MakeMenu()->actions().at(4)->trigger();
        WDialog *dialog = OpenDialogs(intro).first();
        QVERIFY(DialogText(dialog).contains("Delete intro course Files?"));
        Answer(dialog, "Delete Files");
        // The clip files and the data folder go; the foreign file and the course row stay.
        QVERIFY(!QFile::exists(QDir(folder).filePath(CourseFixture::VideoId().toHex() + ".kavo")));
        QVERIFY(!QDir(folder).exists("data"));
        QVERIFY(foreign.exists());
        QVERIFY(CourseRow("intro course")); // the course stays listed
    }

    void showStorageOpensLocalFolder() {
        UrlSink sink;
        // Action 2 hands the local storage folder to the desktop.
        CourseRow("intro course")->MakeMenu()->actions().at(2)->trigger();
        QCOMPARE(sink.opened.size(), 1);
        QCOMPARE(sink.opened[0], QUrl::fromLocalFile(folder));
        // Action 0 opens a web address ending in the fixed path checked below.
        CourseRow("intro course")->MakeMenu()->actions().at(0)->trigger();
        QVERIFY(sink.opened[1].toString().endsWith(
            "/aaaaaaaaaaaaaaaaaaaaaaaa/0102030405060708090a0b0c"));
    }

    void deleteCourse() {
        WCourse *intro = CourseRow("intro course");
        // Action 5 removes the course from the list after confirmation.
        intro->MakeMenu()->actions().at(5)->trigger();
        Answer(OpenDialogs(intro).first(), "Delete Course");
        QTRY_COMPARE(win->Side()->Courses()->findChildren<WCourse *>().size(), 1);
        // The files on disk stay behind.
        QVERIFY(QFile::exists(QDir(folder).filePath(CourseFixture::VideoId().toHex() + ".kavo")));
    }

    // Watched intervals: (0, 100) closed by a seek to 300, (300, 312) by
    // leaving; a seek after less than 6 seconds records nothing.
    void watchedIntervals() {
        WMedia *video = nullptr;
        PlayVideo(&video);
        // Pauses, so that only the made-up reports below move the position.
        win->Play(0);
        // Paused, the engine decodes only until its queue is full; then the
        // reports of the real playback have settled before the made ones.
        Decoder *decoder = win->Engine();
        // Full means the paused decoder has stopped filling its queue.
        QTRY_VERIFY_WITH_TIMEOUT(decoder->Clock().Full(), 15000);
        // Each report gives a position and whether playback runs; the sequence traces the
        // intervals described above.
        emit decoder->Playing(0, true);
        emit decoder->Playing(100, false);
        emit decoder->Playing(300, true);
        emit decoder->Playing(305, true);
        emit decoder->Playing(312, false);
        // Waits until the last made-up report has been handled.
        QTRY_COMPARE(win->LastPosition(), 312);
        // Stopping queues one report for the whole play.
        win->Stop(false, false);
        const auto bodies = Uploads();
        QCOMPARE(bodies.size(), 1);
        QByteArray expected;
        // Built field by field and compared as hex, so a mismatch shows where the bytes differ.
        expected += char(110);
        expected += char(1);
        expected += CourseFixture::Did() + CourseFixture::Lid() + CourseFixture::Cid();
        expected += CourseFixture::VideoId();
        // Each number goes in as two bytes, high byte first.
        for (qint16 v : {0, 20, 61, 62}) {
            char b[2];
            qToBigEndian(v, b);
            expected.append(b, 2);
        }
        QCOMPARE(bodies[0].toHex(), expected.toHex());
        // Key 0 in metas holds the last position: 312 after the made-up reports.
        QSqlQuery q("SELECT num FROM metas WHERE key = 0");
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 312);
    }

    // Closing stores the position, queues the report for the next start and
    // saves the rate and the volume.
    void closeSequence() {
        Settings::Instance().pratea = true;
        win->Main()->Foot()->rate->SetValue(25, false); // 3x: the test needs seconds of play
        // The gain is set the same way as the rate.
        win->Main()->Foot()->gain->SetValue(37, false);
        PlayVideo();
        // Eight seconds of play before closing.
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 8, 15000);
        win->close();
        QVERIFY(!win->isVisible());
        // Closing stops the decoder thread.
        QVERIFY(!win->Engine()->isRunning());
        QCOMPARE(Stored("prate"), QByteArray("25"));
        QCOMPARE(Stored("pgain"), QByteArray("37"));
        QSqlQuery q("SELECT num FROM metas WHERE key = 0");
        QVERIFY(q.next());
        QVERIFY(q.value(0).toInt() >= 8);
        QCOMPARE(Uploads().size(), 1);
        // Skips the first 2 + 16 + 24 = 42 bytes of the body; the 12 bytes after them must be the
        // clip id.
        QCOMPARE(Uploads()[0].mid(2 + 16 + 24, 12), CourseFixture::VideoId());
    }

    void rateWarningOnce() {
        WRate *rate = win->Main()->Foot()->rate;
        rate->SetValue(6, false);
        // 6 shows as 1.1x and 25 as 3x: each step above 5 adds one tenth.
        QCOMPARE(rate->Label()->text(), QString("1.1x"));
        // Nothing plays yet: the warning waits for an item to start.
        QVERIFY(OpenDialogs(win.get()).isEmpty());
        PlayVideo();
        // The warning opens when play starts.
        auto dialogs = OpenDialogs(win.get());
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(DialogText(dialogs[0]).contains("Rate Computation."));
        // Acknowledging stores "pratea" as 1 and silences later rate changes.
        Answer(dialogs[0], "Understand");
        QTRY_VERIFY(OpenDialogs(win.get()).isEmpty());
        rate->SetValue(15, false);
        QVERIFY(OpenDialogs(win.get()).isEmpty());
        QCOMPARE(Stored("pratea"), QByteArray("1"));
        // A new start with a raised rate stays quiet as well.
        win->close();
        win.reset();
        Settings::Install(new Settings);
        // A fresh Settings reads back the stored rate 15 and the acknowledgement.
        win = std::make_unique<Win>();
        QCOMPARE(win->Main()->Foot()->rate->Slider()->value(), 15);
        QVERIFY(OpenDialogs(win.get()).isEmpty());
    }

    void rateWarningAtStart() {
        // A raised rate never acknowledged warns when the first item
        // starts, not while the window opens with nothing playing.
        win->close();
        win.reset();
        // Saved through the old settings; the new Settings then reads it as a raised rate that was
        // never acknowledged.
        Settings::Instance().SaveNumber("prate", 10);
        Settings::Install(new Settings);
        win = std::make_unique<Win>();
        QVERIFY(OpenDialogs(win.get()).isEmpty());
        PlayVideo();
        // The warning opens with the first item.
        QCOMPARE(OpenDialogs(win.get()).size(), 1);
    }

    void keys() {
        PlayVideo();
        // Space toggles play.
        QTest::keyClick(win.get(), Qt::Key_Space);
        QVERIFY(!win->Playing());
        QTest::keyClick(win.get(), Qt::Key_Space);
        QVERIFY(win->Playing());
        const int volume = Settings::Instance().pgain;
        // Up and Down move the volume by 1.
        QTest::keyClick(win.get(), Qt::Key_Up);
        QCOMPARE(int(Settings::Instance().pgain), volume + 1);
        // Each key says what it did over the picture.
        QLabel *shown = win->Main()->Osd();
        QVERIFY(shown->isVisible());
        QCOMPARE(shown->text(), QString("Volume %1%").arg(volume + 1));
        QTest::keyClick(win.get(), Qt::Key_Down);
        QCOMPARE(int(Settings::Instance().pgain), volume);
        QCOMPARE(shown->text(), QString("Volume %1%").arg(volume));
        // Marked as acknowledged, so the rate keys change the rate without the warning dialog.
        Settings::Instance().pratea = true;
        // ] raises the rate to 6, and [ lowers it back to 5.
        QTest::keyClick(win.get(), Qt::Key_BracketRight);
        QCOMPARE(int(Settings::Instance().prate), 6);
        QCOMPARE(shown->text(), QString("Speed 1.1x"));
        QTest::keyClick(win.get(), Qt::Key_BracketLeft);
        QCOMPARE(int(Settings::Instance().prate), 5);
        // Forward: a seek report arrives and the interval so far is closed.
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 7, 15000);
        const int before = win->LastPosition();
        // Right seeks 10 seconds forward. The overlay shows the target over the length; from 7
        // seconds that is "0:17 / 0:30".
        QTest::keyClick(win.get(), Qt::Key_Right);
        QCOMPARE(shown->text(), QTime(0, 0).addSecs(before + 10).toString("m:ss") + " / 0:30");
        // Allows one second short of the target.
        QTRY_VERIFY(win->LastPosition() >= before + 9);
        QTRY_VERIFY_WITH_TIMEOUT(shown->isHidden(), 5000);
        // The seek closed the interval that began at 0.
        QCOMPARE(win->Watched().size(), 1);
        QCOMPARE(int(win->Watched()[0].first), 0);

        // Escape outside full screen changes nothing.
        QTest::keyClick(win.get(), Qt::Key_Escape);
        QVERIFY(!win->isFullScreen());
        QTest::keyClick(win.get(), Qt::Key_Return);
        QTRY_VERIFY(win->isFullScreen());
        QTest::keyClick(win.get(), Qt::Key_Escape);
        QTRY_VERIFY(!win->isFullScreen());
    }

    // A click on the seek bar while paused moves the picture and the time
    // there and stays paused; playing goes on from the new place.
    void seekBarWhilePaused() {
        PlayVideo();
        QTest::keyClick(win.get(), Qt::Key_Space);
        QVERIFY(!win->Playing());
        WFoot *foot = win->Main()->Foot();
        WSlider *seek = foot->seek;
        // Available gives the share of the file on disk.
        QTRY_VERIFY(seek->Available() > 0.9); // the whole file is on disk
        QVERIFY(seek->isVisible());
        int paints = 0;
        // Counts painted frames; a seek while paused must still paint.
        connect(win->Playback(), &PlaybackSession::Paint, this, [&paints] { ++paints; });
        const int target = seek->maximum() * 7 / 10; // 21 of 30 seconds
        // The pixel for the target value, at mid height.
        const QPoint at(QStyle::sliderPositionFromValue(seek->minimum(), seek->maximum(), target,
                                                        seek->width()),
                        seek->height() / 2);
        QTest::mouseClick(seek, Qt::LeftButton, Qt::NoModifier, at);
        // Within 2 seconds of the target.
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(win->LastPosition() - target) <= 2, 15000);
        QTRY_VERIFY_WITH_TIMEOUT(paints > 0, 15000);
        QVERIFY(!win->Playing());
        // The time label starts with the position in seconds, then "/".
        QVERIFY2(foot->time->text().startsWith(QString::number(win->LastPosition()) + "/"),
                 qPrintable(foot->time->text()));
        QVERIFY(qAbs(seek->value() - target) <= 2);
        // Playing again starts from there, not from where it was paused.
        QTest::keyClick(win.get(), Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() > target, 15000);
        // At most a few seconds of play since the new start.
        QVERIFY(win->LastPosition() <= target + 5);
    }

    void mouseOnPlayer() {
        PlayVideo();
        QWidget *area = win->Main();
        // A double click toggles play.
        QTest::mouseDClick(area, Qt::LeftButton);
        QVERIFY(!win->Playing());
        QTest::mouseDClick(area, Qt::LeftButton);
        QVERIFY(win->Playing());
        const int volume = Settings::Instance().pgain;
        // 120 eighths of a degree is one wheel notch up, which raises the volume by 1.
        QWheelEvent up(QPointF(50, 50), QPointF(area->mapToGlobal(QPoint(50, 50))), QPoint(),
                       QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area, &up);
        QCOMPARE(int(Settings::Instance().pgain), volume + 1);
        // The middle button toggles full screen.
        QTest::mouseClick(area, Qt::MiddleButton);
        QTRY_VERIFY(win->isFullScreen());
        QTest::mouseClick(area, Qt::MiddleButton);
        QTRY_VERIFY(!win->isFullScreen());
    }

    // With "ppause" the item pauses when the window loses focus and goes on
    // when it comes back; without it focus changes nothing.
    void pauseWithFocus() {
        PlayVideo();
        QEvent deactivate(QEvent::WindowDeactivate), activate(QEvent::WindowActivate);
        // ppause is set only after PlayVideo, so the start of play is not affected.
        Settings::Instance().ppause = true;
        QApplication::sendEvent(win.get(), &deactivate);
        QVERIFY(!win->Playing());
        QApplication::sendEvent(win.get(), &activate);
        QVERIFY(win->Playing());
        Settings::Instance().ppause = false;
        QApplication::sendEvent(win.get(), &deactivate);
        QVERIFY(win->Playing());
    }

    void mediaKeyOverMpris() {
        PlayVideo();
        const auto call = [](const QString &method) {
            // Called on the private bus, using the MPRIS player interface.
            QDBusMessage m = QDBusMessage::createMethodCall(
                "org.mpris.MediaPlayer2.orvella", "/org/mpris/MediaPlayer2",
                "org.mpris.MediaPlayer2.Player", method);
            // Sent without waiting; QTRY then runs events until the state changes.
            Bus().asyncCall(m);
        };
        call("PlayPause");
        QTRY_VERIFY(!win->Playing());
        const auto status = [] {
            QDBusMessage get = QDBusMessage::createMethodCall(
                "org.mpris.MediaPlayer2.orvella", "/org/mpris/MediaPlayer2",
                "org.freedesktop.DBus.Properties", "Get");
            // Asks for the Player interface's PlaybackStatus through the standard Properties
            // interface.
            get << "org.mpris.MediaPlayer2.Player"
                << "PlaybackStatus";
            // Events run until the reply has arrived.
            QDBusPendingCall pending = Bus().asyncCall(get);
            (void)QTest::qWaitFor([&] { return pending.isFinished(); });
            // The value comes wrapped in a QDBusVariant and is unwrapped to its text.
            return pending.reply().arguments().value(0).value<QDBusVariant>().variant().toString();
        };
        QCOMPARE(status(), QString("Paused"));
        call("PlayPause");
        QTRY_VERIFY(win->Playing());
        QCOMPARE(status(), QString("Playing"));
        // The window must be active once play resumes over the bus.
        QTRY_VERIFY(win->isActiveWindow());
    }

    // While a video plays the system and the screen stay awake; while audio
    // plays only the system; paused or stopped, nothing is held.
    void keepAwake() {
        WMedia *video = nullptr;
        PlayVideo(&video);
        // A playing video holds one cookie on each service.
        QTRY_COMPARE(power.held.size(), 1);
        QTRY_COMPARE(screen.held.size(), 1);
        // Play(0) pauses and Play(1) plays.
        win->Play(0);
        QTRY_VERIFY(power.held.isEmpty());
        QTRY_VERIFY(screen.held.isEmpty());
        win->Play(1);
        // Resuming takes the screen again.
        QTRY_COMPARE(screen.held.size(), 1);

        Row<WExam>("entry quiz")->passed = true;
        // The interview is audio; its gate is passed first.
        win->Open(Row<WMedia>("interview"));
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
        // Audio keeps the system awake but not the screen.
        QTRY_VERIFY(screen.held.isEmpty());
        QTRY_COMPARE(power.held.size(), 1);
        win->Stop(false, false);
        QTRY_VERIFY(power.held.isEmpty());
    }

    void alwaysOnTop() {
        // The pin button toggles the stays-on-top hint.
        QTest::mouseClick(win->Main()->Head()->pin, Qt::LeftButton);
        QVERIFY(win->OnTop());
        QVERIFY(win->windowHandle()->flags() & Qt::WindowStaysOnTopHint);
        // Changing the flags of a shown widget hides it in Qt, so the window must be shown again.
        QVERIFY(win->isVisible());
        QTest::mouseClick(win->Main()->Head()->pin, Qt::LeftButton);
        QVERIFY(!(win->windowHandle()->flags() & Qt::WindowStaysOnTopHint));
    }

    void closeCourseReturnsToList() {
        OpenIntro();
        QTest::mouseClick(win->Side()->Course()->Back(), Qt::LeftButton);
        QTRY_VERIFY(win->Side()->Courses()->isVisible());
        QVERIFY(!win->CourseOpen());
        // The list was rebuilt with the opened course stamped newest.
        QCOMPARE(win->Side()->Courses()->findChildren<WCourse *>().first()->searchName,
                 QString("intro course"));
    }

    // The gate refuses with code 5 until the exam is passed through its
    // view; the result is queued before the pass shows, the pass is kept in
    // the user record, and the gated page opens.
    void examGateOpensAfterPass() {
        OpenIntro();
        WText *page = Row<WText>("reading list");
        win->Open(page);
        QTRY_VERIFY(Overlay()->isVisible());
        QCOMPARE(OverlayText(), QString("App Exam."));
        emit Overlay()->GoExam();
        WExam *exam = Row<WExam>("entry quiz");
        QCOMPARE(win->Current(), exam);
        MExam *view = win->Main()->Exam();
        QTRY_VERIFY(view->isVisible());
        int queuedWhenShown = -1;
        // Records how many reports are queued at the moment the runner turns Passed.
        connect(view->Runner(), &ExamRunner::Changed, view, [&] {
            if (view->Runner()->GetState() == ExamRunner::Passed && queuedWhenShown < 0)
                queuedWhenShown = Uploads().size();
        });
        QTest::mouseClick(view->StartButton(), Qt::LeftButton);
        QVERIFY(exam->active);
        QVERIFY(view->TimeLabel()->isVisible());
        // Clicks button 0 of each question.
        for (WQuestion *question : view->Questions())
            QTest::mouseClick(question->group->button(0), Qt::LeftButton);
        QTest::mouseClick(view->EndButton(), Qt::LeftButton);
        QVERIFY(!exam->active);
        QVERIFY(exam->passed);
        // One report was already queued when the pass showed.
        QCOMPARE(queuedWhenShown, 1);
        const QByteArray body = Uploads().value(0);
        QCOMPARE(quint8(body.at(0)), quint8(111));
        // The body must end with these fixed bytes.
        QVERIFY(body.endsWith(QByteArray::fromHex("e3e3e3e3e3e3e3e3e3e3e3e302"
                                                  "f1f1f1f1f1f1f1f1f1f1f1f100"
                                                  "f2f2f2f2f2f2f2f2f2f2f2f200")));
        // The pass is kept in the licence's user JSON under "exams" as the exam id in hex, and
        // "limit" stays in place.
        QSqlQuery user("SELECT user FROM licenses WHERE lid = ?");
        user.addBindValue(CourseFixture::Lid());
        QVERIFY(user.exec() && user.next());
        const QJsonObject record = QJsonDocument::fromJson(user.value(0).toByteArray()).object();
        QVERIFY(record.value("exams").toArray().contains("e3e3e3e3e3e3e3e3e3e3e3e3"));
        QVERIFY(record.contains("limit"));
        // Opening now succeeds, and the text view shows the page.
        win->Open(page);
        QCOMPARE(win->Current(), page);
        QVERIFY(win->Main()->Text()->isVisible());
        QVERIFY(win->Main()->Text()->toPlainText().contains("See"));
        QVERIFY(!Overlay()->isVisible());
    }

    // Opening a page stops the lesson; when it was playing, a notice says
    // so over the page. A lesson already paused stops without one.
    void pageStopsLesson_data() {
        QTest::addColumn<bool>("playingBefore");
        QTest::newRow("playing") << true;
        QTest::newRow("paused") << false;
    }
    void pageStopsLesson() {
        QFETCH(bool, playingBefore);
        WMedia *video = nullptr;
        PlayVideo(&video);
        if (!playingBefore) {
            // In the paused case, play is paused first.
            win->Play(0);
            QVERIFY(!win->Playing());
        }
        WText *page = Row<WText>("reading list");
        page->gate->passed = true; // the entry quiz was passed before
        win->Open(page);
        QCOMPARE(win->Current(), page);
        QVERIFY(win->Main()->Text()->isVisible());
        QVERIFY(!win->Playing());
        QLabel *notice = win->Main()->Notice();
        // The notice shows only when playback was running.
        QCOMPARE(notice->isVisible(), playingBefore);
        if (playingBefore) {
            QCOMPARE(notice->text(), QString("Page Stops Playback."));
            // Over the page, below the window's own buttons.
            QVERIFY(win->Main()->Text()->geometry().contains(notice->geometry()));
            // Below the head bar.
            QVERIFY(notice->y() >= win->Main()->Head()->height());
        }
        // The lesson stopped with its position kept for the next play.
        QTRY_VERIFY(!win->Main()->Foot()->isVisible());
        // A position row exists after the stop.
        QSqlQuery q("SELECT num FROM metas WHERE key = 0");
        QVERIFY(q.next());
    }

    void examActiveKeepsWindowOpen() {
        OpenIntro();
        WExam *exam = Row<WExam>("entry quiz");
        win->Open(exam);
        // While the exam is marked active, close is refused.
        exam->active = true;
        win->close();
        QVERIFY(win->isVisible());
        QCOMPARE(OpenDialogs(win.get()).size(), 1);
        QVERIFY(DialogText(OpenDialogs(win.get())[0]).contains("Exam Active."));
        // Reset so that cleanup can close the window.
        exam->active = false;
    }

    void dbErrorOffersReset() {
        QSqlQuery q;
        // Without the table, the next reload fails.
        q.exec("DROP TABLE courses");
        QVERIFY(!win->Side()->Courses()->Reload());
        auto dialogs = OpenDialogs(win.get());
        QCOMPARE(dialogs.size(), 1);
        QVERIFY(DialogText(dialogs[0]).contains("DB 2 Error."));
        // The dialog carries the driver's own error text.
        QVERIFY(DialogText(dialogs[0]).contains("no such table"));
    }
};

int main(int argc, char **argv) {
    // A private session bus of our own, so that the media controls and the
    // inhibit services are the test's and nobody else's.
    if (qEnvironmentVariableIsEmpty("ORVELLA_PRIVATE_BUS")) {
        // The variable marks the second run, so the re-run does not start yet another session.
        qputenv("ORVELLA_PRIVATE_BUS", "1");
        // Builds the arguments for dbus-run-session: "--" followed by this program's own argv,
        // ending in null as execvp needs.
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        // On success execvp does not return, and the test runs again inside the new session.
        execvp("dbus-run-session", args.data());
        // Reached only when execvp failed.
        qWarning("dbus-run-session is missing; using the session bus as it is");
    }
    int status;
    {
        // The application lives in this block, so it is gone before LeaveProcess runs.
        QApplication app(argc, argv);
        // Sets up the application as the program itself does, before any window exists.
        Startup::SetUpApplication(app);
        TestWin test;
        status = QTest::qExec(&test, argc, argv);
    }
    // The test's status is handed on here.
    SoundOutput::LeaveProcess(status);
}

#include "test_win.moc"
