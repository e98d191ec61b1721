// orvella-preview speaks the catalogue's words for what stops a file, with
// the numbers and what the publisher can do about it.

#include "EngineFixtures.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestPreviewErrors : public QObject {
    Q_OBJECT
    QTemporaryDir media;
    EngineFixtures::Clip clip;

private slots:
    void initTestCase() {
        clip = EngineFixtures::Make(media.path(), "000000000000000000000007", 2, 96, 64);
        QVERIFY(!clip.path.isEmpty());
    }

    void refusals_data() {
        QTest::addColumn<QString>("course");
        QTest::addColumn<QString>("words");
        const QString course = EngineFixtures::CourseId().toHex();
        QTest::newRow("another course")
            << QString(24, '1') << "(error 15, 0): the file belongs to another course";
        // A version 3 file takes no key; a damaged stream reads as a wrong key
        // does.
        QTest::newRow("unreadable stream")
            << course
            << "(error 602, -1094995529) Invalid data found when processing input: "
               "the payload does not read as a packet stream";
    }
    void refusals() {
        QFETCH(QString, course);
        QFETCH(QString, words);
        if (QString(QTest::currentDataTag()) == "unreadable stream")
            QVERIFY(EngineFixtures::Overwrite(clip.path, 0, "xxxx"));
        QProcess preview;
        QStringList args = {"--course", course, "--bare", "--quit-at-end", clip.path};
        preview.start(ORVELLA_PREVIEW, args);
        QVERIFY(preview.waitForFinished(60000));
        QCOMPARE(preview.exitCode(), 1);
        const QString err = QString::fromUtf8(preview.readAllStandardError());
        QStringList lines;
        for (const QString &line : err.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("orvella-preview: ")) lines << line;
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(words), qPrintable(lines[0]));
        // Words from the catalogue come first, not bare numbers.
        QVERIFY2(!lines[0].startsWith("orvella-preview: error") &&
                     !lines[0].startsWith("orvella-preview: ("),
                 qPrintable(lines[0]));
    }
};

QTEST_GUILESS_MAIN(TestPreviewErrors)
#include "test_preview_errors.moc"
