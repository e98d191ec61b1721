// The help buttons open the help installed with the program (the copy the
// build lays out beside it), in the learner's language where there is one
// and in English otherwise, at the section that answers the question; a
// build with web help opens the site's pages instead.
#include "BButton.h"
#include "DownloadStore.h"
#include "Help.h"
#include "MError.h"
#include "MLoad.h"
#include "Profile.h"
#include "SDownloads.h"
#include "SSettings.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "UrlSink.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QtTest>
#include <memory>

namespace {
// Whether the page the address names has the section it points at.
bool HasSection(const QUrl &url) {
    // Reads the whole local page and looks for the literal bytes id="fragment". A page that cannot
    // be opened counts as lacking the section.
    QFile page(url.toLocalFile());
    if (!page.open(QIODevice::ReadOnly)) return false;
    return page.readAll().contains("id=\"" + url.fragment().toUtf8() + "\"");
}
} // namespace

// Each case presses a help button, or asks the error overlay directly, and checks three things
// about the address: the file it names, its fragment, and that the page really holds a section
// with that id.
class TestHelp : public QObject {
    Q_OBJECT

    TempDataDir *data = nullptr;
    // The installed help root, set by initTestCase and used to build the expected page paths.
    QString folder;

    // Builds the named pane on the stack, clicks its help button and returns the first address the
    // UrlSink caught, or an empty QUrl if nothing was opened. Any value of which other than
    // downloads, settings or network is read as an error code for MError, and toInt turns a
    // non-number into 0.
    QUrl Click(const QString &which) {
        UrlSink sink;
        QWidget host;
        host.resize(600, 400);
        if (which == "downloads") {
            SDownloads pane(Service::ListAddresser(),
                            {DownloadStore::All, DownloadStore::Add, DownloadStore::Remove});
            pane.HelpButton()->click();
        } else if (which == "settings") {
            SSettings pane(QStringList{}, QVariantMap{});
            pane.findChild<QPushButton *>("help")->click();
        } else if (which == "network") {
            MLoad loading(&host);
            loading.findChild<QPushButton *>("help")->click();
        } else {
            MError overlay(&host);
            overlay.Show(which.toInt(), 7, {});
            overlay.findChild<QPushButton *>("help")->click();
        }
        return sink.opened.value(0);
    }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        // Where the build lays the pages out, as under an install prefix.
        folder = qEnvironmentVariable("ORVELLA_TEST_BINARY") + "/share/orvella/help";
        QVERIFY2(QFileInfo::exists(folder + "/en/index.html"), qPrintable(folder));
        QVERIFY(QFileInfo::exists(folder + "/fa/index.html"));
        Help::SetFolder(folder);
    }
    void cleanupTestCase() { delete data; }
    // Web help is switched off after every test, so webHelp cannot leak into the installed-page
    // cases that run after it.
    void cleanup() { Help::SetWeb(false); }

    // Arabic and Kurdi rows expect the English folder, and numeric button values are error codes
    // shown on the overlay.
    void opensInstalledPage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page"); // language folder of the page opened
        QTest::addColumn<QString>("section");
        QTest::newRow("downloads, English") << "English"
                                            << "downloads"
                                            << "en"
                                            << "downloads";
        QTest::newRow("downloads, Farsi") << "Farsi"
                                          << "downloads"
                                          << "fa"
                                          << "downloads";
        QTest::newRow("settings, Farsi") << "Farsi"
                                         << "settings"
                                         << "fa"
                                         << "settings";
        // No Arabic or Kurdish pages: the English ones.
        QTest::newRow("settings, Arabic") << "Arabic"
                                          << "settings"
                                          << "en"
                                          << "settings";
        QTest::newRow("network, Kurdi") << "Kurdi"
                                        << "network"
                                        << "en"
                                        << "network";
        QTest::newRow("network error, Farsi") << "Farsi"
                                              << "3"
                                              << "fa"
                                              << "net";
        QTest::newRow("sound error") << "English"
                                     << "4"
                                     << "en"
                                     << "aud-err";
        QTest::newRow("update needed") << "Farsi"
                                       << "1"
                                       << "fa"
                                       << "update";
    }
    void opensInstalledPage() {
        QFETCH(QString, language);
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QString, section);
        Profile::SetHelpBase(language);
        const QUrl url = Click(button);
        QVERIFY2(url.isLocalFile(), qPrintable(url.toString()));
        // canonicalFilePath resolves links and relative parts, so the address matches the
        // installed page however its path was spelled.
        QCOMPARE(QFileInfo(url.toLocalFile()).canonicalFilePath(),
                 QFileInfo(folder + "/" + page + "/index.html").canonicalFilePath());
        QCOMPARE(url.fragment(), section);
        QVERIFY(HasSection(url));
    }

    // Every fault the overlay offers help for has its section, in each
    // language the help is written in.
    void everyErrorHasItsSection() {
        QSet<QString> sections;
        for (const char *language : {"English", "Farsi"}) {
            Profile::SetHelpBase(language);
            QWidget host;
            MError overlay(&host);
            QPushButton *help = overlay.findChild<QPushButton *>("help");
            // Every code from 0 to 699 is shown in turn. Codes where the overlay stays hidden, or
            // shows no help button, are skipped; every other code must point at a local page that
            // holds its section.
            for (int code = 0; code < 700; ++code) {
                overlay.Show(code, 7, {});
                if (!overlay.isVisibleTo(&host) || !help->isVisibleTo(&overlay)) continue;
                const QUrl url = overlay.HelpUrl();
                QVERIFY2(url.isLocalFile() && HasSection(url),
                         qPrintable(QString::number(code) + " " + url.toString()));
                sections << url.fragment();
            }
        }
        // The set merges fragments from both languages and all codes, so at least eight distinct
        // sections must turn up overall.
        QVERIFY(sections.size() >= 8);
    }

    // With web help, the site's pages as before.
    void webHelp() {
        // With web help on, addresses are https pages under Profile::HelpBase: downloads goes to
        // its own help page, while the network button opens only the player's root path.
        Help::SetWeb(true);
        Profile::SetHelpBase("English");
        QCOMPARE(Click("downloads"),
                 QUrl("https://" + Profile::HelpBase() + "/player/help/downloads"));
        QCOMPARE(Click("network"), QUrl("https://" + Profile::HelpBase() + "/player/"));
    }
};

QTEST_MAIN(TestHelp)
#include "test_help.moc"
