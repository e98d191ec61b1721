/*
 * Tests the start-up steps that settle the interface language and report the store's state, each
 * one driving a real modal dialog. A dialog's exec blocks the test, so WhenDialogOpens arms a
 * polling timer before the call and answers the dialog from inside its event loop; cleanup deletes
 * any timer that no dialog used. Desktop sets the locale variables for one scope and puts the old
 * values back, and StoredLanguage reads the saved choice straight from the store. Data-driven
 * cases pin which row is preselected, which catalogues load and what each store notice says.
 */
#include "BuildProfile.h"
#include "Profile.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDialog.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTranslator>
#include <QtTest>

namespace {
// Timers armed by WhenDialogOpens. QPointer turns an entry null once that timer's deleteLater has
// run, so cleanup can delete what is left without deleting anything twice.
QList<QPointer<QTimer>> pollers;

// Runs `answer` on the first modal dialog that opens, from inside its exec.
void WhenDialogOpens(std::function<void(WDialog *)> answer) {
    // The timer has no parent, so nothing else frees it. Keeping it in pollers lets cleanup delete
    // one whose dialog never opened, which would otherwise go on firing into the next test.
    auto *poll = new QTimer;
    pollers << poll;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // activeModalWidget returns the dialog only while its exec runs, so polling every 10 ms
        // finds it once it is shown; until then each tick does nothing.
        if (auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget())) {
            // Stopped and released before the answer runs, because the answer may close the dialog
            // or arm the next poller, and a second tick must not answer again.
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(10);
}

// The desktop's language for the length of a test, as a session sets it.
class Desktop {
public:
    // LANGUAGE gets the colon-separated preference list, empty unless one is given. LC_ALL and
    // LC_MESSAGES are emptied so that values from the session running the test do not mix in.
    explicit Desktop(const QByteArray &lang, const QByteArray &language = QByteArray()) {
        // All four values are saved before any of them changes, so the destructor can put back the
        // session's own settings.
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
            saved[name] = qgetenv(name);
        qputenv("LANGUAGE", language);
        qputenv("LC_ALL", QByteArray());
        qputenv("LC_MESSAGES", QByteArray());
        qputenv("LANG", lang);
    }
    // Inner objects are destroyed first, so nested scopes unwind in order, as the block in
    // desktopLanguages relies on.
    ~Desktop() {
        for (auto it = saved.begin(); it != saved.end(); ++it)
            qputenv(it.key().constData(), it.value());
    }

private:
    // Maps each variable name to its value from before the constructor ran; an unset variable is
    // saved as an empty value.
    QMap<QByteArray, QByteArray> saved;
};

// Runs on the default connection, so the store must already be open. An empty result means there
// is no 'plang' row yet; the stored bytes are decoded as UTF-8.
QString StoredLanguage() {
    QSqlQuery q("SELECT val FROM configs WHERE key='plang'");
    return q.next() ? QString::fromUtf8(q.value(0).toByteArray()) : QString();
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Entries already freed through deleteLater are null here, and deleting null does nothing.
    void cleanup() {
        for (QTimer *poll : pollers)
            delete poll;
        pollers.clear();
    }

    void firstStartAsksOnce() {
        TempDataDir data;
        QVERIFY(OpenStore());
        Settings settings;
        // C.UTF-8 counts as English, so the list must preselect English whatever the build's
        // default is.
        const Desktop english("C.UTF-8");
        QString preselected, title, farsiTitle, farsiButton;
        // Both directions start at the opposite of the expected value, so the checks fail if the
        // answer never ran.
        Qt::LayoutDirection direction = Qt::RightToLeft, farsiDirection = Qt::LeftToRight;
        WhenDialogOpens([&](WDialog *dialog) {
            title = dialog->findChild<QLabel *>("head")->text();
            direction = dialog->layoutDirection();
            auto *list = dialog->findChild<QListWidget *>();
            preselected = list->currentItem()->text();
            // The question speaks the language chosen in the list.
            list->setCurrentRow(1);
            // Read after switching to row 1. The title, the button and the direction follow the
            // selected row at once, before anything is confirmed.
            farsiTitle = dialog->findChild<QLabel *>("head")->text();
            farsiButton = dialog->findChild<QPushButton *>()->text();
            farsiDirection = dialog->layoutDirection();
            // The first push button confirms. The click ends exec, and SettleLanguage goes on.
            dialog->findChild<QPushButton *>()->click();
        });
        // Blocks in the dialog's exec until the poller armed above answers it.
        Startup::SettleLanguage(settings);
        // An English desktop is asked in English, whatever the build's default.
        QCOMPARE(preselected, QString("English"));
        QCOMPARE(title, QString("Orvella Language"));
        QCOMPARE(direction, Qt::LeftToRight);
        QCOMPARE(farsiTitle, QString::fromUtf8("\u0632\u0628\u0627\u0646 Orvella"));
        QVERIFY(farsiButton != "Select");
        QCOMPARE(farsiDirection, Qt::RightToLeft);
        // The answer lands both in the settings object and in the store, so a fresh Settings can
        // read it back.
        QCOMPARE(settings.plang, QString("Farsi"));
        QCOMPARE(StoredLanguage(), QString("Farsi"));

        // The next start reads the answer and asks nothing.
        Settings next;
        // Set only if a dialog opens. The poller that stays armed is deleted by cleanup.
        bool asked = false;
        WhenDialogOpens([&](WDialog *dialog) {
            asked = true;
            dialog->close();
        });
        Startup::SettleLanguage(next);
        QCOMPARE(next.plang, QString("Farsi"));
        QVERIFY(!asked);
        // Closes the default connection so the next test opens a store of its own.
        QSqlDatabase::database().close();
    }

    // AskLanguage takes the offered languages joined by '&' plus a default, and returns the text
    // of the row that is current when the dialog ends.
    void otherChoiceAndOneName() {
        WhenDialogOpens([](WDialog *dialog) {
            dialog->findChild<QListWidget *>()->setCurrentRow(0);
            dialog->close(); // however it closes, the current row counts
        });
        // The poller selects row 0 and closes the dialog without pressing the button; the result
        // is still that row.
        QCOMPARE(Startup::AskLanguage("English&Farsi", "fa"), QString("English"));
        // A single language never asks.
        QCOMPARE(Startup::AskLanguage("Farsi", "fa"), QString("Farsi"));
        // A default that names a row preselects it on a desktop in no
        // language offered.
        const Desktop german("de_DE.UTF-8");
        // Closes at once, so the result is whichever row was preselected.
        WhenDialogOpens([](WDialog *dialog) { dialog->close(); });
        // de_DE matches none of the three languages, so the default "Arabic", given by name, picks
        // its row.
        QCOMPARE(Startup::AskLanguage("English&Farsi&Arabic", "Arabic"), QString("Arabic"));
    }

    // The desktop's language when a catalogue offered speaks it, in the
    // desktop's order of preference; the build's default only otherwise.
    void preselected_data() {
        // Each row holds: the offered languages joined by '&', the build's default as a name or a
        // code, the desktop's list in order of preference, and the expected row.
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("defaultLanguage");
        QTest::addColumn<QStringList>("desktop");
        QTest::addColumn<QString>("preselected");
        const QString four = "English&Farsi&Arabic&Kurdi";
        // C and POSIX name no language, yet they count as English instead of falling back to the
        // default "fa".
        QTest::newRow("C locale") << four << "fa" << QStringList{"C.UTF-8"} << "English";
        QTest::newRow("POSIX") << four << "fa" << QStringList{"POSIX"} << "English";
        QTest::newRow("en_GB") << four << "Farsi" << QStringList{"en_GB.UTF-8"} << "English";
        QTest::newRow("fa_IR") << four << "en" << QStringList{"fa_IR.UTF-8"} << "Farsi";
        QTest::newRow("ar_EG") << four << "fa" << QStringList{"ar_EG.UTF-8"} << "Arabic";
        QTest::newRow("ku_TR") << four << "fa" << QStringList{"ku_TR.UTF-8"} << "Kurdi";
        QTest::newRow("ckb_IQ") << four << "fa" << QStringList{"ckb_IQ.UTF-8"} << "Kurdi";
        // "de" comes first but is not offered, so the next entry, "ar", wins over en_US further
        // down the list.
        QTest::newRow("LANGUAGE list, first offered")
            << four << "fa" << QStringList{"de", "ar", "en_US.UTF-8"} << "Arabic";
        // On a desktop in no offered language the default picks the row, whether it is a code such
        // as "fa" or a name such as "Arabic".
        QTest::newRow("German desktop: default by code")
            << four << "fa" << QStringList{"de_DE.UTF-8"} << "Farsi";
        QTest::newRow("German desktop: default by name")
            << four << "Arabic" << QStringList{"de_DE.UTF-8"} << "Arabic";
        // xx_YY must not count as English the way C does, so the default "ar" picks Arabic.
        QTest::newRow("unknown code is no English")
            << four << "ar" << QStringList{"xx_YY"} << "Arabic";
        // An empty desktop list falls back to the default.
        QTest::newRow("nothing said") << four << "fa" << QStringList() << "Farsi";
        // ar_EG would pick Arabic, but only English and Farsi are offered here, so the default
        // "fa" decides.
        QTest::newRow("desktop's language not offered")
            << "English&Farsi"
            << "fa" << QStringList{"ar_EG.UTF-8"} << "Farsi";
        // With an empty default and a German desktop the result is still Farsi.
        QTest::newRow("no usable default") << "English&Farsi"
                                           << "" << QStringList{"de_DE"} << "Farsi";
    }
    void preselected() {
        QFETCH(QString, offered);
        QFETCH(QString, defaultLanguage);
        QFETCH(QStringList, desktop);
        QFETCH(QString, preselected);
        // offered is split on '&' here, so PreselectedLanguage receives the list itself.
        QCOMPARE(Startup::PreselectedLanguage(offered.split('&'), defaultLanguage, desktop),
                 preselected);
    }

    // What the desktop says is read as the session sets it.
    void desktopLanguages() {
        {
            // Kept in its own block, so this Desktop restores the variables before the next one
            // saves them.
            const Desktop english("en_US.UTF-8");
            QCOMPARE(Startup::DesktopLanguages(), QStringList{"en_US.UTF-8"});
        }
        const Desktop listed("fa_IR.UTF-8", "ar:en");
        // LANGUAGE "ar:en" is split on ':' and comes first, then LANG is appended, which gives
        // three entries.
        QCOMPARE(Startup::DesktopLanguages(), (QStringList{"ar", "en", "fa_IR.UTF-8"}));
    }

    void catalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("help");
        // Columns: whether the catalogue loads, whether the language reads left to right, and the
        // help path added to the build's site host.
        QTest::newRow("English") << "English" << true << true << "/en";
        QTest::newRow("Farsi") << "Farsi" << true << false << "/fa";
        QTest::newRow("Arabic") << "Arabic" << true << false << "/ar";
        QTest::newRow("Kurdi") << "Kurdi" << true << false << "/ku";
        // No catalogue exists under this name. The load fails, the direction reads as not left to
        // right, and a help base still comes back.
        QTest::newRow("missing") << "Klingon" << false << false << "/kl";
    }
    void catalogues() {
        QFETCH(QString, language);
        QFETCH(bool, loads);
        QFETCH(bool, ltr);
        QFETCH(QString, help);
        QTranslator translator;
        // Loads into the given translator and reports whether the load succeeded.
        QCOMPARE(Startup::InstallCatalogue(translator, language), loads);
        // Checked after the install, because the direction comes from the catalogue in force.
        QCOMPARE(Startup::LanguageIsLtr(), ltr);
        if (!loads) // texts stay readable as their keys
            QCOMPARE(QObject::tr("DbErr."), QString("DbErr."));
        else
            QVERIFY(QObject::tr("DbErr.") != "DbErr.");
        // Taken out so the next row starts with no catalogue installed.
        QCoreApplication::removeTranslator(&translator);
        // Checked even for the language that has no catalogue.
        QCOMPARE(Profile::HelpBaseFor(language), QString(BuildProfile::siteHost) + help);
    }

