// The main window driven by the keyboard alone, on a real store with real
// clips: every key goes to whatever holds the focus, as typing would.

#include "Access.h"
#include "BButton.h"
#include "BuildProfile.h"
#include "CourseFixture.h"
#include "PlaybackSession.h"
#include "ProgressStore.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WContent.h"
#include "WCourse.h"
#include "WHead.h"
#include "WKeys.h"
#include "WMain.h"
#include "WMedia.h"
#include "WSegHead.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QLabel>
#include <QSqlDatabase>
#include <QtTest>
#include <memory>
#include <unistd.h>

class TestKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<Win> win;
    QTemporaryDir clips;
    qint64 videoSize = 0, audioSize = 0;

    // A key typed by the user, delivered as the window system delivers it:
    // to the window that has the input focus, through the shortcut override
    // and the window's own choice of the widget that gets it, so that a
    // widget or filter that swallows a key on the way fails here too.
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString &text = {}) {
        QWindow *to = QGuiApplication::focusWindow();
        if (!to) to = win->windowHandle();
        QTest::sendKeyEvent(QTest::Press, to, Qt::Key(key), text, mods);
        QTest::sendKeyEvent(QTest::Release, to, Qt::Key(key), text, mods);
    }
    // Tabs until the focus is on a widget that matches; false after limit.
    template <class F> bool TabTo(F matches, int limit = 60) {
        for (int i = 0; i < limit; ++i) {
            Press(Qt::Key_Tab);
            if (matches(QApplication::focusWidget())) return true;
        }
        return false;
    }
    template <class T> T *Focused() { return qobject_cast<T *>(QApplication::focusWidget()); }

