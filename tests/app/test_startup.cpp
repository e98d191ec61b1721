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
QList<QPointer<QTimer>> pollers;

// Runs `answer` on the first modal dialog that opens, from inside its exec.
void WhenDialogOpens(std::function<void(WDialog *)> answer) {
    auto *poll = new QTimer;
    pollers << poll;
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        if (auto *dialog = qobject_cast<WDialog *>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            answer(dialog);
        }
    });
    poll->start(10);
}

QString StoredLanguage() {
    QSqlQuery q("SELECT val FROM configs WHERE key='plang'");
    return q.next() ? QString::fromUtf8(q.value(0).toByteArray()) : QString();
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void cleanup() {
        for (QTimer *poll : pollers)
            delete poll;
        pollers.clear();
    }

    void firstStartAsksOnce() {
        TempDataDir data;
        QVERIFY(OpenStore());
        Settings settings;
        QString preselected, title;
        WhenDialogOpens([&](WDialog *dialog) {
            title = dialog->findChild<QLabel *>("head")->text();
            preselected = dialog->findChild<QListWidget *>()->currentItem()->text();
            dialog->findChild<QPushButton *>()->click();
        });
        Startup::SettleLanguage(settings);
        QCOMPARE(title, QString("Orvella Language"));
        QCOMPARE(preselected, QString("Farsi"));
        QCOMPARE(settings.plang, QString("Farsi"));
        QCOMPARE(StoredLanguage(), QString("Farsi"));

        // The next start reads the answer and asks nothing.
        Settings next;
        bool asked = false;
        WhenDialogOpens([&](WDialog *dialog) {
            asked = true;
            dialog->close();
        });
        Startup::SettleLanguage(next);
        QCOMPARE(next.plang, QString("Farsi"));
        QVERIFY(!asked);
        QSqlDatabase::database().close();
    }

    void otherChoiceAndOneName() {
        WhenDialogOpens([](WDialog *dialog) {
            dialog->findChild<QListWidget *>()->setCurrentRow(0);
            dialog->close(); // however it closes, the current row counts
        });
        QCOMPARE(Startup::AskLanguage("English&Farsi", "fa"), QString("English"));
        // A single language never asks.
        QCOMPARE(Startup::AskLanguage("Farsi", "fa"), QString("Farsi"));
        // A default that names a row preselects it.
        WhenDialogOpens([](WDialog *dialog) { dialog->close(); });
        QCOMPARE(Startup::AskLanguage("English&Farsi&Arabic", "Arabic"), QString("Arabic"));
    }

    void catalogues_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("help");
        QTest::newRow("English") << "English" << true << true << "/en";
        QTest::newRow("Farsi") << "Farsi" << true << false << "/fa";
        QTest::newRow("Arabic") << "Arabic" << true << false << "/ar";
        QTest::newRow("Kurdi") << "Kurdi" << true << false << "/ku";
        QTest::newRow("missing") << "Klingon" << false << false << "/kl";
    }
    void catalogues() {
        QFETCH(QString, language);
        QFETCH(bool, loads);
        QFETCH(bool, ltr);
        QFETCH(QString, help);
        QTranslator translator;
        QCOMPARE(Startup::InstallCatalogue(translator, language), loads);
        QCOMPARE(Startup::LanguageIsLtr(), ltr);
        if (!loads) // texts stay readable as their keys
            QCOMPARE(QObject::tr("DbErr."), QString("DbErr."));
        else
            QVERIFY(QObject::tr("DbErr.") != "DbErr.");
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(Profile::HelpBaseFor(language), QString(BuildProfile::siteHost) + help);
    }

    // An installed catalogue wins over the built-in one of the same name;
    // without one (or with an unreadable one) the built-in one stands.
    void installedCatalogues_data() {
        QTest::addColumn<QString>("installed"); // what the folder's English.qm holds
        QTest::addColumn<bool>("ltr");
        QTest::newRow("installed Farsi under the English name") << "Farsi.qm" << false;
        QTest::newRow("none installed") << QString() << true;
        QTest::newRow("broken file installed") << "broken" << true;
    }
    void installedCatalogues() {
        QFETCH(QString, installed);
        QFETCH(bool, ltr);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString target = folder.filePath("English.qm");
        if (installed == "broken") {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("not a catalogue");
        } else if (!installed.isEmpty()) {
            QVERIFY(QFile::copy(TestPaths::Binary() + "/resources/" + installed, target));
        }
        QTranslator translator;
        QVERIFY(Startup::InstallCatalogue(translator, "English", folder.path()));
        QCOMPARE(Startup::LanguageIsLtr(), ltr);
        QCoreApplication::removeTranslator(&translator);
    }

    void fatalDialog() {
        QString message, button;
        WhenDialogOpens([&](WDialog *dialog) {
            for (QLabel *l : dialog->findChildren<QLabel *>())
                if (l->objectName() != "head") message = l->text();
            button = dialog->findChild<QPushButton *>()->text();
            dialog->findChild<QPushButton *>()->click();
        });
        QCOMPARE(Startup::FatalStoreDialog(), 0);
        QCOMPARE(message, QString("<div>DbErr.</div>"));
        QCOMPARE(button, QString("Close APP"));
    }
};

QTEST_MAIN(TestStartup)
#include "test_startup.moc"
