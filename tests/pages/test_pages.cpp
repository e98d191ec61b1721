// The text viewer and the picture view on real picture files: where the
// pictures stand in the document, how wide they are shown, which files and
// links a page may reach, and the picture view's geometry.

#include "MImage.h"
#include "MText.h"
#include "TestSupport.h"
#include "UrlSink.h"

#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>

namespace {
// Picture: saves a solid RGB32 image of the given size, with the format taken from the file
// suffix. It returns false when the save fails, which initTestCase checks.
bool Picture(const QString &path, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    return image.save(path);
}

// The document as a list of its blocks: "[img]" for a picture character,
// "|c" after a centred block.
QStringList Blocks(const QTextDocument *doc) {
    // Blocks: walks every block and fragment. An image fragment of length n adds n "[img]"
    // markers, so a fragment holding several picture characters still counts each one.
    QStringList out;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QString text;
        for (auto it = block.begin(); !it.atEnd(); ++it)
            text += it.fragment().charFormat().isImageFormat()
                        ? QString("[img]").repeated(it.fragment().length())
                        : it.fragment().text();
        // alignment() is a flag set, so the test with & also catches blocks aligned with
        // Qt::AlignCenter. The title block is centred, which is why every expected list begins
        // with "Title|c".
        if (block.blockFormat().alignment() & Qt::AlignHCenter) text += "|c";
        out << text;
    }
    return out;
}

// ImageWidth: counts image fragments across all blocks in document order. Because of the &&, nth
// is decremented only on an image. For example, with nth 1 the first image sees 1 (then 0) and the
// second sees 0 and is returned. It gives -1 when there are fewer pictures.
int ImageWidth(const QTextDocument *doc, int nth) {
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat() && nth-- == 0)
                return qRound(it.fragment().charFormat().toImageFormat().width());
    return -1;
}
// Stands where the player is: counts the wheel turns that reach it.
class Holder : public QWidget {
public:
    // Any wheel turn counted here got past the view; wheelStaysOnPage requires this to stay 0.
    int wheels = 0;

protected:
    // Accepting the turn here stops its propagation at the holder, so each turn is counted once.
    void wheelEvent(QWheelEvent *event) override {
        ++wheels;
        event->accept();
    }
};

// A wheel turn from the window system at the middle of the widget, passed on
// to the parents as long as no one takes it.
void Wheel(QWidget *widget, int delta) {
    // Wheel: the turn is aimed at the centre of the widget, in the widget's own coordinates, and
    // the same point mapped to the screen serves as its global position.
    const QPointF at = widget->rect().center();
    // The angle delta is (0, delta) with no pixel delta, so -120 is one notch downwards and 120
    // one notch upwards.
    QWheelEvent wheel(at, widget->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marking the event spontaneous makes it count as coming from the window system, so
    // QApplication::notify may pass it up to parent widgets while it stays ignored.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    // notify delivers the event at once, so the scroll bar can be read right after this call.
    qApp->notify(widget, &wheel);
}
} // namespace

// root is a temporary folder removed with the object. folder is course/data inside it, and
// outside.png lies one level above folder, reachable by ".." or by an absolute path but not inside
// folder.
class TestPages : public QObject {
    Q_OBJECT
    QTemporaryDir root;
    QString folder;

private slots:
    // initTestCase runs before any _data function, so folder and root are already set when the
    // data rows use them. The files made here are wide.png (2000x500, wider than any view used),
    // small.png (300x200), outside.png beside the folder, a square large.png of 3000x3000, and
    // bomb.png written from PngHeaderOnly(16384, 16384).
    void initTestCase() {
        folder = root.filePath("course/data");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(Picture(folder + "/wide.png", 2000, 500));
        QVERIFY(Picture(folder + "/small.png", 300, 200));
        QVERIFY(Picture(root.filePath("course/outside.png"), 40, 40));
        QVERIFY(Picture(folder + "/large.png", 3000, 3000));
        QFile bomb(folder + "/bomb.png");
        QVERIFY(bomb.open(QIODevice::WriteOnly));
        QVERIFY(bomb.write(PngHeaderOnly(16384, 16384)) > 0);
    }