private slots:
    void initTestCase() {
        QVERIFY(CourseFixture::MakeClips(clips.path(), &videoSize, &audioSize));
        Service::SetEndpoint("127.0.0.1:9");
    }

    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        const QString folder = QDir(data->path()).filePath("courses/intro");
        QVERIFY(QDir().mkpath(folder));
        for (const QByteArray &id : {CourseFixture::VideoId(), CourseFixture::AudioId()}) {
            const QString name = id.toHex() + ".kavo";
            QVERIFY(QFile::copy(QDir(clips.path()).filePath(name), QDir(folder).filePath(name)));
        }
        QVERIFY(CourseFixture::Seed(folder, videoSize, audioSize));
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        win = std::make_unique<Win>();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.get()));
    }

    void cleanup() {
        win->close();
        win.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    // From a fresh start, Tab reaches the window buttons, the course cards
    // and the list's header buttons; nothing keeps the focus to itself.
    void tabVisitsEveryPart() {
        QSet<QWidget *> seen;
        for (int i = 0; i < 40; ++i) {
            Press(Qt::Key_Tab);
            if (QWidget *f = QApplication::focusWidget()) seen << f;
        }
        WHead *head = win->Main()->Head();
        QVERIFY(seen.contains(head->close));
        QVERIFY(seen.contains(head->pin));
        int cards = 0, headerButtons = 0;
        for (QWidget *w : seen) {
            cards += qobject_cast<WCourse *>(w) != nullptr;
            headerButtons += qobject_cast<BButton *>(w) && win->Side()->Courses()->isAncestorOf(w);
        }
        QCOMPARE(cards, 2);
        QVERIFY2(headerButtons >= 4, qPrintable(QString::number(headerButtons)));
        // Shift+Tab walks back the same way.
        QWidget *at = QApplication::focusWidget();
        Press(Qt::Key_Tab);
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), at);
    }

    // Tab to the course, Enter, arrows to the lesson, Enter: it plays. Then
    // Escape goes back to the course list with the focus on a card.
    void openLessonWithKeysOnly() {
        QVERIFY(TabTo([](QWidget *w) { return qobject_cast<WCourse *>(w) != nullptr; }));
        // Down moves between the cards in the order they are shown.
        while (Focused<WCourse>()->searchName != "intro course") {
            QWidget *was = QApplication::focusWidget();
            Press(Qt::Key_Down);
            QVERIFY(QApplication::focusWidget() != was);
        }
        Press(Qt::Key_Return);
        QTRY_VERIFY(win->Side()->Course()->isVisible());
        // The focus follows into the contents: the first segment's header.
        QTRY_VERIFY(Focused<WSegHead>() != nullptr);
        Press(Qt::Key_Return); // unfolds the segment
        Press(Qt::Key_Down);
        WMedia *lesson = Focused<WMedia>();
        QVERIFY(lesson);
        QCOMPARE(lesson->searchName, QString("welcome"));
        Press(Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
        QCOMPARE(win->Current(), lesson);
        // The player keeps its keys while a row has the focus.
        Press(Qt::Key_Space);
        QVERIFY(!win->Playing());
        Press(Qt::Key_Space);
        QVERIFY(win->Playing());
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= 1, 15000);
        const int before = win->LastPosition();
        Press(Qt::Key_Right);
        QTRY_VERIFY_WITH_TIMEOUT(win->LastPosition() >= before + 9, 15000);
        QCOMPARE(QApplication::focusWidget(), lesson);

        Press(Qt::Key_Escape);
        QTRY_VERIFY(!win->CourseOpen());
        QTRY_VERIFY(win->Side()->Courses()->isVisible());
        QTRY_VERIFY(Focused<WCourse>() != nullptr);
    }

    // A course's "Continue" is a button of its own: Tab reaches it after
    // its card, the accent frame goes round it, a screen reader hears a
    // button with the item's name, and Enter goes on at the kept place.
    void continueByKeyboard() {
        QVERIFY(ProgressStore::SaveLast(CourseFixture::Lid(), CourseFixture::Cid(),
                                        CourseFixture::VideoId()));
        QVERIFY(ProgressStore::SavePosition(CourseFixture::VideoId(), 14));
        QVERIFY(win->Side()->Courses()->Reload());
        QWidget *button = nullptr;
        QVERIFY(TabTo([&button](QWidget *w) {
            auto *card = w ? qobject_cast<WCourse *>(w->parentWidget()) : nullptr;
            if (card && card->continueRow == w) button = w;
            return button != nullptr;
        }));
        auto *card = static_cast<WCourse *>(button->parentWidget());
        QCOMPARE(card->searchName, QString("intro course"));
        QWidget *ring = FocusRing::Instance()->Ring();
        QTRY_VERIFY(ring->isVisible());
        QCOMPARE(ring->geometry(), button->geometry());
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        const QString name = face->text(QAccessible::Name);
        QVERIFY2(name.contains("Continue") && name.contains("Welcome"), qPrintable(name));
        // Back and forth: Shift+Tab lands on its card, Tab on the button.
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), card);
        Press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), button);

        QSignalSpy positions(win->Playback(), &PlaybackSession::PositionChanged);
        Press(Qt::Key_Return);
        QTRY_VERIFY(win->Side()->Course()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(win->Playing(), 15000);
        QVERIFY(win->Current());
        QCOMPARE(win->Current()->id, CourseFixture::VideoId());
        // From the kept place, not from the start.
        const auto firstMoved = [&positions] {
            for (const QList<QVariant> &args : positions)
                if (args.at(0).toInt() > 0) return args.at(0).toInt();
            return 0;
        };
        QTRY_VERIFY_WITH_TIMEOUT(firstMoved() > 0, 15000);
        QVERIFY2(firstMoved() >= 13, qPrintable(QString::number(firstMoved())));
    }

    // The list of keys opens with F1 and with ?, lists the player's and the
    // lists' keys, and Escape closes it, giving the focus back.
    void shortcutList_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("F1") << int(Qt::Key_F1) << QString();
        QTest::newRow("?") << int(Qt::Key_Question) << QString("?");
        QTest::newRow("Persian ?") << 0x061F << QString(QChar(0x061F));
    }
    void shortcutList() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QVERIFY(TabTo([](QWidget *w) { return qobject_cast<WCourse *>(w) != nullptr; }));
        QWidget *before = QApplication::focusWidget();
        WKeys *keys = win->Keys();
        QVERIFY(!keys->isVisible());
        Press(key, Qt::NoModifier, text);
        QTRY_VERIFY(keys->isVisible());
        QCOMPARE(keys->geometry(), win->rect());
        QVERIFY(keys->isAncestorOf(QApplication::focusWidget()));
        const QString all = keys->Lines().join('\n');
        for (const char *line :
             {"Space: Play or pause", "Enter: Full screen on or off", "Esc: Close this list",
              "Tab: Next control", "]: Faster", "F1 / ?: This list of keys"})
            QVERIFY2(all.contains(line), line);
        // Every line is on the screen, not only in the list.
        int shown = 0;
        for (QLabel *label : keys->findChildren<QLabel *>())
            shown += label->isVisibleTo(keys) && !label->text().isEmpty();
        QVERIFY(shown >= keys->Lines().size());
        Press(Qt::Key_Escape);
        QVERIFY(!keys->isVisible());
        QCOMPARE(QApplication::focusWidget(), before);
    }

    // The focus shows as a frame in the accent colour around a button and a
    // row, and nowhere once the focus has gone.
    void focusFrame() {
        const QColor accent(BuildProfile::accentColor);
        const auto framed = [&](QWidget *target) {
            QWidget *ring = FocusRing::Instance()->Ring();
            if (!ring || !ring->isVisible() || ring->geometry() != target->geometry()) return false;
            const QImage shot = target->window()->grab().toImage();
            const QPoint corner = ring->mapTo(target->window(), QPoint(ring->width() / 2, 1));
            const QColor seen = shot.pixelColor(corner * shot.devicePixelRatio());
            return qAbs(seen.red() - accent.red()) < 40 &&
                   qAbs(seen.green() - accent.green()) < 40 &&
                   qAbs(seen.blue() - accent.blue()) < 40;
        };
        QVERIFY(TabTo([](QWidget *w) { return qobject_cast<BButton *>(w) != nullptr; }));
        QVERIFY(framed(QApplication::focusWidget()));
        QVERIFY(TabTo([](QWidget *w) { return qobject_cast<WCourse *>(w) != nullptr; }));
        QWidget *card = QApplication::focusWidget();
        QVERIFY(framed(card));
        // The same place without the focus shows no accent.
        const QImage focused = win->grab().toImage();
        win->setFocus();
        QTRY_VERIFY(!FocusRing::Instance()->Ring()->isVisible());
        QVERIFY(win->grab().toImage() != focused);
    }
};

int main(int argc, char **argv) {
    // A bus of its own: the media-player name must not meet another test's.
    if (qEnvironmentVariableIsEmpty("ORVELLA_PRIVATE_BUS")) {
        qputenv("ORVELLA_PRIVATE_BUS", "1");
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
    }
    int status;
    {
        QApplication app(argc, argv);
        Startup::SetUpApplication(app);
        TestKeyboard test;
        status = QTest::qExec(&test, argc, argv);
    }
    SoundOutput::LeaveProcess(status);
}

#include "test_keyboard.moc"