    // An installed catalogue wins over the built-in one of the same name;
    // without one (or with an unreadable one) the built-in one stands.
    void installedCatalogues_data() {
        QTest::addColumn<QString>("installed"); // what the folder's English.qm holds
        QTest::addColumn<bool>("ltr");
        // A Farsi catalogue copied in as English.qm must replace the built-in English, so the
        // direction becomes right to left.
        QTest::newRow("installed Farsi under the English name") << "Farsi.qm" << false;
        QTest::newRow("none installed") << QString() << true;
        // The file holds text that is no catalogue at all; the install still succeeds through the
        // built-in English, left to right.
        QTest::newRow("broken file installed") << "broken" << true;
    }
    void installedCatalogues() {
        QFETCH(QString, installed);
        QFETCH(bool, ltr);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath("English.qm");
        // "broken" is a marker in this table, not a file name: it writes plain text where the
        // catalogue would be.
        if (installed == "broken") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a catalogue");
        } else if (!installed.isEmpty()) {
            // Copied from the resources folder beside the test binary.
            QVERIFY(QFile::copy(TestPaths::Binary() + "/resources/" + installed, target));
        }
        QTranslator translator;
        // The third argument names the folder searched before the built-in catalogues; the install
        // must succeed in all three rows.
        QVERIFY(Startup::InstallCatalogue(translator, "English", folder.path()));
        QCOMPARE(Startup::LanguageIsLtr(), ltr);
        QCoreApplication::removeTranslator(&translator);
    }

    // What the start tells about the store, in the user's language: a
    // damaged file set aside (with its new name), a store that cannot be
    // written, a key file made anew (not worth saying to a fresh store).
    void storeStartTold_data() {
        // aside sets a path for the set-aside file, readOnly and full are copied into StoreStart,
        // keyRenewed is passed to TellStoreStart, and keys lists the catalogue keys of the notices
        // in the order they show.
        QTest::addColumn<bool>("aside");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("keyRenewed");
        QTest::addColumn<QStringList>("keys");
        // A sound store whose key was not renewed shows nothing.
        QTest::newRow("sound") << false << false << false << false << QStringList();
        QTest::newRow("set aside")
            << true << false << false << false << QStringList{"Db Aside %1."};
        // Once the file is set aside, a renewed key is not told as well.
        QTest::newRow("set aside, key renewed")
            << true << false << false << true << QStringList{"Db Aside %1."};
        QTest::newRow("key renewed")
            << false << false << false << true << QStringList{"Key Renewed."};
        QTest::newRow("read-only")
            << false << true << false << false << QStringList{"Db ReadOnly."};
        // Both notices show, the key first.
        QTest::newRow("read-only, key renewed")
            << false << true << false << true << QStringList{"Key Renewed.", "Db ReadOnly."};
        // A full disk is no read-only folder: the user frees space instead.
        QTest::newRow("disk full") << false << true << true << false << QStringList{"Db Full."};
    }
    void storeStartTold() {
        QFETCH(bool, aside);
        QFETCH(bool, readOnly);
        QFETCH(bool, full);
        QFETCH(bool, keyRenewed);
        QFETCH(QStringList, keys);
        QTranslator translator;
        // Farsi is installed so each notice is checked in translation, with its path placed inside
        // right-to-left text.
        QVERIFY(Startup::InstallCatalogue(translator, "Farsi"));
        StoreStart start;
        // The path holds angle brackets so the check below can see them escaped.
        if (aside) start.setAside = "/home/a <b>/.local/share/Orvella/qx5@2026-12-15-10-00-00.db";
        start.readOnly = readOnly;
        start.full = full;
        QStringList shown, buttons;
        // Captured by reference so it can arm itself again for a following dialog; it must outlive
        // every dialog the call shows.
        std::function<void(WDialog *)> answer = [&](WDialog *dialog) {
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->objectName() != "head") shown << l->text();
            buttons << dialog->findChild<QPushButton *>()->text();
            WhenDialogOpens(answer); // the next one, if any
            // The click ends the dialog's exec; the next dialog, if any, is met by the poller
            // armed just above.
            dialog->findChild<QPushButton *>()->click();
        };
        WhenDialogOpens(answer);
        // TellStoreStart returns how many notices it showed.
        QCOMPARE(Startup::TellStoreStart(start, keyRenewed), keys.size());
        // Taken out before the checks; the expected texts come from a separate translator loaded
        // below.
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(shown.size(), keys.size());
        for (int i = 0; i < keys.size(); ++i) {
            // Each key is translated in the "QObject" context from the Farsi catalogue in the
            // resources, apart from the translator used during the call.
            const QByteArray key = keys[i].toUtf8();
            QTranslator farsi;
            QVERIFY(farsi.load(":/qm/Farsi"));
            const QString text = farsi.translate("QObject", key.constData());
            // An empty translation means the catalogue lacks the key, which is then printed.
            QVERIFY2(!text.isEmpty(), key.constData());
            QString expected = text;
            // The set-aside path fills %1, HTML-escaped and wrapped in a left-to-right embedding,
            // a pop of that embedding and a left-to-right mark, so the path reads left to right
            // inside the Farsi text.
            if (key.contains("%1"))
                expected = text.arg(QChar(0x202A) +
                                    QString("/home/a &lt;b&gt;/.local/share/Orvella/"
                                            "qx5@2026-12-15-10-00-00.db") +
                                    QChar(0x202C) + QChar(0x200E));
            // Each notice label wraps its text in a div.
            QCOMPARE(shown[i], "<div>" + expected + "</div>");
            // Every notice carries the same Farsi acknowledgement on its button.
            QCOMPARE(buttons[i], QString::fromUtf8("متوجه شدم"));
        }
    }

    // Before the settings can be read the catalogue of the language the
    // question would preselect speaks, so the fatal message is no bare key.
    void fallbackLanguageSpeaks() {
        // FallbackLanguage must be one of the build's '&'-joined languages, and its catalogue must
        // translate the fatal key.
        const QString language = Startup::FallbackLanguage();
        QVERIFY(QString(BuildProfile::languages).split('&').contains(language));
        QTranslator translator;
        QVERIFY(Startup::InstallCatalogue(translator, language));
        QVERIFY(QObject::tr("DbErr.") != "DbErr.");
        QCoreApplication::removeTranslator(&translator);
    }

    // No catalogue is installed here, so the texts come out as their keys.
    void fatalDialog() {
        QString message, button;
        WhenDialogOpens([&](WDialog *dialog) {
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->objectName() != "head") message = l->text();
            button = dialog->findChild<QPushButton *>()->text();
            dialog->findChild<QPushButton *>()->click();
        });
        // FatalStoreDialog returns 0 once its only button is clicked.
        QCOMPARE(Startup::FatalStoreDialog(), 0);
        QCOMPARE(message, QString("<div>DbErr.</div>"));
        QCOMPARE(button, QString("Close APP"));
    }
};

// Generates main, which creates the application and runs each private slot of TestStartup as a
// test.
QTEST_MAIN(TestStartup)
#include "test_startup.moc"