    // The wheel over a page scrolls it; at either end it goes no further,
    // and never on to the player behind.
    void wheelStaysOnPage_data() {
        QTest::addColumn<bool>("longPage");
        QTest::newRow("long page") << true;
        QTest::newRow("page without scrolling") << false;
    }
    void wheelStaysOnPage() {
        QFETCH(bool, longPage);
        Holder player;
        // The view is a child of player, so a turn the view leaves ignored would travel on to the
        // holder. The player also deletes the view.
        auto *view = new MText(&player);
        view->SetFolder(folder);
        view->resize(400, 300);
        player.resize(400, 300);
        // 200 paragraphs are taller than 300 pixels, while one short paragraph leaves nothing to
        // scroll.
        view->Show("Title", longPage ? QString("<p>line</p>").repeated(200) : "<p>short</p>");
        player.show();
        // Waiting for exposure lets the layout set the scroll range before it is checked.
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        QScrollBar *bar = view->verticalScrollBar();
        QCOMPARE(bar->maximum() > 0, longPage);
        Wheel(view->viewport(), -120); // down
        QCOMPARE(bar->value() > 0, longPage);
        bar->setValue(bar->maximum());
        // Two more turns downwards at the bottom must leave the value at maximum; on a short page
        // maximum is 0.
        for (const int delta : {-120, -120})
            Wheel(view->viewport(), delta);
        QCOMPARE(bar->value(), bar->maximum());
        if (longPage) {
            bar->setValue(0);
            Wheel(view->viewport(), 120); // up, at the top
            QCOMPARE(bar->value(), 0);
        }
        QCOMPARE(player.wheels, 0);
    }

