// The settings pane inside the real main window on a real store: how it is
// reached, the restart into a new language and the reset of the store.

#include "AudioPipeline.h"
#include "BButton.h"
#include "CourseStore.h"
#include "PlaybackSession.h"
#include "Relaunch.h"
#include "ReportQueue.h"
#include "SCourses.h"
#include "SSettings.h"
#include "Service.h"
#include "Settings.h"
#include "SoundOutput.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDialog.h"
#include "WSide.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {
QList<WDialog *> OpenDialogs() {
    QList<WDialog *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<WDialog *>(w); d && d->isVisible()) open << d;
    return open;
}

void Answer(WDialog *dialog, const QString &button) {
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + button));
}

int Count(const char *sql) {
    QSqlQuery q(sql);
    return q.next() ? q.value(0).toInt() : -1;
}

struct Start {
    QString program;
    QStringList arguments;
};
} // namespace

class TestSettingsWiring : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<Win> win;
    QList<Start> starts;

    SSettings *Pane() { return win->findChild<SSettings *>(); }

    // The pane as the user reaches it: by the course list's button.
    SSettings *OpenPane() {
        QTest::mouseClick(win->Side()->Courses()->settings, Qt::LeftButton);
        SSettings *pane = Pane();
        if (pane) QScroller::ungrabGesture(pane->Scroll()->viewport());
        return pane;
    }

