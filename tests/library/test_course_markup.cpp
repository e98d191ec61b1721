// What a course's pictures and markup may make the program load: the
// picture rule (the header's size against the limits, regular files only,
// decoding to the size shown) and the markup that course texts become
// before a label or document parses them.

#include "Pictures.h"
#include "RichText.h"
#include "TestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest>

namespace {
// A document that records every resource it is asked for and serves none.
class RecordingDocument : public QTextDocument {
public:
    QList<QUrl> asked;

protected:
    QVariant loadResource(int, const QUrl &name) override {
        asked << name;
        return QByteArray("");
    }
};

// Whether the document holds a picture or a background picture anywhere.
bool NamesPictures(const QTextDocument &doc) {
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().hasProperty(QTextFormat::BackgroundImageUrl)) return true;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat() || format.hasProperty(QTextFormat::BackgroundImageUrl))
                return true;
        }
    }
    return false;
}
} // namespace

class TestCourseMarkup : public QObject {
    Q_OBJECT
    QTemporaryDir root;

private slots:
    void initTestCase() {
        QImage image(3000, 1000, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QVERIFY(image.save(root.filePath("wide.png")));
        QVERIFY(image.copy(0, 0, 300, 200).save(root.filePath("small.png")));
        const auto write = [this](const QString &name, const QByteArray &bytes) {
            QFile file(root.filePath(name));
            return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
        };
        QVERIFY(write("bomb.png", PngHeaderOnly(16384, 16384)));
        QVERIFY(write("long.png", PngHeaderOnly(16385, 1)));
        QVERIFY(write("over.png", PngHeaderOnly(4097, 4096)));
        QVERIFY(write("most.png", PngHeaderOnly(4096, 4096)));
        QVERIFY(write("text.png", "no picture at all"));
        QVERIFY(QFile::link("/dev/zero", root.filePath("zero.png")));
    }

    // Only the header is read, and a picture beyond a side or the pixel
    // limit, or anything that is not a regular file, is no picture.
    void limits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ordinary") << "small.png" << QSize(300, 200);
        QTest::newRow("at the pixel limit") << "most.png" << QSize(4096, 4096);
        QTest::newRow("16384 square, 1 MB") << "bomb.png" << QSize();
        QTest::newRow("a side too long") << "long.png" << QSize();
        QTest::newRow("one column over the pixels") << "over.png" << QSize();
        QTest::newRow("not a picture") << "text.png" << QSize();
        QTest::newRow("link to a device") << "zero.png" << QSize();
        QTest::newRow("device") << "/dev/zero" << QSize();
        QTest::newRow("folder") << "." << QSize();
        QTest::newRow("missing") << "none.png" << QSize();
    }
    void limits() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        const QString path = name.startsWith('/') ? name : root.filePath(name);
        QCOMPARE(Pictures::Size(path), size);
        QFile file(path);
        const QByteArray head = file.open(QIODevice::ReadOnly) ? file.read(4096) : QByteArray();
        QCOMPARE(Pictures::Acceptable(head), size.isValid());
        if (!size.isValid()) QVERIFY(Pictures::Read(path, {}).isNull());
    }

    // Decoded to fit what is shown, never enlarged; small ones at once,
    // large ones on a worker thread.
    void decodedToTheShownSize() {
        QCOMPARE(Pictures::Read(root.filePath("wide.png"), QSize(600, 600)).size(),
                 QSize(600, 200));
        QCOMPARE(Pictures::Read(root.filePath("small.png"), QSize(600, 600)).size(),
                 QSize(300, 200));
        QImage got;
        QThread *where = nullptr;
        QObject context;
        QVERIFY(!Pictures::Load(root.filePath("wide.png"), QSize(900, 900), &context,
                                [&](const QImage &image) {
                                    got = image;
                                    where = QThread::currentThread();
                                }));
        QVERIFY(got.isNull());
        QTRY_COMPARE(got.size(), QSize(900, 300));
        QCOMPARE(where, QThread::currentThread());
        QVERIFY(Pictures::Load(root.filePath("small.png"), QSize(), &context,
                               [&](const QImage &image) { got = image; }));
        QCOMPARE(got.size(), QSize(300, 200));

        // Gone before the picture arrives: nobody is called.
        bool called = false;
        {
            QObject gone;
            Pictures::Load(root.filePath("wide.png"), QSize(900, 900), &gone,
                           [&](const QImage &) { called = true; });
        }
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!called);
    }

    // Whatever a course text holds, the markup it becomes names no picture,
    // style sheet or background to load, even when parsed and drawn.
    void markupLoadsNothing_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::newRow("picture") << "<p>a<img src='/dev/zero'>b</p>"
                                 << "ab";
        QTest::newRow("upper case") << "<IMG SRC=/dev/zero>x"
                                    << "x";
        QTest::newRow("style sheet link")
            << "<link rel='stylesheet' type='text/css' href='/dev/zero'>x"
            << "x";
        QTest::newRow("style block")
            << "<style>@import url(/dev/zero); p {background-image: url(/dev/zero)}</style><p>x</p>"
            << "x";
        QTest::newRow("background attribute")
            << "<table background='/dev/zero'><tr><td background='/dev/zero'>x</td></tr></table>"
            << "\nx\n";
        QTest::newRow("background style") << "<p style='background-image: url(/dev/zero)'>x</p>"
                                          << "x";
        QTest::newRow("a tag made by removing one") << "<i<img>mg src='/dev/zero'>x"
                                                    << "mg src='/dev/zero'>x";
        QTest::newRow("quoted greater-than") << "<img alt='>' src='/dev/zero'>x"
                                             << "x";
        QTest::newRow("cut off at the end") << "x<img src='/dev/zero'"
                                            << "x";
        QTest::newRow("behind a comment") << "<!-- a --><img src=/dev/zero>x"
                                          << "x";
    }
    void markupLoadsNothing() {
        QFETCH(QString, html);
        QFETCH(QString, text);
        RecordingDocument doc;
        doc.setHtml(RichText::Safe(html));
        doc.setTextWidth(300);
        doc.documentLayout()->documentSize();
        QImage canvas(300, 100, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        doc.drawContents(&painter);
        QCOMPARE(doc.asked, QList<QUrl>());
        QVERIFY(!NamesPictures(doc));
        QCOMPARE(doc.toPlainText(), text);

        // The oracle sees the raw markup ask.
        RecordingDocument raw;
        raw.setHtml(html);
        raw.documentLayout()->documentSize();
        raw.drawContents(&painter);
        QVERIFY(!raw.asked.isEmpty() || NamesPictures(raw) || html.contains("<i<img>"));
    }

    // Text markup, entities and link addresses stand as they were.
    void textMarkupKept_data() {
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("safe");
        QTest::newRow("formatting") << "<b>bold</b> &amp; <i>it</i><br/>"
                                    << "<b>bold</b> &amp; <i>it</i><br>";
        QTest::newRow("link") << "<a href='https://example.com/img/a?x=1&amp;y=2'>l</a>"
                              << "<a href=\"https://example.com/img/a?x=1&amp;y=2\">l</a>";
        QTest::newRow("style") << "<p style='color: red' align=center dir=rtl>p</p>"
                               << "<p style=\"color: red\" align=\"center\" dir=\"rtl\">p</p>";
        QTest::newRow("less-than in text") << "a < b"
                                           << "a &lt; b";
        QTest::newRow("no href elsewhere") << "<span href='x' onclick='y'>s</span>"
                                           << "<span>s</span>";
    }
    void textMarkupKept() {
        QFETCH(QString, html);
        QTEST(RichText::Safe(html), "safe");
    }
};

QTEST_MAIN(TestCourseMarkup)
#include "test_course_markup.moc"