    void layout_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("blocks");
        // A picture always gets a centred block of its own. The text around it is split into
        // separate blocks, and "before " and " after" keep their spaces.
        QTest::newRow("line break before a picture")
            << "<p>Text<br/> <img src='/img/small.png'></p><p>After</p>"
            << QStringList{"Title|c", "Text", "[img]|c", "After"};
        QTest::newRow("two pictures side by side")
            << "<p>A<img src='/img/small.png'><img src='/img/wide.png'>B</p>"
            << QStringList{"Title|c", "A", "[img]|c", "[img]|c", "B"};
        QTest::newRow("a picture in a sentence")
            << "<p>before <img src='/img/small.png'> after</p>"
            << QStringList{"Title|c", "before ", "[img]|c", " after"};
        QTest::newRow("a picture on its own") << "<p>One</p><img src='/img/small.png'><p>Two</p>"
                                              << QStringList{"Title|c", "One", "[img]|c", "Two"};
    }
    void layout() {
        QFETCH(QString, page);
        MText view;
        view.SetFolder(folder);
        view.resize(800, 600);
        // Show puts the title into block 0, ahead of the page's blocks.
        view.Show("Title", page);
        // In the loop below, block 0 (the title, which is centred) and every uncentred text block
        // must read a line height of 125.0. Centred blocks after the title are pictures and are
        // skipped.
        QTEST(Blocks(view.document()), "blocks");
        // Text blocks get the taller lines; picture blocks keep their own.
        for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
            if (!(block.blockFormat().alignment() & Qt::AlignHCenter) || block.blockNumber() == 0)
                QCOMPARE(block.blockFormat().lineHeight(), 125.0);
    }

    // A page reads the way its own text does, whatever the interface's
    // language: its first strong letter outside the markup decides, then
    // the title's, then the interface's direction.
    void direction_data() {
        QTest::addColumn<bool>("rtlInterface");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("rtlPage");
        // A right-to-left string used both as a title and as page text.
        const QString farsi = QString::fromUtf8("ابزارهای این دوره");
        QTest::newRow("English page, Farsi interface")
            << true << "Tools"
            << "<p>The tools of this course.</p>" << false;
        QTest::newRow("Farsi page, English interface")
            << false << farsi << "<p>" + farsi + "</p>" << true;
        QTest::newRow("the page, not its title, decides")
            << true << farsi << "<p>The tools of this course.</p>" << false;
        QTest::newRow("markup and digits are no letters")
            << false << "Tools"
            << "<p style='color: red'><b>" + QString::fromUtf8("۱۲") + "</b> " + farsi + "</p>"
            << true;
        // The page holds only a picture, so no letter in it decides and the title's letters do.
        QTest::newRow("only pictures: the title decides")
            << false << farsi << "<p><img src='/img/small.png'></p>" << true;
        // Neither the title nor the page has a letter, so the interface's direction decides; the
        // next row shows the same for left-to-right.
        QTest::newRow("no letters, Farsi interface") << true << "42"
                                                     << "<p>1 + 2 = 3</p>" << true;
        QTest::newRow("no letters, English interface") << false << "42"
                                                       << "<p>1 + 2 = 3</p>" << false;
    }
    void direction() {
        QFETCH(bool, rtlInterface);
        QFETCH(QString, title);
        QFETCH(QString, page);
        QFETCH(bool, rtlPage);
        // The application's direction is saved and restored right after Show, so the row's setting
        // lasts only while the page is built and does not leak into later rows.
        const Qt::LayoutDirection interface = QGuiApplication::layoutDirection();
        QGuiApplication::setLayoutDirection(rtlInterface ? Qt::RightToLeft : Qt::LeftToRight);
        MText view;
        view.SetFolder(folder);
        view.resize(600, 400);
        view.Show(title, page);
        QGuiApplication::setLayoutDirection(interface);
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QCOMPARE(view.layoutDirection(), rtlPage ? Qt::RightToLeft : Qt::LeftToRight);
        // The page's first line, a short one, stands on the side it reads
        // from (a picture's line is centred either way).
        const QTextBlock first = view.document()->begin().next();
        QCOMPARE(first.textDirection(), view.layoutDirection());
        // Centred blocks are pictures; their position says nothing about direction.
        if (first.blockFormat().alignment() & Qt::AlignHCenter) return;
        // The result is unused; the call makes the document layout lay this block out, so
        // first.layout() has lines to read.
        view.document()->documentLayout()->blockBoundingRect(first);
        QVERIFY(first.layout()->lineCount() > 0);
        // naturalTextRect covers only the text actually on the line. A short line therefore lies
        // wholly in the half it starts from: its left edge past the middle for right-to-left, its
        // right edge before the middle for left-to-right.
        const QRectF line = first.layout()->lineAt(0).naturalTextRect();
        const qreal middle = view.document()->textWidth() / 2;
        // On failure the message prints the line's left and right edges.
        QVERIFY2(rtlPage ? line.left() > middle : line.right() < middle,
                 qPrintable(QString("%1 to %2").arg(line.left()).arg(line.right())));
    }

    // Pictures shrink to the view's width less 42 and are never enlarged.
    void widths() {
        // At 800 wide the limit is 758, so wide.png shrinks to 758 and small.png keeps 300. At 342
        // the limit is exactly 300, the edge where neither picture changes beyond it. At 300 the
        // limit is 258 and small.png shrinks too. Widths follow a resize without Show being called
        // again.
        MText view;
        view.SetFolder(folder);
        view.resize(800, 600);
        view.Show("T", "<p><img src='/img/wide.png'></p><p><img src='/img/small.png'></p>");
        QCOMPARE(view.ImageCount(), 2);
        QCOMPARE(ImageWidth(view.document(), 0), 758);
        QCOMPARE(ImageWidth(view.document(), 1), 300);
        view.resize(342, 600);
        QCOMPARE(ImageWidth(view.document(), 0), 300);
        QCOMPARE(ImageWidth(view.document(), 1), 300);
        view.resize(300, 600);
        QCOMPARE(ImageWidth(view.document(), 1), 258);
    }

    // file is relative to folder, and an empty file means the reference is refused. Only a plain
    // name directly in folder passes, whether given as a full path, as "/img/" plus a name, or as
    // a file URL. Sub folders, "..", outside absolute paths, web addresses and bare relative names
    // are all refused.
    void picturePaths_data() {
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("file");
        QTest::newRow("in the folder") << folder + "/small.png"
                                       << "small.png";
        QTest::newRow("service form") << "/img/small.png"
                                      << "small.png";
        QTest::newRow("file address")
            << QUrl::fromLocalFile(folder + "/small.png").toString() << "small.png";
        QTest::newRow("up and out") << folder + "/../outside.png"
                                    << "";
        QTest::newRow("service form up") << "/img/../outside.png"
                                         << "";
        QTest::newRow("absolute elsewhere") << root.filePath("course/outside.png") << "";
        QTest::newRow("sub folder") << "/img/sub/small.png"
                                    << "";
        QTest::newRow("web") << "https://example.com/img/small.png"
                             << "";
        QTest::newRow("relative") << "small.png"
                                  << "";
    }
    void picturePaths() {
        QFETCH(QString, reference);
        QFETCH(QString, file);
        const QString path = MText::PicturePath(folder, QUrl(reference));
        // QString() compares equal to an empty string, so a refused reference may yield either a
        // null or an empty path.
        QCOMPARE(path, file.isEmpty() ? QString() : QDir(folder).filePath(file));
    }

    // A page cannot make the viewer read a file outside the folder.
    void nothingOutsideIsRead() {
        MText view;
        view.SetFolder(folder);
        view.resize(800, 600);
        const QString outside = root.filePath("course/outside.png");
        // Both the outside picture and an allowed one are on the page, so the check below sees a
        // refusal next to a successful load.
        view.Show("T", "<img src='" + outside + "'><img src='/img/small.png'>");
        // The outside file must give no data, whether asked for as an image by its plain path or
        // as a style sheet by its file URL.
        QVERIFY(view.document()
                    ->resource(QTextDocument::ImageResource, QUrl(outside))
                    .toByteArray()
                    .isEmpty());
        QVERIFY(view.document()
                    ->resource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(outside))
                    .toByteArray()
                    .isEmpty());
        // The "/img/" form does resolve, to the 300-pixel-wide small.png.
        QCOMPARE(view.document()
                     ->resource(QTextDocument::ImageResource, QUrl("/img/small.png"))
                     .value<QImage>()
                     .width(),
                 300);
    }

    // The toolkit never loads a refused picture itself: not by an absolute
    // path, not from a device, not once painted.
    void refusedPicturesStayUnread() {
        MText view;
        view.SetFolder(folder);
        view.resize(800, 600);
        const QString outside = root.filePath("course/outside.png");
        // A style sheet asked at the picture's address leaves its answer in
        // the document's cache, where the picture finds it.
        view.Show("T", "<p><img src='" + outside + "'></p><p><img src='/dev/zero'></p>" +
                           "<p><img src='file://" + outside + "'></p>" +
                           "<link rel='stylesheet' type='text/css' href='" + outside + "'>");
        // grab paints the view, so any loading that painting would start has happened before the
        // resources are read.
        QVERIFY(!view.grab().isNull());
        for (const QString &name : {outside, QString("/dev/zero"), "file://" + outside}) {
            const QVariant shown = view.document()->resource(QTextDocument::ImageResource, name);
            // A null or placeholder image at most 1 pixel wide passes, whether the resource holds
            // a QImage or a QPixmap.
            QVERIFY2(shown.value<QImage>().width() <= 1 && shown.value<QPixmap>().width() <= 1,
                     qPrintable(name));
        }
    }

    // A picture bomb is refused from its header, wherever it is shown; a
    // large picture is decoded off the GUI thread to the width it can be
    // shown at (the screen's), and arrives a moment later.
    void largePictures() {
        MText view;
        view.SetFolder(folder);
        view.resize(800, 600);
        view.Show("T", "<p><img src='/img/bomb.png'></p><p><img src='/img/large.png'></p>");
        // The large picture already takes the limited width 758 (800 less 42) right after Show,
        // before its pixels have arrived.
        QCOMPARE(ImageWidth(view.document(), 1), 758);
        const auto resource = [&view](const char *name) {
            return view.document()->resource(QTextDocument::ImageResource, QUrl(name));
        };
        QVERIFY(!view.grab().isNull());
        QCOMPARE(resource("/img/bomb.png").value<QImage>().size(), QSize(1, 1));
        // The expected decoded size is the screen width in device pixels, squared because
        // large.png is square; for example 1920 at ratio 1 gives 1920x1920. QTRY_COMPARE keeps
        // processing events until the background result arrives or the wait times out.
        const int screen = qRound(view.screen()->geometry().width() * view.devicePixelRatioF());
        QTRY_COMPARE(resource("/img/large.png").value<QImage>().size(), QSize(screen, screen));

        MImage image;
        image.resize(400, 300);
        image.SetFolder(folder);
        // The bomb is refused, so the view stays hidden and holds no picture.
        image.SetImage("bomb.png");
        QVERIFY(!image.isVisible());
        QVERIFY(image.Picture().isNull());
        // The large picture arrives later, so the view is hidden at first and becomes visible only
        // once the decode is delivered.
        image.SetImage("large.png");
        QVERIFY(!image.isVisible());
        QTRY_VERIFY(image.isVisible());
        QVERIFY(image.Picture().width() <= view.screen()->geometry().width() * 2);
        // A later picture is not overtaken by a large one still on its way,
        // nor does one come back once another view took the place.
        image.SetImage("large.png");
        image.SetImage("small.png");
        // Waiting for the global thread pool and then processing events lets any pending decode
        // finish and deliver its result before the check.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(image.Picture().size(), QSize(300, 200));
        image.SetImage("large.png");
        image.hide();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QVERIFY(!image.isVisible());
    }

    void links_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/a" << true;
        QTest::newRow("http") << "http://example.com/a" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("relative") << "other.html" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("mail") << "mailto:a@example.com" << false;
    }
    void links() {
        QFETCH(QString, href);
        // The sink is given every scheme the rows use. Its opened list must hold exactly href when
        // the row expects it to be opened, and nothing otherwise.
        UrlSink sink({"https", "http", "file", "mailto", "javascript"});
        MText view;
        view.SetFolder(folder);
        view.resize(600, 400);
        view.Show("T", "<p><a href='" + href + "'>link</a></p>");
        const QString before = view.document()->toHtml();
        // Emitting anchorClicked directly stands in for a click on the link, with no mouse
        // geometry involved.
        emit view.anchorClicked(QUrl(href));
        QFETCH(bool, opened);
        QCOMPARE(sink.opened.size(), opened ? 1 : 0);
        QCOMPARE(view.document()->toHtml(), before); // the page never navigates
        if (opened) QCOMPARE(sink.opened[0], QUrl(href));
    }

    void pictureGeometry() {
        // For 1600x900 the 600x600 picture is centred: (1600-600)/2 = 500 and (900-600)/2 = 150.
        // The backdrop reaches past the area's left and top edges.
        const MImage::Geometry wide = MImage::Place(1600, 900);
        QCOMPARE(wide.backdrop, QRect(-26, -350, 1626, 1652));
        QCOMPARE(wide.picture, QRect(500, 150, 600, 600));
        const MImage::Geometry tall = MImage::Place(300, 900);
        QVERIFY(tall.backdrop.contains(QRect(0, 0, 300, 900)));
        // For 300x900 the 200x200 picture sits at (300-200)/2 = 50 and (900-200)/2 = 350.
        QCOMPARE(tall.picture, QRect(50, 350, 200, 200));
    }

    void pictureKeepsItsShape_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("shown");
        QTest::addColumn<QRect>("backdropPart");
        const QRect square(500, 150, 600, 600);
        // Fit keeps the picture's shape inside the 600x600 square, centred. A 400x200 picture
        // becomes 600x300 at y 150+150 = 300; a 100x400 one becomes 150x600 at x 500+225 = 725.
        // Crop cuts the centre part that matches the 1626x1652 backdrop's shape, rounded down in
        // these rows. For the square, 300*1626/1652 gives 295 wide at x 2; for the wide one, 196
        // wide at x 102; for the tall one, 101 high at y 149.
        QTest::newRow("square") << QSize(300, 300) << square << QRect(2, 0, 295, 300);
        QTest::newRow("wide") << QSize(400, 200) << QRect(500, 300, 600, 300)
                              << QRect(102, 0, 196, 200);
        QTest::newRow("tall") << QSize(100, 400) << QRect(725, 150, 150, 600)
                              << QRect(0, 149, 100, 101);
    }
    void pictureKeepsItsShape() {
        QFETCH(QSize, size);
        const MImage::Geometry place = MImage::Place(1600, 900);
        QTEST(MImage::Fit(size, place.picture), "shown");
        QTEST(MImage::Crop(size, place.backdrop.size()), "backdropPart");
    }

    void pictureView_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("shown");
        QTest::newRow("plain name") << "small.png" << true;
        QTest::newRow("missing") << "none.png" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("up and out") << "../outside.png" << false;
        QTest::newRow("absolute") << root.filePath("course/outside.png") << false;
    }
    void pictureView() {
        QFETCH(QString, name);
        MImage view;
        view.resize(400, 300);
        view.SetFolder(folder);
        // A picture is shown first, so a rejected name must also take away one already on view.
        view.SetImage("small.png");
        view.SetImage(name);
        QTEST(view.isVisible(), "shown");
        QFETCH(bool, shown);
        QCOMPARE(view.Picture().isNull(), !shown);
        if (shown) QVERIFY(!view.grab().toImage().isNull());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need.
QTEST_MAIN(TestPages)
#include "test_pages.moc"
