/*
 * Drives the error overlay MError through Qt Test: each test calls Show with an error code, a
 * detail number and an optional text, then reads the overlay's named children (message label, icon
 * label, action buttons, help button and the Foot bar) to check what the user sees. init builds a
 * fresh parent widget and overlay before every test function and data row, and cleanup deletes
 * them afterwards. With no catalogue installed the texts are keys with the numbers filled in.
 * englishTexts and messagesInWords install shipped translation catalogues and remove them again.
 */
#include "MError.h"
#include "Profile.h"

#include "UrlSink.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTranslator>
#include <QtTest>

namespace {
// Object names of the action buttons, in the order VisibleActions returns them; the expected lists
// in catalogue_data follow this order because QCOMPARE on QStringList is order-sensitive, e.g.
// code 15 expects {"redownload", "retry"}.
const QStringList kActions = {"redownload", "retry", "courseRetry", "goExam", "support"};

} // namespace

// Each private slot is a Qt Test function wrapped by init and cleanup; the helpers dereference
// findChild's result directly, so they require a child with each object name to exist in the
// overlay.
class TestErrorOverlay : public QObject {
    Q_OBJECT
    MError *overlay = nullptr;
    // The overlay is created with this widget as its parent and is never deleted on its own;
    // showing the parent is what lets overlay->isVisible() become true.
    QWidget *area = nullptr;

    // isVisibleTo(overlay) asks whether a button would be visible if the overlay were, so the
    // result does not depend on the window actually being mapped on screen.
    QStringList VisibleActions() const {
        QStringList names;
        for (const QString &name : kActions)
            if (overlay->findChild<QPushButton *>(name)->isVisibleTo(overlay)) names << name;
        return names;
    }
    bool HelpShown() const {
        return overlay->findChild<QPushButton *>("help")->isVisibleTo(overlay);
    }
    // The Foot widget counts as the bar; the table expects it hidden only for codes 19, 580 and
    // 582 and for the unknown code 404.
    bool BarShown() const { return overlay->findChild<QWidget *>("Foot")->isVisibleTo(overlay); }
    QString Message() const { return overlay->findChild<QLabel *>("message")->text(); }
    // The pixmap is turned into a QImage so icons can be compared pixel for pixel with ==.
    QImage Icon() const {
        return overlay->findChild<QLabel *>("icon")->pixmap(Qt::ReturnByValue).toImage();
    }

private slots:
    // The 800x450 size gives the overlay a non-empty area; the overlay is resized to match its
    // parent before the parent is shown.
    void init() {
        area = new QWidget;
        area->resize(800, 450);
        overlay = new MError(area);
        overlay->resize(area->size());
        area->show();
    }
    // Deleting the parent also deletes the overlay, its child.
    void cleanup() { delete area; }

