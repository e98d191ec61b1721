/*
 * Prepares a scratch folder holding one course picture, with a differently sized picture beside it
 * outside the folder, and then checks fuzzed picture files and fuzzed pages against it. A picture
 * file is written to disk and must get the same verdict from the byte check and the file check,
 * must stay within the size limits, and must decode no larger than the box it asks for. A page is
 * made safe and drawn in a document that counts its resource requests, and is then shown by one
 * shared text view. None of the pictures that view draws may have the outside picture's size.
 * FuzzPagesInitialize must run first, since it creates the application, the folder and both
 * pictures.
 */
#include "FuzzPages.h"

#include "MText.h"
#include "Pictures.h"
#include "RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <cstdio>
#include <cstdlib>

namespace {
// The one size no picture of the course folder has: a page that shows it
// got it from outside the folder.
const QSize outsideSize(7, 13);

// Aborts after printing, so the fuzzer records the input that led here.
[[noreturn]] void Finding(const char *what, const QString &detail) {
    std::fprintf(stderr, "finding: %s (%s)\n", what, qPrintable(detail));
    std::abort();
}

QTemporaryDir &Root() {
    // Created once, on first use, for the whole run; outside.png sits in it next to the "data"
    // course folder.
    static QTemporaryDir root(QDir::tempPath() + "/fuzz_pages-XXXXXX");
    return root;
}
QString Folder() {
    return Root().filePath("data");
}

// A document that records every resource asked of it and serves none.
class RecordingDocument : public QTextDocument {
public:
    int asked = 0;

protected:
    // Counts every request and serves empty bytes, so a nonzero count after layout and drawing
    // means the safe markup still named something to load.
    QVariant loadResource(int, const QUrl &) override {
        ++asked;
        return QByteArray("");
    }
};

// Also catches pictures that are only named and never requested, such as image fragments or
// background image URLs in block or character formats.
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

void FuzzPagesInitialize() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_kavo";
    static char *argv[] = {name, nullptr};
    // Never deleted, so it lasts the whole run; argc and argv are static because QApplication
    // keeps references to them.
    new QApplication(argc, argv);
    QDir().mkpath(Folder());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    picture.save(Folder() + "/a.png");
    QImage outside(outsideSize, QImage::Format_RGB32);
    outside.fill(Qt::red);
    outside.save(Root().filePath("outside.png"));
    // Fonts and the view are set up once, before any input is timed.
    FuzzPage("<p>warm up <b>fonts</b> \xd9\x85\xd8\xaa\xd9\x86 <img src='/img/a.png'></p>");
}

void FuzzPicture(const QByteArray &bytes) {
    const QString path = Folder() + "/fuzzed";
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
        file.write(bytes);
    }
    const QSize size = Pictures::Size(path);
    // Acceptable judges the bytes and Size judges the stored file, so a valid size must go with
    // acceptance and an invalid one with refusal.
    if (Pictures::Acceptable(bytes) != size.isValid())
        Finding("the stored-bytes check and the file check differ",
                QString("%1x%2").arg(size.width()).arg(size.height()));
    if (size.isValid() &&
        (size.width() > Pictures::largestSide || size.height() > Pictures::largestSide ||
         qint64(size.width()) * size.height() > Pictures::mostPixels))
        Finding("a picture beyond the limits passed", QString::number(size.width()));
    // Any decoded image wider or taller than this 64 by 64 box is a finding.
    const QSize box(64, 64);
    const QImage image = Pictures::Read(path, box);
    if (!image.isNull() && (image.width() > box.width() || image.height() > box.height()))
        Finding("decoded larger than asked",
                QString("%1x%2").arg(image.width()).arg(image.height()));
}

void FuzzPage(const QByteArray &bytes) {
    const QString html = QString::fromUtf8(bytes);
    // The labels' markup names nothing to load, parsed, laid out or drawn.
    RecordingDocument doc;
    doc.setHtml(RichText::Safe(html));
    doc.setTextWidth(200);
    // Forces layout, so resources requested during layout are counted as well.
    doc.documentLayout()->documentSize();
    QImage canvas(200, 100, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvas);
        doc.drawContents(&painter);
    }
    if (doc.asked != 0 || NamesPictures(doc)) Finding("safe markup names a resource", html);

    // The text page shows pictures of its folder only: nothing drawn may
    // come from outside it, whatever the page names.
    static MText *view = [] {
        // Built once and reused for every page, so its set-up stays out of per-input time.
        auto *made = new MText;
        made->SetFolder(Folder());
        made->resize(300, 200);
        return made;
    }();
    // Each "OUTSIDE" becomes the absolute path of the 7 by 13 picture outside the folder.
    view->Show("t", QString(html).replace("OUTSIDE", Root().filePath("outside.png")));
    view->grab();
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            const QString name = format.toImageFormat().name();
            const QVariant shown =
                view->document()->resource(QTextDocument::ImageResource, QUrl(name));
            const QSize got = shown.userType() == QMetaType::QPixmap ? shown.value<QPixmap>().size()
                                                                     : shown.value<QImage>().size();
            // A match by size alone is enough, because a.png is 40 by 30 and only the outside
            // picture is 7 by 13.
            if (got == outsideSize) Finding("a page showed a picture from outside", name);
        }
}
