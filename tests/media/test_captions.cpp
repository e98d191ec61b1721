// Caption files through FFmpeg's WebVTT and SubRip demuxers and decoders:
// the times, the text as plain lines, and files refused with a reason.

#include "Captions.h"

#include <QTemporaryDir>
#include <QtTest>

// Registering the cue list as a metatype lets it serve as the "cues" column of parses_data.
Q_DECLARE_METATYPE(QList<Captions::Cue>)

namespace Captions {
// QCOMPARE on two cue lists compares them element by element with this, so only start, end and
// text decide a match.
bool operator==(const Cue &a, const Cue &b) {
    return a.startMs == b.startMs && a.endMs == b.endMs && a.text == b.text;
}
} // namespace Captions

namespace {
using Cues = QList<Captions::Cue>;
} // namespace

namespace QTest {
// On a failed comparison QTest prints each differing cue as [start..end "text"]; qstrdup hands
// QTest a heap copy, which QTest then owns and frees.
template <> char *toString(const Captions::Cue &cue) {
    return qstrdup(QString("[%1..%2 \"%3\"]")
                       .arg(cue.startMs)
                       .arg(cue.endMs)
                       .arg(cue.text)
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestCaptions : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Returns an empty path if the file cannot be opened; the QFile closes on return, so the bytes
    // are on disk before Parse reads them.
    QString Write(const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return {};
        file.write(bytes);
        return path;
    }

private slots:
    void parses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Cues>("cues");

        // Times become milliseconds, so 00:01:02.040 gives 62040 and one hour gives 3600000; the
        // "intro" identifier and the "align:start" setting stay out of the text.
        QTest::newRow("vtt times and lines")
            << "a.vtt"
            << QByteArray("WEBVTT\n\n"
                          "00:00:01.000 --> 00:00:02.500\nFirst line\n\n"
                          "intro\n00:01:02.040 --> 00:01:04.000 align:start\nTwo\nlines\n\n"
                          "01:00:00.000 --> 01:00:01.001\nAn hour in\n")
            << Cues{{1000, 2500, "First line"},
                    {62040, 64000, "Two\nlines"},
                    {3600000, 3601001, "An hour in"}};
        // Entities are decoded and the i and v tags are dropped, but the words inside the tags
        // stay.
        QTest::newRow("vtt entities and tags")
            << "b.vtt"
            << QByteArray("WEBVTT\n\n00:00.500 --> 00:02.000\n"
                          "Salt &amp; pepper &lt;3 <i>now</i> <v Ann>says</v>\n")
            << Cues{{500, 2000, "Salt & pepper <3 now says"}};
        QTest::newRow("vtt right to left")
            << "fa.vtt"
            << QByteArray("WEBVTT\n\n00:00:03.000 --> 00:00:05.000\n"
                          "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 \xd8\xaf\xd9\x86\xdb\x8c\xd8\xa7\n")
            << Cues{{3000, 5000, QString::fromUtf8("سلام دنیا")}};
        // CRLF line ends come back as a single "\n" between the lines of a cue.
        QTest::newRow("srt times and lines")
            << "a.srt"
            << QByteArray("1\r\n00:00:01,000 --> 00:00:02,500\r\nFirst line\r\n\r\n"
                          "2\r\n00:00:03,250 --> 00:00:06,000\r\nTwo\r\nlines\r\n\r\n")
            << Cues{{1000, 2500, "First line"}, {3250, 6000, "Two\nlines"}};
        // SubRip's HTML-like tags are FFmpeg's to drop; a backslash stays.
        QTest::newRow("srt markup")
            << "b.srt"
            << QByteArray(
                   "1\n00:00:00,100 --> 00:00:00,900\n<b>Bold</b> <font color=\"red\">red</font>"
                   " \\ back\n")
            << Cues{{100, 900, "Bold red \\ back"}};
        // SubRip files carry HTML's entities; each is read once.
        QTest::newRow("srt entities")
            << "e.srt"
            << QByteArray("1\n00:00:01,000 --> 00:00:02,000\nSalt &amp; pepper &lt;3 &#233;t&#xE9; "
                          "&amp;lt; &bogus; & done\n")
            << Cues{{1000, 2000, QString::fromUtf8("Salt & pepper <3 été &lt; &bogus; & done")}};
        // Cues come back sorted by start time, whatever order or numbering the file uses.
        QTest::newRow("srt out of order")
            << "c.srt"
            << QByteArray("2\n00:00:05,000 --> 00:00:06,000\nLater\n\n"
                          "1\n00:00:01,000 --> 00:00:02,000\nEarlier\n")
            << Cues{{1000, 2000, "Earlier"}, {5000, 6000, "Later"}};
    }
    // On failure the parser's own error text is shown beside the failed check.
    void parses() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(Cues, cues);
        const Captions::Result result = Captions::Parse(Write(name, bytes));
        QVERIFY2(result.Ok(), qPrintable(result.error));
        QCOMPARE(result.cues, cues);
    }

    void refuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("vtt without any timing")
            << "x.vtt" << QByteArray("WEBVTT\n\nHello\nthere\n\nand more\n");
        QTest::newRow("srt with broken times")
            << "x.srt" << QByteArray("1\n00:00:aa,000 -> nonsense\nHello\n");
        // The length 16 is needed: built from a char pointer alone, the array would stop at the
        // first NUL byte.
        QTest::newRow("binary junk") << "y.srt" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("empty vtt") << "e.vtt" << QByteArray("WEBVTT\n\n");
        // An empty name sends refuses to a path that is never written.
        QTest::newRow("missing") << "" << QByteArray();
    }
    void refuses() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = name.isEmpty() ? dir.filePath("none.vtt") : Write(name, bytes);
        const Captions::Result result = Captions::Parse(path);
        QVERIFY(!result.Ok());
        QVERIFY(result.cues.isEmpty());
        // Words a person can read, not a number.
        QVERIFY2(result.error.contains(' '), qPrintable(result.error));
    }

    // Resizing fills the file with zero bytes, one more than maxFileBytes; even that must not
    // parse.
    void tooLargeIsNotRead() {
        QFile file(dir.filePath("big.vtt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(Captions::maxFileBytes + 1));
        file.close();
        QVERIFY(!Captions::Parse(file.fileName()).Ok());
    }

    // A start counts as inside its cue and an end does not, so 1000 gives 0 and 2000 gives -1. At
    // 4500 both "long" and "short" cover the time and the later-starting one (index 2) wins; at
    // 5500 only "long" (index 1) is left.
    void at_data() {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<int>("index");
        QTest::newRow("before all") << qint64(0) << -1;
        QTest::newRow("at a start") << qint64(1000) << 0;
        QTest::newRow("at an end") << qint64(2000) << -1;
        QTest::newRow("in a gap") << qint64(2500) << -1;
        QTest::newRow("overlap: the later one") << qint64(4500) << 2;
        QTest::newRow("long one around a short one") << qint64(5500) << 1;
        QTest::newRow("after all") << qint64(99000) << -1;
    }
    void at() {
        QFETCH(qint64, ms);
        QFETCH(int, index);
        // The cues are in start order, and "long" (3000 to 9000) fully encloses "short" (4000 to
        // 5000).
        const Cues cues{{1000, 2000, "a"}, {3000, 9000, "long"}, {4000, 5000, "short"}};
        QCOMPARE(Captions::At(cues, ms), index);
    }
};

// This runs the tests under a QCoreApplication, with no GUI, since parsing needs no widgets.
QTEST_GUILESS_MAIN(TestCaptions)
#include "test_captions.moc"