    // Without a catalogue every message shows its key with the numbers filled.
    void catalogue_data() {
        // The first three columns are the arguments passed to Show; the remaining columns are what
        // the overlay must show in response.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("detail");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<QString>("help"); // anchor; empty when the help button is hidden
        QTest::addColumn<QString>("helpLabel");
        QTest::addColumn<bool>("warning");
        // Shared empty action list for rows that show no action buttons.
        const QStringList none;
        // Code 1 uses the warning icon, and its help anchor "../#p1" is relative; helpOpensPage
        // shows that it is appended to the help base unchanged.
        QTest::newRow("1 update") << 1 << 0 << ""
                                  << "App UpNew." << none << true << "../#p1"
                                  << "App DL" << true;
        // The detail goes into both the message and the anchor: detail 3 gives "App Net 3." and
        // "errors#net3", and detail 7 gives "errors#net7" in the later tests.
        QTest::newRow("3 network") << 3 << 3 << ""
                                   << "App Net 3." << none << true << "errors#net3"
                                   << "Net Help" << false;
        QTest::newRow("4 audio") << 4 << 2 << ""
                                 << "App Aduio 2." << none << true << "settings#aud-err"
                                 << "Err Help" << false;
        // An exam error offers only goExam and hides help, so no anchor or label is checked.
        QTest::newRow("5 exam") << 5 << 0 << ""
                                << "App Exam." << QStringList{"goExam"} << true << ""
                                << "" << false;
        QTest::newRow("11 open") << 11 << 2 << ""
                                 << "File Open 2." << QStringList{"retry"} << true << "errors#fopen"
                                 << "Err Help" << false;
        QTest::newRow("12 short") << 12 << 99 << ""
                                  << "File Read 99." << QStringList{"retry"} << true
                                  << "errors#fread"
                                  << "Err Help" << false;
        QTest::newRow("13 write") << 13 << 28 << ""
                                  << "File Write 28." << QStringList{"retry"} << true
                                  << "errors#fwrite"
                                  << "Err Help" << false;
        // The caller's text is inserted as it stands, so its "%1" survives and is not filled
        // again; a U+200E left-to-right mark follows it, and detail 0 still appears as "< 0".
        QTest::newRow("14 space") << 14 << 0 << "Data %1"
                                  << "File Space Data %1\u200E < 0." << QStringList{"retry"} << true
                                  << "errors#fspace"
                                  << "Err Help" << false;
        QTest::newRow("15 parse") << 15 << 0 << ""
                                  << "File Parse." << QStringList{"redownload", "retry"} << true
                                  << "errors#fparse"
                                  << "Err Help" << false;
        // Code 18 combines the warning icon, the courseRetry action and a network anchor built
        // from detail 99.
        QTest::newRow("18 offline")
            << 18 << 99 << ""
            << "Lcn Offline 99." << QStringList{"courseRetry"} << true << "errors#net99"
            << "Net Help" << true;
        // Code 19 hides both the bar and the help button.
        QTest::newRow("19 licence key lost") << 19 << 0 << ""
                                             << "Lcn Key." << none << false << ""
                                             << "" << false;
        // Detail 5 does not appear in the message for code 550.
        QTest::newRow("550 unsupported") << 550 << 5 << ""
                                         << "App UpReq." << none << true << "../#p1"
                                         << "App DL" << false;
        QTest::newRow("580 unknown") << 580 << 0 << ""
                                     << "DL Unknown." << none << false << ""
                                     << "" << false;
        QTest::newRow("581 newer") << 581 << 0 << ""
                                   << "DL UpReq." << none << true << "../#p1"
                                   << "App DL" << false;
        QTest::newRow("582 incomplete") << 582 << 0 << ""
                                        << "DL Incomplete." << none << false << ""
                                        << "" << false;
        QTest::newRow("583 expired") << 583 << 0 << ""
                                     << "DL Expired." << QStringList{"support"} << true << ""
                                     << "" << false;
        QTest::newRow("584 limited") << 584 << 0 << ""
                                     << "DL Limited." << QStringList{"support"} << true << ""
                                     << "" << false;
        // A negative detail is joined straight after the code, so 612 and -22 read "612-22".
        QTest::newRow("612 pipeline")
            << 612 << -22 << ""
            << "App Play 612-22." << QStringList{"redownload", "retry"} << true << ""
            << "" << false;
        // A code missing from the table falls back to "Unknown Error" followed by code and detail.
        QTest::newRow("404 no text") << 404 << 7 << ""
                                     << "Unknown Error 404-7." << none << false << ""
                                     << "" << false;
        // A non-empty text replaces the whole message for an unknown code.
        QTest::newRow("404 own text") << 404 << 7 << "Not found"
                                      << "Not found" << none << false << ""
                                      << "" << false;
    }
    void catalogue() {
        QFETCH(int, code);
        QFETCH(int, detail);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QStringList, actions);
        QFETCH(bool, bar);
        QFETCH(QString, help);
        QFETCH(QString, helpLabel);
        QFETCH(bool, warning);