private slots:
    void initTestCase() {
        // No course service here: its requests fail at once.
        Service::SetEndpoint("127.0.0.1:9");
        Relaunch::SetArguments({"-platform", "offscreen"});
        Relaunch::SetStarter([this](const QString &program, const QStringList &arguments) {
            starts << Start{program, arguments};
            return true;
        });
    }
    void init() {
        starts.clear();
        Relaunch::Cancel();
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        QSqlQuery q;
        QVERIFY(q.exec("INSERT INTO courses (lid, cid, info, path, last) VALUES "
                       "(x'01', x'02', '{\"name\":\"Intro\"}', '/tmp', 1)"));
        QVERIFY(q.exec("INSERT INTO configs (key, val) VALUES ('plang', 'English')"));
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        win = std::make_unique<Win>();
        QVERIFY(QTest::qWaitForWindowExposed(win.get()));
    }
    void cleanup() {
        for (WDialog *d : OpenDialogs())
            delete d;
        win.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    void buttonAndBack() {
        SCourses *courses = win->Side()->Courses();
        QTRY_VERIFY(courses->isVisible());
        SSettings *pane = OpenPane();
        QVERIFY(pane);
        QVERIFY(pane->isVisible());
        QVERIFY(!courses->isVisible());
        QTest::mouseClick(pane->Back(), Qt::LeftButton);
        QVERIFY(!pane->isVisible());
        QTRY_VERIFY(courses->isVisible());
    }

    // The pane offers the devices of the audio service that the engine
    // can play on: the test session's null sink among them.
    void devicesFromTheAudioService() {
        const QStringList names = OutputDeviceNames();
        if (!qEnvironmentVariableIsEmpty("ORVELLA_OWN_PULSE"))
            QVERIFY(names.contains("orvella_null"));
        SSettings *pane = OpenPane();
        QVERIFY(pane);
        QStringList items;
        for (int i = 0; i < pane->device->count(); ++i)
            items << pane->device->itemText(i);
        QCOMPARE(items, QStringList{"Default Output Device"} + names);
        if (names.isEmpty()) return;
        pane->device->setCurrentText(names.last());
        QList<QPair<QString, QString>> all;
        for (const QAudioDeviceInfo &d : QAudioDeviceInfo::availableDevices(QAudio::AudioOutput))
            all.append({d.realm(), d.deviceName()});
        const int pick = ChooseDevice(all, Settings::Instance().Text(Settings::Instance().adevice));
        QVERIFY(pick >= 0);
        QCOMPARE(all[pick].second, names.last());
    }

    // What the pane sets reaches the engine as values with the next item.
    void nextItemGetsTheSettings() {
        SSettings *pane = OpenPane();
        QVERIFY(pane);
        QSqlQuery q;
        QVERIFY(q.exec("REPLACE INTO metas (id, key, num) VALUES (x'0a', 0, 42)"));
        QCOMPARE(PlaybackSession::OptionsFor(QByteArray("\x0a", 1)).start, 42);
        pane->Scroll()->ensureWidgetVisible(pane->resume);
        QTest::mouseClick(pane->resume, Qt::LeftButton, {}, QPoint(8, pane->resume->height() / 2));
        pane->Scroll()->ensureWidgetVisible(pane->low);
        QTest::mouseClick(pane->low, Qt::LeftButton, {}, QPoint(8, pane->low->height() / 2));
        pane->Scroll()->ensureWidgetVisible(pane->quality->button(3));
        QTest::mouseClick(pane->quality->button(3), Qt::LeftButton);
        pane->sample->setCurrentText("Int16");
        pane->rate->setCurrentText("44100");
        const PlaybackOptions options = PlaybackSession::OptionsFor(QByteArray("\x0a", 1));
        QCOMPARE(options.start, 0); // "Continue Playback" is off now
        QVERIFY(options.low);
        QCOMPARE(options.quality, 3);
        QCOMPARE(options.sampleFormat, QString("Int16"));
        QCOMPARE(options.sampleRate, 44100);
    }

    // "Restart" closes this instance the usual way, then starts the program
    // again with the options it had, and that start speaks the new language.
    void languageRestart_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("later") << "Later" << false;
        QTest::newRow("restart") << "Restart" << true;
    }
    void languageRestart() {
        SSettings *pane = OpenPane();
        QVERIFY(pane);
        Settings::Instance().prate = 8; // moved since the start: saved on the way out
        pane->language->setCurrentText("Farsi");
        QTRY_COMPARE(OpenDialogs().size(), 1);
        QFETCH(QString, answer);
        Answer(OpenDialogs().first(), answer);
        QFETCH(bool, restarts);
        QCOMPARE(Relaunch::Pending(), restarts);
        QCOMPARE(win->isVisible(), !restarts);
        // What the entry point does once the event loop has ended.
        QCOMPARE(Relaunch::StartPending(), restarts);
        QCOMPARE(starts.size(), restarts ? 1 : 0);
        if (!restarts) return;
        QCOMPARE(starts[0].program, QCoreApplication::applicationFilePath());
        QCOMPARE(starts[0].arguments, (QStringList{"-platform", "offscreen"}));
        QCOMPARE(Count("SELECT val FROM configs WHERE key='prate'"), 8);

        // The next start reads the language and installs its catalogue.
        const Settings next;
        QCOMPARE(next.plang, QString("Farsi"));
        QTranslator translator;
        QVERIFY(Startup::InstallCatalogue(translator, next.plang, QString()));
        QVERIFY(!Startup::LanguageIsLtr());
        QCOMPARE(QCoreApplication::translate("SSettings", "Settings"),
                 QString::fromUtf8("تنظیمات"));
        QCoreApplication::removeTranslator(&translator);
    }

    // Both ways to reset: the worker that writes course files is told first,
    // while the store is still there; afterwards the next start finds an
    // empty, working store.
    void reset_data() {
        QTest::addColumn<bool>("fromPane");
        QTest::newRow("settings pane") << true;
        QTest::newRow("database error") << false;
    }
    void reset() {
        const QString file = QDir(StoreFolder()).filePath("qx5.db");
        QList<bool> storeThere;
        connect(win.get(), &Win::StoreResetting, this,
                [&] { storeThere << (QFile::exists(file) && QSqlDatabase::database().isOpen()); });
        // A report the service has not taken yet outlives the reset.
        QVERIFY(ReportQueue::Add("unsent report") > 0);
        QFETCH(bool, fromPane);
        if (fromPane) {
            SSettings *pane = OpenPane();
            QVERIFY(pane);
            pane->Scroll()->ensureWidgetVisible(pane->reset);
            QTest::mouseClick(pane->reset, Qt::LeftButton);
            QTRY_COMPARE(OpenDialogs().size(), 1);
            Answer(OpenDialogs().first(), "Reset DB");
        } else {
            win->DbError(StoreFault{2, "disk I/O error"});
            QTRY_COMPARE(OpenDialogs().size(), 1);
            // The offer says what a reset loses and what it keeps.
            QString said;
            for (const QLabel *label : OpenDialogs().first()->findChildren<QLabel *>())
                said += label->text();
            QVERIFY2(said.contains("Reset Loses 1."), qPrintable(said));
            Answer(OpenDialogs().first(), "Reset APP");
        }
        QCOMPARE(ReportQueue::Kept(), QList<QByteArray>{"unsent report"});
        QCOMPARE(storeThere, QList<bool>{true});
        QVERIFY(!QFile::exists(file));
        QVERIFY(!win->isVisible());
        QVERIFY(Relaunch::StartPending());
        QCOMPARE(starts.size(), 1);

        QVERIFY(OpenStore());
        QCOMPARE(Count("SELECT count(*) FROM courses"), 0);
        QCOMPARE(Count("SELECT count(*) FROM configs"), 1);
        const Settings fresh;
        QVERIFY(fresh.plang.isEmpty()); // the next start asks for the language again
    }
};

int main(int argc, char **argv) {
    int status;
    {
        QApplication app(argc, argv);
        Startup::SetUpApplication(app);
        TestSettingsWiring test;
        status = QTest::qExec(&test, argc, argv);
    }
    SoundOutput::LeaveProcess(status);
}

#include "test_settings_wiring.moc"