        // The reference icons come from a separate overlay: row 18 expects the warning icon and
        // row 11 the error icon. The QVERIFY makes a failure name identical icons as its cause.
        MError reference;
        reference.Show(18, 0, {});
        const QImage warningIcon =
            reference.findChild<QLabel *>("icon")->pixmap(Qt::ReturnByValue).toImage();
        reference.Show(11, 0, {});
        const QImage errorIcon =
            reference.findChild<QLabel *>("icon")->pixmap(Qt::ReturnByValue).toImage();
        QVERIFY(warningIcon != errorIcon);

        // From here on the overlay under test is checked against the current row.
        overlay->Show(code, detail, text);
        QVERIFY(overlay->isVisible());
        QCOMPARE(Message(), message);
        QCOMPARE(VisibleActions(), actions);
        QCOMPARE(BarShown(), bar);
        // The anchor and label are compared only when help is expected, since a hidden button
        // keeps its old anchor (see helpDoesNotLinger).
        QCOMPARE(HelpShown(), !help.isEmpty());
        if (!help.isEmpty()) {
            QCOMPARE(overlay->HelpAnchor(), help);
            QCOMPARE(overlay->findChild<QPushButton *>("help")->text(), helpLabel);
        }
        // Both comparisons are needed: the icon must match the expected reference and must not
        // match the other one.
        QCOMPARE(Icon() == warningIcon, warning);
        QCOMPARE(Icon() == errorIcon, !warning);
    }

    // Code 0 hides an overlay that an earlier Show made visible.
    void codeZeroHides() {
        overlay->Show(15, 0, {});
        QVERIFY(overlay->isVisible());
        overlay->Show(0, 0, {});
        QVERIFY(!overlay->isVisible());
    }

    void helpDoesNotLinger() {
        overlay->Show(3, 7, {});
        QVERIFY(HelpShown());
        // Code 583 has no help, so the help button from code 3 must be hidden, even though the
        // anchor stays as it was.
        overlay->Show(583, 0, {});
        QVERIFY(!HelpShown());
        QCOMPARE(overlay->HelpAnchor(), QString("errors#net7")); // kept until replaced
    }

    void helpOpensPage() {
        // The expected base path below contains "/en/" after this call.
        Profile::SetHelpBase("English");
        // The test reads sink.opened to see each URL the help button opens, in order.
        UrlSink sink;
        overlay->Show(3, 7, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("help"), Qt::LeftButton);
        // The second click checks that the new anchor from code 1 replaces "errors#net7".
        overlay->Show(1, 0, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("help"), Qt::LeftButton);
        // Each expected URL is the base followed by the anchor as written, so "../#p1" must stay
        // unresolved in the URL's text.
        const QString base = "https://" + QString(BuildProfile::siteHost) + "/en/player/help/";
        QCOMPARE(sink.opened.size(), 2);
        QCOMPARE(sink.opened[0].toString(), base + "errors#net7");
        QCOMPARE(sink.opened[1].toString(), base + "../#p1");
    }

    void buttonsSignal() {
        QSignalSpy retry(overlay, &MError::Retry);
        QSignalSpy redownload(overlay, &MError::Redownload);
        QSignalSpy courseRetry(overlay, &MError::CourseRetry);
        QSignalSpy exam(overlay, &MError::GoExam);
        QSignalSpy support(overlay, &MError::Support);
        // Code 15 shows both retry and redownload, so both can be clicked on the same Show.
        overlay->Show(15, 0, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("retry"), Qt::LeftButton);
        QTest::mouseClick(overlay->findChild<QPushButton *>("redownload"), Qt::LeftButton);
        overlay->Show(18, 1, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("courseRetry"), Qt::LeftButton);
        overlay->Show(5, 0, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("goExam"), Qt::LeftButton);
        overlay->Show(584, 0, {});
        QTest::mouseClick(overlay->findChild<QPushButton *>("support"), Qt::LeftButton);
        // The total of exactly 5 catches a click that emits more than one signal.
        QCOMPARE(retry.count() + redownload.count() + courseRetry.count() + exam.count() +
                     support.count(),
                 5);
        QCOMPARE(retry.count(), 1);
        QCOMPARE(courseRetry.count(), 1);
        // Each button its own signal: a swapped connection shows here.
        QCOMPARE(redownload.count(), 1);
        QCOMPARE(exam.count(), 1);
        QCOMPARE(support.count(), 1);
    }

    // With the English catalogue the user reads sentences, not keys.
    void englishTexts() {
        QTranslator english;
        // The catalogue comes from the compiled-in resource path and is installed after the
        // overlay exists, so Show must look up translations at call time.
        QVERIFY(english.load(":/qm/English.qm"));
        QCoreApplication::installTranslator(&english);
        overlay->Show(3, 3, {});
        QCOMPARE(Message(), QString("The server could not be reached (network error 3). Check your "
                                    "internet connection, then try again."));
        QCOMPARE(overlay->findChild<QPushButton *>("help")->text(), QString("Network Error Help"));
        // For code 14 the detail becomes the amount (12 MB), the text becomes the drive name, and
        // a left-to-right mark follows the name.
        overlay->Show(14, 12, "Data");
        QCOMPARE(Message(), QString("Free up at least 12 MB of space on drive Data\u200E."));
        overlay->Show(404, 7, {});
        QCOMPARE(Message(), QString("Something went wrong (error 404-7). Try again; if it keeps "
                                    "happening, tell support this number."));
        // Removing the translator lets later tests see untranslated keys again.
        QCoreApplication::removeTranslator(&english);
    }

    // Every message of the catalogue tells the learner in their own language
    // what happened: in words (a number only beside them, for support), with
    // no server names or addresses, and translated rather than left in
    // English or as a key.
    void messagesInWords_data() {
        QTest::addColumn<QString>("language");
        // One data row per shipped catalogue, named after the language.
        for (const char *language : {"English", "Farsi", "Arabic", "Kurdi"})
            QTest::newRow(language) << language;
    }
    void messagesInWords() {
        QFETCH(QString, language);
        QTranslator catalogue;
        QVERIFY(catalogue.load(":/qm/" + language));
        QCoreApplication::installTranslator(&catalogue);
        // The scope guard removes the translator even when a QVERIFY returns early.
        const auto remove = qScopeGuard([&] { QCoreApplication::removeTranslator(&catalogue); });
        const bool english = language == "English";
        // The list adds codes 585 and 586, which the key table does not cover, so every catalogue
        // must translate them too.
        for (int code : {1,   3,   4,   5,   11,  12,  13,  14,  15,  18, 19,
                         550, 580, 581, 582, 583, 584, 585, 586, 612, 404}) {
            // Each code gets the argument shape it uses: detail -22 for 612, "Data" as text for
            // 14, and detail 7 for all others.
            overlay->Show(code, code == 612 ? -22 : 7, code == 14 ? "Data" : QString());
            const QString message = Message();
            // Rejects an http or https scheme, any "://", and "dl" followed by a digit at the
            // start of a word.
            static const QRegularExpression address("https?:|://|\\bdl\\d");
            QVERIFY2(!message.contains(address), qPrintable(message));
            // letters counts every letter in any script; latin counts only Latin-script
            // characters, which for a non-English catalogue may come only from the inserted
            // "Data".
            int letters = 0, latin = 0;
            for (const QChar c : message) {
                letters += c.isLetter();
                latin += c.script() == QChar::Script_Latin;
            }
            // Words, not a bare code: at least a short sentence of letters.
            QVERIFY2(letters >= 15, qPrintable(QString("%1: %2").arg(code).arg(message)));
            // The volume name of code 14 is the user's, in any script.
            if (!english)
                QVERIFY2(latin <= 4, qPrintable(QString("%1: %2").arg(code).arg(message)));
        }
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestErrorOverlay)
#include "test_error_overlay.moc"
